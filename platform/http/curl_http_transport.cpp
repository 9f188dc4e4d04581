#include "platform/http/curl_http_transport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/http/http_failures.h"
#include "platform/http/system_http_transport.h"

namespace platform {
namespace {

// libcurl's global set-up is not safe to race; it lives as long as the process.
void initialiseLibcurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyHandleDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// The answer as far as it has come, never longer than the limit.
struct LimitedBody {
  std::string& text;
  std::size_t limit;
  bool overflowed = false;
};

size_t appendWithinLimit(char* data, size_t size, size_t count, void* target) {
  auto& body = *static_cast<LimitedBody*>(target);
  const size_t bytes = size * count;
  if (bytes > body.limit - body.text.size()) {
    body.overflowed = true;
    return 0;  // a short count makes libcurl abort the transfer at once
  }
  body.text.append(data, bytes);
  return bytes;
}

}  // namespace

CurlHttpTransport::CurlHttpTransport(HttpLimits limits) : limits_(limits) {
  initialiseLibcurlOnce();
}

HttpAnswer CurlHttpTransport::postForm(const std::string& url, const FormFields& fields) {
  HttpAnswer answer;
  const std::string where = "POST " + url + ": ";
  const std::unique_ptr<CURL, EasyHandleDeleter> handle(curl_easy_init());
  if (!handle) {
    answer.failure = where + "libcurl could not set up a request";
    return answer;
  }
  CURL* easy = handle.get();
  const std::string form = encodeForm(fields);
  char error[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, form.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connect.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.total.count()));
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Calls come from the window thread and the run thread: no signals for time-outs.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  LimitedBody body{answer.body, limits_.maxAnswerBytes};
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendWithinLimit);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  // An answer that announces its length is refused before its body is read.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(limits_.maxAnswerBytes));

  const CURLcode result = curl_easy_perform(easy);
  if (result != CURLE_OK) {
    answer.body.clear();
    if (body.overflowed || result == CURLE_FILESIZE_EXCEEDED)
      answer.failure = where + tooLongFailure(limits_.maxAnswerBytes);
    else
      answer.failure = where + (error[0] != '\0' ? error : curl_easy_strerror(result));
    return answer;
  }
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.status);
  if (answer.status != 200) {
    answer.body.clear();
    answer.failure = where + statusFailure(answer.status);
    return answer;
  }
  answer.ok = true;
  return answer;
}

std::unique_ptr<HttpTransport> makeSystemHttpTransport(HttpLimits limits) {
  return std::make_unique<CurlHttpTransport>(limits);
}

}  // namespace platform
