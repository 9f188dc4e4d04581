/*
 * Puts the update page's controls on a child widget and carries each view call over to the
 * window's thread, blocking the caller until it has taken effect. Worker code can therefore drive
 * the page without touching widgets itself. The poll timer fires once per arm and then calls
 * whichever handler is set at that moment.
 */
#include "gui/update_page_widget.h"

#include <algorithm>

#include "gui/control_factory.h"
#include "app/dialog_templates/control_ids.h"
#include "gui/window_thread.h"

namespace gui {

CDIRuriveDlg::CDIRuriveDlg(QWidget& parent, const QFont& font) : QWidget(&parent) {
  setObjectName("page129");
  setFont(font);
  controls_ = createControls(*this, updatePageTemplate(), DialogUnits(font));
  progress_ = static_cast<QProgressBar*>(controls_.at(app::control::kPageProgress));
  status_ = static_cast<QLabel*>(controls_.at(app::control::kPageStatus));
  pollTimer_.setSingleShot(true);
  QObject::connect(&pollTimer_, &QTimer::timeout, this, [this] {
    if (timerHandler_) timerHandler_();
  });
}

void CDIRuriveDlg::setProgress(int percent) {
  runOnWindowThread(this, [this, percent] { progress_->setValue(std::clamp(percent, 0, 100)); });
}

void CDIRuriveDlg::setStatusText(const std::string& text) {
  // Capturing the text by reference works only because runOnWindowThread returns after the work
  // has run.
  runOnWindowThread(this, [this, &text] { status_->setText(QString::fromStdString(text)); });
}

void CDIRuriveDlg::showPage(bool shown) {
  runOnWindowThread(this, [this, shown] { setVisible(shown); });
}

void CDIRuriveDlg::arm(int periodMs) {
  // Arming again while the timer runs restarts the wait.
  runOnWindowThread(this, [this, periodMs] { pollTimer_.start(std::max(periodMs, 0)); });
}

void CDIRuriveDlg::kill() {
  runOnWindowThread(this, [this] { pollTimer_.stop(); });
}

}  // namespace gui
