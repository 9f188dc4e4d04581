#include "gui/main_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "app/dialog/dialog_ids.h"
#include "diag/trace.h"
#include "gui/about_dialog.h"
#include "gui/control_factory.h"
#include "gui/file_filter.h"
#include "gui/message_box.h"
#include "gui/program_icon.h"
#include "gui/tavrel_application.h"
#include "gui/virtual_keys.h"
#include "gui/window_thread.h"

namespace gui {
namespace {

namespace control = app::control;

QColor toQColor(app::Rgb colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

}  // namespace

CTavrelDlg::CTavrelDlg(app::ProgramIdentity identity, ProcessEnd endProcess)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      page_(new CDIRuriveDlg(*this, dialogFont())),
      endProcess_(std::move(endProcess)),
      logic_(*this, *page_, std::move(identity)),
      station_(logic_, *this),
      wizardPages_(*this, controls_, *page_),
      wizard_(logic_, *this, wizardPages_) {
  const DialogTemplate& dialog = mainDialogTemplate();
  setObjectName("dialog102");
  setFont(dialogFont());
  setWindowTitle(dialog.caption);
  setWindowIcon(programIcon());
  const DialogUnits units(font());
  setFixedSize(units.toPixels(dialog.widthUnits, dialog.heightUnits));
  controls_ = createControls(*this, dialog, units);
  // The page lies in the frame of control 1000, hidden until a run shows it.
  page_->setGeometry(controls_.at(control::kPageFrame)->geometry());
  page_->hide();
  page_->raise();
  page_->setTimerHandler([this] { logic_.page().OnTimer(); });
  logic_.setStation(&station_);
  connectCommands();
  TavrelApplication::setKeyFilter(
      [this](QObject* receiver, const QKeyEvent& keyDown) { return filterKey(receiver, keyDown); });
}

CTavrelDlg::~CTavrelDlg() {
  TavrelApplication::setKeyFilter({});
  // A run thread may be waiting for this thread to show a change.
  while (station_.runActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  station_.joinRun();
}

void CTavrelDlg::initialise(std::optional<app::SimulationSetup> simulation) {
  simulation_ = simulation;
  if (simulation) logic_.useSimulation(std::move(*simulation));
  logic_.OnInitDialog();
  wizard_.OnInitDialog();
}

void CTavrelDlg::connectCommands() {
  const auto onClick = [this](int id, std::function<void()> command) {
    connect(static_cast<QAbstractButton*>(controls_.at(id)), &QAbstractButton::clicked, this,
            [command = std::move(command)] { command(); });
  };
  onClick(control::kNext, [this] { wizard_.OnNext(); });
  onClick(control::kExit, [this] { logic_.OnExit(); });
  onClick(control::kSelect, [this] { logic_.OnSelect(); });
  onClick(control::kFlash, [this] { logic_.OnFlash(); });
  onClick(control::kSpace, [this] { station_.OnSpaceButton(); });
  onClick(control::kCheck, [this] { station_.OnCheckButton(); });
  onClick(control::kCheckFw, [this] { station_.OnCheckFw(); });
  // The field shows the scan as the station assembles it from typed keys.
  static_cast<QLineEdit*>(controls_.at(control::kBarcode))->setReadOnly(true);
  connect(static_cast<QCheckBox*>(controls_.at(control::kEnableSfc)), &QCheckBox::clicked, this,
          [this](bool checked) { logic_.OnEnableSfc(checked); });
}

bool CTavrelDlg::filterKey(QObject* receiver, const QKeyEvent& keyDown) {
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (widget == nullptr) return false;
  QWidget* window = widget->window();
  if (window != this && window != debugWindow_) return false;
  const uint32_t virtualKey = virtualKeyOf(keyDown.key());
  if (virtualKey != 0) return station_.xPreTranslateMessage(virtualKey);
  return window == this && station_.barcodeTakesTypedText() && typeIntoBarcode(keyDown);
}

bool CTavrelDlg::typeIntoBarcode(const QKeyEvent& keyDown) {
  // A scanner's suffix ends the scan (and must not press the default button).
  if (keyDown.key() == Qt::Key_Return || keyDown.key() == Qt::Key_Enter) {
    station_.OnBarcodeEnter();
    return true;
  }
  const QString text = keyDown.text();
  const bool printable =
      !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
  if (!printable) return false;
  station_.OnBarcodeTyped(text.toStdString());
  return true;
}

QWidget* CTavrelDlg::control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

CStaticEx* CTavrelDlg::statusControl(int id) const {
  return dynamic_cast<CStaticEx*>(control(id));
}

void CTavrelDlg::setWindowTitle(const std::string& title) {
  runOnWindowThread(this,
                    [this, &title] { QDialog::setWindowTitle(QString::fromStdString(title)); });
}

void CTavrelDlg::setControlText(int id, const std::string& text) {
  runOnWindowThread(this, [this, id, &text] {
    const QString value = QString::fromStdString(text);
    QWidget* widget = control(id);
    if (auto* label = qobject_cast<QLabel*>(widget))
      label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
      button->setText(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
      edit->setText(value);
    else if (auto* frame = qobject_cast<QGroupBox*>(widget))
      frame->setTitle(value);
  });
}

std::string CTavrelDlg::controlText(int id) const {
  std::string text;
  runOnWindowThread(const_cast<CTavrelDlg*>(this), [this, id, &text] {
    QWidget* widget = control(id);
    if (auto* label = qobject_cast<QLabel*>(widget))
      text = label->text().toStdString();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
      text = button->text().toStdString();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
      text = edit->text().toStdString();
    else if (auto* frame = qobject_cast<QGroupBox*>(widget))
      text = frame->title().toStdString();
  });
  return text;
}

void CTavrelDlg::showControl(int id, bool shown) {
  runOnWindowThread(this, [this, id, shown] { control(id)->setVisible(shown); });
}

void CTavrelDlg::enableControl(int id, bool enabled) {
  runOnWindowThread(this, [this, id, enabled] { control(id)->setEnabled(enabled); });
}

void CTavrelDlg::setChecked(int id, bool checked) {
  runOnWindowThread(
      this, [this, id, checked] { static_cast<QCheckBox*>(control(id))->setChecked(checked); });
}

void CTavrelDlg::focusControl(int id) {
  runOnWindowThread(this, [this, id] { control(id)->setFocus(); });
}

void CTavrelDlg::setStatusText(int id, const std::string& text) {
  statusControl(id)->setText(QString::fromStdString(text));
}

void CTavrelDlg::setStatusTextColour(int id, app::Rgb colour) {
  statusControl(id)->setTextColour(toQColor(colour));
}

void CTavrelDlg::setStatusBackground(int id, app::Rgb colour) {
  statusControl(id)->setBackgroundColour(toQColor(colour));
}

void CTavrelDlg::setStatusFontHeight(int id, int pixels) {
  statusControl(id)->setFontHeight(pixels);
}

bool CTavrelDlg::showMessage(const app::MessageBoxRequest& request) {
  bool accepted = false;
  runOnWindowThread(this,
                    [this, &request, &accepted] { accepted = execMessageBox(this, request); });
  return accepted;
}

std::optional<std::string> CTavrelDlg::chooseFileToOpen(const app::OpenFileRequest& request) {
  QFileDialog chooser(this, QString::fromStdString(request.title),
                      QString::fromStdString(request.initialFolder), toQtFilter(request.filter));
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return std::nullopt;
  return chooser.selectedFiles().first().toStdString();
}

void CTavrelDlg::createDebugWindow() {
  if (debugWindow_ != nullptr) return;
  debugWindow_ = new DebugDlg(diag::processTrace(), this);
  debugWindow_->hide();
}

bool CTavrelDlg::debugWindowShown() const {
  return debugWindow_ != nullptr && debugWindow_->isVisible();
}

void CTavrelDlg::showDebugWindow(bool shown) {
  runOnWindowThread(this, [this, shown] {
    if (debugWindow_ != nullptr) debugWindow_->setVisible(shown);
  });
}

void CTavrelDlg::postMessage(uint32_t message) {
  postToWindow(this, [this, message] { logic_.dispatch(message); });
}

void CTavrelDlg::postKeyPress(uint32_t key) {
  const int qtKey = qtKeyOf(key);
  QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier));
  QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyRelease, qtKey, Qt::NoModifier));
}

