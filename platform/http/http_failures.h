// The failure texts both transports give, so the station says the same
// whichever system it runs on.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

std::string tooLongFailure(std::size_t limit);
std::string statusFailure(long status);

}  // namespace platform
