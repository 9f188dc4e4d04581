/*
 * Turns a FlashReport into one line of JSON or into text for people, and reads the JSON form back.
 * The writer and the reader must be changed together: reportFromJson refuses the whole text as
 * soon as a field it needs is missing, of another kind or out of range. A failure without an
 * engine code travels as null and comes back as code 0, so the other fields have to show that it
 * failed. The text form is for reading only and has no way back.
 */
#include "cli/flash_report.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "cli/exit_status.h"
#include "cli/json_schema.h"
#include "isp/snxisp.h"

namespace cli {
namespace {

using nlohmann::json;

// Pads with zeros, so 0xAB becomes "00AB"; reportFromJson accepts a checksum of exactly four
// characters.
std::string hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

// Reading back: each field of the kind reportJson writes, a whole number
// within its field's range (never a fraction, a truth value or one cut down).
bool readText(const json& object, const char* key, std::string& out) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return false;
  out = found->get<std::string>();
  return true;
}

// Takes the number in the signed or unsigned form the parser stored and checks its range before
// the cast. For a uint16_t, 65535 is accepted while 65536 and -1 are refused, and `out` then keeps
// its value.
template <typename Integer>
bool readWhole(const json& object, const char* key, Integer& out) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return false;
  if (found->is_number_unsigned()) {
    const auto value = found->get<uint64_t>();
    if (!std::in_range<Integer>(value)) return false;
    out = static_cast<Integer>(value);
  } else {
    const auto value = found->get<int64_t>();
    if (!std::in_range<Integer>(value)) return false;
    out = static_cast<Integer>(value);
  }
  return true;
}

// The engine's code and its text, or null for both where the engine has none
// to give (a usage error, a journal, a stop): its code 0 reads "Success".
json engineCode(bool passed, uint16_t errorCode) {
  // A pass gives 0, a failure with code 5 gives 5, and a failure with code 0 gives null, so that a
  // reader does not take it for success.
  return passed || errorCode != 0 ? json(errorCode) : json(nullptr);
}
json engineText(bool passed, uint16_t errorCode) {
  return passed || errorCode != 0 ? json(SnxISP_GetErrorMessage(errorCode)) : json(nullptr);
}

// Reading back: an engine code, or null for none.
bool readEngineCode(const json& object, uint16_t& out) {
  const auto found = object.find("errorCode");
  // Only an explicit null stands for no code; a missing key goes on to readWhole, which refuses
  // it.
  if (found != object.end() && found->is_null()) {
    out = 0;
    return true;
  }
  return readWhole(object, "errorCode", out);
}

std::string failureLine(uint16_t errorCode, const std::string& message) {
  // Without an engine code the message is the only explanation. With one, the engine's own text is
  // printed and `message` is left out.
  if (errorCode == 0) return "FAIL: " + message;
  return "FAIL: " + std::string(SnxISP_GetErrorMessage(errorCode)) + " (error " +
         std::to_string(errorCode) + ")";
}

}  // namespace

