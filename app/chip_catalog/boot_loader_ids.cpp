/*
 * Reads the boot loaders' USB identifiers out of the ISP series table, for one series or for all.
 */
#include "app/chip_catalog/boot_loader_ids.h"

#include "isp/chip_tables.h"

namespace app {
namespace {

UsbIdentifiers identifiersOf(const isp::SeriesInfo& info) {
  return {info.bootLoaderVendorId, info.bootLoaderProductId};
}

}  // namespace

UsbIdentifiers bootLoaderIdentifiers(int32_t series) {
  // The series is the row's index and is not checked, so callers must keep it in range.
  return identifiersOf(isp::kSeries[static_cast<std::size_t>(series)]);
}

std::vector<UsbIdentifiers> everyBootLoaderIdentifiers() {
  std::vector<UsbIdentifiers> all;
  for (const isp::SeriesInfo& info : isp::kSeries) all.push_back(identifiersOf(info));
  return all;
}

}  // namespace app
