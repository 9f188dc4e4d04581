// The clock seam: every wait of the engine and of the simulated keyboard goes
// through one process-wide clock, so tests can run whole updates on a virtual
// clock in milliseconds with the same timing rules.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace platform {

using Nanoseconds = std::chrono::nanoseconds;

class Clock {
 public:
  virtual ~Clock() = default;

  // Monotonic time since an arbitrary origin.
  virtual Nanoseconds now() const = 0;
  // Gives up the processor for at least `duration`.
  virtual void sleepFor(Nanoseconds duration) = 0;
  // Returns once now() has passed `deadline`, never earlier.
  virtual void waitUntil(Nanoseconds deadline) = 0;
  // How long a thread blocked on something else (an event) may sleep in real
  // time before it looks at now() again, with `remaining` left on this clock.
  virtual Nanoseconds recheckAfter(Nanoseconds remaining) const { return remaining; }
};

// The steady clock of the machine. waitUntil sleeps for all of the wait but a
// short tail and spins only that tail, so a precise wait costs little
// processor time.
class RealClock final : public Clock {
 public:
  Nanoseconds now() const override;
  void sleepFor(Nanoseconds duration) override;
  void waitUntil(Nanoseconds deadline) override;
};

// A clock that advances only when somebody waits on it: every wait returns at
// once with the time moved to its end. Safe to use from several threads.
class VirtualClock final : public Clock {
 public:
  Nanoseconds now() const override;
  void sleepFor(Nanoseconds duration) override;
  void waitUntil(Nanoseconds deadline) override;
  // Time moves only when somebody waits or advances it: look again soon.
  Nanoseconds recheckAfter(Nanoseconds) const override { return std::chrono::milliseconds(1); }
  void advance(Nanoseconds duration);

 private:
  std::atomic<int64_t> nowNs_{0};
};

// The process-wide clock; the real clock until another one is installed.
Clock& clock();
void installClock(Clock* clock);  // nullptr restores the real clock

inline Nanoseconds milliseconds(int64_t ms) { return std::chrono::milliseconds(ms); }

}  // namespace platform
