// The HTTP transport over libcurl: one easy handle per call, certificates
// verified, redirects not followed, both time limits and the answer limit
// enforced.
#pragma once

#include "platform/http/http_transport.h"

namespace platform {

class CurlHttpTransport final : public HttpTransport {
 public:
  explicit CurlHttpTransport(HttpLimits limits = {});
  HttpAnswer postForm(const std::string& url, const FormFields& fields) override;

 private:
  HttpLimits limits_;
};

}  // namespace platform
