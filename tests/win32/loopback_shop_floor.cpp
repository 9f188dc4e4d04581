/*
 * Answers plain HTTP requests on a loopback port from a background thread and remembers which
 * paths were asked for. The constructor opens the listener and starts the thread; serve() then
 * takes connections one after another, and received() looks through the same list under the mutex.
 */
#include "loopback_shop_floor.h"

#include <winsock2.h>

#include <stdexcept>

#include "http_request_reading.h"

namespace win32test {
namespace {

std::string answerTo(const std::string& path) {
  const std::string body = path == "/model-line" ? "M100;L7" : "Y";
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

LoopbackShopFloor::LoopbackShopFloor() {
  WSADATA winsock{};
  WSAStartup(MAKEWORD(2, 2), &winsock);
  const SOCKET listener = listenOnLoopback(port_);
  if (listener == INVALID_SOCKET)
    throw std::runtime_error("no loopback port for the shop-floor service");
  listener_ = listener;
  server_ = std::thread([this] { serve(); });
}

LoopbackShopFloor::~LoopbackShopFloor() {
  // Set before the listener closes, so the loop cannot start another round. Closing makes a
  // blocked accept() fail, which lets join() return; Winsock is released only after the thread has
  // stopped using it.
  done_ = true;
  ::closesocket(static_cast<SOCKET>(listener_));
  server_.join();
  WSACleanup();
}

std::string LoopbackShopFloor::url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

bool LoopbackShopFloor::received(const std::string& path) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (const std::string& each : paths_) {
    if (each == path) return true;
  }
  return false;
}

// One request a connection, as the station sends them.
void LoopbackShopFloor::serve() {
  while (!done_) {
    const SOCKET connection = ::accept(static_cast<SOCKET>(listener_), nullptr, nullptr);
    if (connection == INVALID_SOCKET) return;
    const std::string path = requestPath(readHttpRequest(connection));
    {
      // The path is stored before the answer goes out, so a client that has its answer can count
      // on received() finding it.
      const std::lock_guard<std::mutex> lock(mutex_);
      paths_.push_back(path);
    }
    const std::string answer = answerTo(path);
    ::send(connection, answer.data(), static_cast<int>(answer.size()), 0);
    ::shutdown(connection, SD_SEND);
    ::closesocket(connection);
  }
}

}  // namespace win32test
