/*
 * Runs the main window: it creates the controls from the template, sends clicks and keys to the
 * session, and displays what the session reports. Display methods go through runOnWindowThread
 * because a run's own thread may call them, and their tasks use references to the caller's
 * arguments. The layout step decides between one banner, a grid of slot panels and the end user's
 * wizard; later display calls depend on that choice. On destruction, events are cut off first,
 * then active runs are waited for.
 */
#include "gui/main_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "app/dialog_templates/control_ids.h"
#include "diag/trace.h"
#include "gui/about_dialog.h"
#include "gui/control_factory.h"
#include "gui/file_filter.h"
#include "gui/message_box.h"
#include "gui/tavrel_application.h"
#include "gui/virtual_keys.h"
#include "gui/window_thread.h"

namespace gui {
namespace {

namespace control = app::control;
using app::kItemBoxes;
using app::kItemFrames;

// The window's controls that belong to the station, not to the end user's wizard.
constexpr int kStationOnlyControls[] = {control::kResultBanner, control::kFlash,
                                        control::kUsbIndicator, control::kSelect};

}  // namespace

// The page and the trace window must exist before the session, whose initialiser dereferences both
// pointers. Tasks the session hands over are posted to this window's thread.
CTavrelDlg::CTavrelDlg(const app::DesktopStart& start, ProcessEnd endProcess)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      page_(new CDIRuriveDlg(*this, dialogFont())),
      debugWindow_(new DebugDlg(diag::processTrace(), this)),
      wizardPages_(*this, controls_, *page_),
      session_({*this, *page_, *debugWindow_}, start,
               {[this](std::function<void()> task) { postToWindow(this, std::move(task)); },
                std::move(endProcess)}) {
  const DialogTemplate& dialog = mainDialogTemplate();
  setObjectName("dialog102");
  setFont(dialogFont());
  QDialog::setWindowTitle(dialog.caption);
  // Measures the font set above, so the order matters.
  const DialogUnits units(font());
  setFixedSize(units.toPixels(dialog.widthUnits, dialog.heightUnits));
  controls_ = createControls(*this, dialog, units);
  // The page lies in the frame of control 1000, hidden until a run shows it.
  page_->setGeometry(controls_.at(control::kPageFrame)->geometry());
  page_->hide();
  // The page was created before the controls and would lie beneath them.
  page_->raise();
  page_->setTimerHandler([this] { session_.pollUpdate(); });
  debugWindow_->hide();
  // From here on the trace window's events reach the logic; the destructor takes the pointer back.
  debugWindow_->attach(&session_.traceWindow());
  connectCommands();
  TavrelApplication::setKeyFilter(
      [this](QObject* receiver, const QKeyEvent& keyDown) { return filterKey(receiver, keyDown); });
}

// The key filter and the timer handler go first, since both call the session and the loop below
// still delivers events. That loop keeps events flowing because a plain wait here would block a
// run thread that is itself waiting for this one.
CTavrelDlg::~CTavrelDlg() {
  TavrelApplication::setKeyFilter({});
  page_->setTimerHandler({});
  // A run thread may be waiting for this thread to show a change.
  while (session_.station().runActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // No run is active any more, so this wait no longer depends on events being processed here.
  session_.waitForRuns();
  // The session goes first; the trace window is destroyed with this window.
  debugWindow_->attach(nullptr);
}

void CTavrelDlg::connectCommands() {
  // The id must belong to a button of the template: at() throws for a missing one, and the cast
  // isn't checked.
  const auto onClick = [this](int id, std::function<void()> command) {
    connect(static_cast<QAbstractButton*>(controls_.at(id)), &QAbstractButton::clicked, this,
            [command = std::move(command)] { command(); });
  };
  onClick(control::kNext, [this] { session_.next(); });
  onClick(control::kExit, [this] { session_.exit(); });
  onClick(control::kSelect, [this] { session_.select(); });
  onClick(control::kFlash, [this] { session_.flash(); });
  onClick(control::kSpace, [this] { session_.spaceButton(); });
  onClick(control::kCheck, [this] { session_.checkButton(); });
  onClick(control::kCheckFw, [this] { session_.checkFirmware(); });
  // The field shows the scan as the session assembles it from typed keys.
  static_cast<QLineEdit*>(controls_.at(control::kBarcode))->setReadOnly(true);
  // clicked comes from the user, not from setChecked(), so showShopFloorMode can set the box
  // without calling the session back.
  connect(static_cast<QCheckBox*>(controls_.at(control::kEnableSfc)), &QCheckBox::clicked, this,
          [this](bool checked) { session_.enableShopFloorControl(checked); });
}

// Handles keys for the main and trace windows and answers whether the key was used. Dialogs such
// as message boxes are windows of their own, so their keys get false and never reach the session.
bool CTavrelDlg::filterKey(QObject* receiver, const QKeyEvent& keyDown) {
  // A receiver that isn't a widget gives nullptr.
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (widget == nullptr) return false;
  QWidget* window = widget->window();
  if (window != this && window != debugWindow_) return false;
  // A window of this front end's own, not a key of the station's.
  if (keyDown.key() == Qt::Key_F9 && session_.station().keepsStatistics()) {
    showStatistics();
    return true;
  }
  // F9 also comes here when no statistics are kept.
  return session_.keyDown(
      virtualKeyOf(keyDown.key()), keyDown.text().toStdString(),
      window == this ? station::KeySource::MainWindow : station::KeySource::TraceWindow);
}

// Gives nullptr for an unknown number. Most callers use the result directly, so they must pass
// numbers the template contains.
QWidget* CTavrelDlg::control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

CStaticEx* CTavrelDlg::statusControl(int id) const {
  return dynamic_cast<CStaticEx*>(control(id));
}

// Each widget class stores its text differently, so the first matching cast decides. An unknown
// number gives a null widget, which fails each cast, and nothing happens.
void CTavrelDlg::setText(int id, const std::string& text) {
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
}

void CTavrelDlg::applyLook(int id, const app::StatusLook& look, const std::string* text) {
  // The qualifier reaches the free function, which this method's name would otherwise hide. The
  // control must be a CStaticEx, as the pointer is dereferenced. Callers such as showTestItem
  // leave the text out to change the look alone.
  gui::applyLook(*statusControl(id), look, text);
}

// Slot numbers start at 1 and the vector at 0. Out-of-range numbers give nullptr, so showSlot
// ignores reports for panels that don't exist.
SlotPanel* CTavrelDlg::slotPanel(int number) const {
  if (number < 1 || number > static_cast<int>(slotPanels_.size())) return nullptr;
  return slotPanels_[number - 1];
}

void CTavrelDlg::layOut(const app::WindowLayout& layout) {
  // Surplus item names are ignored, and frames without a name keep the template's caption.
  runOnWindowThread(this, [this, &layout] {
    for (std::size_t item = 0; item < layout.testItemNames.size() && item < std::size(kItemFrames);
         ++item)
      setText(kItemFrames[item], layout.testItemNames[item]);
    // The item boxes keep their states out of sight, as the template has them.
    for (const int frame : kItemFrames) control(frame)->hide();
    for (const int box : kItemBoxes) control(box)->hide();
    statusControl(control::kResultBanner)->setFontHeight(app::kBannerStartFontHeight);
    // A single slot keeps the banner and the template's geometry.
    if (layout.slots > 1) layOutSlots(layout.slots);
    // Stored before the early return because showUsbIndicator reads it later, in either mode.
    endUserWizard_ = layout.endUserWizard;
    if (!endUserWizard_) return;
    wizardPages_.createWizardPages();
    for (const int id : kStationOnlyControls) control(id)->hide();
    control(control::kNext)->show();
    control(control::kExit)->show();
  });
}

// Meant to run once per window, since the panels are appended to the list and a second call would
// add another set. Positions are computed from the template, not from where the controls are now.
void CTavrelDlg::layOutSlots(int slots) {
  const GangModeLayout gang(slots);
  const DialogUnits units(font());
  const DialogTemplate& dialog = mainDialogTemplate();
  setFixedSize(units.toPixels(dialog.widthUnits, gang.heightUnits()));
  // The unnumbered controls never show below the banner.
  for (const ControlTemplate& each : dialog.controls) {
    if (each.id != 0) control(each.id)->setGeometry(units.toPixels(gang.place(each.rect)));
  }
  // The frame has just been placed anew, and the page has to follow it.
  page_->setGeometry(control(control::kPageFrame)->geometry());
  control(control::kResultBanner)->hide();
  for (int index = 0; index < slots; ++index) {
    auto* panel = new SlotPanel(*this, units);
    panel->setGeometry(units.toPixels(gang.panel(index)));
    // Until the first report for this slot arrives, the panel shows just its number.
    app::SlotDisplay empty;
    empty.number = index + 1;
    panel->display(empty);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    panel->show();
    slotPanels_.push_back(panel);
  }
}

void CTavrelDlg::showTitle(const std::string& title) {
  runOnWindowThread(this,
                    [this, &title] { QDialog::setWindowTitle(QString::fromStdString(title)); });
}

void CTavrelDlg::showImageName(const std::string& name) {
  runOnWindowThread(this, [this, &name] { setText(control::kFileName, name); });
}

void CTavrelDlg::showBanner(app::BannerState state, const std::string& text) {
  runOnWindowThread(this, [this, state, &text] {
    // The look and text are updated in any state, but Running doesn't bring a hidden banner back,
    // nor does it hide one that is visible.
    applyLook(control::kResultBanner, app::bannerLook(state), &text);
    // Gang mode's panels stand in the banner's place.
    if (state != app::BannerState::Running && slotPanels_.empty())
      control(control::kResultBanner)->show();
  });
}

void CTavrelDlg::showPrompt(const std::string& text) {
  runOnWindowThread(this, [this, &text] { applyLook(control::kHint, app::promptLook(), &text); });
}

void CTavrelDlg::showTestItem(int index, app::ItemState state) {
  // With three item boxes, indexes 0 to 2 are valid; others are dropped before any change of
  // thread.
  if (index < 0 || index >= static_cast<int>(std::size(kItemBoxes))) return;
  runOnWindowThread(this,
                    [this, index, state] { applyLook(kItemBoxes[index], app::testItemLook(state)); });
}

void CTavrelDlg::showUsbIndicator(app::UsbIndicator state) {
  runOnWindowThread(this, [this, state] {
    QWidget* indicator = control(control::kUsbIndicator);
    // Leaves before a look is requested, so the indicator keeps its last one while hidden.
    if (state == app::UsbIndicator::Hidden) {
      indicator->hide();
      return;
    }
    applyLook(control::kUsbIndicator, app::usbIndicatorLook(state));
    // The end user's wizard has no indicator.
    indicator->setVisible(!endUserWizard_);
  });
}

void CTavrelDlg::showStatusLine(const std::string& text, app::StatusTone tone) {
  runOnWindowThread(this, [this, &text, tone] {
    applyLook(control::kStationStatus, app::statusLineLook(tone), &text);
    // An empty line would be a grey bar that says nothing.
    control(control::kStationStatus)->setVisible(!text.empty());
  });
}

void CTavrelDlg::showShiftCounters(const std::string& text) {
  runOnWindowThread(this, [this, &text] {
    setText(control::kShiftCounters, text);
    control(control::kShiftCounters)->setVisible(!text.empty());
    // A run has been recorded: the open statistics window follows.
    if (statisticsWindow_ != nullptr && statisticsWindow_->isVisible())
      statisticsWindow_->refresh();
  });
}

void CTavrelDlg::showSlot(const app::SlotDisplay& slot) {
  runOnWindowThread(this, [this, &slot] {
    if (SlotPanel* panel = slotPanel(slot.number)) panel->display(slot);
  });
}

void CTavrelDlg::enableStartButtons(bool enabled) {
  runOnWindowThread(this, [this, enabled] {
    control(control::kSpace)->setEnabled(enabled);
    control(control::kCheck)->setEnabled(enabled);
  });
}

void CTavrelDlg::showShopFloorMode(bool enabled) {
  runOnWindowThread(this, [this, enabled] {
    static_cast<QCheckBox*>(control(control::kEnableSfc))->setChecked(enabled);
    QWidget* barcode = control(control::kBarcode);
    barcode->setVisible(enabled);
    barcode->setEnabled(enabled);
    control(control::kClearedBarcode)->setVisible(enabled);
    // Comes last because a disabled widget can't take the focus.
    if (enabled) barcode->setFocus();
  });
}

void CTavrelDlg::showScan(const std::string& text) {
  runOnWindowThread(this, [this, &text] {
    setText(control::kBarcode, text);
    control(control::kBarcode)->setFocus();
  });
}

void CTavrelDlg::showClearedBarcode(const std::string& text) {
  runOnWindowThread(this, [this, &text] { setText(control::kClearedBarcode, text); });
}

void CTavrelDlg::showWizardPage(app::WizardPage page) {
  runOnWindowThread(this, [this, page] { wizardPages_.showOnly(page); });
}

void CTavrelDlg::showWizardButtons(const std::string& next, const std::string& exit) {
  runOnWindowThread(this, [this, &next, &exit] {
    setText(control::kNext, next);
    setText(control::kExit, exit);
  });
}

void CTavrelDlg::enableWizardButtons(bool enabled) {
  runOnWindowThread(this, [this, enabled] {
    control(control::kNext)->setEnabled(enabled);
    control(control::kExit)->setEnabled(enabled);
  });
}

bool CTavrelDlg::showMessage(const app::MessageBoxRequest& request) {
  bool accepted = false;
  // The answer is written to a local variable, so the calling thread has to wait until the box is
  // closed.
  runOnWindowThread(this,
                    [this, &request, &accepted] { accepted = execMessageBox(this, request); });
  return accepted;
}

// Unlike the display methods, this opens the chooser on the calling thread, so it must be called
// on the window's thread, where Qt allows widgets. Cancelling gives nullopt.
std::optional<std::string> CTavrelDlg::chooseFileToOpen(const app::OpenFileRequest& request) {
  QFileDialog chooser(this, QString::fromStdString(request.title),
                      QString::fromStdString(request.initialFolder), toQtFilter(request.filter));
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return std::nullopt;
  return chooser.selectedFiles().first().toStdString();
}

void CTavrelDlg::closeEvent(QCloseEvent* event) {
  event->ignore();  // the window closes only by ending the process
  // Closing by the title bar takes the same path as the Exit button, and the session decides what
  // follows.
  session_.exit();
}

void CTavrelDlg::reject() {
  // Escape never closes the station's window.
}

void CTavrelDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // Without simulation entries the menu begins with a separator, which Qt would otherwise leave
  // out.
  menu.setSeparatorsCollapsible(false);
  const auto addPlugEntries = [this](QMenu& to, const QString& suffix,
                                     const std::function<void(bool)>& plug) {
    // Each action keeps its own copy of the function, since the one passed in is gone before an
    // entry is chosen.
    to.addAction("Simulate &Plug-Out" + suffix, this, [plug] { plug(false); });
    to.addAction("Simulate Plug-&In" + suffix, this, [plug] { plug(true); });
  };
  // Zero without simulation, so neither branch below adds plug entries.
  const int keyboards = session_.simulated() ? session_.simulatedKeyboards() : 0;
  if (keyboards > 1) {
    // Gang mode: each keyboard's cable on its own, by the slot it starts in.
    for (int keyboard = 0; keyboard < keyboards; ++keyboard) {
      const QString slot = QString("Slot %1").arg(keyboard + 1);
      // The keyboard is captured by value: the loop variable has changed by the time the entry is
      // chosen. The session counts from 0, the label from 1.
      addPlugEntries(*menu.addMenu(slot), ": " + slot, [this, keyboard](bool pluggedIn) {
        session_.simulatePlug(keyboard, pluggedIn);
      });
    }
  } else if (session_.simulated()) {
    addPlugEntries(menu, "", [this](bool pluggedIn) { session_.simulatePlug(pluggedIn); });
  }
  menu.addSeparator();
  if (session_.station().keepsStatistics())
    menu.addAction("&Statistics...\tF9", this, [this] { showStatistics(); });
  menu.addAction("&About Tavrel...", this, [this] { showAboutBox(); });
  menu.exec(event->globalPos());
}

// Creates the window at the first request and reuses it afterwards, refreshing its figures. Both
// callers check keepsStatistics() first, and that check must stay, because the journal pointer is
// dereferenced here.
void CTavrelDlg::showStatistics() {
  if (statisticsWindow_ == nullptr) {
    station::Station& station = session_.station();
    const QString journalFolder =
        QFileInfo(QString::fromStdString(station.journal()->path())).absolutePath();
    statisticsWindow_ = new StatisticsWindow([&station] { return station.statisticsReport(); },
                                             journalFolder, this);
  } else {
    statisticsWindow_->refresh();
  }
  statisticsWindow_->show();
  // The window may already be open behind others, where show() alone would change nothing.
  statisticsWindow_->raise();
  statisticsWindow_->activateWindow();
}

void CTavrelDlg::showAboutBox() {
  CAboutDlg about(this);
  // Blocks until the box is closed, so the dialog can live on the stack.
  about.exec();
}

}  // namespace gui
