/*
 * Holds the window templates as compile-time tables and computes gang mode's layout from them.
 * Rows from the shared .inc files are expanded by a macro into control arrays, which the dialog
 * templates refer to by span. The slot panels take their width from the banner's rectangle in the
 * main window's table, so a change to that row also changes the panels and decides which controls
 * move down.
 */
#include "gui/dialog_templates.h"

#include <algorithm>

#include "app/dialog_templates/control_ids.h"
#include "app/dialog_templates/dialog_frames.h"
#include "app/wizard/wizard_strings.h"

namespace gui {
namespace {

// The templates' rows, shared with the Windows resource script.
#define SNX_SHOWN true
#define SNX_HIDDEN false
// The kind is a bare enumerator name in the rows, and the trailing comma lets the rows follow each
// other inside an array's braces.
#define SNX_CONTROL(id, kind, text, x, y, width, height, shown) \
  {id, ControlKind::kind, text, {x, y, width, height}, shown},

// In creation order: later controls lie above earlier ones.
constexpr ControlTemplate kMainControls[] = {
#include "app/dialog_templates/main_window.inc"
};
constexpr ControlTemplate kPageControls[] = {
#include "app/dialog_templates/update_page.inc"
};
constexpr ControlTemplate kAboutControls[] = {
#include "app/dialog_templates/about_box.inc"
};
// The wizard pages: child windows without caption.
constexpr ControlTemplate kWelcomeControls[] = {
#include "app/dialog_templates/welcome_page.inc"
};
constexpr ControlTemplate kAcWarningControls[] = {
#include "app/dialog_templates/ac_warning_page.inc"
};
constexpr ControlTemplate kContinueControls[] = {
#include "app/dialog_templates/continue_page.inc"
};

#undef SNX_CONTROL
#undef SNX_HIDDEN
#undef SNX_SHOWN

// Yields an empty rectangle for a number not in the table, so a wrong id shows up as zero sizes
// and not as a compile error.
constexpr DialogRect rectOf(std::span<const ControlTemplate> controls, int id) {
  for (const ControlTemplate& control : controls) {
    if (control.id == id) return control.rect;
  }
  return {};
}

constexpr DialogRect kBannerRect = rectOf(kMainControls, IDC_RESULT_BANNER);

// A slot's panel: its port above the verdict, the progress while it runs,
// then why it ended as it did and the unit's barcode.
using K = ControlKind;
namespace s = app::slot_control;
constexpr int kSlotColumns = 2;
constexpr int kSlotGap = 6;
// The columns share what the gaps leave: a banner 300 units wide would give (300 - 6) / 2 = 147
// per panel.
constexpr int kSlotPanelWidth = (kBannerRect.width - (kSlotColumns - 1) * kSlotGap) / kSlotColumns;
constexpr int kSlotPanelHeight = 75;
constexpr int kSlotInset = 4;
constexpr int kSlotInner = kSlotPanelWidth - 2 * kSlotInset;
// The rows are stacked without overlap and must stay within the panel's 75 units: the detail text
// ends at 44 + 20 = 64 and the barcode at 65 + 8 = 73.
constexpr ControlTemplate kSlotPanelControls[] = {
    {s::kHeader, K::Label, "", {kSlotInset, 3, kSlotInner, 8}, true},
    {s::kHeadline, K::StatusText, "", {kSlotInset, 12, kSlotInner, 22}, true},
    {s::kProgress, K::ProgressBar, "", {kSlotInset, 36, kSlotInner, 6}, false},
    {s::kDetail, K::StatusLines, "", {kSlotInset, 44, kSlotInner, 20}, true},
    {s::kBarcode, K::Label, "", {kSlotInset, 65, kSlotInner, 8}, false},
};

constexpr DialogTemplate kMainDialog{IDD_MAIN_WINDOW, SNX_MAIN_WINDOW_CAPTION, SNX_MAIN_WINDOW_SIZE,
                                     kMainControls};
constexpr DialogTemplate kUpdatePage{IDD_UPDATE_PAGE, "", SNX_UPDATE_PAGE_SIZE, kPageControls};
constexpr DialogTemplate kSlotPanel{0, "", kSlotPanelWidth, kSlotPanelHeight, kSlotPanelControls};
constexpr DialogTemplate kAboutDialog{IDD_ABOUTBOX, SNX_ABOUTBOX_CAPTION, SNX_ABOUTBOX_SIZE,
                                      kAboutControls};
constexpr DialogTemplate kWelcomePage{app::wizard_page::kWelcome, "", SNX_WIZARD_PAGE_SIZE, kWelcomeControls};
constexpr DialogTemplate kAcWarningPage{app::wizard_page::kAcWarning, "", SNX_WIZARD_PAGE_SIZE,
                                        kAcWarningControls};
constexpr DialogTemplate kContinuePage{app::wizard_page::kContinue, "", SNX_WIZARD_PAGE_SIZE,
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
  // Rounds up, so an odd last slot gets a row of its own: 3 slots make (3 + 1) / 2 = 2 rows.
  const int rows = (slots + kSlotColumns - 1) / kSlotColumns;
  // Gaps lie between rows only: two rows take 2 * 75 + 6 = 156 units. The window grows by what
  // exceeds the banner's height and never shrinks.
  const int gridHeight = rows * kSlotPanelHeight + (rows - 1) * kSlotGap;
  growth_ = std::max(0, gridHeight - kBannerRect.height);
}

DialogRect GangModeLayout::panel(int index) const {
  // Panels fill row by row: index 3 lands in column 1 of row 1, one panel and one gap right of and
  // below the banner's corner.
  return {kBannerRect.x + index % kSlotColumns * (kSlotPanelWidth + kSlotGap),
          kBannerRect.y + index / kSlotColumns * (kSlotPanelHeight + kSlotGap), kSlotPanelWidth,
          kSlotPanelHeight};
}

DialogRect GangModeLayout::place(const DialogRect& control) const {
  DialogRect placed = control;
  // Only a control starting at or below the banner's lower edge moves; its size and x stay as they
  // are.
  if (control.y >= kBannerRect.y + kBannerRect.height) placed.y += growth_;
  return placed;
}

int GangModeLayout::heightUnits() const {
  return kMainDialog.heightUnits + growth_;
}

}  // namespace gui
