// The messages of a failed read or write, the same on every system.
#include <cerrno>
#include <cstring>

#include "platform/profile/file_replace.h"

namespace platform {

std::string fileErrorMessage(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error) +
         "; check that the folder exists and that you may read and write there";
}

std::string writeErrorMessage(const std::string& path, int error) {
  std::string advice = "check that you may write there";
  if (error == ENOSPC) advice = "free some space on its disk and try again";
#ifdef EDQUOT
  if (error == EDQUOT) advice = "free some space within your disk quota and try again";
#endif
  if (error == EFBIG) advice = "the file may not grow that large here (a file size limit)";
  return "cannot write " + path + ": " + std::strerror(error) + "; the file is left as it was; " +
         advice;
}

}  // namespace platform
