// The client's three operations and the result report against a real
// service: what is sent, how answers are read, what the operator sees and
// which diagnostics lines appear.
#include <gtest/gtest.h>

#include "diag/trace.h"
#include "station/sfcs/debugger_output.h"
#include "station/sfcs/defect_table.h"
#include "tests/shopfloor/client_fixture.h"

namespace shopfloortest {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST_F(ClientTest, ShopFloorModeOffAsksNothingAndInsertAnswersSfcDisable) {
  auto client = makeClient(service.url(), ClientOptions::shopFloorOff());
  const int32_t traceRows = diag::processTrace().rowCount();

  CaptureStderr();
  EXPECT_TRUE(client->Get_ModelNo_LineCode());
  EXPECT_TRUE(client->CheckStationPass());
  client->report("PASS", station::kDefectRowPass);
  EXPECT_EQ(client->InsertIntoTable(), "SFC disable");
  EXPECT_EQ(GetCapturedStderr(),
            "tolk : CSFCS::Get_ModelNo_LineCode:403, SFC disable\n"
            "tolk : CSFCS::CheckStationPass:191, SFC disable\n"
            "tolk : CSFCS::InsertIntoTable:248, SFC disable\n"
            "tolk : CSFCS::InsertIntoTable:248, SFC disable\n");

  EXPECT_TRUE(service.requests().empty());
  EXPECT_TRUE(view.messages().empty());
  EXPECT_EQ(diag::processTrace().rowCount(), traceRows)
      << "diagnostics never go to the trace window";
}

TEST_F(ClientTest, WithTheStationCheckOffOnlyTheModelQueryIsMade) {
  auto client = makeClient(service.url(), ClientOptions::stationCheckOff());

  CaptureStderr();
  EXPECT_TRUE(client->Get_ModelNo_LineCode());
  EXPECT_TRUE(client->CheckStationPass());
  EXPECT_EQ(GetCapturedStderr(),
            "tolk : CSFCS::Get_ModelNo_LineCode:416, cstemp:M100;L7\n"
            "tolk : CSFCS::Get_ModelNo_LineCode:427, m_strModelNo:M100\n"
            "tolk : CSFCS::Get_ModelNo_LineCode:429, m_strLineCode:L7\n"
            "tolk : CSFCS::CheckStationPass:197, SFC CheckStation disable\n");

  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/model-line");
  const std::map<std::string, std::string> expected{{"product", "K1 keyboard & co. 50%+"},
                                                    {"command", "GET_MODELNO_LINE"},
                                                    {"barcode", kBarcode}};
  EXPECT_EQ(requests[0].fields, expected);
  EXPECT_EQ(client->command(), "GET_MODELNO_LINE");
}

TEST_F(ClientTest, ModelAnswersSetModelAndLine) {
  struct Case {
    std::string body;
    bool accepted;
    std::string model;
    std::string line;
  };
  const Case cases[] = {
      {"M100;L7\n", true, "M100", "L7"},
      {";M100;L7", true, "M100", "L7"},
      {"M100;L7\r\n", true, "M100", "L7"},
      {"M100\n", true, "M100", ""},  // no ";": all of it is the model
      {"\n", false, "M0", "L0"},     // empty: the settings' values stay
      {";;", false, "M0", "L0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer \"" + c.body + "\"");
    service.answer("/model-line", {200, c.body, ""});
    const std::size_t shownBefore = view.messages().size();
    auto client = makeClient(service.url());

    EXPECT_EQ(client->Get_ModelNo_LineCode(), c.accepted);
    EXPECT_EQ(client->modelNo(), c.model);
    EXPECT_EQ(client->lineCode(), c.line);
    const auto messages = messagesSince(shownBefore);
    if (c.accepted) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, "GET_MODELNO_LINE Fail!");
      EXPECT_EQ(messages[0].icon, app::MessageIcon::Question);
    }
  }
}

