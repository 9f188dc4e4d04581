// The example service under tools/ speaks what the client sends: a whole
// pre-run check and result report against it, rows landing in its CSV file,
// and requests or connections that would tie it up refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/http/curl_http_transport.h"
#include "tests/shopfloor/client_fixture.h"
#include "tests/shopfloor/example_service_process.h"
#include "tests/shopfloor/raw_connection.h"

namespace shopfloortest {
namespace {

class ExampleServiceTest : public ClientTest {
 protected:
  // Inserts a one-column row; an empty `runId` sends no run_id at all.
  std::string insert(const ExampleServiceProcess& example, const std::string& runId) {
    platform::FormFields fields{
        {"product", "K1"}, {"table", "FW_RESULT"}, {"columns", "RESULT"}, {"values", "PASS"}};
    if (!runId.empty()) fields.emplace_back("run_id", runId);
    return post(example, fields);
  }
  // The answer text, or the failure when the call failed.
  std::string post(const ExampleServiceProcess& example, const platform::FormFields& fields) {
    const platform::HttpAnswer answer =
        platform::CurlHttpTransport().postForm(example.url() + "/insert-row", fields);
    return answer.ok ? answer.body : answer.failure;
  }
  // The CSV file's lines, header first.
  std::vector<std::string> csvLines() const {
    const std::string text = test_support::readBytes(csv);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end - start));
      start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
  }
  const std::string csv = folder.file("rows.csv");
};

TEST_F(ExampleServiceTest, ServesAWholeRun) {
  const ExampleServiceProcess example(csv);
  auto client = makeClient(example.url());

  ASSERT_TRUE(client->Get_ModelNo_LineCode());
  EXPECT_EQ(client->modelNo(), "K1-US");
  EXPECT_EQ(client->lineCode(), "L7");
  ASSERT_TRUE(client->CheckStationPass());
  client->report("FAIL", 30);

  client->setBarcode("BAD0001");
  EXPECT_FALSE(client->CheckStationPass());
  ASSERT_EQ(view.messages().size(), 1u);
  EXPECT_TRUE(view.messages()[0].text.starts_with("Barcode BAD0001 is not cleared"))
      << view.messages()[0].text;

  const std::string rows = test_support::readBytes(csv);
  EXPECT_TRUE(rows.starts_with("TIME,PRODUCT,TABLE," + std::string(kColumns) + "\r\n")) << rows;
  EXPECT_NE(rows.find(",K1 keyboard & co. "
                      "50%+,FW_RESULT,K1-US,L7,ST01,P07,MC3,SN0000000001,FAIL,MT01,燒錄不良\r\n"),
            std::string::npos)
      << rows;
}

struct ContentLengthCase {
  const char* name;
  std::string headers;
  std::string body;
  const char* statusLine;
  const char* reason;
};

TEST_F(ExampleServiceTest, RefusesABadContentLengthWithoutReadingTheBody) {
  const std::string form = "product=K1&table=T&columns=A&values=";
  const std::string fullForm = form + std::string(64 * 1024 - form.size(), 'x');
  // No body follows the refused requests: a service that waited for one would
  // answer nothing.
  const ContentLengthCase cases[] = {
      {"missing", "", "", "HTTP/1.0 411 ", "Content-Length is required"},
      {"negative", "Content-Length: -1\r\n", "", "HTTP/1.0 400 ", "is not a byte count"},
      {"not a number", "Content-Length: 12abc\r\n", "", "HTTP/1.0 400 ", "is not a byte count"},
      {"twice, different", "Content-Length: 3\r\nContent-Length: 4\r\n", "", "HTTP/1.0 400 ",
       "given twice"},
      {"one byte past 64 KiB", "Content-Length: 65537\r\n", "", "HTTP/1.0 413 ", "at most 65536"},
      {"huge", "Content-Length: 99999999999999999999\r\n", "", "HTTP/1.0 413 ", "at most 65536"},
      {"exactly 64 KiB", "Content-Length: 65536\r\n", fullForm, "HTTP/1.0 200 ", "\r\n\r\nY\n"},
  };
  const ExampleServiceProcess example(csv);
  for (const ContentLengthCase& request : cases) {
    SCOPED_TRACE(request.name);
    RawConnection connection(example.port());
    connection.send("POST /insert-row HTTP/1.1\r\nHost: 127.0.0.1\r\n" + request.headers + "\r\n" +
                    request.body);

    const auto answer = connection.receiveUntilClosed();

    ASSERT_TRUE(answer.has_value()) << "the connection stayed open";
    EXPECT_TRUE(answer->starts_with(request.statusLine)) << *answer;
    EXPECT_NE(answer->find("Content-Type: text/plain"), std::string::npos) << *answer;
    EXPECT_NE(answer->find(request.reason), std::string::npos) << *answer;
  }
  EXPECT_EQ(csvLines().size(), 2u);  // only the accepted row
}

TEST_F(ExampleServiceTest, ClosesAnIdleConnection) {
  const std::string idle[] = {
      "",                                                           // connected, then silent
      "POST /insert-row HTTP/1.1\r\nHost: 127.0.0.1\r\n",           // headers never end
      "POST /insert-row HTTP/1.1\r\nContent-Length: 10\r\n\r\nab",  // body never ends
  };
  const ExampleServiceProcess example(csv, {"--idle-timeout", "1"});
  for (const std::string& sent : idle) {
    SCOPED_TRACE(sent);
    RawConnection connection(example.port());
    connection.send(sent);

    const auto answer = connection.receiveUntilClosed();

    ASSERT_TRUE(answer.has_value()) << "the service kept the idle connection open";
    EXPECT_EQ(*answer, "");
  }
  EXPECT_EQ(insert(example, "1"), "Y\n");  // and it still serves
}

}  // namespace
}  // namespace shopfloortest
