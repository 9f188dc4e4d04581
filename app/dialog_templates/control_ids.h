// The numbers of the main window's controls (dialog 102) and of the update
// page (dialog 129), as their templates give them; both front ends find
// their controls by them.
#pragma once

#include "app/dialog_templates/resource_ids.h"

namespace app {

namespace control {
inline constexpr int kNext = IDC_NEXT;
inline constexpr int kExit = IDC_EXIT;
inline constexpr int kSpace = IDC_SPACE;
inline constexpr int kCheck = IDC_CHECK;
inline constexpr int kPageFrame = IDC_PAGE_FRAME;
inline constexpr int kUsbIndicator = IDC_USB_INDICATOR;
inline constexpr int kItemFrame1 = IDC_ITEM_FRAME1;
inline constexpr int kItemFrame2 = IDC_ITEM_FRAME2;
inline constexpr int kItemFrame3 = IDC_ITEM_FRAME3;
inline constexpr int kItemBox1 = IDC_ITEM_BOX1;
inline constexpr int kItemBox2 = IDC_ITEM_BOX2;
inline constexpr int kItemBox3 = IDC_ITEM_BOX3;
inline constexpr int kBarcodeFrame = IDC_BARCODE_FRAME;
inline constexpr int kResultBanner = IDC_RESULT_BANNER;
inline constexpr int kBarcode = IDC_BARCODE;
inline constexpr int kFileName = IDC_FILE_NAME;
inline constexpr int kSelect = IDC_SELECT;
inline constexpr int kEnableSfc = IDC_ENABLE_SFC;
inline constexpr int kCheckFw = IDC_CHECK_FW;
inline constexpr int kHint = IDC_HINT;
inline constexpr int kFlash = IDC_FLASH;
inline constexpr int kStationStatus = IDC_STATION_STATUS;
inline constexpr int kClearedBarcode = IDC_CLEARED_BARCODE;
inline constexpr int kShiftCounters = IDC_SHIFT_COUNTERS;

// The update page.
inline constexpr int kPageStatus = IDC_PAGE_STATUS;
inline constexpr int kPageProgress = IDC_PAGE_PROGRESS;
}  // namespace control

// The controls of a gang mode slot's panel.
namespace slot_control {
inline constexpr int kHeader = 1;  // "Slot 3 · 1-1.3"
inline constexpr int kHeadline = 2;
inline constexpr int kProgress = 3;
inline constexpr int kDetail = 4;
inline constexpr int kBarcode = 5;
}  // namespace slot_control

// The item boxes in the order the station uses them.
inline constexpr int kItemBoxes[3] = {control::kItemBox1, control::kItemBox2, control::kItemBox3};
inline constexpr int kItemFrames[3] = {control::kItemFrame1, control::kItemFrame2,
                                       control::kItemFrame3};

}  // namespace app
