// One TCP connection to a loopback port, for requests no HTTP client would
// send and for connections that send nothing at all.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace shopfloortest {

class RawConnection {
 public:
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  void send(const std::string& bytes);
  // Everything received until the peer closed the connection; nothing when it
  // was still open after waiting `bound` for more. The bound only keeps a
  // broken peer from hanging the test.
  std::optional<std::string> receiveUntilClosed(
      std::chrono::seconds bound = std::chrono::seconds(60));

 private:
  int socket_ = -1;
};

}  // namespace shopfloortest
