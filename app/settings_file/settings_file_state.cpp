/*
 * Asks the file system about the path first and reads the file only when it is a regular one, so a
 * caller can tell a missing file from an unreadable one.
 */
#include "app/settings_file/settings_file_state.h"

#include <filesystem>
#include <system_error>

#include "platform/profile/file_replace.h"
#include "platform/profile/utf8_path.h"

namespace app {

SettingsFileState examineSettingsFile(const std::string& path) {
  SettingsFileState state;
  std::error_code error;
  const std::filesystem::file_status status =
      std::filesystem::status(platform::pathFromUtf8(path), error);
  state.exists = !error;
  if (!state.exists) {
    // The status's error numbers are the system's errno values.
    state.readError = error == std::errc::no_such_file_or_directory ? 0 : error.value();
    return state;
  }
  state.regularFile = std::filesystem::is_regular_file(status);
  // A directory is never read: it ends with exists true, regularFile false and readError 0, so
  // readError alone does not prove the file usable.
  if (state.regularFile) state.readError = platform::readFileBytes(path).error;
  return state;
}

}  // namespace app
