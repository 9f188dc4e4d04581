#include "app/settings_file/settings_file_state.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/profile/file_replace.h"

namespace app {

SettingsFileState examineSettingsFile(const std::string& path) {
  SettingsFileState state;
  struct stat status {};
  state.exists = ::stat(path.c_str(), &status) == 0;
  if (!state.exists) {
    state.readError = errno == ENOENT ? 0 : errno;
    return state;
  }
  state.regularFile = S_ISREG(status.st_mode);
  if (state.regularFile) state.readError = platform::readFileBytes(path).error;
  return state;
}

}  // namespace app
