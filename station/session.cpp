#include "station/session.h"

#include <algorithm>
#include <cstdio>

#include "diag/trace.h"
#include "sim/simulated_hid_backend.h"
#include "station/key_filter.h"

namespace station {
namespace {

// Text a scanner types: no control characters.
bool printable(const std::string& text) {
  return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

}  // namespace

Session::Session(SessionViews views, const app::DesktopStart& start, app::WindowThread windowThread)
    : windowThread_(std::move(windowThread)),
      simulation_(start.simulation),
      traceWindow_(diag::processTrace(), views.traceWindow, start.settings.path,
                   windowThread_.post),
      // The station is built next; the main window only keeps the reference
      // until start() calls it.
      mainWindow_(views.window, views.updatePage, station_, start,
                  {windowThread_.post, [this](int code) { endProcess(code); }}),
      station_(mainWindow_, traceWindow_),
      wizard_(mainWindow_, views.window) {}

Session::~Session() {
  storeTraceWindowPlace();
}

void Session::start() {
  traceWindow_.OnInitDialog(mainWindow_.settings().debugWindow);
  mainWindow_.OnInitDialog();
  wizard_.OnInitDialog();
  // The simulated keyboards are plugged in at start-up, and say so as a
  // kernel's keyboards would, in every mode.
  if (simulation_) {
    for (int keyboard = 0; keyboard < simulation_->keyboards; ++keyboard)
      announcePlug(keyboard, true);
  }
}

void Session::flash() {
  mainWindow_.OnFlash();
}
void Session::select() {
  mainWindow_.OnSelect();
}
void Session::next() {
  wizard_.OnNext();
}
void Session::exit() {
  mainWindow_.OnExit();
}
void Session::spaceButton() {
  station_.OnSpaceButton();
}
void Session::checkButton() {
  station_.OnCheckButton();
}
void Session::checkFirmware() {
  station_.OnCheckFw();
}
void Session::enableShopFloorControl(bool enabled) {
  mainWindow_.OnEnableSfc(enabled);
}
void Session::pollUpdate() {
  mainWindow_.page().OnTimer();
}

bool Session::keyDown(uint32_t virtualKey, const std::string& text, KeySource source) {
  const bool mainWindow = source == KeySource::MainWindow;
  const bool shopFloor = mainWindow_.shopFloorControl();
  if (virtualKey == key::VK_RETURN) {
    if (!mainWindow) return false;
    // A scanner's suffix ends the scan (and must not press a button).
    if (shopFloor) {
      station_.OnBarcodeEnter();
      return true;
    }
    // Enter presses Next (then Yes, then Finish), as in any dialog.
    if (wizard_.endUserMode() && mainWindow_.wizardButtonsEnabled()) {
      next();
      return true;
    }
    return false;
  }
  if (virtualKey == key::VK_ESCAPE && mainWindow && wizard_.endUserMode()) {
    station_.xPreTranslateMessage(virtualKey);  // its trace line; the window stays open
    // The end user's Escape: "No" on the warning page, "Exit" elsewhere (both button 2).
    if (mainWindow_.wizardButtonsEnabled()) exit();
    return true;
  }
  if (virtualKey != 0) return station_.xPreTranslateMessage(virtualKey);
  if (mainWindow && shopFloor && printable(text)) {
    station_.OnBarcodeTyped(text);
    return true;
  }
  return false;
}

int Session::simulatedKeyboards() const {
  return simulation_ ? simulation_->keyboards : 0;
}

void Session::simulatePlug(bool pluggedIn) {
  if (!simulation_) return;
  // The simulated keyboard has no cable: this stands for pulling it or
  // plugging it in again. The keyboards go first, so that what the notice
  // sets off (a run failing, a reset for the next unit) finds them so.
  if (simulation_->setPlugged) simulation_->setPlugged(pluggedIn);
  for (int keyboard = 0; keyboard < simulation_->keyboards; ++keyboard)
    announcePlug(keyboard, pluggedIn);
}

void Session::simulatePlug(int keyboard, bool pluggedIn) {
  if (!simulation_ || keyboard < 0 || keyboard >= simulation_->keyboards) return;
  if (simulation_->setKeyboardPlugged) simulation_->setKeyboardPlugged(keyboard, pluggedIn);
  announcePlug(keyboard, pluggedIn);
}

void Session::announcePlug(int keyboard, bool pluggedIn) {
  // Each simulated keyboard sits on a port of its own, as the kernel names ports.
  const std::string port = sim::SimulatedHidBackend::portOfKeyboard(static_cast<std::size_t>(keyboard));
  // A run in a worker simulates its keyboard there: the pulled cable must reach it.
  if (!pluggedIn) station_.simulatedCablePulled(port);
  station_.announceDeviceNotice(platform::usbDeviceNotice(
      pluggedIn ? platform::UsbDeviceEvent::Arrival : platform::UsbDeviceEvent::Removal,
      simulation_->vendorId, simulation_->productId, port));
}

void Session::waitForRuns() {
  station_.joinRun();
}

void Session::endProcess(int code) {
  storeTraceWindowPlace();
  windowThread_.endProcess(code);
}

void Session::storeTraceWindowPlace() {
  if (const auto written = traceWindow_.OnDestroy(); !written) {
    std::fprintf(stderr, "KorvelDIRuriveTool: the debug window's position was not stored: %s\n",
                 written.message.c_str());
  }
}

}  // namespace station
