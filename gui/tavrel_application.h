// The desktop program's QApplication: it sets the program's icon on every
// window, and gives the station's key filter every key-down before any widget
// sees it, once per key press (an event filter on the application would see
// it again at every parent it climbs).
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <functional>

namespace gui {

class TavrelApplication final : public QApplication {
 public:
  // The desktop entry's and the AppStream component's name (res/).
  static constexpr const char* kDesktopFileName = "io.github.tavrel.korveldirurivetool";

  // Answers true when the key is swallowed.
  using KeyFilter = std::function<bool(QObject* receiver, const QKeyEvent& keyDown)>;

  TavrelApplication(int& argc, char** argv);

  // One filter at a time: the main window's; an empty one removes it.
  static void setKeyFilter(KeyFilter filter);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace gui
