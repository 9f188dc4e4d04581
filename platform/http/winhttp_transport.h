// The HTTP transport over WinHTTP, for the station on Windows: one session
// and request per call, the system's certificate store, redirects not
// followed, the connect and whole-call time limits and the answer limit
// enforced as the libcurl transport does.
#pragma once

#include "platform/http/http_transport.h"

namespace platform {

class WinHttpTransport final : public HttpTransport {
 public:
  explicit WinHttpTransport(HttpLimits limits = {});
  HttpAnswer postForm(const std::string& url, const FormFields& fields) override;

 private:
  HttpLimits limits_;
};

}  // namespace platform
