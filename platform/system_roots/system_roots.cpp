/*
 * Derives both folders from one root.
 */
#include "platform/system_roots/system_roots.h"

#include <cstdlib>

namespace platform {

SystemRoots systemRootsUnder(std::string_view root) {
  const std::filesystem::path base = root.empty() ? std::filesystem::path("/") : root;
  return {base / "sys", base / "dev"};
}

const SystemRoots& systemRoots() {
  // A local static is initialised once, even when threads race to the first call; later changes of
  // the variable have no effect.
  static const SystemRoots roots = [] {
    const char* root = std::getenv(kSystemRootVariable);
    return systemRootsUnder(root != nullptr ? root : "");
  }();
  return roots;
}

}  // namespace platform
