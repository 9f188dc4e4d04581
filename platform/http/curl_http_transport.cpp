#include "platform/http/curl_http_transport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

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

size_t appendToBody(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

std::string statusFailure(long status) {
  std::string text = "the service answered with HTTP status " + std::to_string(status);
  if (status >= 300 && status < 400)
    text += " (redirects are not followed; set ServiceUrl to the final address)";
  return text;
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
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendToBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer.body);

  const CURLcode result = curl_easy_perform(easy);
  if (result != CURLE_OK) {
    answer.body.clear();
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

}  // namespace platform
