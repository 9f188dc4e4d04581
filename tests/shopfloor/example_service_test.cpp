// The example service under tools/ speaks what the client sends: a whole
// pre-run check and result report against it, rows landing in its CSV file
// once each and harmless to a spreadsheet, and requests or connections that
// would tie it up refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/http/curl_http_transport.h"
#include "tests/shopfloor/client_fixture.h"
#include "tests/shopfloor/example_service_process.h"
#include "tests/shopfloor/raw_connection.h"

namespace shopfloortest {
namespace {

// Runs tests against the example service in a child process and judges it by its answers and by
// the CSV file it leaves.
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
    // Uses a new transport for each call, so no call depends on an earlier one. Returning the
    // failure as text lets a test compare against "Y\n" and see the cause when it differs.
    const platform::HttpAnswer answer =
        platform::CurlHttpTransport().postForm(example.url() + "/insert-row", fields);
    return answer.ok ? answer.body : answer.failure;
  }
  // The CSV file's lines, header first.
  std::vector<std::string> csvLines() const {
    const std::string text = test_support::readBytes(csv);
    std::vector<std::string> lines;
    // Splits at CRLF only, so a lone carriage return inside a quoted cell does not break a line.
    // For "a\r\nb\r\n" start goes 0, 3, 6 and stops at the size, with no empty last line. Without
    // a final CRLF, find gives npos, substr takes the rest and the loop ends.
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end - start));
      start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
  }
  // RUN_ID is the last column, so the ending ",17" picks the rows of run 17 and a bare "," those
  // without a run id. The header is skipped, and the empty check keeps begin() + 1 valid.
  std::size_t rowsEndingWith(const std::string& ending) const {
    const auto lines = csvLines();
    if (lines.empty()) return 0;
    return static_cast<std::size_t>(
        std::count_if(lines.begin() + 1, lines.end(),
                      [&](const std::string& line) { return line.ends_with(ending); }));
  }

  // The folder belongs to the base class and so exists before this path is built. The file
  // outlives each service process, which lets a test start a second one on the same rows.
  const std::string csv = folder.file("rows.csv");
};

TEST_F(ExampleServiceTest, ServesAWholeRun) {
  const ExampleServiceProcess example(csv);
  auto client = makeClient(example.url());

  ASSERT_TRUE(client->Get_ModelNo_LineCode());
  EXPECT_EQ(client->modelNo(), "K1-US");
  EXPECT_EQ(client->lineCode(), "L7");
  ASSERT_TRUE(client->CheckStationPass());
  const auto entry = client->report("FAIL", 30);
  ASSERT_TRUE(entry.has_value());
  app::OutboxRow row;
  // The outbox row is filled by hand from the report entry, plus a run id, since the entry goes to
  // the service only through InsertIntoTable.
  row.runId = "0123456789abcdef0123456789abcdef";
  row.product = entry->product;
  row.table = entry->table;
  row.columns = entry->columns;
  row.values = entry->values;
  EXPECT_TRUE(client->InsertIntoTable(row).accepted);

  // BAD0001 is the barcode the child process is started with under --refuse.
  client->setBarcode("BAD0001");
  EXPECT_FALSE(client->CheckStationPass());
  EXPECT_TRUE(client->refusal().starts_with("Barcode BAD0001 is not cleared")) << client->refusal();

  const std::string rows = test_support::readBytes(csv);
  EXPECT_TRUE(rows.starts_with("TIME,PRODUCT,TABLE," + std::string(kColumns) + ",RUN_ID\r\n"))
      << rows;
  // The leading comma follows the PRODUCT column's neighbour TIME, whose value changes with each
  // run and is therefore left out of the comparison.
  EXPECT_NE(rows.find(",K1 keyboard & co. "
                      "50%+,FW_RESULT,K1-US,L7,ST01,P07,MC3,SN0000000001,FAIL,MT01,燒錄不良,"),
            std::string::npos)
      << rows;
}

TEST_F(ExampleServiceTest, StoresARunIdOnceAlsoAfterARestart) {
  {
    // The inner scope stops this process before the next one starts on the same file.
    const ExampleServiceProcess example(csv);
    // The outbox sends a row again when the first answer was lost.
    for (const char* runId : {"17", "17", "18", "", ""}) EXPECT_EQ(insert(example, runId), "Y\n");
  }
  // Five inserts give five lines: the header, one row for 17, one for 18 and two without a run id.
  // The repeated 17 is answered with Y but adds nothing.
  EXPECT_EQ(csvLines().size(), 5u);
  EXPECT_EQ(rowsEndingWith(",17"), 1u);
  EXPECT_EQ(rowsEndingWith(",18"), 1u);
  EXPECT_EQ(rowsEndingWith(","), 2u);  // rows without a run id are all kept

  const ExampleServiceProcess restarted(csv);
  // The new process can know 17 only from the file. It adds no row for it, so 19 alone raises the
  // count from five to six.
  EXPECT_EQ(insert(restarted, "17"), "Y\n");
  EXPECT_EQ(insert(restarted, "19"), "Y\n");
  EXPECT_EQ(rowsEndingWith(",17"), 1u);
  EXPECT_EQ(csvLines().size(), 6u);
}

