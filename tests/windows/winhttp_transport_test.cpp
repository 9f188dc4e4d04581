// The shop-floor client's WinHTTP transport against a loopback service in
// this process: the form arrives encoded, only status 200 is an answer,
// redirects are reported and not followed, the answer limit and the time
// limit hold, and a refused connection names the address.
#include "platform/http/winhttp_transport.h"

#include <gtest/gtest.h>
#include <winsock2.h>

#include <atomic>
#include <string>
#include <thread>

#include "http_request_reading.h"

namespace {

// Serves one connection with a canned answer (none: it keeps the
// connection open without answering) and keeps what the request said.
class OneAnswerService {
 public:
  // The socket is listening before the thread starts, so url() holds the real port and a client
  // can connect as soon as the constructor returns.
  explicit OneAnswerService(std::string answer) : answer_(std::move(answer)) {
    listener_ = win32test::listenOnLoopback(port_);
    server_ = std::thread([this] { serve(); });
  }
  // Closing the listener wakes an accept that no client ever answered, and done_ ends the wait of
  // a service that keeps silent. Without both, join could wait for ever.
  ~OneAnswerService() {
    ::closesocket(listener_);
    done_ = true;
    server_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // The request is stored before the answer is sent, so read it only after postForm has received
  // that answer.
  const std::string& request() const { return request_; }

 private:
  // Accepts a single connection, so each request in a test needs a service of its own.
  void serve() {
    const SOCKET connection = ::accept(listener_, nullptr, nullptr);
    if (connection == INVALID_SOCKET) return;
    request_ = win32test::readHttpRequest(connection);
    // An empty answer holds the connection open, looking every 10 ms whether the destructor has
    // set done_.
    if (answer_.empty()) {
      while (!done_) ::Sleep(10);
    } else {
      ::send(connection, answer_.data(), static_cast<int>(answer_.size()), 0);
    }
    ::closesocket(connection);
  }

  std::string answer_;
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::string request_;
  // Atomic because the destructor sets it on the test's thread while the server's thread polls it.
  std::atomic<bool> done_{false};
  std::thread server_;
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class WinHttpTransport : public ::testing::Test {
 protected:
  // Winsock has to be started before the first OneAnswerService opens its listener; once is enough
  // for the suite.
  static void SetUpTestSuite() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
  }
};

TEST_F(WinHttpTransport, PostsTheFormEncodedAndReadsTheAnswer) {
  OneAnswerService service("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nConnection: close\r\n\r\nY");
  const platform::HttpAnswer answer = platform::WinHttpTransport().postForm(
      service.url("/sfc/insert-row"), {{"values", "M1,L7"}, {"x", "é"}});
  EXPECT_TRUE(answer.ok) << answer.failure;
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "Y");
  EXPECT_TRUE(has(service.request(), "POST /sfc/insert-row HTTP/1.1")) << service.request();
  EXPECT_TRUE(has(service.request(), "Content-Type: application/x-www-form-urlencoded"))
      << service.request();
  // The comma becomes %2C, and é is escaped as its two UTF-8 bytes, C3 and A9.
  EXPECT_TRUE(has(service.request(), "\r\n\r\nvalues=M1%2CL7&x=%C3%A9")) << service.request();
}

// The limit of 16 bytes is met in two ways: one answer announces 100 bytes and sends none, so the
// header alone must fail it; the other sends 100 without a length, so the bytes must be counted as
// they arrive. The silent service runs into the 300 ms limit.
TEST_F(WinHttpTransport, AnswersThatAreNoAnswerFailWithTheirReason) {
  struct Case {
    const char* name;
    std::string answer;
    platform::HttpLimits limits;
    const char* failure;
  };
  platform::HttpLimits small;
  small.maxAnswerBytes = 16;
  platform::HttpLimits quick;
  quick.connect = std::chrono::milliseconds(300);
  quick.total = std::chrono::milliseconds(300);
  const Case cases[] = {
      {"redirect",
       "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n",
       {},
       "HTTP status 302 (redirects are not followed"},
      {"error status",
       "HTTP/1.1 500 Oops\r\nContent-Length: 2\r\nConnection: close\r\n\r\nno",
       {},
       "HTTP status 500"},
      {"announced too long", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n",
       small, "longer than 16 bytes"},
      {"too long unannounced",
       "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(100, 'Y'), small,
       "longer than 16 bytes"},
      {"no answer", "", quick, "no answer within the time limit"},
  };
  for (const Case& c : cases) {
    OneAnswerService service(c.answer);
    const platform::HttpAnswer answer =
        platform::WinHttpTransport(c.limits).postForm(service.url("/sfc"), {});
    EXPECT_FALSE(answer.ok) << c.name;
    EXPECT_TRUE(answer.body.empty()) << c.name;
    // A failure starts its reason with the method and the full address, so an operator can see
    // which service was meant.
    EXPECT_TRUE(has(answer.failure, "POST " + service.url("/sfc") + ": "))
        << c.name << ": " << answer.failure;
    EXPECT_TRUE(has(answer.failure, c.failure)) << c.name << ": " << answer.failure;
  }
}

TEST_F(WinHttpTransport, NoServiceOrNoHttpAddressNamesTheCause) {
  int port = 0;
  {
    OneAnswerService gone("HTTP/1.1 200 OK\r\n\r\n");
    port = std::stoi(gone.url("").substr(17));
    // This request gives the service the connection it waits for. When the block ends its listener
    // is closed, leaving a port that was just free and now refuses connections.
    platform::WinHttpTransport().postForm(gone.url("/"), {});
  }
  const std::string closed = "http://127.0.0.1:" + std::to_string(port) + "/sfc";
  EXPECT_TRUE(has(platform::WinHttpTransport().postForm(closed, {}).failure, "could not connect"));
  EXPECT_TRUE(has(platform::WinHttpTransport().postForm("ftp://127.0.0.1/sfc", {}).failure,
                  "not an http:// or https:// address"));
}

}  // namespace
