// Any text as a simulated session's JSON form (a --record file read back by
// --replay): a session or a reason, never an exception; a session read is
// written and read again to the same session, with the password masked.
#include <string_view>

#include "sim/secret_mask.h"
#include "sim/transcript.h"
#include "tests/fuzz/fuzz_checks.h"

namespace fuzz {

std::string checkSessionJson(Input input) {
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  std::string error;
  std::optional<sim::Session> session;
  try {
    session = sim::sessionFromJson(text, error);
  } catch (const std::exception& escaped) {
    return std::string("sessionFromJson let an exception escape: ") + escaped.what();
  }
  if (!session) return error.empty() ? "refused without a reason" : "";

  // What the JSON form keeps: everything, but the password request's digits.
  sim::Session masked = *session;
  for (sim::TransferRecord& transfer : masked.transfers) sim::maskSecrets(transfer);
  const std::string written = sim::sessionToJson(*session);
  std::string againError;
  const std::optional<sim::Session> again = sim::sessionFromJson(written, againError);
  if (!again) return "a session read and written is refused when read again: " + againError;
  if (*again != masked) return "a session read, written and read again is another session";
  if (sim::sessionToJson(*again) != written) return "writing a session read back changes its text";
  return {};
}

}  // namespace fuzz
