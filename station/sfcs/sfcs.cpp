/*
 * Asks the shop-floor service about a unit before its run and builds and delivers the unit's
 * result row afterwards, all through callService, which posts a form and returns the body or a
 * failure text. The judge functions of service_answer decide what each answer means. clearUnit and
 * resultRow carry a unit's data in a ClearedUnit and change no field, while Get_ModelNo_LineCode,
 * CheckStationPass and report work on the client's own fields. The model query goes before the
 * station check, because the check sends the line code that the query returned.
 */
#include "station/sfcs/sfcs.h"

#include "app/settings.h"
#include "platform/http/system_http_transport.h"
#include "station/sfcs/barcode_check.h"
#include "station/sfcs/debugger_output.h"
#include "station/sfcs/defect_table.h"
#include "station/sfcs/service_answer.h"

namespace station {
namespace {

constexpr const char* kModelQuery = "CSFCS::Get_ModelNo_LineCode";
constexpr const char* kStationCheck = "CSFCS::CheckStationPass";
constexpr const char* kInsert = "CSFCS::InsertIntoTable";
constexpr const char* kModelLineCommand = "GET_MODELNO_LINE";
constexpr const char* kColumnList =
    "MODEL_NO,LINE_CODE,STATION_CODE,PROCESS_NO,MACHINE_NO,"
    "BARCODE,RESULT,DEFECT_CODE,DEFECT_DESCRIPTION";

}  // namespace

CSFCS::CSFCS() : CSFCS(platform::makeSystemHttpTransport()) {}

CSFCS::CSFCS(std::unique_ptr<platform::HttpTransport> transport)
    : transport_(std::move(transport)) {
  // Both lists keep the table's order, so one row number picks a code and its matching description
  // in resultRow.
  for (const DefectEntry& entry : kDefectTable) {
    defectCodes_.emplace_back(entry.code);
    defectDescriptions_.emplace_back(entry.description);
  }
}

void CSFCS::load(const app::ShopFloorControlSection& section, const std::string& settingsPath) {
  settingsPath_ = settingsPath;
  enableSfc_ = section.enableSfc;
  enableCheckStation_ = section.enableCheckStation;
  productName_ = section.productName;
  tableName_ = section.tableName;
  modelNo_ = section.modelNo;
  lineCode_ = section.lineCode;
  stationCode_ = section.stationCode;
  processNo_ = section.processNo;
  machineNo_ = section.machineNo;
  testVersion_ = section.testVersion;
  serviceUrl_ = section.serviceUrl;
}

// A missing address is reported like a failed call, with ok false and a text naming the settings
// file to edit. Callers therefore need no separate test: a check refuses the unit, and an insert
// counts as a failed send.
ServiceAnswer CSFCS::callService(const char* path, const platform::FormFields& fields) const {
  ServiceAnswer answer;
  if (serviceUrl_.empty()) {
    answer.text =
        "No shop-floor service is set: add ServiceUrl (for example http://host:8080) to "
        "section [ShopFloorControl] of " +
        (settingsPath_.empty() ? std::string("the settings file") : settingsPath_) + ".";
  } else {
    std::string url = serviceUrl_;
    while (!url.empty() && url.back() == '/') url.pop_back();
    // The paths begin with a slash, so those at the end of the address were removed to avoid a
    // double one.
    const platform::HttpAnswer http = transport_->postForm(url + path, fields);
    answer.ok = http.ok;
    answer.text = http.ok ? withoutLineEnd(http.body) : http.failure;
  }
  return answer;
}

namespace {

bool refuse(const std::string& text, std::string& refusal) {
  refusal = shownAnswer(text);
  return false;
}

}  // namespace

// With shop-floor control off this succeeds without a request and leaves the model and line as the
// caller filled them in, which is how the settings' values get through.
bool CSFCS::askModelLine(ClearedUnit& unit, std::string& refusal) const {
  if (!enableSfc_) {
    tolk("tolk : %s:%d, SFC disable\n", kModelQuery, 403);
    return true;
  }
  // An unacceptable barcode is refused here, before any request is made with it.
  if (const auto refused = barcodeRefusal(unit.barcode)) return refuse(*refused, refusal);
  const ServiceAnswer answer =
      callService("/model-line", {{"product", productName_},
                                  {"command", kModelLineCommand},
                                  {"barcode", unit.barcode}});
  // A failed call shows its cause where the answer would be.
  tolk("tolk : %s:%d, cstemp:%s\n", kModelQuery, 416, answer.text.c_str());
  ModelLineVerdict verdict = judgeModelLineAnswer(answer);
  // The unit is changed only past this point, so a refused query leaves its model and line as they
  // were.
  if (!verdict.modelLine) return refuse(verdict.refusal, refusal);
  unit.model = std::move(verdict.modelLine->model);
  unit.line = std::move(verdict.modelLine->line);
  tolk("tolk : %s:%d, m_strModelNo:%s\n", kModelQuery, 427, unit.model.c_str());
  tolk("tolk : %s:%d, m_strLineCode:%s\n", kModelQuery, 429, unit.line.c_str());
  return true;
}

bool CSFCS::askStation(const ClearedUnit& unit, std::string& refusal) const {
  if (!enableSfc_) {
    tolk("tolk : %s:%d, SFC disable\n", kStationCheck, 191);
    return true;
  }
  // With only the station check off, the model query still runs; this step then passes without a
  // request.
  if (!enableCheckStation_) {
    tolk("tolk : %s:%d, SFC CheckStation disable\n", kStationCheck, 197);
    return true;
  }
  if (const auto refused = barcodeRefusal(unit.barcode)) return refuse(*refused, refusal);
  const ServiceAnswer answer = callService("/check-station", {{"product", productName_},
                                                              {"station", stationCode_},
                                                              {"barcode", unit.barcode},
                                                              {"line", unit.line},
                                                              {"version", testVersion_}});
  tolk("tolk : %s:%d, m_Result:%s\n", kStationCheck, 212, answer.text.c_str());
  if (const auto refused = stationCheckRefusal(answer)) return refuse(*refused, refusal);
  return true;
}

// Works on a copy and stores the model and line only on success, so after a refusal the previous
// values stay. refusal_ is emptied first, so that text from an earlier call cannot be taken for
// this one's.
bool CSFCS::Get_ModelNo_LineCode() {
  refusal_.clear();
  if (enableSfc_) command_ = kModelLineCommand;
  ClearedUnit unit{barcode_, modelNo_, lineCode_};
  if (!askModelLine(unit, refusal_)) return false;
  modelNo_ = std::move(unit.model);
  lineCode_ = std::move(unit.line);
  return true;
}

// Sends the current lineCode_, so Get_ModelNo_LineCode must have run for the same barcode if the
// service's line is wanted.
bool CSFCS::CheckStationPass() {
  refusal_.clear();
  return askStation({barcode_, modelNo_, lineCode_}, refusal_);
}

std::optional<ClearedUnit> CSFCS::clearUnit(const std::string& barcode,
                                            std::string& refusal) const {
  ClearedUnit unit{barcode, modelNo_, lineCode_};
  // The order matters: askModelLine fills in unit.line, which askStation sends. The || skips the
  // station check when the model query is refused, so refusal holds the text of the check that
  // failed.
  if (!askModelLine(unit, refusal) || !askStation(unit, refusal)) return std::nullopt;
  return unit;
}

// Remembers the result and defect row even when shop-floor control is off, but then leaves the
// column and value lists from the last row built. defectRow_ keeps the number as given: 31 stays
// 31 here, while the row itself uses row 1.
std::optional<app::OutboxEntry> CSFCS::report(const std::string& result, int defectRow) {
  result_ = result;
  defectRow_ = defectRow;
  std::optional<app::OutboxEntry> entry = resultRow({barcode_, modelNo_, lineCode_}, result, defectRow);
  if (entry) {
    columnList_ = entry->columns;
    valueList_ = entry->values;
  }
  return entry;
}

// Builds the row without contacting the service; delivery happens later through InsertIntoTable.
// Defect rows 0 to 30 are used as they are, while -1 or 31 becomes 1.
std::optional<app::OutboxEntry> CSFCS::resultRow(const ClearedUnit& unit, const std::string& result,
                                                 int defectRow) const {
  if (!enableSfc_) {
    tolk("tolk : %s:%d, SFC disable\n", kInsert, 248);
    return std::nullopt;
  }
  tolk("tolk : %s:%d, m_strTableName:%s\n", kInsert, 251, tableName_.c_str());
  // Any other row would read past the table; call it "Error No Define".
  const auto row = static_cast<std::size_t>(
      defectRow >= 0 && static_cast<std::size_t>(defectRow) < kDefectRows ? defectRow
                                                                          : kDefectRowUnknown);
  // The nine values must stay in the order of kColumnList, since the two lists are sent as
  // separate fields and matched by position alone.
  const std::string values = unit.model + "," + unit.line + "," + stationCode_ + "," +
                             processNo_ + "," + machineNo_ + "," + unit.barcode + "," + result +
                             "," + defectCodes_[row] + "," + defectDescriptions_[row];
  tolk("tolk : %s:%d, m_strColumnList:%s\n", kInsert, 356, kColumnList);
  tolk("tolk : %s:%d, m_strValueList:%s\n", kInsert, 357, values.c_str());
  return app::OutboxEntry{productName_, tableName_, kColumnList, values};
}

// Takes product, table, columns and values from the stored row, not from the current settings. It
// does not look at enableSfc_ either, so rows kept earlier still go out after the box is cleared.
// The run id goes along so that the service can recognise a row sent twice.
SendAnswer CSFCS::InsertIntoTable(const app::OutboxRow& row) {
  const ServiceAnswer answer = callService("/insert-row", {{"product", row.product},
                                                           {"table", row.table},
                                                           {"columns", row.columns},
                                                           {"values", row.values},
                                                           {"run_id", row.runId}});
  tolk("tolk : %s:%d, m_Result:%s\n", kInsert, 372, answer.text.c_str());
  const InsertVerdict verdict = judgeInsertAnswer(answer);
  // A refusal comes back as an ordinary answer with accepted false; OutboxSender then notes the
  // attempt and tries the row again later.
  return {verdict.accepted, verdict.text};
}

}  // namespace station
