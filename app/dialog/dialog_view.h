// What a logic class may ask of the main window: the small view interface of
// the humble-dialog split. The Qt window implements it; tests record it.
// Every call may come from the window thread or from a test-run thread; a
// change asked from another thread is on screen when the call returns.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace app {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

namespace colour {
inline constexpr Rgb kLightGrey{217, 217, 217};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kGreen{0, 192, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
}  // namespace colour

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

class DialogView {
 public:
  virtual ~DialogView() = default;

  virtual void setWindowTitle(const std::string& title) = 0;

  // Plain controls by their number: labels, buttons, check boxes, edits.
  virtual void setControlText(int control, const std::string& text) = 0;
  virtual std::string controlText(int control) const = 0;
  virtual void showControl(int control, bool shown) = 0;
  virtual void enableControl(int control, bool enabled) = 0;
  virtual void setChecked(int control, bool checked) = 0;
  virtual void focusControl(int control) = 0;

  // Status text controls (banner, hint line, item boxes, USB indicator).
  virtual void setStatusText(int control, const std::string& text) = 0;
  virtual void setStatusTextColour(int control, Rgb colour) = 0;
  virtual void setStatusBackground(int control, Rgb colour) = 0;
  virtual void setStatusFontHeight(int control, int pixels) = 0;

  // Modal; answers true for OK or Yes.
  virtual bool showMessage(const MessageBoxRequest& request) = 0;
  // The chosen file's full path; nullopt when cancelled.
  virtual std::optional<std::string> chooseFileToOpen(const OpenFileRequest& request) = 0;

  // The debug window: built hidden once at start-up, shown with F8.
  virtual void createDebugWindow() = 0;
  virtual bool debugWindowShown() const = 0;
  virtual void showDebugWindow(bool shown) = 0;

  // Queues a private message for the window thread, as a posted message.
  virtual void postMessage(uint32_t message) = 0;
  // Posts a key-down and a key-up of `key` (a virtual key code) to the
  // main window; they pass the key filter like typed keys.
  virtual void postKeyPress(uint32_t key) = 0;
  // Queues any work for the window thread (device notices, run requests).
  virtual void postToWindowThread(std::function<void()> task) = 0;
  // Ends the process at once with `code`; nothing else runs.
  virtual void endProcess(int code) = 0;
};

}  // namespace app
