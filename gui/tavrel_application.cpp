#include "gui/tavrel_application.h"

#include <QKeyEvent>

#include "gui/virtual_keys.h"

namespace gui {
namespace {

// Used only on the window thread.
TavrelApplication::KeyFilter& keyFilter() {
  static TavrelApplication::KeyFilter filter;
  return filter;
}

}  // namespace

TavrelApplication::TavrelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TavrelApplication::setKeyFilter(KeyFilter filter) { keyFilter() = std::move(filter); }

bool TavrelApplication::notify(QObject* receiver, QEvent* event) {
  if (event->type() == QEvent::KeyPress && keyFilter()) {
    const uint32_t virtualKey = virtualKeyOf(static_cast<QKeyEvent*>(event)->key());
    if (virtualKey != 0 && keyFilter()(receiver, virtualKey)) return true;
  }
  return QApplication::notify(receiver, event);
}

}  // namespace gui
