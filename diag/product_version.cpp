#include "diag/product_version.h"

#include "diag/text_format.h"

namespace diag {

std::string productVersionText() {
  return formatText("v%d.%d.%d.%d", SNX_VERSION_MAJOR, SNX_VERSION_MINOR, SNX_VERSION_BUILD,
                    SNX_VERSION_REVISION);
}

}  // namespace diag
