#include "app/main_dialog/window_title.h"

#include "diag/text_format.h"

namespace app {

std::string formatWindowTitle(const std::string& applicationName, const diag::ProductVersion& version,
                              const std::string& projectName) {
  const std::string suffix = diag::formatText("- %s, Build %s", projectName.c_str(), kTitleBuildDate);
  const std::string versionText = diag::formatText("V %d.%d.%d.%d", version.major, version.minor,
                                                   version.build, version.revision);
  return diag::formatText("%s - %s %s", applicationName.c_str(), versionText.c_str(), suffix.c_str());
}

}  // namespace app
