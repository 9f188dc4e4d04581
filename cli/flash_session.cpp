/*
 * Ends a failing step in one place: failWithEngineCode goes through fail, which finishes the
 * display, prints the reason and fills the report, while the verdict lock and the trace echo serve
 * the run around the steps.
 */
#include "cli/flash_session.h"

#include <cstdio>

namespace cli {

// Keeps a reference to the options, so the caller's object must outlive the session.
FlashSession::FlashSession(const FlashOptions& options)
    : options(options),
      display(ProgressDisplay::styleFor(options.quiet || options.json, stderr), stderr) {}

bool FlashSession::fail(const char* stage, int status, const std::string& message,
                        uint16_t errorCode) {
  // The display writes to stderr as well, so it is finished before the message goes there.
  display.finish();
  std::fprintf(stderr, "tavrel-isp flash: %s\n", message.c_str());
  report.stage = stage;
  report.exitStatus = status;
  report.errorCode = errorCode;
  report.message = message;
  return false;
}

bool FlashSession::failWithEngineCode(const char* stage, isp::IspError error,
                                      const std::string& advice) {
  const uint16_t code = isp::codeOf(error);
  return fail(stage, code, std::string(SnxISP_GetErrorMessage(code)) + " " + advice, code);
}

std::string FlashSession::identifiersText() const {
  char ids[48];
  std::snprintf(ids, sizeof ids, "VID %04X, PID %04X", target.vendorId, target.productId);
  return ids;
}

void FlashSession::claimVerdict() {
  const std::lock_guard claim(verdictLock);
  verdictGiven = true;
}

void FlashSession::echoTrace() {
  if (!options.verbose) return;
  for (const std::string& line : traceFollower.newLines()) display.note(line);
}

}  // namespace cli
