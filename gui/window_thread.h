// Running work on a window's thread: at once on that thread, otherwise as a
// blocking queued call that returns when the work is done (and painted).
#pragma once

#include <QObject>
#include <QThread>
#include <functional>

namespace gui {

inline void runOnWindowThread(QObject* window, const std::function<void()>& work) {
  if (QThread::currentThread() == window->thread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(window, work, Qt::BlockingQueuedConnection);
}

// Queues work for the window's thread and returns at once, like a posted message.
inline void postToWindow(QObject* window, std::function<void()> work) {
  QMetaObject::invokeMethod(window, std::move(work), Qt::QueuedConnection);
}

}  // namespace gui
