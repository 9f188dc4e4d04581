// What the main window can show, in the station's words: the banner, the
// prompt, the test items, the USB indicator, the status line, the image, the
// shop-floor scan, the wizard's pages and buttons, message boxes and the
// file chooser. How each looks (controls, colours, fonts, places) is the
// window's business. The Qt window implements it; tests record it.
//
// Every call may come from the window thread or from a test-run thread; a
// change asked from another thread is on screen when the call returns.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Queues work for the window thread; the session's only way to defer work.
using PostToWindowThread = std::function<void(std::function<void()>)>;

// The prompts the hint line and the banner share.
namespace prompt {
inline constexpr const char* kPressSpace = "Press \"Space\" to Start";
inline constexpr const char* kInputBarcode = "Input Barcode to Start";
inline constexpr const char* kPlugInDevice = "to Plug in Device...";
}  // namespace prompt

// The big field under the item boxes.
enum class BannerState {
  Ready,    // waiting for the next unit
  Running,  // a run is under way
  Passed,
  Failed,
};

// One test item's box: what it shows besides its place.
enum class ItemState {
  Idle,  // empty
  Running,
  Passed,
  Failed,
  NoDevice,  // the USB item waited in vain for its keyboard
};

// The keyboard as the USB indicator shows it.
enum class UsbIndicator {
  Hidden,   // the USB equipment is not in use
  Waiting,  // not seen yet
  Present,
  Absent,
};

// The status line under the banner; empty text hides it.
enum class StatusTone { Plain, Busy, Problem };

// The wizard's pages in the order the end user meets them.
enum class WizardPage { Welcome, AcWarning, Continue, Update };

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo };

struct MessageBoxRequest {
  std::string caption;
  std::string text;
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
};

struct OpenFileRequest {
  std::string title;
  std::string initialFolder;
  std::string defaultSuffix;
  std::string filter;  // "Text (*.x)|*.x|All (*.*)|*.*||"
};

// Gang mode: what one slot's panel shows.
enum class SlotState {
  Empty,    // no keyboard on its port
  Waiting,  // a keyboard is in: settling, or waiting for Space or its barcode
  Running,
  Passed,
  Failed,
};

struct SlotDisplay {
  int number = 1;    // 1 to 8, as the operator counts them
  std::string port;  // the USB port it is bound to ("1-1.3"); empty while unbound
  SlotState state = SlotState::Empty;
  int progress = 0;      // percent, while running
  std::string headline;  // "PASS", "FAIL", or what it waits for ("Plug in", "Press Space")
  std::string detail;    // the failure reason, or the next step
  std::string barcode;   // shop-floor mode: the unit's barcode
};

// What the window is made of, decided once at start-up.
struct WindowLayout {
  std::vector<std::string> testItemNames;  // the item frames' captions, in order
  bool endUserWizard = false;              // the wizard's pages instead of the station
  int slots = 1;  // more than 1: gang mode, a panel per slot instead of the banner and items
};

class MainWindowView {
 public:
  virtual ~MainWindowView() = default;

  virtual void layOut(const WindowLayout& layout) = 0;
  virtual void showTitle(const std::string& title) = 0;
  virtual void showImageName(const std::string& name) = 0;

  // The station.
  virtual void showBanner(BannerState state, const std::string& text) = 0;
  virtual void showPrompt(const std::string& text) = 0;
  virtual void showTestItem(int index, ItemState state) = 0;
  virtual void showUsbIndicator(UsbIndicator state) = 0;
  virtual void showStatusLine(const std::string& text, StatusTone tone) = 0;
  // The shift's counters ("Shift from 06:00: 118 passed, 2 failed, yield
  // 98.3 %"), shown all the time; they change when a run has been recorded.
  virtual void showShiftCounters(const std::string& text) = 0;
  // Gang mode: one slot's panel, all of it.
  virtual void showSlot(const SlotDisplay& slot) = 0;
  // "Space" and "Check": a new unit may be started by button.
  virtual void enableStartButtons(bool enabled) = 0;

  // Shop-floor mode: the "Enable" box, the barcode field (which then has the
  // focus) and the last cleared barcode.
  virtual void showShopFloorMode(bool enabled) = 0;
  virtual void showScan(const std::string& text) = 0;
  virtual void showClearedBarcode(const std::string& text) = 0;

  // The wizard: its page, and buttons 1 and 2 ("Next"/"Exit" and their
  // other labels).
  virtual void showWizardPage(WizardPage page) = 0;
  virtual void showWizardButtons(const std::string& next, const std::string& exit) = 0;
  virtual void enableWizardButtons(bool enabled) = 0;

  // Modal; answers true for OK or Yes.
  virtual bool showMessage(const MessageBoxRequest& request) = 0;
  // The chosen file's full path; nullopt when cancelled.
  virtual std::optional<std::string> chooseFileToOpen(const OpenFileRequest& request) = 0;
};

}  // namespace app
