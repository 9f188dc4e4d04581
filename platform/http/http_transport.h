// One HTTP form post and its answer: the seam between the shop-floor client
// and the network. The real one is libcurl; tests may put in their own.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Name and value pairs, sent in this order as UTF-8.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// The fields as application/x-www-form-urlencoded text: every byte but
// letters, digits and "-._~" is percent-encoded, so "," ";" "&" "=" and
// non-ASCII text arrive unchanged.
std::string encodeForm(const FormFields& fields);

struct HttpLimits {
  std::chrono::milliseconds connect{5000};
  std::chrono::milliseconds total{15000};
  // A longer answer fails the call: the service's answers are short texts,
  // and a wrong URL must not fill the station's memory.
  std::size_t maxAnswerBytes = 64 * 1024;
};

struct HttpAnswer {
  bool ok = false;      // status 200 was received
  long status = 0;      // the HTTP status, 0 when none arrived
  std::string body;     // the response body as received
  std::string failure;  // why the call failed: names the URL and the cause
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // POSTs `fields` to `url`: one request, no connection kept afterwards.
  virtual HttpAnswer postForm(const std::string& url, const FormFields& fields) = 0;
};

}  // namespace platform
