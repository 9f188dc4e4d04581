#include "cli/flash_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "isp/snxisp.h"

namespace cli {
namespace {

using nlohmann::json;

std::string hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

std::string failureLine(uint16_t errorCode, const std::string& message) {
  if (errorCode == 0) return "FAIL: " + message;
  return "FAIL: " + std::string(SnxISP_GetErrorMessage(errorCode)) + " (error " +
         std::to_string(errorCode) + ")";
}

}  // namespace

std::string reportJson(const FlashReport& report) {
  json devices = json::array();
  for (const DeviceOutcome& device : report.devices) {
    devices.push_back({{"path", device.path},
                       {"result", device.errorCode == 0 ? "PASS" : "FAIL"},
                       {"errorCode", device.errorCode},
                       {"errorText", SnxISP_GetErrorMessage(device.errorCode)}});
    if (!device.message.empty()) devices.back()["message"] = device.message;
  }
  const json journal = report.journal ? json{{"file", report.journal->file},
                                             {"rows", report.journal->rows},
                                             {"error", report.journal->error}}
                                      : json(nullptr);
  const json object = {
      {"result", report.passed ? "PASS" : "FAIL"},
      {"stage", report.stage},
      {"message", report.message},
      {"exitStatus", report.exitStatus},
      {"errorCode", report.errorCode},
      {"errorText", SnxISP_GetErrorMessage(report.errorCode)},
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
  if (report.devices.size() > 1) {
    for (const DeviceOutcome& device : report.devices) {
      text += device.path + ": " +
              (device.errorCode == 0 ? "PASS" : failureLine(device.errorCode, device.message)) +
              "\n";
    }
  }
  if (report.passed) return text + "PASS\n";
  // Earlier stages said what is wrong on standard error already.
  if (report.stage != "run" && report.stage != "start") return text;
  return text + failureLine(report.errorCode, report.message) + "\n";
}

std::optional<FlashReport> reportFromJson(const std::string& text) {
  const json object = json::parse(text, nullptr, false);
  if (!object.is_object()) return std::nullopt;
  try {
    FlashReport report;
    report.passed = object.at("result").get<std::string>() == "PASS";
    report.stage = object.at("stage").get<std::string>();
    report.message = object.at("message").get<std::string>();
    report.exitStatus = object.at("exitStatus").get<int>();
    report.errorCode = object.at("errorCode").get<uint16_t>();
    report.chip = object.at("chip").get<std::string>();
    for (const json& device : object.at("devices")) {
      report.devices.push_back({device.at("path").get<std::string>(),
                                device.at("errorCode").get<uint16_t>(),
                                device.value("message", std::string())});
    }
    report.durationMs = object.at("durationMs").get<int64_t>();
    if (const auto journal = object.find("journal");
        journal != object.end() && journal->is_object()) {
      report.journal =
          JournalOutcome{journal->at("file").get<std::string>(), journal->at("rows").get<int>(),
                         journal->at("error").get<std::string>()};
    }
    return report;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

}  // namespace cli
