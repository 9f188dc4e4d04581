/*
 * Works through stored rows in rounds on its own thread. In a round, sendPending reads batches,
 * passes rows to the send callback one by one and records each outcome in the store. Between
 * rounds run sleeps on the condition variable, for the back-off after a failure, otherwise until
 * kick or stop. The mutex is not held during a send, so kick need not wait for one.
 */
#include "station/sfcs/outbox_sender.h"

#include <algorithm>

namespace station {
namespace {

// Rows read from the store at a time.
constexpr int kBatch = 100;
constexpr std::chrono::seconds kFirstRetry{5};
constexpr std::chrono::seconds kLongestRetry{300};

}  // namespace

OutboxSender::OutboxSender(app::OutboxStore& store, Send send, Events events)
    : store_(store), send_(std::move(send)), events_(std::move(events)) {}

OutboxSender::~OutboxSender() {
  stop();
}

void OutboxSender::start() {
  if (thread_.joinable()) return;
  stopping_ = false;
  thread_ = std::thread([this] { run(); });
}

void OutboxSender::kick() {
  {
    std::lock_guard lock(mutex_);
    kicked_ = true;
  }
  wake_.notify_one();
}

void OutboxSender::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::chrono::seconds OutboxSender::retryDelay(int failuresInARow) {
  std::chrono::seconds delay = kFirstRetry;
  // Doubling ends once the cap is reached, so a long series of failures cannot overflow: 1 failure
  // gives 5 s, 2 give 10 s, and 7 reach 320 s, cut to 300 s.
  for (int failure = 1; failure < failuresInARow && delay < kLongestRetry; ++failure) delay *= 2;
  return std::min(delay, kLongestRetry);
}

int OutboxSender::sendPending(bool& failed) {
  failed = false;
  int accepted = 0;
  for (;;) {
    const std::vector<app::OutboxRow> rows = store_.pendingRows(kBatch);
    if (rows.empty()) break;
    for (const app::OutboxRow& row : rows) {
      {
        std::lock_guard lock(mutex_);
        // Checked before each row, so stop waits for the send in progress but not for the rest of
        // the batch.
        if (stopping_) return accepted;
      }
      const SendAnswer answer = send_(row);
      std::string error;
      if (answer.accepted) {
        // A row the store cannot mark would be sent again: the service keeps
        // it once by its run id.
        store_.markSent(row.id, error);
        ++accepted;
        continue;
      }
      store_.noteFailedAttempt(row.id, answer.text, error);
      if (row.attempts == 0 && events_.firstFailure) events_.firstFailure(row, answer.text);
      failed = true;
      break;
    }
    if (failed) break;
  }
  if (events_.pendingChanged) events_.pendingChanged(store_.pendingCount());
  return accepted;
}

void OutboxSender::run() {
  int failuresInARow = 0;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Cleared before the round, not after it: a kick that arrives during the sends stays set and
    // ends the wait below at once.
    kicked_ = false;
    lock.unlock();
    bool failed = false;
    sendPending(failed);
    failuresInARow = failed ? failuresInARow + 1 : 0;
    lock.lock();
    const auto woken = [this] { return kicked_ || stopping_; };
    if (failed) {
      wake_.wait_for(lock, retryDelay(failuresInARow), woken);
    } else {
      wake_.wait(lock, woken);
    }
  }
}

}  // namespace station
