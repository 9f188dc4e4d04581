// Sends the shop-floor outbox: one thread takes the rows the service has not
// accepted, oldest first, and marks each sent only when the service accepted
// it. A failed send stops the round (later rows wait, so the service gets
// them in order) and is tried again after a back-off of 5 s doubling to
// 5 min, or at once when kicked (start-up, a new unit, a finished run).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/journal/outbox_store.h"

namespace station {

struct SendAnswer {
  bool accepted = false;
  std::string text;  // the service's answer, or why there is none
};

class OutboxSender {
 public:
  using Send = std::function<SendAnswer(const app::OutboxRow&)>;
  struct Events {
    std::function<void(int pending)> pendingChanged;  // after every round
    // A row's first failed send (later failures of it only count).
    std::function<void(const app::OutboxRow&, const std::string& answer)> firstFailure;
  };

  OutboxSender(app::OutboxStore& store, Send send, Events events);
  ~OutboxSender();
  OutboxSender(const OutboxSender&) = delete;
  OutboxSender& operator=(const OutboxSender&) = delete;

  // Starts the thread, which tries at once.
  void start();
  // Try now instead of at the end of the back-off.
  void kick();
  void stop();

  // One round on the calling thread: sends until a row fails or none is left.
  // Answers how many rows the service accepted; `failed` tells whether a
  // send failed.
  int sendPending(bool& failed);

  // The wait after `failuresInARow` failed rounds.
  static std::chrono::seconds retryDelay(int failuresInARow);

 private:
  void run();

  app::OutboxStore& store_;
  Send send_;
  Events events_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool kicked_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace station
