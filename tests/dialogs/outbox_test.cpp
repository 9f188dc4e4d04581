// The shop-floor outbox behind the station: a result row the service could
// not take is kept, sent again when the service is back, once, with its run
// id; rows still waiting at Exit are asked about and sent at the next start.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/dialogs/desktop_fixture.h"
#include "tests/shopfloor/loopback_service.h"

namespace dialogtest {
namespace {

class Outbox : public DesktopLogic {
 protected:
  std::string settings() {
    return stationSettings("SN8F2251", "",
                           "[ShopFloorControl]\nEnableSFC=1\nProductName=KB1\nTableName=FW_RESULT\n"
                           "StationCode=ST07\nServiceUrl=" +
                               service_.url() + "\n");
  }
  std::vector<shopfloortest::ReceivedRequest> inserts() const {
    std::vector<shopfloortest::ReceivedRequest> inserts;
    for (const auto& request : service_.requests()) {
      if (request.path == "/insert-row") inserts.push_back(request);
    }
    return inserts;
  }
  void waitForInserts(std::size_t count) const {
    while (inserts().size() < count) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::string onlyRunId() {
    std::string error;
    const auto rows = station().journal()->query({}, error);
    EXPECT_EQ(rows.size(), 1u);
    return rows.empty() ? "" : rows[0].runId;
  }

  shopfloortest::LoopbackService service_;
};

TEST_F(Outbox, ARowTheServiceMissedArrivesOnceWhenItIsBack) {
  service_.answer("/insert-row", {503, "", ""});
  writeSettings(settings());
  start();
  scan("SN0000000001\n");
  EXPECT_EQ(view_.state().banner, (Banner{app::BannerState::Passed, "PASS"}))
      << "the service's outage fails no unit";
  const std::string runId = onlyRunId();
  // The sender's box and its count reach the window thread as posted work.
  while (view_.messages().empty() ||
         view_.state().statusLine.find("1 result row waits") == std::string::npos) {
    runWindowThreadUntilIdle();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(view_.messages().size(), 1u);
  EXPECT_TRUE(
      view_.messages()[0].text.starts_with("SFC : InsertIntoTable Fail:POST " + service_.url()))
      << view_.messages()[0].text;
  EXPECT_NE(view_.messages()[0].text.find("kept in " + folder_.file("Results.db") +
                                          " and will be sent again"),
            std::string::npos);

  service_.answer("/insert-row", {200, "Y\n", ""});
  station().outboxSender()->kick();  // as the next unit's scan does
  while (station().journal()->pendingCount() > 0)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  station().outboxSender()->stop();
  const auto sent = inserts();
  ASSERT_EQ(sent.size(), 2u) << "one refused, one accepted";
  EXPECT_EQ(sent[1].fields.at("run_id"), runId);
  EXPECT_TRUE(sent[1].fields.at("values").ends_with(",SN0000000001,PASS,NA,NA"));
}

TEST_F(Outbox, ExitAsksWhileRowsWaitAndTheNextStartSendsThem) {
  service_.answer("/insert-row", {503, "", ""});
  writeSettings(settings());
  start();
  scan("SN0000000001\n");
  const std::string runId = onlyRunId();
  waitForInserts(1);
  station().outboxSender()->stop();

  view_.answerMessages(false);
  session().exit();
  EXPECT_FALSE(view_.endedWith()) << "the operator chose to stay";
  const app::MessageBoxRequest asked = view_.messages().back();
  EXPECT_EQ(asked.buttons, app::MessageButtons::YesNo);
  EXPECT_NE(asked.text.find("1 result row waits for the shop-floor service. It is kept in"),
            std::string::npos)
      << asked.text;
  view_.answerMessages(true);
  session().exit();
  EXPECT_EQ(view_.endedWith(), 0);

  // The next start of the program sends what was kept.
  service_.answer("/insert-row", {200, "Y\n", ""});
  RestartedDesktop next;
  while (next.session->station().journal()->pendingCount() > 0)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  next.session->station().outboxSender()->stop();
  const auto sent = inserts();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].fields.at("run_id"), runId);
}

}  // namespace
}  // namespace dialogtest
