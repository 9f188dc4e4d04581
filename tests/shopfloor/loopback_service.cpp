/*
 * Runs an httplib server on its own thread and answers POST requests from tables that the test
 * fills. The handler records a request first, then waits if the service hangs, then picks the
 * answer. The test thread and the server's threads share the tables, the request log and the flags
 * under one mutex. The destructor releases held handlers before it stops the server and joins the
 * thread.
 */
#include "tests/shopfloor/loopback_service.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace shopfloortest {

LoopbackService::LoopbackService() : server_(std::make_unique<httplib::Server>()) {
  answers_ = {{"/model-line", {200, "M100;L7\n", ""}},
              {"/check-station", {200, "Y\n", ""}},
              {"/insert-row", {200, "Y\n", ""}}};
  server_->Post(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    ReceivedRequest received{request.path, {}};
    // When a form field is repeated, the last value is kept.
    for (const auto& [name, value] : request.params) received.fields[name] = value;
    requests_.push_back(std::move(received));
    // The wait gives up the mutex, so other requests are still recorded and the destructor can set
    // ending_.
    released_.wait(lock, [this] { return !hanging_ || ending_; });
    const auto answerer = answerers_.find(request.path);
    const auto found = answers_.find(request.path);
    // An Answerer wins over a fixed answer for the same path, and a path with neither gets 404. It
    // runs with the mutex held, so calling back into this service from it would deadlock.
    const CannedAnswer canned = answerer != answerers_.end() ? answerer->second(requests_.back())
                                : found != answers_.end()   ? found->second
                                                            : CannedAnswer{404, "", ""};
    response.status = canned.status;
    if (!canned.location.empty()) response.set_header("Location", canned.location);
    if (canned.endless)
      sendEndlessly(response, canned.body);
    else
      response.set_content(canned.body, "text/plain; charset=utf-8");
  });
  // Binding before the thread starts means url() has its port as soon as the constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port for the test service");
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listenEnded_ = true;
  });
  // stop() is a no-op until the server runs, so a test ending at once would
  // leave the thread listening forever.
  while (!server_->is_running() && !listenEnded_)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackService::~LoopbackService() {
  {
    std::lock_guard lock(mutex_);
    // Set before the notify and the join: a handler still held back would keep the server's thread
    // from finishing.
    ending_ = true;
  }
  released_.notify_all();
  server_->stop();
  thread_.join();
}

void LoopbackService::sendEndlessly(httplib::Response& response, const std::string& chunk) {
  // Copies the chunk because httplib calls this after the handler has returned. By then the mutex
  // is free, so ending() can lock it.
  const auto provideChunk = [this, chunk](std::size_t sent, httplib::DataSink& sink) {
    if (ending() || sent >= kEndlessAnswerBound) {
      sink.done();
      return true;
    }
    // A write fails once the client has gone; that ends the answer.
    return sink.write(chunk.data(), chunk.size());
  };
  response.set_chunked_content_provider("text/plain; charset=utf-8", provideChunk);
}

bool LoopbackService::ending() const {
  std::lock_guard lock(mutex_);
  return ending_;
}

std::string LoopbackService::url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

void LoopbackService::answer(const std::string& path, CannedAnswer canned) {
  // With an empty body the count of bytes sent would stay at 0 and never reach the bound.
  if (canned.endless && canned.body.empty())
    throw std::invalid_argument("an endless answer needs a body to repeat");
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(canned);
}

void LoopbackService::answerBy(const std::string& path, Answerer answerer) {
  std::lock_guard lock(mutex_);
  answerers_[path] = std::move(answerer);
}

void LoopbackService::hang() {
  std::lock_guard lock(mutex_);
  hanging_ = true;
}

std::vector<ReceivedRequest> LoopbackService::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

ClosedPort::ClosedPort() {
  // Binding to port 0 lets the system choose, and getsockname reads the choice. The socket stays
  // open so that no other process gets the port meanwhile.
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot bind a loopback port");
  }
  port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
  if (socket_ >= 0) ::close(socket_);
}

std::string ClosedPort::url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace shopfloortest
