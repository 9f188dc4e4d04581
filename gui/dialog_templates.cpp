#include "gui/dialog_templates.h"

#include <algorithm>

#include "app/wizard/wizard_strings.h"
#include "gui/control_ids.h"

namespace gui {
namespace {

using K = ControlKind;
namespace c = gui::control;

constexpr DialogRect kBannerRect{23, 39, 286, 67};

// In creation order: later controls lie above earlier ones.
constexpr ControlTemplate kMainControls[] = {
    {c::kBarcode, K::Edit, "", {23, 196, 133, 14}, false},
    {c::kClearedBarcode, K::Label, "", {175, 199, 133, 8}, false},
    {c::kStationStatus, K::StatusLines, "", {23, 162, 286, 32}, false},
    {c::kNext, K::DefaultPushButton, "Next", {7, 146, 50, 20}, false},
    {c::kExit, K::PushButton, "Exit", {7, 146, 50, 20}, false},
    {c::kPageFrame, K::CentredLabel, "", {23, 139, 286, 21}, false},
    {0, K::GroupBox, "Equipment", {7, 133, 106, 33}, false},
    {c::kUsbIndicator, K::StatusText, "1", {23, 114, 133, 23}, true},
    {c::kItemFrame1, K::GroupBox, "Test Item - 1", {7, 133, 106, 33}, false},
    {c::kItemBox1, K::StatusText, "Test Value - 1", {13, 148, 96, 18}, false},
    {c::kItemFrame2, K::GroupBox, "Test Item - 2", {7, 133, 106, 33}, false},
    {c::kItemBox2, K::StatusText, "Test Value - 2", {13, 148, 96, 18}, false},
    {c::kItemFrame3, K::GroupBox, "Test Item - 3", {7, 133, 106, 33}, false},
    {c::kItemBox3, K::StatusText, "Test Value - 3", {13, 148, 96, 18}, false},
    {c::kResultBanner, K::StatusText, "Test Result", kBannerRect, true},
    {c::kSpace, K::DefaultPushButton, "Space", {9, 146, 50, 20}, false},
    {c::kCheck, K::DefaultPushButton, "Check", {11, 146, 50, 20}, false},
    {c::kBarcodeFrame, K::GroupBox, "Barcode", {7, 133, 106, 33}, false},
    {0, K::Label, "FW File :", {24, 19, 29, 8}, true},
    {c::kFileName, K::Label, "FW File Name", {56, 19, 196, 8}, true},
    {c::kSelect, K::PushButton, "Select", {259, 12, 50, 20}, true},
    {0, K::GroupBox, "SFC", {7, 133, 106, 33}, false},
    {c::kEnableSfc, K::CheckBox, "Enable", {15, 155, 37, 10}, false},
    {c::kCheckFw, K::PushButton, "Check FW", {79, 146, 50, 20}, false},
    {c::kHint, K::StatusText, "hint", {7, 152, 270, 14}, false},
    {c::kFlash, K::PushButton, "Flash", {175, 114, 133, 23}, true},
};

// The page's own buttons stay hidden; the status field 1001 is ours, above
// the progress bar, so the operator sees why a run ended as it did.
constexpr ControlTemplate kPageControls[] = {
    {1, K::DefaultPushButton, "OK", {241, 138, 50, 14}, false},
    {2, K::PushButton, "Cancel", {294, 138, 50, 14}, false},
    {c::kPageStatus, K::Label, "", {0, 0, 285, 9}, true},
    {c::kPageProgress, K::ProgressBar, "", {0, 9, 285, 12}, true},
    {1007, K::PushButton, "Start", {187, 138, 50, 14}, false},
};

constexpr ControlTemplate kAboutControls[] = {
    {0, K::Label, "Tavrel, Version 1.0", {42, 14, 114, 8}, true},
    {1, K::DefaultPushButton, "OK", {113, 41, 50, 14}, true},
};

// The wizard pages: child windows without caption whose OK and Cancel are
// never shown; the texts are replaced when a page is created.
namespace w = app::wizard_control;
constexpr ControlTemplate kWelcomeControls[] = {
    {w::kWelcomeTitle, K::Label, app::kWelcomeTitleString, {20, 18, 176, 32}, true},
    {w::kWelcomeText, K::Label, app::kWelcomeTextString, {20, 56, 177, 42}, true},
    {1, K::DefaultPushButton, "OK", {198, 155, 50, 14}, false},
    {2, K::PushButton, "Cancel", {252, 155, 50, 14}, false},
};
constexpr ControlTemplate kAcWarningControls[] = {
    {w::kAcWarningText, K::Label, "Static", {20, 27, 261, 92}, true},
    {1, K::DefaultPushButton, "OK", {198, 155, 50, 14}, false},
    {2, K::PushButton, "Cancel", {252, 155, 50, 14}, false},
};
constexpr ControlTemplate kContinueControls[] = {
    {w::kContinueText, K::Label, "Static", {20, 16, 244, 110}, true},
    {1, K::DefaultPushButton, "OK", {198, 155, 50, 14}, false},
    {2, K::PushButton, "Cancel", {252, 155, 50, 14}, false},
};

// A slot's panel: its port above the verdict, the progress while it runs,
// then why it ended as it did and the unit's barcode.
namespace s = gui::slot_control;
constexpr int kSlotColumns = 2;
constexpr int kSlotGap = 6;
constexpr int kSlotPanelWidth = (kBannerRect.width - (kSlotColumns - 1) * kSlotGap) / kSlotColumns;
constexpr int kSlotPanelHeight = 75;
constexpr int kSlotInset = 4;
constexpr int kSlotInner = kSlotPanelWidth - 2 * kSlotInset;
constexpr ControlTemplate kSlotPanelControls[] = {
    {s::kHeader, K::Label, "", {kSlotInset, 3, kSlotInner, 8}, true},
    {s::kHeadline, K::StatusText, "", {kSlotInset, 12, kSlotInner, 22}, true},
    {s::kProgress, K::ProgressBar, "", {kSlotInset, 36, kSlotInner, 6}, false},
    {s::kDetail, K::StatusLines, "", {kSlotInset, 44, kSlotInner, 20}, true},
    {s::kBarcode, K::Label, "", {kSlotInset, 65, kSlotInner, 8}, false},
};

constexpr DialogTemplate kMainDialog{102, "ROVuD FW Update", 333, 216, kMainControls};
constexpr DialogTemplate kUpdatePage{129, "", 344, 159, kPageControls};
constexpr DialogTemplate kSlotPanel{0, "", kSlotPanelWidth, kSlotPanelHeight, kSlotPanelControls};
constexpr DialogTemplate kAboutDialog{100, "About Tavrel", 170, 62, kAboutControls};
constexpr DialogTemplate kWelcomePage{app::wizard_page::kWelcome, "", 309, 176, kWelcomeControls};
constexpr DialogTemplate kAcWarningPage{app::wizard_page::kAcWarning, "", 309, 176,
                                        kAcWarningControls};
constexpr DialogTemplate kContinuePage{app::wizard_page::kContinue, "", 309, 176,
                                       kContinueControls};

}  // namespace

const DialogTemplate& mainDialogTemplate() {
  return kMainDialog;
}
const DialogTemplate& updatePageTemplate() {
  return kUpdatePage;
}
const DialogTemplate& aboutDialogTemplate() {
  return kAboutDialog;
}

const DialogTemplate* wizardPageTemplate(int id) {
  for (const DialogTemplate* page : {&kWelcomePage, &kAcWarningPage, &kContinuePage}) {
    if (page->id == id) return page;
  }
  return nullptr;
}

const DialogTemplate& slotPanelTemplate() {
  return kSlotPanel;
}

GangModeLayout::GangModeLayout(int slots) {
  const int rows = (slots + kSlotColumns - 1) / kSlotColumns;
  const int gridHeight = rows * kSlotPanelHeight + (rows - 1) * kSlotGap;
  growth_ = std::max(0, gridHeight - kBannerRect.height);
}

DialogRect GangModeLayout::panel(int index) const {
  return {kBannerRect.x + index % kSlotColumns * (kSlotPanelWidth + kSlotGap),
          kBannerRect.y + index / kSlotColumns * (kSlotPanelHeight + kSlotGap), kSlotPanelWidth,
          kSlotPanelHeight};
}

DialogRect GangModeLayout::place(const DialogRect& control) const {
  DialogRect placed = control;
  if (control.y >= kBannerRect.y + kBannerRect.height) placed.y += growth_;
  return placed;
}

int GangModeLayout::heightUnits() const {
  return kMainDialog.heightUnits + growth_;
}

}  // namespace gui
