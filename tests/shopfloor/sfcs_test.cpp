// The client's three operations and the result report against a real
// service: what is sent, how answers are read, what the operator sees and
// which diagnostics lines appear.
#include <gtest/gtest.h>

#include <tuple>

#include "diag/trace.h"
#include "station/sfcs/debugger_output.h"
#include "station/sfcs/defect_table.h"
#include "tests/shopfloor/client_fixture.h"

namespace shopfloortest {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// With the shop floor off, both queries return true and report returns an empty optional, so the
// caller gets nothing to queue. A skipped query has to count as passed, since a false here would
// stop every unit at a station that runs without the service.
TEST_F(ClientTest, ShopFloorModeOffAsksNothingAndInsertAnswersSfcDisable) {
  auto client = makeClient(service.url(), ClientOptions::shopFloorOff());
  // The count is taken before the calls and compared after them, so rows already in the trace do
  // not matter and only rows these three calls add would fail the test.
  const int32_t traceRows = diag::processTrace().rowCount();

  // The capture has to begin before the first call, and GetCapturedStderr ends it. Googletest
  // allows one stderr capture at a time, so each start needs its matching read.
  CaptureStderr();
  EXPECT_TRUE(client->Get_ModelNo_LineCode());
  EXPECT_TRUE(client->CheckStationPass());
  EXPECT_FALSE(client->report("PASS", station::kDefectRowPass).has_value())
      << "no row for the outbox";
  // The whole text is compared, so the order of the lines, the numbers after the operation names
  // and the absence of further lines are all part of what is checked.
  EXPECT_EQ(GetCapturedStderr(),
            "tolk : CSFCS::Get_ModelNo_LineCode:403, SFC disable\n"
            "tolk : CSFCS::CheckStationPass:191, SFC disable\n"
            "tolk : CSFCS::InsertIntoTable:248, SFC disable\n");

  EXPECT_TRUE(service.requests().empty());
  EXPECT_EQ(diag::processTrace().rowCount(), traceRows)
      << "diagnostics never go to the trace window";
}

// The station check is skipped on the client's side: CheckStationPass returns true and logs that
// it is disabled, while the model query still goes out and its answer is used.
TEST_F(ClientTest, WithTheStationCheckOffOnlyTheModelQueryIsMade) {
  auto client = makeClient(service.url(), ClientOptions::stationCheckOff());

  CaptureStderr();
  EXPECT_TRUE(client->Get_ModelNo_LineCode());
  EXPECT_TRUE(client->CheckStationPass());
  // The model answer is logged whole first, then as the two parts split at the semicolon:
  // "M100;L7" gives M100 and L7. The last line comes from the skipped check.
  EXPECT_EQ(GetCapturedStderr(),
            "tolk : CSFCS::Get_ModelNo_LineCode:416, cstemp:M100;L7\n"
            "tolk : CSFCS::Get_ModelNo_LineCode:427, m_strModelNo:M100\n"
            "tolk : CSFCS::Get_ModelNo_LineCode:429, m_strLineCode:L7\n"
            "tolk : CSFCS::CheckStationPass:197, SFC CheckStation disable\n");

  const auto requests = service.requests();
  // An assertion rather than an expectation, because the next lines index requests[0] and an empty
  // list would be read out of bounds.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/model-line");
  const std::map<std::string, std::string> expected{{"product", "K1 keyboard & co. 50%+"},
                                                    {"command", "GET_MODELNO_LINE"},
                                                    {"barcode", kBarcode}};
  // Comparing the whole map makes a missing field fail as well as an extra one. The product name
  // holds a space, "&", "%" and "+", characters that form encoding must escape: a bare "&" would
  // end the field early and a bare "+" would arrive as a space.
  EXPECT_EQ(requests[0].fields, expected);
  EXPECT_EQ(client->command(), "GET_MODELNO_LINE");
}

// Only "MODEL;LINE" is a model: an error page served with status 200 or a
// half answer fails the check and is named, and the settings' values stay.
TEST_F(ClientTest, ModelAnswersSetModelAndLine) {
  struct Case {
    std::string body;
    bool accepted;
    std::string model;
    std::string line;
    std::string refusal;  // the start of what the operator reads
  };
  // One leading semicolon is tolerated, a third part is not. The proxy page holds exactly one
  // semicolon, so splitting alone would take it for a model and a line; its other characters must
  // refuse it. A comma is refused too: the result row joins its values with commas, so "M100,X"
  // would shift every later value by one column. A model of 65 characters is too long.
  const Case cases[] = {
      {"M100;L7\n", true, "M100", "L7", ""},
      {";M100;L7", true, "M100", "L7", ""},
      {"M100;L7\r\n", true, "M100", "L7", ""},
      {"\n", false, "M0", "L0", "GET_MODELNO_LINE Fail!"},
      {";;", false, "M0", "L0",
       "GET_MODELNO_LINE Fail! The service's answer is not MODEL;LINE: ;;"},
      {"M100\n", false, "M0", "L0",
       "GET_MODELNO_LINE Fail! The service's answer is not MODEL;LINE: M100"},
      {"M100;\n", false, "M0", "L0",
       "GET_MODELNO_LINE Fail! The service's answer is not MODEL;LINE: M100;"},
      {"M100;L7;X9", false, "M0", "L0",
       "GET_MODELNO_LINE Fail! The service's answer is not MODEL;LINE"},
      {"<html><body>Proxy error; try later</body></html>\n", false, "M0", "L0",
       "GET_MODELNO_LINE Fail! The service's answer is not MODEL;LINE: <html>"},
      {"M100,X;L7", false, "M0", "L0",
       "GET_MODELNO_LINE Fail! The service's answer is not MODEL;LINE"},
      {std::string(65, 'M') + ";L7", false, "M0", "L0",
       "GET_MODELNO_LINE Fail! The service's answer is not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer \"" + c.body + "\"");
    service.answer("/model-line", {200, c.body, ""});
    // A fresh client for each case starts from the settings' M0 and L0. A reused one would still
    // hold M100 and L7 from an accepted answer, and the refused cases could not show that the
    // values stay.
    auto client = makeClient(service.url());

    EXPECT_EQ(client->Get_ModelNo_LineCode(), c.accepted);
    EXPECT_EQ(client->modelNo(), c.model);
    EXPECT_EQ(client->lineCode(), c.line);
    // An accepted case has an empty expected start, which any text satisfies; the next check is
    // the one that demands an empty refusal there.
    EXPECT_TRUE(client->refusal().starts_with(c.refusal)) << client->refusal();
    EXPECT_EQ(client->refusal().empty(), c.accepted);
  }
}

// What a service answers is shown as plain text, and no more of it than a
// status line holds.
TEST_F(ClientTest, ALongRefusalIsCut) {
  service.answer("/check-station", {200, std::string(5000, 'N'), ""});
  auto client = makeClient(service.url());
  ASSERT_TRUE(client->Get_ModelNo_LineCode());
  EXPECT_FALSE(client->CheckStationPass());
  // 300 bytes of the answer are kept and three dots added, so the operator sees 303 characters of
  // the 5000.
  EXPECT_EQ(client->refusal(), std::string(300, 'N') + "...");

  // Never inside a character: the operator would read a broken one.
  std::string wide = "a";
  // Each of these characters takes two bytes in UTF-8. After the leading "a" they sit at bytes
  // 2-3, 4-5 and so on, so byte 300 is the first half of one. The cut must step back to 299 bytes,
  // which is the "a" and 149 whole characters.
  for (int i = 0; i < 3000; ++i) wide += "\u00e9";
  service.answer("/check-station", {200, wide, ""});
  auto wideClient = makeClient(service.url());
  ASSERT_TRUE(wideClient->Get_ModelNo_LineCode());
  EXPECT_FALSE(wideClient->CheckStationPass());
  EXPECT_EQ(wideClient->refusal(), wide.substr(0, 299) + "...");
}

// The check fails closed: whatever is not exactly "Y" after the line end is removed keeps the unit
// from passing, and the answer itself becomes the text shown to the operator.
TEST_F(ClientTest, OnlyAnExactYPassesTheStationCheck) {
  const std::string kNothingRead =
      "The shop-floor service's station check answered nothing readable; only \"Y\" lets the "
      "unit pass.";
  struct Case {
    std::string body;
    bool passed;
    std::string shown;
  };
  // Only the line end is stripped, not blanks: "Y \n" is read as "Y " and refused. Lower case does
  // not count either.
  const Case cases[] = {
      {"Y\n", true, ""},
      {"y", false, "y"},
      {"Y \n", false, "Y "},
      {"NG: not tested at ST00\n", false, "NG: not tested at ST00"},
      // A refusal always says something: an empty or blank answer is named.
      {"", false, kNothingRead},
      {" \r\n", false, kNothingRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer \"" + c.body + "\"");
    service.answer("/check-station", {200, c.body, ""});
    auto client = makeClient(service.url());

    // The model query comes first because its answer supplies the line that the station check
    // sends.
    ASSERT_TRUE(client->Get_ModelNo_LineCode());
    EXPECT_EQ(client->CheckStationPass(), c.passed);
    EXPECT_EQ(client->refusal(), c.shown);
  }

  const auto requests = service.requests();
  // The service is shared by all cases and keeps its requests, two for each client: the model
  // query, then the check. Six cases make twelve, and index 1 is the check of the first case.
  ASSERT_EQ(requests.size(), 2 * std::size(cases));
  EXPECT_EQ(requests[1].path, "/check-station");
  const std::map<std::string, std::string> expected{{"product", "K1 keyboard & co. 50%+"},
                                                    {"station", "ST01"},
                                                    {"barcode", kBarcode},
                                                    {"line", "L7"},
                                                    {"version", "1.0.4"}};
  // The line is the L7 from the model answer, not the settings' L0, which shows that the first
  // query's result reaches the second request.
  EXPECT_EQ(requests[1].fields, expected);
}

// Outbox rows as the run builds them, sent later with their run ids.
app::OutboxRow outboxRow(const app::OutboxEntry& entry, const std::string& runId) {
  // Only the run id is new; the other four fields are copied unchanged from the entry. Fields of
  // the row not set here keep their defaults.
  app::OutboxRow row;
  row.runId = runId;
  row.product = entry.product;
  row.table = entry.table;
  row.columns = entry.columns;
  row.values = entry.values;
  return row;
}

// Follows a result along its whole path: report builds the entry, outboxRow adds the run id, and
// InsertIntoTable sends it. The client is reused for both runs, so the second report must replace
// the first one's values.
TEST_F(ClientTest, ResultRowsOfAPassedAndAFailedRun) {
  auto client = makeClient(service.url());
  ASSERT_TRUE(client->Get_ModelNo_LineCode());

  CaptureStderr();
  const auto passed = client->report("PASS", station::kDefectRowPass);
  ASSERT_TRUE(passed.has_value());
  EXPECT_TRUE(client->InsertIntoTable(outboxRow(*passed, "run-pass")).accepted);
  // Reading the capture here, before the second report, keeps the failed run's lines out of the
  // text compared at the end.
  const std::string passLines = GetCapturedStderr();
  const auto failed = client->report("FAIL", station::kDefectRowFirmwareUpdate);
  ASSERT_TRUE(failed.has_value());
  EXPECT_TRUE(client->InsertIntoTable(outboxRow(*failed, "run-fail")).accepted);

  const auto requests = service.requests();
  // The model query is request 0, so the two inserts are requests 1 and 2, in the order they were
  // sent.
  ASSERT_EQ(requests.size(), 3u);
  const std::string common = "M100,L7,ST01,P07,MC3,SN0000000001,";
  // Both tuples must have the same type for the braced list to be iterable: a request, a string
  // and a character pointer. A pass fills defect code and description with NA; the failure takes
  // both from the defect table.
  for (const auto& [request, values, runId] :
       {std::tuple{requests[1], common + "PASS,NA,NA", "run-pass"},
        std::tuple{requests[2], common + "FAIL,MT01,燒錄不良", "run-fail"}}) {
    EXPECT_EQ(request.path, "/insert-row");
    const std::map<std::string, std::string> expected{{"product", "K1 keyboard & co. 50%+"},
                                                      {"table", "FW_RESULT"},
                                                      {"columns", kColumns},
                                                      {"values", values},
                                                      {"run_id", runId}};
    EXPECT_EQ(request.fields, expected);
  }
  // Result and defect row are those of the latest report. Row 30 is the last of the table's 31
  // rows.
  EXPECT_EQ(client->result(), "FAIL");
  EXPECT_EQ(client->defectRow(), 30);
  EXPECT_EQ(passLines,
            "tolk : CSFCS::InsertIntoTable:251, m_strTableName:FW_RESULT\n"
            "tolk : CSFCS::InsertIntoTable:356, m_strColumnList:" +
                std::string(kColumns) + "\n" +
                "tolk : CSFCS::InsertIntoTable:357, m_strValueList:" + common + "PASS,NA,NA\n" +
                "tolk : CSFCS::InsertIntoTable:372, m_Result:Y\n");
}

TEST_F(ClientTest, AnInsertTheServiceRefusesIsNotAccepted) {
  // The refusal comes with status 200, so a successful transfer alone must not count as an
  // accepted row. The answer's text decides, and it is handed back without its line end.
  service.answer("/insert-row", {200, "ORA-00001: unique constraint violated\n", ""});
  auto client = makeClient(service.url());
  // No model query is made here, so the row is built without an answer from the service; report
  // does not depend on one.
  const auto entry = client->report("PASS", station::kDefectRowPass);
  ASSERT_TRUE(entry.has_value());

  const station::SendAnswer answer = client->InsertIntoTable(outboxRow(*entry, "run-1"));
  EXPECT_FALSE(answer.accepted);
  EXPECT_EQ(answer.text, "ORA-00001: unique constraint violated");
}

TEST_F(ClientTest, DefectTableRowsAndAnUnknownRow) {
  // A client built without settings or service already has the defect tables, as they do not come
  // from the service.
  station::CSFCS client;
  // Codes and descriptions are matched by index. The codes do not follow the index (row 8 is RT09,
  // row 21 is RT24), so a row inserted or lost before either one shows up here.
  ASSERT_EQ(client.defectCodes().size(), 31u);
  EXPECT_EQ(client.defectCodes()[8], "RT09");
  EXPECT_EQ(client.defectDescriptions()[8], "BDA 燒錄不良");
  EXPECT_EQ(client.defectCodes()[21], "RT24");
  EXPECT_EQ(client.defectDescriptions()[21], "按鍵輕壓無電性");

  // A row past the table is reported as "Error No Define", never read out of bounds.
  auto loaded = makeClient(service.url());
  // With 31 rows the last valid index is 30, so 31 is the first one past the end. The returned
  // entry is ignored because valueList keeps the row just built.
  loaded->report("FAIL", 31);
  EXPECT_TRUE(loaded->valueList().ends_with(",FAIL,RTXX,Error No Define"));
}

TEST_F(ClientTest, DiagnosticsLinesAreCutTo511Bytes) {
  const std::string longModel(600, 'M');
  service.answer("/model-line", {200, longModel + ";L7", ""});
  auto client = makeClient(service.url(), ClientOptions::stationCheckOff());
  // The raw answer is logged before it is judged, so the overlong model reaches the diagnostics
  // although the query then fails.
  CaptureStderr();
  EXPECT_FALSE(client->Get_ModelNo_LineCode()) << "a 600-character model is no model code";
  const std::string lines = GetCapturedStderr();
  const std::string first = lines.substr(0, lines.find('\n'));
  // The 511 bytes are counted without the line end, since the text was taken up to the newline.
  EXPECT_EQ(first.size(), 511u);
  EXPECT_TRUE(first.starts_with("tolk : CSFCS::Get_ModelNo_LineCode:416, cstemp:MMM"));

  // A cut never leaves half a character.
  std::string wide;
  // 300 characters of three bytes make 900 bytes, well over the limit. The prefix takes 15,
  // leaving 496; 165 whole characters fill 495 of them, so the cut is at 510. Depending on the
  // prefix, up to two bytes may stay unused, hence the range 509 to 511.
  for (int i = 0; i < 300; ++i) wide += "燒";
  const std::string prefix = "tolk : Op:1, x:";
  const std::string cut = station::cutDebuggerLine(prefix + wide);
  EXPECT_LE(cut.size(), 511u);
  EXPECT_GE(cut.size(), 509u);
  EXPECT_EQ((cut.size() - prefix.size()) % 3, 0u);
  EXPECT_EQ(station::cutDebuggerLine("tolk : Op:248, SFC disable\n"),
            "tolk : Op:248, SFC disable\n");
}

}  // namespace
}  // namespace shopfloortest
