// The outbox's sender over a store in memory: order, what a failed send
// stops and keeps, the back-off, and the thread woken by a kick.
#include "station/sfcs/outbox_sender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using station::OutboxSender;
using station::SendAnswer;

// Stands in for the stored outbox: rows stay in the list in the order they were added, and a sent
// row is merely noted by its id, so a test can still look at its attempts afterwards. The mutex is
// needed because the threaded test adds and reads rows while the sender works on them.
class MemoryOutbox final : public app::OutboxStore {
 public:
  void add(const std::string& runId) {
    std::lock_guard lock(mutex_);
    app::OutboxRow row;
    // Ids run from 1 without gaps, which row() relies on when it takes id - 1 as the index.
    row.id = ++lastId_;
    row.runId = runId;
    rows_.push_back(row);
  }
  std::vector<app::OutboxRow> pendingRows(int limit) override {
    std::lock_guard lock(mutex_);
    std::vector<app::OutboxRow> pending;
    for (const app::OutboxRow& row : rows_) {
      if (!sent_.contains(row.id) && static_cast<int>(pending.size()) < limit)
        pending.push_back(row);
    }
    return pending;
  }
  // Takes no lock of its own: pendingRows() locks the mutex, and locking a std::mutex twice on one
  // thread is undefined. Counts stop at 1000.
  int pendingCount() override { return static_cast<int>(pendingRows(1000).size()); }
  bool markSent(int64_t id, std::string&) override {
    std::lock_guard lock(mutex_);
    sent_.insert(id);
    return true;
  }
  bool noteFailedAttempt(int64_t id, const std::string& cause, std::string&) override {
    std::lock_guard lock(mutex_);
    for (app::OutboxRow& row : rows_) {
      if (row.id != id) continue;
      ++row.attempts;
      row.lastError = cause;
    }
    return true;
  }
  // Returns a copy, so the caller can read it after the lock is released.
  app::OutboxRow row(int64_t id) {
    std::lock_guard lock(mutex_);
    return rows_.at(static_cast<std::size_t>(id - 1));
  }

 private:
  std::mutex mutex_;
  int64_t lastId_ = 0;
  std::vector<app::OutboxRow> rows_;
  std::set<int64_t> sent_;
};

// A service that accepts while it is up and records what it accepted.
class FakeService {
 public:
  SendAnswer send(const app::OutboxRow& row) {
    std::lock_guard lock(mutex_);
    if (!up_) return {false, "POST http://sfc/insert-row: Connection refused"};
    accepted_.push_back(row.runId);
    return {true, "Y"};
  }
  void setUp(bool up) {
    std::lock_guard lock(mutex_);
    up_ = up;
  }
  std::vector<std::string> accepted() {
    std::lock_guard lock(mutex_);
    return accepted_;
  }

 private:
  std::mutex mutex_;
  bool up_ = true;
  std::vector<std::string> accepted_;
};

class OutboxSenderTest : public ::testing::Test {
 protected:
  OutboxSender::Events events() {
    OutboxSender::Events events;
    events.pendingChanged = [this](int rows) { pendingSeen_.push_back(rows); };
    events.firstFailure = [this](const app::OutboxRow& row, const std::string& answer) {
      firstFailures_.push_back(row.runId + ": " + answer);
    };
    return events;
  }

  MemoryOutbox store_;
  FakeService service_;
  // These two lists have no lock; they are read in the test that calls sendPending() on its own
  // thread, not in the threaded one.
  std::vector<int> pendingSeen_;
  std::vector<std::string> firstFailures_;
  // Declared last, so it is built after the store, the service and the lists its callbacks use,
  // and destroyed before them.
  OutboxSender sender_{store_, [this](const app::OutboxRow& row) { return service_.send(row); },
                       events()};
};

TEST_F(OutboxSenderTest, RowsGoOldestFirstAndAFailureHoldsBackTheRest) {
  service_.setUp(false);
  for (const char* runId : {"run-1", "run-2", "run-3"}) store_.add(runId);
  bool failed = false;
  // The return value counts the rows sent in this pass, while the flag tells a pass stopped by a
  // failure from one with nothing to send.
  EXPECT_EQ(sender_.sendPending(failed), 0);
  EXPECT_TRUE(failed);
  EXPECT_EQ(store_.row(1).attempts, 1);
  EXPECT_EQ(store_.row(1).lastError, "POST http://sfc/insert-row: Connection refused");
  EXPECT_EQ(store_.row(2).attempts, 0) << "a later row was tried before the oldest got through";
  sender_.sendPending(failed);
  EXPECT_EQ(store_.row(1).attempts, 2);
  EXPECT_EQ(firstFailures_,
            std::vector<std::string>{"run-1: POST http://sfc/insert-row: Connection refused"})
      << "a row's box is shown on its first failure only";

  service_.setUp(true);
  EXPECT_EQ(sender_.sendPending(failed), 3);
  EXPECT_FALSE(failed);
  EXPECT_EQ(service_.accepted(), (std::vector<std::string>{"run-1", "run-2", "run-3"}));
  EXPECT_EQ(sender_.sendPending(failed), 0) << "an accepted row is never sent again";
  // One report for each of the four passes: three rows still waiting after both failures, none
  // after the rows went out, and none again for the empty pass.
  EXPECT_EQ(pendingSeen_, (std::vector<int>{3, 3, 0, 0}));
}

TEST_F(OutboxSenderTest, TheBackOffDoublesFromFiveSecondsToFiveMinutes) {
  const std::pair<int, int> cases[] = {{1, 5},  {2, 10},  {3, 20},  {4, 40},
                                       {5, 80}, {6, 160}, {7, 300}, {50, 300}};
  // The delay is 5 * 2^(n-1) seconds up to 300: six failures give 160, and the seventh would give
  // 320 and is capped. The case of 50 checks that the cap also holds where the plain doubling
  // would overflow 32 bits.
  for (const auto& [failures, seconds] : cases) {
    EXPECT_EQ(OutboxSender::retryDelay(failures).count(), seconds) << failures << " failures";
  }
}

TEST_F(OutboxSenderTest, TheThreadSendsAtStartAndAfterEachKick) {
  // Added before the start and without a kick, so the thread has to look for old rows by itself.
  store_.add("waiting-since-last-shift");
  sender_.start();
  const auto waitForAccepted = [this](std::size_t count) {
    while (service_.accepted().size() < count)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  };
  waitForAccepted(1);
  // The service goes down before the row is added, so that the first attempt at it is certain to
  // fail.
  service_.setUp(false);
  store_.add("during-the-outage");
  sender_.kick();
  while (store_.row(2).attempts == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  // The service must be up before the kick, or the kick could be spent on a second failure and the
  // row would wait out the back-off.
  service_.setUp(true);
  sender_.kick();  // a new unit: no need to wait out the back-off
  waitForAccepted(2);
  sender_.stop();
  EXPECT_EQ(service_.accepted(),
            (std::vector<std::string>{"waiting-since-last-shift", "during-the-outage"}));
}

}  // namespace