std::string reportJson(const FlashReport& report) {
  // Made an array explicitly, so a flash that reached no device writes [] and not null, which
  // reportFromJson would refuse.
  json devices = json::array();
  for (const DeviceOutcome& device : report.devices) {
    devices.push_back({{"path", device.path},
                       {"result", device.passed() ? "PASS" : "FAIL"},
                       {"errorCode", engineCode(device.passed(), device.errorCode)},
                       {"errorText", engineText(device.passed(), device.errorCode)}});
    // These two keys are written only when they say something, so the reader has to treat both as
    // optional.
    if (!device.message.empty()) devices.back()["message"] = device.message;
    if (device.interrupted) devices.back()["interrupted"] = true;
  }
  const json journal = report.journal ? json{{"file", report.journal->file},
                                             {"rows", report.journal->rows},
                                             {"error", report.journal->error}}
                                      : json(nullptr);
  // Dumped without indentation, and line breaks inside strings are escaped, so the report takes
  // one line, closed by the newline added at the end.
  const json object = {
      {"schemaVersion", kJsonSchemaVersion},
      {"result", report.passed ? "PASS" : "FAIL"},
      {"stage", report.stage},
      {"message", report.message},
      {"exitStatus", report.exitStatus},
      {"errorCode", engineCode(report.passed, report.errorCode)},
      {"errorText", engineText(report.passed, report.errorCode)},
      {"chip", report.chip},
      {"imageChecksum", report.imageChecksum ? json(hex4(*report.imageChecksum)) : json(nullptr)},
      {"devices", std::move(devices)},
      {"durationMs", report.durationMs},
      {"journal", journal}};
  // Replace: a byte that is no UTF-8 (a path, a chip name from a file) must not stop the report.
  return object.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string reportText(const FlashReport& report) {
  std::string text;
  // A single device gets no line of its own, because the closing line already tells its result.
  if (report.devices.size() > 1) {
    for (const DeviceOutcome& device : report.devices) {
      text += device.path + ": " +
              (device.passed() ? "PASS" : failureLine(device.errorCode, device.message)) + "\n";
    }
  }
  if (report.passed) return text + "PASS\n";
  // A replay is judged once the run has ended: its verdict is the divergence.
  if (report.stage == "replay" && report.exitStatus == kExitReplayDiffers) {
    return text + "FAIL: " + report.message + "\n";
  }
  // Earlier stages said what is wrong on standard error already.
  if (report.stage != "run" && report.stage != "start") return text;
  return text + failureLine(report.errorCode, report.message) + "\n";
}

std::optional<FlashReport> reportFromJson(const std::string& text) {
  // With exceptions turned off, malformed text gives a discarded value, which is no object, so the
  // next check covers it too.
  const json object = json::parse(text, nullptr, false);
  if (!object.is_object()) return std::nullopt;
  FlashReport report;
  std::string result;
  // The chain stops at the first field that does not fit, and the half-filled report is dropped.
  // schemaVersion and errorText are not looked at.
  if (!readText(object, "result", result) || (result != "PASS" && result != "FAIL") ||
      !readText(object, "stage", report.stage) || !readText(object, "message", report.message) ||
      !readWhole(object, "exitStatus", report.exitStatus) ||
      !readEngineCode(object, report.errorCode) || !readText(object, "chip", report.chip) ||
      !readWhole(object, "durationMs", report.durationMs)) {
    return std::nullopt;
  }
  report.passed = result == "PASS";
  const auto checksum = object.find("imageChecksum");
  if (checksum != object.end() && !checksum->is_null()) {
    const std::string* hex = checksum->get_ptr<const std::string*>();
    uint16_t value = 0;
    // The conversion must use up all four characters: "00AB" gives 171, while "12G4" stops at the
    // G and is refused. Four hex digits cannot exceed a uint16_t.
    if (hex == nullptr || hex->size() != 4 ||
        std::from_chars(hex->data(), hex->data() + 4, value, 16).ptr != hex->data() + 4) {
      return std::nullopt;
    }
    report.imageChecksum = value;
  }
  const auto devices = object.find("devices");
  if (devices == object.end() || !devices->is_array()) return std::nullopt;
  // A device's own "result" is not read, since passed() works it out from the code and the
  // interrupted flag.
  for (const json& device : *devices) {
    DeviceOutcome outcome;
    if (!device.is_object() || !readText(device, "path", outcome.path) ||
        !readEngineCode(device, outcome.errorCode)) {
      return std::nullopt;
    }
    if (device.contains("message") && !readText(device, "message", outcome.message)) {
      return std::nullopt;
    }
    // An interrupted device has a null code, which reads back as 0; without this flag it would
    // count as passed.
    if (const auto interrupted = device.find("interrupted"); interrupted != device.end()) {
      if (!interrupted->is_boolean()) return std::nullopt;
      outcome.interrupted = interrupted->get<bool>();
    }
    report.devices.push_back(std::move(outcome));
  }
  const auto journal = object.find("journal");
  // A null or missing journal leaves the field empty; one that is present must have all three of
  // its fields.
  if (journal != object.end() && !journal->is_null()) {
    JournalOutcome outcome;
    if (!journal->is_object() || !readText(*journal, "file", outcome.file) ||
        !readWhole(*journal, "rows", outcome.rows) || !readText(*journal, "error", outcome.error)) {
      return std::nullopt;
    }
    report.journal = std::move(outcome);
  }
  return report;
}

}  // namespace cli
