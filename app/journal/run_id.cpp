#include <cstdio>
#include <limits>
#include <random>

#include "app/journal/journal.h"

namespace app {

std::string newRunId() {
  // Unpredictable, not just unique: a service that deduplicates by run id
  // must never see two stations make the same one.
  static_assert(std::numeric_limits<std::random_device::result_type>::digits >= 32);
  std::random_device source;
  char text[33];
  for (int word = 0; word < 4; ++word) {
    const auto bits = static_cast<uint32_t>(source());
    std::snprintf(text + word * 8, 9, "%08x", static_cast<unsigned>(bits));
  }
  return text;
}

}  // namespace app
