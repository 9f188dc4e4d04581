/*
 * Ties each journal column and export name to the row member that holds its value. fieldText()
 * takes one entry of journalFields() and a row, follows the stored member pointer and turns what
 * it finds into text, so callers need not know a field's type.
 */
#include "app/journal/journal_fields.h"

#include <type_traits>

namespace app {

const std::vector<JournalField>& journalFields() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. slot and port come last because the schema's second step appends them to the table.
  static const std::vector<JournalField> fields = {
      {"run_id", "runId", &JournalRow::runId},
      {"started_at", "startedAt", &JournalRow::startedAt},
      {"ended_at", "endedAt", &JournalRow::endedAt},
      {"program", "program", &JournalRow::program},
      {"station_code", "stationCode", &JournalRow::stationCode},
      {"process_no", "processNo", &JournalRow::processNo},
      {"machine_no", "machineNo", &JournalRow::machineNo},
      {"barcode", "barcode", &JournalRow::barcode},
      {"chip", "chip", &JournalRow::chip},
      {"image_path", "imagePath", &JournalRow::imagePath},
      {"checksum_text", "checksumText", &JournalRow::checksumText},
      {"device_path", "devicePath", &JournalRow::devicePath},
      {"verdict", "verdict", &JournalRow::verdict},
      {"error_code", "errorCode", &JournalRow::errorCode},
      {"error_text", "errorText", &JournalRow::errorText},
      {"defect_code", "defectCode", &JournalRow::defectCode},
      {"defect_text", "defectText", &JournalRow::defectText},
      {"duration_ms", "durationMs", &JournalRow::durationMs},
      {"tool_version", "toolVersion", &JournalRow::toolVersion},
      {"slot", "slot", &JournalRow::slot},
      {"port", "port", &JournalRow::port},
  };
  return fields;
}

std::string fieldText(const JournalRow& row, const JournalField& field) {
  return std::visit(
      [&row](auto member) -> std::string {
        const auto& value = row.*member;
        // decay_t strips the const reference, without which the comparison would never match;
        // std::to_string() takes no string.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
          return value;
        } else {
          return std::to_string(value);
        }
      },
      field.member);
}

}  // namespace app
