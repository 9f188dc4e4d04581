// Which scanned barcodes may go to the shop-floor service. The result row is
// sent as a comma-separated value list and the model answer is split at ";",
// so a barcode holding such characters would shift the service's columns.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace station {

// Why `barcode` is refused (the notice to show the operator), or nullopt when
// it holds none of "," ";" "\"" "'" "\\" and no control character.
std::optional<std::string> barcodeRefusal(std::string_view barcode);

inline bool barcodeAcceptable(std::string_view barcode) {
  return !barcodeRefusal(barcode).has_value();
}

}  // namespace station
