#include "diag/product_version.h"

#include "diag/text_format.h"

namespace diag {

ProductVersion productVersion() {
  return {SNX_VERSION_MAJOR, SNX_VERSION_MINOR, SNX_VERSION_BUILD, SNX_VERSION_REVISION};
}

std::string productVersionText() {
  const ProductVersion version = productVersion();
  return formatText("v%d.%d.%d.%d", version.major, version.minor, version.build, version.revision);
}

}  // namespace diag
