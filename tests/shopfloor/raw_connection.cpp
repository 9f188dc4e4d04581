/*
 * Sends bytes exactly as given over a blocking socket and collects what comes back until the peer
 * closes. Connecting happens in the constructor, so an object that exists has an open socket,
 * which the destructor closes. Failures to connect or send throw, while a peer that stays silent
 * is reported as an empty optional.
 */
#include "tests/shopfloor/raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace shopfloortest {

RawConnection::RawConnection(int port) {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (socket_ < 0 ||
      ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // Read before close, which may change errno.
    const std::string cause = std::strerror(errno);
    if (socket_ >= 0) ::close(socket_);
    throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port) + ": " + cause);
  }
}

RawConnection::~RawConnection() {
  ::close(socket_);
}

void RawConnection::send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test program. A call may take only part of the bytes, hence the loop.
    const ssize_t count = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count < 0) throw std::runtime_error(std::string("send failed: ") + std::strerror(errno));
    sent += static_cast<std::size_t>(count);
  }
}

std::optional<std::string> RawConnection::receiveUntilClosed(std::chrono::seconds bound) {
  timeval wait{};
  // The limit applies to each recv, not to the whole answer; a bound of 0 would mean waiting
  // without limit.
  wait.tv_sec = static_cast<time_t>(bound.count());
  ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  std::string received;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::recv(socket_, buffer, sizeof buffer, 0);
    if (count > 0) {
      received.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0 || errno == ECONNRESET) {
      return received;
    } else if (errno != EINTR) {
      return std::nullopt;
    }
  }
}

}  // namespace shopfloortest
