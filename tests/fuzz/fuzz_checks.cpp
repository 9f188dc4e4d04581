/*
 * Turns a check's answer, or whatever it throws, into one text, so callers need only test for an
 * empty string.
 */
#include "tests/fuzz/fuzz_checks.h"

#include <exception>

namespace fuzz {

std::string runCheck(const FuzzTarget& target, Input input) {
  try {
    return target.check(input);
  } catch (const std::exception& escaped) {
    return std::string("an exception escaped: ") + escaped.what();
  } catch (...) {
    return "an exception that is no std::exception escaped";
  }
}

}  // namespace fuzz
