// The main window's title: application name, version and project.
#pragma once

#include <string>

#include "diag/product_version.h"

namespace app {

// The build date the title carries, as the product has always shown it.
inline constexpr const char* kTitleBuildDate = "Nov 14 2017";

// "<application> - V a.b.c.d - <project>, Build <date>".
std::string formatWindowTitle(const std::string& applicationName, const diag::ProductVersion& version,
                              const std::string& projectName);

}  // namespace app
