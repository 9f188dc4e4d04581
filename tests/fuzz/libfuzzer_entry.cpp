// libFuzzer's entry point for one target, named at build time (SNX_FUZZ_TARGET).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/input_files.h"

namespace {

const fuzz::FuzzTarget& namedTarget() {
  const auto* target =
      std::find_if(fuzz::kFuzzTargets.begin(), fuzz::kFuzzTargets.end(),
                   [](const fuzz::FuzzTarget& t) { return t.name == SNX_FUZZ_TARGET; });
  if (target == fuzz::kFuzzTargets.end()) {
    std::fprintf(stderr, "fuzz: no target named %s in fuzz_checks.h\n", SNX_FUZZ_TARGET);
    std::abort();
  }
  return *target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzz::FuzzTarget& target = namedTarget();
  const std::string broken = fuzz::runCheck(target, fuzz::Input(data, size));
  if (!broken.empty()) {
    // An abort is what libFuzzer records as a finding, with the input saved.
    std::fprintf(stderr, "fuzz: property broken: %s\n", broken.c_str());
    fuzz::removeInputFolder();
    std::abort();
  }
  return 0;
}
