// A shop-floor service on the loopback interface, in the test's process: it
// clears every barcode for model M100 on line L7 and accepts every row.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace win32test {

class LoopbackShopFloor {
 public:
  LoopbackShopFloor();
  ~LoopbackShopFloor();
  LoopbackShopFloor(const LoopbackShopFloor&) = delete;
  LoopbackShopFloor& operator=(const LoopbackShopFloor&) = delete;

  std::string url() const;
  // Whether a request for `path` ("/check-station") has arrived.
  bool received(const std::string& path) const;

 private:
  void serve();

  std::uintptr_t listener_ = 0;  // a SOCKET, kept out of this header for windows.h's sake
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  std::atomic<bool> done_{false};
  std::thread server_;
};

}  // namespace win32test
