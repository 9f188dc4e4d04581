/*
 * Puts the station's session behind a Windows dialog. Keys reach the session through filterKey,
 * clicks and system menu entries through onMessage, and the page's timer through pollUpdate. The
 * session answers through the MainWindowView overrides, where controls are changed by way of
 * runOnWindowThread. Several overrides hand over references to arguments or locals, so they count
 * on the task having run by the time runOnWindowThread returns. The owner-drawn texts are
 * StatusText objects kept by control id, so their look and their drawing meet in one place.
 */
#include "win32/main_window.h"

#include <iterator>

#include "app/dialog_templates/control_ids.h"
#include "app/dialog_templates/station_looks.h"
#include "diag/trace.h"
#include "platform/windows/windows_text.h"
#include "win32/about_box.h"
#include "win32/common_dialogs.h"
#include "win32/station_keys.h"
#include "win32/window_thread.h"

namespace winui {
namespace {

namespace control = app::control;

// The window's controls that belong to the station, not to the end user's wizard.
constexpr int kStationOnlyControls[] = {control::kResultBanner, control::kFlash,
                                        control::kUsbIndicator, control::kSelect};
// The owner-drawn status texts, and whether their text wraps into lines.
constexpr std::pair<int, bool> kStatusTexts[] = {
    {control::kResultBanner, false}, {control::kHint, false},     {control::kUsbIndicator, false},
    {control::kItemBox1, false},     {control::kItemBox2, false}, {control::kItemBox3, false},
    {control::kStationStatus, true},
};

// The system menu's entries of this program (the low four bits are the system's).
constexpr UINT kAboutCommand = 0x0010;
// Every command is a multiple of 0x10, so it survives the 0xFFF0 mask in onMessage unchanged; a
// new entry must keep its low four bits zero as well.
constexpr UINT kPlugOutCommand = 0x0020;
constexpr UINT kPlugInCommand = 0x0030;

}  // namespace

// Members are initialised in the order of their declaration: the window first, then the page and
// the trace window on it, and the session last, as it takes references to both. Moving session_ up
// in the class would hand it objects not yet constructed.
MainWindow::MainWindow(const app::DesktopStart& start, ProcessEnd endProcess)
    : page_(window_),
      trace_(diag::processTrace(), window_),
      session_({*this, page_, trace_}, start,
               {[this](std::function<void()> task) { postToWindow(window_, std::move(task)); },
                std::move(endProcess)}) {
  // The map holds the ids of kStatusTexts and no others; apply() looks an id up with at(), which
  // throws for one that is not listed.
  for (const auto& [id, wraps] : kStatusTexts)
    statusTexts_[id] = std::make_unique<StatusText>(item(id), wraps);
  SendMessageW(window_, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(
                   LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_PROGRAM))));
  // The page lies in the frame of control 1000, hidden until a run shows it.
  RECT frame{};
  GetWindowRect(item(control::kPageFrame), &frame);
  // GetWindowRect gives screen coordinates. Treating the RECT as two points turns both corners
  // into the main window's client coordinates, which place() expects.
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&frame), 2);
  page_.place(frame);
  // A poll goes from the page's WM_TIMER through this handler into the session. The handler holds
  // this, so the destructor has to clear it.
  page_.setTimerHandler([this] { session_.pollUpdate(); });
  trace_.attach(&session_.traceWindow());
  // The field shows the scan as the session assembles it from typed keys.
  SendMessageW(item(control::kBarcode), EM_SETREADONLY, TRUE, 0);
  // Needs the finished session, as it asks whether the station is simulated.
  addSystemMenuEntries();
}

// This body runs before any member is destroyed. session_ goes first, being declared last, while
// the page and the trace window still exist and may get messages; with both links cut, such a
// message can't reach a destroyed session.
MainWindow::~MainWindow() {
  trace_.attach(nullptr);
  page_.setTimerHandler({});
}

// Runs as the initialiser of window_, when the members declared after it do not exist yet, so it
// may use only what the base class offers.
HWND MainWindow::createWindow() {
  create(IDD_MAIN_WINDOW, nullptr);
  return handle();
}

void MainWindow::addSystemMenuEntries() {
  // FALSE asks for this window's own copy of the system menu, so the entries added here appear in
  // no other window.
  const HMENU menu = GetSystemMenu(window_, FALSE);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  if (session_.simulated()) {
    AppendMenuW(menu, MF_STRING, kPlugOutCommand, L"Simulate &Plug-Out");
    AppendMenuW(menu, MF_STRING, kPlugInCommand, L"Simulate Plug-&In");
  }
  AppendMenuW(menu, MF_STRING, kAboutCommand, L"&About Tavrel...");
}