TEST_F(ClientTest, OnlyAnExactYPassesTheStationCheck) {
  struct Case {
    std::string body;
    bool passed;
    std::string shown;
  };
  const Case cases[] = {
      {"Y\n", true, ""},
      {"y", false, "y"},
      {"Y \n", false, "Y "},
      {"NG: not tested at ST00\n", false, "NG: not tested at ST00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer \"" + c.body + "\"");
    service.answer("/check-station", {200, c.body, ""});
    const std::size_t shownBefore = view.messages().size();
    auto client = makeClient(service.url());

    ASSERT_TRUE(client->Get_ModelNo_LineCode());
    EXPECT_EQ(client->CheckStationPass(), c.passed);
    const auto messages = messagesSince(shownBefore);
    if (c.passed) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, c.shown);
      EXPECT_EQ(messages[0].icon, app::MessageIcon::Question);
    }
  }

  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 8u);
  EXPECT_EQ(requests[1].path, "/check-station");
  const std::map<std::string, std::string> expected{{"product", "K1 keyboard & co. 50%+"},
                                                    {"station", "ST01"},
                                                    {"barcode", kBarcode},
                                                    {"line", "L7"},
                                                    {"version", "1.0.4"}};
  EXPECT_EQ(requests[1].fields, expected);
}

TEST_F(ClientTest, ResultRowsOfAPassedAndAFailedRun) {
  auto client = makeClient(service.url());
  ASSERT_TRUE(client->Get_ModelNo_LineCode());

  CaptureStderr();
  client->report("PASS", station::kDefectRowPass);
  const std::string passLines = GetCapturedStderr();
  client->report("FAIL", station::kDefectRowFirmwareUpdate);

  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 3u);
  const std::string common = "M100,L7,ST01,P07,MC3,SN0000000001,";
  for (const auto& [request, values] : {std::pair{requests[1], common + "PASS,NA,NA"},
                                        std::pair{requests[2], common + "FAIL,MT01,燒錄不良"}}) {
    EXPECT_EQ(request.path, "/insert-row");
    const std::map<std::string, std::string> expected{{"product", "K1 keyboard & co. 50%+"},
                                                      {"table", "FW_RESULT"},
                                                      {"columns", kColumns},
                                                      {"values", values}};
    EXPECT_EQ(request.fields, expected);
  }
  EXPECT_EQ(client->result(), "FAIL");
  EXPECT_EQ(client->defectRow(), 30);
  EXPECT_TRUE(view.messages().empty());
  EXPECT_EQ(passLines,
            "tolk : CSFCS::InsertIntoTable:251, m_strTableName:FW_RESULT\n"
            "tolk : CSFCS::InsertIntoTable:356, m_strColumnList:" +
                std::string(kColumns) + "\n" +
                "tolk : CSFCS::InsertIntoTable:357, m_strValueList:" + common + "PASS,NA,NA\n" +
                "tolk : CSFCS::InsertIntoTable:372, m_Result:Y\n");
}

TEST_F(ClientTest, AnInsertTheServiceRefusesIsShownAndAnswered) {
  service.answer("/insert-row", {200, "ORA-00001: unique constraint violated\n", ""});
  auto client = makeClient(service.url());
  client->report("PASS", station::kDefectRowPass);

  EXPECT_EQ(client->InsertIntoTable(), "ORA-00001: unique constraint violated");
  const auto messages = view.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "SFC : InsertIntoTable Fail:ORA-00001: unique constraint violated");
  EXPECT_EQ(messages[0].icon, app::MessageIcon::Question);
}

TEST_F(ClientTest, DefectTableRowsAndAnUnknownRow) {
  station::CSFCS client(view);
  ASSERT_EQ(client.defectCodes().size(), 31u);
  EXPECT_EQ(client.defectCodes()[8], "RT09");
  EXPECT_EQ(client.defectDescriptions()[8], "BDA 燒錄不良");
  EXPECT_EQ(client.defectCodes()[21], "RT24");
  EXPECT_EQ(client.defectDescriptions()[21], "按鍵輕壓無電性");

  // A row past the table is reported as "Error No Define", never read out of bounds.
  auto loaded = makeClient(service.url());
  loaded->report("FAIL", 31);
  EXPECT_TRUE(loaded->valueList().ends_with(",FAIL,RTXX,Error No Define"));
}

TEST_F(ClientTest, DiagnosticsLinesAreCutTo511Bytes) {
  const std::string longModel(600, 'M');
  service.answer("/model-line", {200, longModel + ";L7", ""});
  auto client = makeClient(service.url(), ClientOptions::stationCheckOff());
  CaptureStderr();
  ASSERT_TRUE(client->Get_ModelNo_LineCode());
  const std::string lines = GetCapturedStderr();
  EXPECT_EQ(client->modelNo(), longModel) << "only the diagnostics line is cut";
  const std::string first = lines.substr(0, lines.find('\n'));
  EXPECT_EQ(first.size(), 511u);
  EXPECT_TRUE(first.starts_with("tolk : CSFCS::Get_ModelNo_LineCode:416, cstemp:MMM"));

  // A cut never leaves half a character.
  std::string wide;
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
