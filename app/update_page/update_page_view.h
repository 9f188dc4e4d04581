// What the update page's logic asks of its window: the progress bar, the
// status field, the poll timer (id 1) and being shown.
#pragma once

#include <string>

#include "app/update/update_controller.h"

namespace app {

class UpdatePageView : public PollTimer {
 public:
  virtual void setProgress(int percent) = 0;
  virtual void setStatusText(const std::string& text) = 0;
  virtual void showPage(bool shown) = 0;
};

}  // namespace app
