// Any text as a --parallel child's JSON report: a report read back holds the
// values the text gives, each within its field (an error code no other than
// the text's, null for none, a result that is PASS or FAIL), and reads back the same once
// written again; no exception escapes.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "cli/flash_report.h"
#include "tests/fuzz/fuzz_checks.h"

namespace fuzz {
namespace {

using nlohmann::json;

bool sameReport(const cli::FlashReport& a, const cli::FlashReport& b) {
  if (a.stage != b.stage || a.passed != b.passed || a.exitStatus != b.exitStatus ||
      a.errorCode != b.errorCode || a.message != b.message || a.chip != b.chip ||
      a.imageChecksum != b.imageChecksum || a.durationMs != b.durationMs ||
      a.devices.size() != b.devices.size() || a.journal.has_value() != b.journal.has_value()) {
    return false;
  }
  for (std::size_t i = 0; i < a.devices.size(); ++i) {
    const cli::DeviceOutcome& x = a.devices[i];
    const cli::DeviceOutcome& y = b.devices[i];
    if (x.path != y.path || x.errorCode != y.errorCode || x.message != y.message ||
        x.interrupted != y.interrupted) {
      return false;
    }
  }
  return !a.journal || (a.journal->file == b.journal->file && a.journal->rows == b.journal->rows &&
                        a.journal->error == b.journal->error);
}

// The whole number `value` of the text is `read`.
template <typename Integer>
bool sameNumber(const json& value, Integer read) {
  if (!value.is_number_integer()) return false;
  if (value.is_number_unsigned()) return std::cmp_equal(value.get<uint64_t>(), read);
  return std::cmp_equal(value.get<int64_t>(), read);
}

// An engine code of the text, null for none, is `read` (0 for none).
bool sameEngineCode(const json& value, uint16_t read) {
  return value.is_null() ? read == 0 : sameNumber(value, read);
}

// What was read is what the text says.
std::string checkValues(const json& text, const cli::FlashReport& report) {
  const json& result = text.at("result");
  if (!result.is_string() || (result != "PASS" && result != "FAIL")) {
    return "a report whose result is neither PASS nor FAIL was read";
  }
  if (report.passed != (result == "PASS")) return "the result read is not the text's";
  if (!sameNumber(text.at("exitStatus"), report.exitStatus)) return "exitStatus is not the text's";
  if (!sameEngineCode(text.at("errorCode"), report.errorCode)) return "errorCode is not the text's";
  if (!sameNumber(text.at("durationMs"), report.durationMs)) return "durationMs is not the text's";
  const json& devices = text.at("devices");
  if (!devices.is_array() || devices.size() != report.devices.size()) {
    return "the devices read are not the text's list";
  }
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (!sameEngineCode(devices[i].at("errorCode"), report.devices[i].errorCode)) {
      return "a device's errorCode is not the text's";
    }
  }
  const auto journal = text.find("journal");
  if (report.journal && !sameNumber(journal->at("rows"), report.journal->rows)) {
    return "the journal's rows are not the text's";
  }
  return {};
}

}  // namespace

std::string checkFlashReport(Input input) {
  const std::string text(input.begin(), input.end());
  const std::optional<cli::FlashReport> report = cli::reportFromJson(text);
  if (!report) return {};
  const json parsed = json::parse(text, nullptr, false);
  if (!parsed.is_object()) return "a report was read from a text that is no JSON object";
  if (std::string broken = checkValues(parsed, *report); !broken.empty()) return broken;

  const std::optional<cli::FlashReport> again = cli::reportFromJson(cli::reportJson(*report));
  if (!again) return "a report read and written is refused when read again";
  if (!sameReport(*report, *again)) return "a report read, written and read again differs";
  return {};
}

}  // namespace fuzz
