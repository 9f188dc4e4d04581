/*
 * Builds a fixed-size dialog from its template, adds the program icon and lets one button close
 * it.
 */
#include "gui/about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "gui/control_factory.h"
#include "gui/program_icon.h"

namespace gui {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  const DialogTemplate& dialog = aboutDialogTemplate();
  setObjectName("dialog100");
  setWindowTitle(dialog.caption);
  setFont(dialogFont());
  const DialogUnits units(font());
  // The units are measured on the dialog's font, so the font has to be set before them.
  setFixedSize(units.toPixels(dialog.widthUnits, dialog.heightUnits));
  auto* icon = new QLabel(this);
  icon->setPixmap(programIcon().pixmap(32, 32));
  icon->move(units.toPixelsX(14), units.toPixelsY(14));
  const auto controls = createControls(*this, dialog, units);
  // Control 1 must be a push button in the template.
  connect(static_cast<QPushButton*>(controls.at(1)), &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace gui
