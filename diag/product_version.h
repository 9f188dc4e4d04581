#pragma once

#include <string>

namespace diag {

// The program's version as "v<major>.<minor>.<build>.<revision>".
std::string productVersionText();

}  // namespace diag
