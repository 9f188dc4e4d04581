// How a flash ended, printed once: a line for people, or with --json exactly
// one object whatever the outcome, saying at which stage it ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct DeviceOutcome {
  std::string path;
  uint16_t errorCode = 0;  // 0: passed, unless interrupted
  std::string message;     // why it failed, when it did
  // A second signal stopped the program while this keyboard's update ran: a
  // failure without an engine code.
  bool interrupted = false;

  bool passed() const { return errorCode == 0 && !interrupted; }
};

// The rows a flash journalled, and why it could not when it could not.
struct JournalOutcome {
  std::string file;
  int rows = 0;
  std::string error;  // empty when every row was written
};

struct FlashReport {
  // Where it ended: usage, settings, chip, image, password, simulation,
  // output, replay, identifiers, wait, device, permission, journal, start, run.
  std::string stage;
  bool passed = false;
  int exitStatus = 0;
  uint16_t errorCode = 0;  // the engine's, 0 when it has none
  std::string message;     // what a person would read; empty when it passed
  std::string chip;
  std::optional<uint16_t> imageChecksum;
  std::vector<DeviceOutcome> devices;
  int64_t durationMs = 0;
  std::optional<JournalOutcome> journal;  // none with --no-journal, or on a system without one
};

std::string reportJson(const FlashReport& report);
// PASS, or for a failed start or run FAIL with the engine's text and code,
// for a replay that left its recording FAIL with where; with several devices
// a line for each first.
std::string reportText(const FlashReport& report);

// A report read back from reportJson's text (a --parallel child's); nullopt
// when the text is no such object: every field of the kind reportJson writes
// it, whole numbers within their fields (an error code above 65535 is no
// error code), the result PASS or FAIL.
std::optional<FlashReport> reportFromJson(const std::string& text);

}  // namespace cli
