/*
 * Lets a test act as a small HTTP server over plain blocking sockets. A caller takes a listener
 * and its port, accepts a connection itself, reads one request from it and can then pick the path
 * out of the text. Winsock must be started beforehand, and the caller closes the sockets.
 */
#include "http_request_reading.h"

namespace win32test {

std::string readHttpRequest(SOCKET connection) {
  std::string request;
  char chunk[4096];
  while (true) {
    const std::size_t headEnd = request.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      const std::size_t lengthAt = request.find("Content-Length: ");
      // The header's name, colon and space are 16 characters; the number ends at the carriage
      // return.
      const std::size_t length =
          lengthAt == std::string::npos ? 0 : std::stoul(request.substr(lengthAt + 16));
      if (request.size() >= headEnd + 4 + length) return request;
    }
    const int got = ::recv(connection, chunk, sizeof chunk, 0);
    // Zero means that the peer closed, a negative result that receiving failed.
    if (got <= 0) return request;
    request.append(chunk, static_cast<std::size_t>(got));
  }
}

std::string requestPath(const std::string& request) {
  const std::size_t start = request.find(' ');
  if (start == std::string::npos) return {};
  const std::size_t end = request.find(' ', start + 1);
  return request.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// The zeroed address asks for port 0, so the system picks a free one and getsockname tells which.
SOCKET listenOnLoopback(int& port) {
  const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (listener == INVALID_SOCKET ||
      ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::listen(listener, SOMAXCONN) != 0) {
    if (listener != INVALID_SOCKET) ::closesocket(listener);
    return INVALID_SOCKET;
  }
  port = ntohs(address.sin_port);
  return listener;
}

}  // namespace win32test
