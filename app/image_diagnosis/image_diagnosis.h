// Why an image does not load, in words: which file and which check failed.
// The engine's error code alone does not say.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// The reason `path` does not load as the image of `chipName` (of `series`),
// or "" when it loads.
std::string whyImageDoesNotLoad(const std::string& path, const std::string& chipName,
                                int32_t series);

}  // namespace app
