#include "gui/tavrel_application.h"

#include "gui/program_icon.h"

namespace gui {
namespace {

// Used only on the window thread.
TavrelApplication::KeyFilter& keyFilter() {
  static TavrelApplication::KeyFilter filter;
  return filter;
}

}  // namespace

TavrelApplication::TavrelApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Every window, the About box too, shows the program's icon; on Wayland
  // the compositor finds it through the desktop entry of this name.
  setWindowIcon(programIcon());
  setDesktopFileName(kDesktopFileName);
}

void TavrelApplication::setKeyFilter(KeyFilter filter) { keyFilter() = std::move(filter); }

bool TavrelApplication::notify(QObject* receiver, QEvent* event) {
  if (event->type() == QEvent::KeyPress && keyFilter() && keyFilter()(receiver, *static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QApplication::notify(receiver, event);
}

}  // namespace gui
