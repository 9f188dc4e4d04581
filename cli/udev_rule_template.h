#pragma once

#include <string_view>

namespace cli {

// packaging/70-tavrel-isp.rules.in, built into the program.
extern const std::string_view kUdevRuleTemplate;

}  // namespace cli
