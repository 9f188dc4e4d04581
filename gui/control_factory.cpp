/*
 * Turns template rows into Qt child widgets: one function picks and configures the widget for a
 * row's kind, the other places it, names it and collects the numbered ones for the caller. The
 * window is the parent of each widget and so owns it; the returned map only refers to them.
 */
#include "gui/control_factory.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "gui/status_text_control.h"

namespace gui {
namespace {

QWidget* createControl(QWidget& window, const ControlTemplate& control) {
  const QString text = QString::fromUtf8(control.text);
  switch (control.kind) {
    case ControlKind::Edit:
      return new QLineEdit(&window);
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
      auto* button = new QPushButton(text, &window);
      // Qt makes buttons in a dialog auto-default, so Enter would press whichever has the focus;
      // this leaves Enter to the template's default button.
      button->setAutoDefault(false);
      button->setDefault(control.kind == ControlKind::DefaultPushButton);
      return button;
    }
    case ControlKind::Label:
    case ControlKind::CentredLabel: {
      auto* label = new QLabel(text, &window);
      // Otherwise the label guesses the format and could render a text with tags as markup.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(control.kind == ControlKind::CentredLabel ? Qt::AlignCenter
                                                                    : Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ControlKind::GroupBox:
      return new QGroupBox(text, &window);
    case ControlKind::StatusText:
      return new CStaticEx(&window);  // the template text is never drawn
    case ControlKind::StatusLines: {
      auto* lines = new CStaticEx(&window);
      lines->setWordWrap(true);
      return lines;
    }
    case ControlKind::CheckBox:
      return new QCheckBox(text, &window);
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(&window);
      bar->setRange(0, 100);
      bar->setValue(0);
      bar->setTextVisible(false);
      return bar;
    }
  }
  // A new kind needs its own case above, because the caller uses the result without a null check.
  return nullptr;
}

}  // namespace

std::map<int, QWidget*> createControls(QWidget& window, const DialogTemplate& dialog,
                                       const DialogUnits& units) {
  std::map<int, QWidget*> controls;
  for (const ControlTemplate& control : dialog.controls) {
    QWidget* widget = createControl(window, control);
    widget->setGeometry(units.toPixels(control.rect));
    widget->setObjectName(QString("control%1").arg(control.id));
    // An explicitly hidden child stays hidden when its window is shown later.
    widget->setVisible(control.visible);
    if (control.id != 0) controls[control.id] = widget;
  }
  return controls;
}

}  // namespace gui
