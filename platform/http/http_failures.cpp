/*
 * Builds the closing words of two HTTP failures, an answer over the size limit and an unwanted
 * status; the transport puts the URL in front.
 */
#include "platform/http/http_failures.h"

namespace platform {
namespace {

std::string sizeText(std::size_t bytes) {
  // Whole multiples of 1024 are shortened: 65536 reads "64 KiB", while 1000 stays "1000 bytes".
  return bytes % 1024 == 0 ? std::to_string(bytes / 1024) + " KiB"
                           : std::to_string(bytes) + " bytes";
}

}  // namespace

std::string tooLongFailure(std::size_t limit) {
  return "the answer was longer than " + sizeText(limit) +
         "; the shop-floor service answers with a short text, so check that ServiceUrl points at "
         "it";
}

std::string statusFailure(long status) {
  std::string text = "the service answered with HTTP status " + std::to_string(status);
  if (status >= 300 && status < 400)
    text += " (redirects are not followed; set ServiceUrl to the final address)";
  return text;
}

}  // namespace platform
