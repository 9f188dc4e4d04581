// Plays the window thread in a widget test until a condition holds.
#pragma once

#include <QApplication>
#include <chrono>
#include <functional>
#include <thread>

namespace guitest {

inline void processEventsUntil(const std::function<bool()>& done) {
  while (!done()) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace guitest
