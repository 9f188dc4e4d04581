// The version of the JSON that tavrel-isp prints, in every object a script
// reads: raised when a field changes its meaning or goes, not when one is added.
#pragma once

namespace cli {

constexpr int kJsonSchemaVersion = 1;

}  // namespace cli
