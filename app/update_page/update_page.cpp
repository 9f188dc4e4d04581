#include "app/update_page/update_page.h"

#include "app/dialog/dialog_ids.h"
#include "platform/profile/profile.h"

namespace app {

UpdatePage::UpdatePage(UpdatePageView& view, DialogView& parent)
    : view_(view), parent_(parent), controller_(makeEvents(), view) {}

UpdateEvents UpdatePage::makeEvents() {
  UpdateEvents events;
  events.finished = [this] { parent_.postMessage(message::UM_FW_UPDATE_FINISHED); };
  events.failed = [this] { parent_.postMessage(message::UM_FW_UPDATE_FAILED); };
  events.progress = [this](int32_t percent) { view_.setProgress(percent); };
  events.status = [this](const std::string& text) { view_.setStatusText(text); };
  events.warning = [this](const std::string& text) {
    parent_.showMessage({"Warning", text, MessageIcon::Warning, MessageButtons::Ok});
  };
  return events;
}

void UpdatePage::OnInitDialog(const std::string& settingsPath, const std::string& programFolder) {
  const std::string fileName = platform::GetPrivateProfileStringW("SETTING", "FileName", "", settingsPath);
  if (!fileName.empty()) target_.imagePath = programFolder + fileName;
  const std::string chipName = platform::GetPrivateProfileStringW("SETTING", "ChipName", "", settingsPath);
  if (!chipName.empty()) target_.chipName = chipName;
}

void UpdatePage::OnUpdateFW() {
  controller_.setTarget(target_);
  controller_.OnUpdateFW();
}

void UpdatePage::OnTimer() {
  view_.kill();
  controller_.CheckISPProcessStatus();
}

}  // namespace app