// The message's window is usually a control with the focus, so the key is judged by its top-level
// window. Keys of other top-level windows, such as a message box, are left alone.
bool MainWindow::filterKey(const MSG& keyDown) {
  const HWND window = GetAncestor(keyDown.hwnd, GA_ROOT);
  if (window != window_ && window != trace_.handle()) return false;
  const bool mainWindow = window == window_;
  // A key without a station use gives 0 but is still passed on with its text: typing "7" reaches
  // the session as key 0 and text "7". Scans are assembled from such calls.
  const uint32_t key = stationKey(keyDown.wParam);
  if (session_.keyDown(
          key, typedText(keyDown),
          mainWindow ? station::KeySource::MainWindow : station::KeySource::TraceWindow)) {
    return true;
  }
  // Escape never closes the station's window.
  return mainWindow && keyDown.wParam == VK_ESCAPE;
}

// TRUE tells the dialog manager that the message is dealt with; FALSE leaves it to the default
// handling.
INT_PTR MainWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_DRAWITEM: {
      const auto& drawn = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      const auto found = statusTexts_.find(static_cast<int>(drawn.CtlID));
      if (found == statusTexts_.end()) return FALSE;
      found->second->draw(drawn.hDC, drawn.rcItem);
      return TRUE;
    }
    case WM_COMMAND:
      // lParam holds the control's handle for a control's notification and is 0 for menus and
      // accelerators, which are therefore ignored.
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) onCommand(LOWORD(wParam));
      return TRUE;
    case WM_SYSCOMMAND:
      // The system may use the low four bits of wParam, so they are masked off before comparing:
      // 0x0012 still counts as kAboutCommand, 0x0010.
      if ((wParam & 0xFFF0) == kAboutCommand || (wParam & 0xFFF0) == kPlugOutCommand ||
          (wParam & 0xFFF0) == kPlugInCommand) {
        onSystemCommand(static_cast<UINT>(wParam & 0xFFF0));
        return TRUE;
      }
      // Moving, minimising and the other standard commands keep their default behaviour.
      return FALSE;
    case WM_CLOSE:
      // The window closes only by ending the process.
      session_.exit();
      return TRUE;
    default:
      return FALSE;
  }
}

void MainWindow::onCommand(int id) {
  // Enter may press a default button the template keeps hidden: only what the
  // operator sees can be pressed.
  if (!IsWindowVisible(item(id))) return;
  switch (id) {
    case control::kNext:
      session_.next();
      break;
    case control::kExit:
      session_.exit();
      break;
    case control::kSelect:
      session_.select();
      break;
    case control::kFlash:
      session_.flash();
      break;
    case control::kSpace:
      session_.spaceButton();
      break;
    case control::kCheck:
      session_.checkButton();
      break;
    case control::kCheckFw:
      session_.checkFirmware();
      break;
    case control::kEnableSfc:
      // The session is given the state of the box at this moment; it sets the box itself through
      // showShopFloorMode.
      session_.enableShopFloorControl(IsDlgButtonChecked(window_, control::kEnableSfc) ==
                                      BST_CHECKED);
      break;
    default:
      break;
  }
}

void MainWindow::onSystemCommand(UINT command) {
  if (command == kAboutCommand) {
    showAboutBox(window_);
  } else {
    // onMessage lets only three commands through, so what is not About here is a plug: in gives
    // true, out gives false.
    session_.simulatePlug(command == kPlugInCommand);
  }
}

void MainWindow::setText(int id, const std::string& text) {
  SetDlgItemTextW(window_, id, platform::utf8ToWide(text).c_str());
}

// SW_SHOWNA makes the control visible without activating it.
void MainWindow::show(int id, bool shown) {
  ShowWindow(item(id), shown ? SW_SHOWNA : SW_HIDE);
}

// Without a text, the look's own caption is shown if it has one; otherwise the present text stays.
void MainWindow::apply(int id, const app::StatusLook& look, const std::string* text) {
  status(id).apply(look, text);
}

void MainWindow::layOut(const app::WindowLayout& layout) {
  runOnWindowThread(window_, [this, &layout] {
    // Stops at the shorter of the two lists: surplus names are dropped, and frames without a name
    // keep the template's text.
    for (std::size_t index = 0;
         index < layout.testItemNames.size() && index < std::size(app::kItemFrames); ++index)
      setText(app::kItemFrames[index], layout.testItemNames[index]);
    // The item boxes keep their states out of sight, as the template has them.
    for (const int frame : app::kItemFrames) show(frame, false);
    // Hidden boxes still take their looks and texts from showTestItem.
    for (const int box : app::kItemBoxes) show(box, false);
    status(control::kResultBanner).setFontHeight(app::kBannerStartFontHeight);
    // Stored before the early return, because showUsbIndicator reads it later for either kind of
    // window. Only the wizard goes on to create its pages and swap the station's controls for Next
    // and Exit.
    endUserWizard_ = layout.endUserWizard;
    if (!endUserWizard_) return;
    wizardPages_.create(window_, page_.handle());
    for (const int id : kStationOnlyControls) show(id, false);
    show(control::kNext, true);
    show(control::kExit, true);
  });
}

void MainWindow::showTitle(const std::string& title) {
  runOnWindowThread(
      window_, [this, &title] { SetWindowTextW(window_, platform::utf8ToWide(title).c_str()); });
}

