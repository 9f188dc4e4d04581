// The numbers of the main window's controls (dialog 102) and of the update
// page (dialog 129), as their templates give them.
#pragma once

namespace gui {

namespace control {
inline constexpr int kNext = 1;  // "Next", relabelled "Yes" or "Finish"
inline constexpr int kExit = 2;  // "Exit", relabelled "No" or "Exit"
inline constexpr int kSpace = 3;
inline constexpr int kCheck = 4;
inline constexpr int kPageFrame = 1000;
inline constexpr int kUsbIndicator = 1009;
inline constexpr int kItemFrame1 = 1008;
inline constexpr int kItemFrame2 = 1011;
inline constexpr int kItemFrame3 = 1013;
inline constexpr int kItemBox1 = 1012;
inline constexpr int kItemBox2 = 1016;
inline constexpr int kItemBox3 = 1017;
inline constexpr int kBarcodeFrame = 1010;
inline constexpr int kResultBanner = 1015;
inline constexpr int kBarcode = 1018;
inline constexpr int kFileName = 1019;
inline constexpr int kSelect = 1020;
inline constexpr int kEnableSfc = 1021;
inline constexpr int kCheckFw = 1022;
inline constexpr int kHint = 1023;
inline constexpr int kFlash = 1024;
// The station's status line under the banner, and the last barcode the
// shop-floor service cleared (beside the barcode field).
inline constexpr int kStationStatus = 1025;
inline constexpr int kClearedBarcode = 1026;

// The update page.
inline constexpr int kPageStatus = 1001;
inline constexpr int kPageProgress = 1002;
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

}  // namespace gui
