// The window templates as data: every control with its number, kind, text,
// position and size in dialog units, and whether it is visible.
#pragma once

#include <span>

#include "gui/dialog_units.h"

namespace gui {

enum class ControlKind {
  Edit,
  PushButton,
  DefaultPushButton,
  Label,         // left-aligned static text
  CentredLabel,  // centred static text
  GroupBox,
  StatusText,   // CStaticEx
  StatusLines,  // CStaticEx with its text wrapped into lines, left-aligned
  CheckBox,
  ProgressBar,
};

struct ControlTemplate {
  int id;  // 0 for the unnumbered labels and frames
  ControlKind kind;
  const char* text;
  DialogRect rect;
  bool visible;
};

struct DialogTemplate {
  int id;
  const char* caption;
  int widthUnits;
  int heightUnits;
  std::span<const ControlTemplate> controls;
};

// The main window (102), the update page (129) and the About box (100).
const DialogTemplate& mainDialogTemplate();
const DialogTemplate& updatePageTemplate();
const DialogTemplate& aboutDialogTemplate();
// The wizard pages 130, 131 and 132 (app::wizard_page); nullptr for another number.
const DialogTemplate* wizardPageTemplate(int id);

// Gang mode: a slot's panel, its controls placed within it (gui::slot_control).
const DialogTemplate& slotPanelTemplate();

// Gang mode's main window: the slot panels take the banner's place, two to a
// row, and whatever lies below the banner moves down as far as the rows reach
// past it, the window growing with it.
class GangModeLayout {
 public:
  explicit GangModeLayout(int slots);
  // A slot's panel (0-based) in the main window.
  DialogRect panel(int index) const;
  // Where a main window control of the template goes.
  DialogRect place(const DialogRect& control) const;
  int heightUnits() const;

 private:
  int growth_ = 0;  // how far the controls below the banner move down
};

}  // namespace gui