void MainWindow::showImageName(const std::string& name) {
  runOnWindowThread(window_, [this, &name] { setText(control::kFileName, name); });
}

void MainWindow::showBanner(app::BannerState state, const std::string& text) {
  runOnWindowThread(window_, [this, state, &text] {
    apply(control::kResultBanner, app::bannerLook(state), &text);
    // Running changes the look and the text but not the visibility; any other state also brings
    // the banner into view.
    if (state != app::BannerState::Running) show(control::kResultBanner, true);
  });
}

void MainWindow::showPrompt(const std::string& text) {
  runOnWindowThread(window_, [this, &text] { apply(control::kHint, app::promptLook(), &text); });
}

void MainWindow::showTestItem(int index, app::ItemState state) {
  // An index without a box is ignored, before any work is passed to the window thread.
  if (index < 0 || index >= static_cast<int>(std::size(app::kItemBoxes))) return;
  runOnWindowThread(
      window_, [this, index, state] { apply(app::kItemBoxes[index], app::testItemLook(state)); });
}

void MainWindow::showUsbIndicator(app::UsbIndicator state) {
  runOnWindowThread(window_, [this, state] {
    if (state == app::UsbIndicator::Hidden) {
      show(control::kUsbIndicator, false);
      return;
    }
    // The look is set before the control is shown, so it does not appear with the previous state's
    // colours.
    apply(control::kUsbIndicator, app::usbIndicatorLook(state));
    // The end user's wizard has no indicator.
    show(control::kUsbIndicator, !endUserWizard_);
  });
}

void MainWindow::showStatusLine(const std::string& text, app::StatusTone tone) {
  runOnWindowThread(window_, [this, &text, tone] {
    apply(control::kStationStatus, app::statusLineLook(tone), &text);
    // An empty line would be a grey bar that says nothing.
    show(control::kStationStatus, !text.empty());
  });
}

void MainWindow::showShiftCounters(const std::string& text) {
  runOnWindowThread(window_, [this, &text] {
    setText(control::kShiftCounters, text);
    show(control::kShiftCounters, !text.empty());
  });
}

void MainWindow::showSlot(const app::SlotDisplay&) {
  // The Windows station runs one keyboard: it lays out no slot panels.
}

void MainWindow::enableStartButtons(bool enabled) {
  runOnWindowThread(window_, [this, enabled] {
    EnableWindow(item(control::kSpace), enabled);
    EnableWindow(item(control::kCheck), enabled);
  });
}

void MainWindow::showShopFloorMode(bool enabled) {
  runOnWindowThread(window_, [this, enabled] {
    // Setting the check mark from code sends no click, so this does not come back through
    // onCommand to the session.
    CheckDlgButton(window_, control::kEnableSfc, enabled ? BST_CHECKED : BST_UNCHECKED);
    show(control::kBarcode, enabled);
    EnableWindow(item(control::kBarcode), enabled);
    show(control::kClearedBarcode, enabled);
    // Comes after the field is shown and enabled, as a hidden or disabled control can't take the
    // focus. WM_NEXTDLGCTL, unlike a bare SetFocus, also keeps the dialog's default button in
    // step.
    if (enabled)
      SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(control::kBarcode)), TRUE);
  });
}

void MainWindow::showScan(const std::string& text) {
  runOnWindowThread(window_, [this, &text] {
    // The field is read-only for the user only; text set from code still gets in.
    setText(control::kBarcode, text);
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(control::kBarcode)), TRUE);
  });
}

void MainWindow::showClearedBarcode(const std::string& text) {
  runOnWindowThread(window_, [this, &text] { setText(control::kClearedBarcode, text); });
}

void MainWindow::showWizardPage(app::WizardPage page) {
  runOnWindowThread(window_, [this, page] { wizardPages_.showOnly(page); });
}

void MainWindow::showWizardButtons(const std::string& next, const std::string& exit) {
  runOnWindowThread(window_, [this, &next, &exit] {
    setText(control::kNext, next);
    setText(control::kExit, exit);
  });
}

void MainWindow::enableWizardButtons(bool enabled) {
  runOnWindowThread(window_, [this, enabled] {
    EnableWindow(item(control::kNext), enabled);
    EnableWindow(item(control::kExit), enabled);
  });
}

// The caller waits until the operator has answered, because the result is written into a local of
// this method.
bool MainWindow::showMessage(const app::MessageBoxRequest& request) {
  bool accepted = false;
  runOnWindowThread(window_,
                    [this, &request, &accepted] { accepted = showMessageBox(window_, request); });
  return accepted;
}

std::optional<std::string> MainWindow::chooseFileToOpen(const app::OpenFileRequest& request) {
  // The empty third value is the place of the proposed file name, which TraceWindow fills when
  // saving; the final false asks for opening, where it passes true.
  return chooseFile(
      window_,
      {request.title, request.initialFolder, {}, request.defaultSuffix, request.filter, false});
}

}  // namespace winui
