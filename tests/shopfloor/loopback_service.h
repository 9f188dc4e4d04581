// A shop-floor service on the loopback interface for one test: real HTTP,
// answers set by the test, every request recorded.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Response;
}  // namespace httplib

namespace shopfloortest {

struct ReceivedRequest {
  std::string path;
  std::map<std::string, std::string> fields;
};

struct CannedAnswer {
  int status = 200;
  std::string body;
  std::string location;  // sent with a 3xx status
  // The body is sent again and again, chunked, until the client goes away
  // (or, so that a test always ends, until kEndlessAnswerBound bytes went out).
  bool endless = false;
};

inline constexpr std::size_t kEndlessAnswerBound = 64 * 1024 * 1024;

class LoopbackService {
 public:
  LoopbackService();
  ~LoopbackService();
  LoopbackService(const LoopbackService&) = delete;
  LoopbackService& operator=(const LoopbackService&) = delete;

  // "http://127.0.0.1:<port>"
  std::string url() const;
  // What `path` answers from now on ("/model-line", ...). Defaults: the model
  // query "M100;L7\n", the station check and the insert "Y\n".
  void answer(const std::string& path, CannedAnswer canned);
  // What `path` answers from now on, decided for each request.
  using Answerer = std::function<CannedAnswer(const ReceivedRequest& request)>;
  void answerBy(const std::string& path, Answerer answerer);
  // Holds every answer back until the service is destroyed (a hung service).
  void hang();
  std::vector<ReceivedRequest> requests() const;

 private:
  void sendEndlessly(httplib::Response& response, const std::string& chunk);
  bool ending() const;

  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool hanging_ = false;
  bool ending_ = false;
  std::map<std::string, CannedAnswer> answers_;
  std::map<std::string, Answerer> answerers_;
  std::vector<ReceivedRequest> requests_;
};

// A loopback address where nothing listens: the port is bound but never
// listened on, so a connection is refused.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  std::string url() const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace shopfloortest
