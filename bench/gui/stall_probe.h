// How long the window thread goes without serving its events: a 1 ms timer
// on that thread notes the longest gap between two of its firings.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

class StallProbe {
 public:
  StallProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longestGapNs_ = std::max(longestGapNs_, sinceLast_.nsecsElapsed());
      sinceLast_.restart();
    });
  }
  void start() {
    longestGapNs_ = 0;
    sinceLast_.start();
    timer_.start(1);
  }
  void stop() { timer_.stop(); }
  // The longest gap beyond the timer's own millisecond.
  double longestStallMs() const { return static_cast<double>(longestGapNs_) / 1e6 - 1.0; }

 private:
  QTimer timer_;
  QElapsedTimer sinceLast_;
  qint64 longestGapNs_ = 0;
};
