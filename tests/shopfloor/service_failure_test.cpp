// A service that cannot be reached or does not answer 200: every operation
// fails, says which URL and why, and nothing else happens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shopfloor/client_fixture.h"

namespace shopfloortest {
namespace {

class ServiceFailureTest : public ClientTest {
 protected:
  // Runs the three operations in turn against one client and checks that each text names its
  // request and holds the cause. A barcode is already set, so a failure comes from the service and
  // not from the barcode check.
  void expectEveryOperationFails(const std::string& url, const std::string& cause,
                                 ClientOptions options = {}) {
    auto client = makeClient(url, options);
    std::vector<std::string> texts;
    EXPECT_FALSE(client->Get_ModelNo_LineCode());
    // M0 is the value from the settings file; a failed query must not replace it.
    EXPECT_EQ(client->modelNo(), "M0");
    texts.push_back(client->refusal());
    EXPECT_FALSE(client->CheckStationPass());
    texts.push_back(client->refusal());
    // Building the report needs no service, so it succeeds even here; only sending it fails.
    const auto entry = client->report("PASS", 0);
    ASSERT_TRUE(entry.has_value());
    app::OutboxRow row;
    row.runId = "run-1";
    row.values = entry->values;
    const station::SendAnswer insert = client->InsertIntoTable(row);
    EXPECT_FALSE(insert.accepted);
    texts.push_back(insert.text);

    // Without a URL there is no request to name.
    const auto request = [&url](const char* path) {
      // With an empty URL the expected start is empty too and matches any text, leaving the cause
      // as the real check. The model query still has to begin with its own Fail line.
      return url.empty() ? "" : "POST " + url + path + ": ";
    };
    const std::string expectedStarts[] = {"GET_MODELNO_LINE Fail!\n" + request("/model-line"),
                                          request("/check-station"), request("/insert-row")};
    for (std::size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE(texts[i]);
      EXPECT_TRUE(texts[i].starts_with(expectedStarts[i]));
      EXPECT_NE(texts[i].find(cause), std::string::npos);
    }
    // Kept for tests that look further into the texts. The order is model query, station check,
    // insert.
    lastTexts = texts;
  }
  std::vector<std::string> lastTexts;
};

TEST_F(ServiceFailureTest, ServiceDown) {
  const ClosedPort closed;
  expectEveryOperationFails(closed.url(), "Failed to connect");
}

TEST_F(ServiceFailureTest, ServiceSlowerThanTheTimeLimit) {
  service.hang();
  ClientOptions options;
  options.limits.total = std::chrono::milliseconds(200);
  expectEveryOperationFails(service.url(), "timed out", options);
  // Requests are recorded before they are held back, so three means one per operation and no retry
  // after a timeout.
  EXPECT_EQ(service.requests().size(), 3u);
}

TEST_F(ServiceFailureTest, ServiceAnswering500) {
  for (const char* path : {"/model-line", "/check-station", "/insert-row"}) {
    // The body is the one that would mean success, so only the status can make the call fail.
    service.answer(path, {500, "Y\n", ""});
  }
  expectEveryOperationFails(service.url(), "HTTP status 500");
}

TEST_F(ServiceFailureTest, ServiceAnsweringMoreThan64KiB) {
  for (const char* path : {"/model-line", "/check-station", "/insert-row"}) {
    // The body starts with Y, so a client that cut it at the limit and used the rest could take it
    // for a yes.
    service.answer(path, {200, std::string(1000 * 1000, 'Y'), ""});
  }
  expectEveryOperationFails(service.url(), "the answer was longer than 64 KiB");
}

TEST_F(ServiceFailureTest, RedirectsAreNotFollowed) {
  for (const char* path : {"/model-line", "/check-station", "/insert-row"}) {
    service.answer(path, {302, "", service.url() + "/elsewhere"});
  }
  expectEveryOperationFails(service.url(), "HTTP status 302 (redirects are not followed");
  // The redirect points back at this same service, so a followed one would show up as a fourth
  // request.
  EXPECT_EQ(service.requests().size(), 3u);
}

TEST_F(ServiceFailureTest, NoServiceUrlNamesTheKeyAndTheFile) {
  expectEveryOperationFails("", "add ServiceUrl");
  EXPECT_NE(lastTexts.at(0).find(settingsFile()), std::string::npos);
}

}  // namespace
}  // namespace shopfloortest
