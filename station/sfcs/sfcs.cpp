#include "station/sfcs/sfcs.h"

#include "app/settings.h"
#include "platform/http/curl_http_transport.h"
#include "station/sfcs/barcode_check.h"
#include "station/sfcs/debugger_output.h"
#include "station/sfcs/defect_table.h"

namespace station {
namespace {

constexpr const char* kModelQuery = "CSFCS::Get_ModelNo_LineCode";
constexpr const char* kStationCheck = "CSFCS::CheckStationPass";
constexpr const char* kInsert = "CSFCS::InsertIntoTable";
constexpr const char* kCaption = "SFC";
constexpr const char* kModelLineCommand = "GET_MODELNO_LINE";
constexpr const char* kColumnList =
    "MODEL_NO,LINE_CODE,STATION_CODE,PROCESS_NO,MACHINE_NO,BARCODE,RESULT,DEFECT_CODE,DEFECT_"
    "DESCRIPTION";

// The answer is the body with one trailing line end removed.
std::string withoutLineEnd(std::string body) {
  if (!body.empty() && body.back() == '\n') {
    body.pop_back();
    if (!body.empty() && body.back() == '\r') body.pop_back();
  }
  return body;
}

std::vector<std::string> splitAnswer(const std::string& answer) {
  std::vector<std::string> pieces;
  std::size_t start = answer.find_first_not_of(';');
  while (start != std::string::npos) {
    const std::size_t end = answer.find(';', start);
    pieces.push_back(answer.substr(start, end - start));
    start = answer.find_first_not_of(';', end);
  }
  return pieces;
}

}  // namespace

CSFCS::CSFCS(app::DialogView& view)
    : CSFCS(view, std::make_unique<platform::CurlHttpTransport>()) {}

CSFCS::CSFCS(app::DialogView& view, std::unique_ptr<platform::HttpTransport> transport)
    : view_(view), transport_(std::move(transport)) {
  for (const DefectEntry& entry : kDefectTable) {
    defectCodes_.emplace_back(entry.code);
    defectDescriptions_.emplace_back(entry.description);
  }
}

void CSFCS::load(const std::string& settingsPath) {
  settingsPath_ = settingsPath;
  const app::ShopFloorControlSection section = app::readShopFloorControl(settingsPath);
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

CSFCS::ServiceAnswer CSFCS::callService(const char* path, const platform::FormFields& fields) {
  ServiceAnswer answer;
  if (const auto refusal = barcodeRefusal(barcode_)) {
    answer.text = *refusal;
  } else if (serviceUrl_.empty()) {
    answer.text =
        "No shop-floor service is set: add ServiceUrl (for example http://host:8080) to "
        "section [ShopFloorControl] of " +
        (settingsPath_.empty() ? std::string("the settings file") : settingsPath_) + ".";
  } else {
    std::string url = serviceUrl_;
    while (!url.empty() && url.back() == '/') url.pop_back();
    const platform::HttpAnswer http = transport_->postForm(url + path, fields);
    answer.ok = http.ok;
    answer.text = http.ok ? withoutLineEnd(http.body) : http.failure;
  }
  return answer;
}

void CSFCS::showQuestion(const std::string& text) {
  view_.showMessage({kCaption, text, app::MessageIcon::Question, app::MessageButtons::Ok});
}

bool CSFCS::Get_ModelNo_LineCode() {
  if (!enableSfc_) {
    tolk("tolk : %s:%d, SFC disable\n", kModelQuery, 403);
    return true;
  }
  command_ = kModelLineCommand;
  const ServiceAnswer answer = callService(
      "/model-line", {{"product", productName_}, {"command", command_}, {"barcode", barcode_}});
  // A failed call shows its cause where the answer would be.
  tolk("tolk : %s:%d, cstemp:%s\n", kModelQuery, 416, answer.text.c_str());
  // "model;line": empty pieces are skipped, so a leading ";" changes nothing
  // and an answer without ";" leaves the line code empty.
  const std::vector<std::string> pieces =
      answer.ok ? splitAnswer(answer.text) : std::vector<std::string>{};
  if (pieces.empty()) {
    showQuestion(answer.ok ? "GET_MODELNO_LINE Fail!" : "GET_MODELNO_LINE Fail!\n" + answer.text);
    return false;
  }
  modelNo_ = pieces[0];
  lineCode_ = pieces.size() > 1 ? pieces[1] : std::string();
  tolk("tolk : %s:%d, m_strModelNo:%s\n", kModelQuery, 427, modelNo_.c_str());
  tolk("tolk : %s:%d, m_strLineCode:%s\n", kModelQuery, 429, lineCode_.c_str());
  return true;
}

bool CSFCS::CheckStationPass() {
  if (!enableSfc_) {
    tolk("tolk : %s:%d, SFC disable\n", kStationCheck, 191);
    return true;
  }
  if (!enableCheckStation_) {
    tolk("tolk : %s:%d, SFC CheckStation disable\n", kStationCheck, 197);
    return true;
  }
  const ServiceAnswer answer = callService("/check-station", {{"product", productName_},
                                                              {"station", stationCode_},
                                                              {"barcode", barcode_},
                                                              {"line", lineCode_},
                                                              {"version", testVersion_}});
  tolk("tolk : %s:%d, m_Result:%s\n", kStationCheck, 212, answer.text.c_str());
  if (!answer.ok || answer.text != "Y") {
    showQuestion(answer.text);
    return false;
  }
  return true;
}

std::string CSFCS::InsertIntoTable() {
  if (!enableSfc_) {
    tolk("tolk : %s:%d, SFC disable\n", kInsert, 248);
    return "SFC disable";
  }
  tolk("tolk : %s:%d, m_strTableName:%s\n", kInsert, 251, tableName_.c_str());
  // Any other row would read past the table; call it "Error No Define".
  const auto row = static_cast<std::size_t>(
      defectRow_ >= 0 && static_cast<std::size_t>(defectRow_) < kDefectRows ? defectRow_
                                                                            : kDefectRowUnknown);
  columnList_ = kColumnList;
  valueList_ = modelNo_ + "," + lineCode_ + "," + stationCode_ + "," + processNo_ + "," +
               machineNo_ + "," + barcode_ + "," + result_ + "," + defectCodes_[row] + "," +
               defectDescriptions_[row];
  tolk("tolk : %s:%d, m_strColumnList:%s\n", kInsert, 356, columnList_.c_str());
  tolk("tolk : %s:%d, m_strValueList:%s\n", kInsert, 357, valueList_.c_str());
  const ServiceAnswer answer = callService("/insert-row", {{"product", productName_},
                                                           {"table", tableName_},
                                                           {"columns", columnList_},
                                                           {"values", valueList_}});
  tolk("tolk : %s:%d, m_Result:%s\n", kInsert, 372, answer.text.c_str());
  if (!answer.ok || answer.text != "Y") showQuestion("SFC : InsertIntoTable Fail:" + answer.text);
  return answer.text;
}

void CSFCS::report(const std::string& result, int defectRow) {
  result_ = result;
  defectRow_ = defectRow;
  InsertIntoTable();
}

}  // namespace station
