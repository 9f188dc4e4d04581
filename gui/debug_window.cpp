/*
 * Hosts the trace list in a dialog and links it to the window logic in both directions. Qt events
 * such as show, move, size, timer, F1 and double clicks are passed to the logic, while the logic
 * moves, shows and times the window through the view methods. The logic is attached after
 * construction and detached before it goes, so each event path checks the pointer first.
 */
#include "gui/debug_window.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "app/dialog_templates/dialog_frames.h"
#include "gui/dialog_units.h"
#include "gui/file_filter.h"
#include "gui/message_box.h"
#include "gui/window_thread.h"

namespace gui {
namespace {

// The template's size in dialog units; the stored rectangle replaces it at once.
constexpr app::DialogRect kTemplate{0, 0, SNX_TRACE_WINDOW_SIZE};

// Right and bottom lie just past the rectangle, unlike QRect::right(): left 10 and width 100 give
// 110, not 109.
app::WindowRect toWindowRect(const QRect& rect) {
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

}  // namespace

DebugDlg::DebugDlg(diag::TraceRing& ring, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ring_(ring),
      list_(new xListCtrl(ring, this)) {
  setObjectName("dialog133");
  setWindowTitle(SNX_TRACE_WINDOW_CAPTION);
  setFont(dialogFont());
  resize(DialogUnits(font()).toPixels(kTemplate.width, kTemplate.height));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  // The pointer is tested at each click, not now, since no logic is attached yet during
  // construction.
  list_->onDoubleClick([this] {
    if (logic_ != nullptr) logic_->OnLButtonDblClk();
  });
  list_->onRightDoubleClick([this] {
    if (logic_ != nullptr) logic_->OnRButtonDblClk();
  });
}

bool DebugDlg::windowShown() const {
  bool shown = false;
  // The task writes to a local variable, so it must have finished before this method returns.
  runOnWindowThread(const_cast<DebugDlg*>(this), [this, &shown] { shown = isVisible(); });
  return shown;
}

void DebugDlg::showWindow(bool shown) {
  runOnWindowThread(this, [this, shown] { setVisible(shown); });
}

void DebugDlg::setRowCount(int32_t rows) {
  list_->setRowCount(rows);
}

void DebugDlg::ensureRowVisible(int32_t row) {
  list_->ensureRowVisible(row);
}

void DebugDlg::setWindowTimer(int id, int periodMs) {
  // The first use of an id creates its timer; starting a running one again restarts it with the
  // new period.
  timers_[id].start(periodMs, Qt::PreciseTimer, this);
}

void DebugDlg::killWindowTimer(int id) {
  // The stopped timer stays in the map for a later start. An unknown id is ignored.
  if (const auto found = timers_.find(id); found != timers_.end()) found->second.stop();
}

void DebugDlg::timerEvent(QTimerEvent* event) {
  for (const auto& [id, timer] : timers_) {
    // A stopped timer has id 0 and so can't match a live event. Events of timers not kept here go
    // to the base class.
    if (timer.timerId() == event->timerId()) {
      if (logic_ != nullptr) logic_->OnTimer(id);
      return;
    }
  }
  QDialog::timerEvent(event);
}

app::WindowRect DebugDlg::windowRect() const {
  // This is the area without the window frame, the same one moveWindow sets, so a stored rectangle
  // can be restored without drifting by the title bar's height.
  return toWindowRect(geometry());
}

void DebugDlg::moveWindow(const app::WindowRect& rect) {
  setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

std::vector<app::WindowRect> DebugDlg::screenAreas() const {
  std::vector<app::WindowRect> areas;
  const QScreen* primary = QGuiApplication::primaryScreen();
  // The primary screen comes first; the loop below skips it so that it isn't listed twice.
  if (primary != nullptr) areas.push_back(toWindowRect(primary->availableGeometry()));
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) areas.push_back(toWindowRect(screen->availableGeometry()));
  }
  return areas;
}

std::optional<app::WindowRect> DebugDlg::ownerWindowRect() const {
  const QWidget* owner = parentWidget();
  // A hidden owner counts as none, so the caller gets no position to align with.
  if (owner == nullptr || !owner->isVisible()) return std::nullopt;
  return toWindowRect(owner->frameGeometry());
}

std::string DebugDlg::outermostWindowTitle() const {
  const QWidget* outermost = this;
  while (outermost->parentWidget() != nullptr) outermost = outermost->parentWidget();
  return outermost->windowTitle().toStdString();
}

std::optional<std::string> DebugDlg::chooseFileToSave(const app::SaveFileRequest& request) {
  QFileDialog chooser(this, {}, {}, toQtFilter(request.filter));
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  // The chooser accepts an existing file without asking, so any question about overwriting is left
  // to the caller.
  chooser.setOption(QFileDialog::DontConfirmOverwrite);
  chooser.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
  chooser.selectFile(QString::fromStdString(request.proposedName));
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return std::nullopt;
  return chooser.selectedFiles().first().toStdString();
}

void DebugDlg::showMessage(const app::MessageBoxRequest& request) {
  execMessageBox(this, request);
}

void DebugDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Passes the state after the base class has handled the event. Minimising also sends a hide
  // event while isVisible() stays true, so hideEvent asks for the state too instead of assuming
  // false.
  if (logic_ != nullptr) logic_->OnShowWindow(isVisible());
}

void DebugDlg::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (logic_ != nullptr) logic_->OnShowWindow(isVisible());
}

void DebugDlg::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (logic_ != nullptr) logic_->OnMove();
}

void DebugDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (logic_ != nullptr) logic_->OnSize();
}

void DebugDlg::keyPressEvent(QKeyEvent* event) {
  // With no logic attached F1 is swallowed; otherwise the logic's answer decides whether the base
  // class sees it.
  if (event->key() == Qt::Key_F1 && (logic_ == nullptr || logic_->OnHelpInfo())) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace gui
