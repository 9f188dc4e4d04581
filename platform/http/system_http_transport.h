// The machine's own HTTP transport: libcurl on Linux, WinHTTP on Windows.
#pragma once

#include <memory>

#include "platform/http/http_transport.h"

namespace platform {

std::unique_ptr<HttpTransport> makeSystemHttpTransport(HttpLimits limits = {});

}  // namespace platform
