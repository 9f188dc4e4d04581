#include "app/wizard/button_labels.h"

#include "app/dialog/dialog_ids.h"

namespace app {

void SetButtonLabels(DialogView& view, ButtonLabels labels) {
  switch (labels) {
    case ButtonLabels::YesNo:
      view.setControlText(control::kNext, "Yes");
      view.setControlText(control::kExit, "No");
      break;
    case ButtonLabels::FinishExit:
      view.setControlText(control::kNext, "Finish");
      view.setControlText(control::kExit, "Exit");
      break;
    case ButtonLabels::NextExit:
      view.setControlText(control::kNext, "Next");
      view.setControlText(control::kExit, "Exit");
      break;
  }
}

}  // namespace app
