#include "app/update_page/update_page.h"

#include "platform/clock/clock.h"

namespace app {

UpdatePage::UpdatePage(UpdatePageView& view, UpdatePageEvents events)
    : view_(view), pageEvents_(std::move(events)), controller_(makeEvents(), view) {}

UpdateEvents UpdatePage::makeEvents() {
  UpdateEvents events;
  events.finished = [this] { pageEvents_.completed(true); };
  events.failed = [this] { pageEvents_.completed(false); };
  events.progress = [this](int32_t percent) {
    // The poll repeats the same percent while a step takes long: only a new
    // value shows that the update moves.
    if (lastProgress_.exchange(percent) != percent) noteActivity();
    view_.setProgress(percent);
  };
  events.status = [this](const std::string& text) {
    noteActivity();
    view_.setStatusText(text);
  };
  events.warning = [this](const std::string& text) {
    pageEvents_.warning({"Warning", text, MessageIcon::Warning, MessageButtons::Ok});
  };
  return events;
}

void UpdatePage::OnInitDialog(const Settings& settings) {
  // Select stores a file outside the program folder with its full path.
  if (const std::string path = app::imagePath(settings); !path.empty()) target_.imagePath = path;
  if (!settings.setting.chipName.empty()) target_.chipName = settings.setting.chipName;
}

void UpdatePage::noteActivity() {
  lastActivityNs_ = platform::clock().now().count();
}

void UpdatePage::OnUpdateFW() {
  lastProgress_ = -1;
  noteActivity();
  controller_.setTarget(target_);
  controller_.OnUpdateFW();
}

void UpdatePage::OnTimer() {
  view_.kill();
  controller_.CheckISPProcessStatus();
}

}  // namespace app