void CTavrelDlg::postToWindowThread(std::function<void()> task) {
  postToWindow(this, std::move(task));
}

void CTavrelDlg::endProcess(int code) {
  // Ending the process destroys no window, so the debug window stores its place now.
  if (debugWindow_ != nullptr) debugWindow_->saveWindowRect();
  endProcess_(code);
}

void CTavrelDlg::closeEvent(QCloseEvent* event) {
  event->ignore();  // the window closes only by ending the process
  logic_.OnExit();
}

void CTavrelDlg::reject() {
  // Escape never closes the station's window.
}

void CTavrelDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.setSeparatorsCollapsible(false);
  if (simulation_) {
    // The simulated keyboard has no cable: these stand for pulling it and
    // plugging it in again, through the same path as the kernel's notices.
    const auto announce = [this](platform::UsbDeviceEvent event) {
      station_.announceDeviceNotice(
          platform::usbDeviceNotice(event, simulation_->vendorId, simulation_->productId, "sim-1"));
    };
    menu.addAction("Simulate &Plug-Out", this,
                   [announce] { announce(platform::UsbDeviceEvent::Removal); });
    menu.addAction("Simulate Plug-&In", this,
                   [announce] { announce(platform::UsbDeviceEvent::Arrival); });
  }
  menu.addSeparator();
  menu.addAction("&About Tavrel...", this, [this] { showAboutBox(); });
  menu.exec(event->globalPos());
}

void CTavrelDlg::showAboutBox() {
  CAboutDlg about(this);
  about.exec();
}

}  // namespace gui