TEST_F(ExampleServiceTest, KeepsFormulasAsText) {
  const ExampleServiceProcess example(csv);
  // Puts a risky first character in each place a client can fill: product, table, column name,
  // value and run id.
  EXPECT_EQ(post(example, {{"product", "@SUM(A1)"},
                           {"table", "+T"},
                           {"columns", "=COL,B,C,D,E,F,G"},
                           {"values", "=1+1,+1,-1,@A1,\tx,\ry,a=b"},
                           {"run_id", "-5"}}),
            "Y\n");

  const auto lines = csvLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "TIME,PRODUCT,TABLE,'=COL,B,C,D,E,F,G,RUN_ID");
  // A cell starting with =, +, -, @, tab or carriage return gets an apostrophe in front. The value
  // a=b stays as it is because its equals sign is not first. The cell with the carriage return is
  // also quoted, as CSV needs for a line break character.
  EXPECT_TRUE(lines[1].ends_with(",'@SUM(A1),'+T,'=1+1,'+1,'-1,'@A1,'\tx,\"'\ry\",a=b,'-5"))
      << lines[1];
}

TEST_F(ExampleServiceTest, RefusesRowsPastItsCapButStillAcknowledgesStoredOnes) {
  {
    const ExampleServiceProcess example(csv, {"--max-rows", "2"});
    EXPECT_EQ(insert(example, "1"), "Y\n");
    EXPECT_EQ(insert(example, "2"), "Y\n");
    // Two rows fill the cap, so the third new run id is refused with the file and the option
    // named.
    const std::string refusal = insert(example, "3");
    EXPECT_NE(refusal.find(csv + " is full (2 rows)"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("--max-rows"), std::string::npos) << refusal;
    // Run 2 is already stored, so sending it again needs no space and must still get Y; otherwise
    // a sender that lost the first answer could never finish that row.
    EXPECT_EQ(insert(example, "2"), "Y\n");
  }
  EXPECT_EQ(csvLines().size(), 3u);

  // The rows already in the file count after a restart.
  const ExampleServiceProcess larger(csv, {"--max-rows", "3"});
  // Two rows are in the file and the cap is now 3, so run 3 fits and run 4 does not. With the
  // header that makes four lines.
  EXPECT_EQ(insert(larger, "3"), "Y\n");
  EXPECT_NE(insert(larger, "4"), "Y\n");
  EXPECT_EQ(csvLines().size(), 4u);
}

TEST_F(ExampleServiceTest, DoesNotStartOnAFileWithoutRunIds) {
  const std::string older =
      "TIME,PRODUCT,TABLE,RESULT\r\n2024-05-02T10:00:00,K1,FW_RESULT,PASS\r\n";
  test_support::writeBytes(csv, older);
  try {
    // The constructor throws when the first line from the service holds no address, and puts that
    // line in the exception; the checks below read the service's own message from it.
    const ExampleServiceProcess example(csv);
    ADD_FAILURE() << "the service started on " << example.url();
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(csv + " has no RUN_ID column"), std::string::npos) << message;
    EXPECT_NE(message.find("move it away or give another --csv file"), std::string::npos)
        << message;
  }
  // Refusing to start must also leave the existing file byte for byte as it was.
  EXPECT_EQ(test_support::readBytes(csv), older);
}

// The headers are raw text and bring their own CRLF. The reason is searched for in the whole
// answer, status line and headers included.
struct ContentLengthCase {
  const char* name;
  std::string headers;
  std::string body;
  const char* statusLine;
  const char* reason;
};

TEST_F(ExampleServiceTest, RefusesABadContentLengthWithoutReadingTheBody) {
  const std::string form = "product=K1&table=T&columns=A&values=";
  // Pads the last value so that the whole form, names included, is 65536 bytes, the largest length
  // accepted; the case with 65537 is one byte past it.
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
    // Each case needs its own connection, because the answer is read until the service closes it.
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
  // Covers the three points at which a peer can stall: before the request, within the headers, and
  // within the body, where 2 of 10 promised bytes arrive.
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

    // Waits up to 60 seconds against an idle timeout of 1 second, so a slow machine does not fail
    // the test.
    const auto answer = connection.receiveUntilClosed();

    ASSERT_TRUE(answer.has_value()) << "the service kept the idle connection open";
    EXPECT_EQ(*answer, "");
  }
  EXPECT_EQ(insert(example, "1"), "Y\n");  // and it still serves
}

}  // namespace
}  // namespace shopfloortest
