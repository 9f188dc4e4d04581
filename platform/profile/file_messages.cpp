// The messages of a failed read or write, the same on every system.
#include <cerrno>
#include <cstring>

#include "platform/profile/file_replace.h"
#include "platform/profile/in_place_write.h"

namespace platform {

// `what` opens the sentence, as in "cannot replace", and `error` must be an errno number, since
// strerror words it.
std::string fileErrorMessage(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error) +
         "; check that the folder exists and that you may read and write there";
}

std::string writeErrorMessage(const std::string& path, int error) {
  std::string advice = "check that you may write there";
  if (error == ENOSPC) advice = "free some space on its disk and try again";
#ifdef EDQUOT
  // Guarded because not every C runtime defines the quota error.
  if (error == EDQUOT) advice = "free some space within your disk quota and try again";
#endif
  if (error == EFBIG) advice = "the file may not grow that large here (a file size limit)";
  return "cannot write " + path + ": " + std::strerror(error) + "; the file is left as it was; " +
         advice;
}

// The old content's state matters only after an error, so that is tested first. A failed restore
// must not reach writeErrorMessage, whose text promises that the file is left as it was.
std::optional<std::string> overwriteMessage(const std::string& path, const Overwrite& result) {
  if (result.error == 0) return std::nullopt;
  if (!result.oldBack) {
    return "cannot write " + path + ": " + std::strerror(result.error) +
           "; putting its old content back failed too, so check the file by hand";
  }
  return writeErrorMessage(path, result.error);
}

}  // namespace platform
