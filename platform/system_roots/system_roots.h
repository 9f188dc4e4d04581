// Where the platform layer finds the kernel's sysfs tree and the device nodes.
//
// The environment variable TAVREL_SYSTEM_ROOT moves both: set to a folder D,
// sysfs is D/sys and the nodes are D/dev; unset or empty, they are /sys and
// /dev. It is read once per process, at the first use. Tests serve a tree of
// their own this way; the code paths stay the same.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

inline constexpr const char* kSystemRootVariable = "TAVREL_SYSTEM_ROOT";

struct SystemRoots {
  std::filesystem::path sysfs;
  std::filesystem::path dev;
};

// The roots below `root`; an empty `root` gives /sys and /dev.
SystemRoots systemRootsUnder(std::string_view root);

// The process-wide roots, from TAVREL_SYSTEM_ROOT at the first call.
const SystemRoots& systemRoots();

}  // namespace platform
