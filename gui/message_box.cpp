/*
 * Turns a window logic's request into a modal QMessageBox and reduces the operator's answer to a
 * bool.
 */
#include "gui/message_box.h"

#include <QMessageBox>

namespace gui {
namespace {

QMessageBox::Icon toQtIcon(app::MessageIcon icon) {
  switch (icon) {
    case app::MessageIcon::Information:
      return QMessageBox::Information;
    case app::MessageIcon::Warning:
      return QMessageBox::Warning;
    case app::MessageIcon::Error:
      return QMessageBox::Critical;
    case app::MessageIcon::Question:
      return QMessageBox::Question;
    case app::MessageIcon::None:
      break;
  }
  // Reached for None and for a value outside the enumeration; the box then shows no icon.
  return QMessageBox::NoIcon;
}

}  // namespace

bool execMessageBox(QWidget* owner, const app::MessageBoxRequest& request) {
  QMessageBox box(toQtIcon(request.icon), QString::fromStdString(request.caption),
                  QString::fromStdString(request.text),
                  request.buttons == app::MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                                : QMessageBox::Ok,
                  owner);
  // Texts may carry what a service answered: never markup, links or images.
  box.setTextFormat(Qt::PlainText);
  // Blocks in a nested event loop, so timers and other events still run meanwhile. Escape on a
  // Yes/No box answers No, hence false; on an OK-only box it answers OK, hence true.
  const int answer = box.exec();
  return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

}  // namespace gui
