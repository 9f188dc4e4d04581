// clang-format off
#include <windows.h>
#include <dbt.h>
// clang-format on

#include <future>

#include "platform/usb/usb_device_watcher.h"
#include "platform/windows/device_change_notice.h"
#include "platform/windows/windows_text.h"

namespace platform {
namespace {

std::string failure(const char* call) {
  return std::string("Cannot receive USB device notices: ") + call +
         " failed: " + systemErrorText(::GetLastError());
}

// Runs on the watcher's thread, called from the message loop in listen(). Closing goes in steps:
// WM_CLOSE destroys the window, which sends WM_DESTROY, which posts the quit message that makes
// GetMessageW return 0 and ends the loop.
LRESULT CALLBACK noticeWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DEVICECHANGE: {
      const auto* listener = reinterpret_cast<const UsbDeviceWatcher::Listener*>(
          ::GetWindowLongPtrW(window, GWLP_USERDATA));
      const auto notice = usbNoticeFromDeviceChange(wParam, lParam);
      // The pointer is null for messages that come before listen() has stored it in the window.
      if (listener != nullptr && notice) (*listener)(*notice);
      return TRUE;
    }
    case WM_CLOSE:
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

// Once per process; every watcher's window is of this class.
bool registerWindowClass(std::string& error) {
  // The static is initialised once, even when several threads get here together. A failure is kept
  // as well: later calls report the same error without trying again.
  static const DWORD failed = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = noticeWindowProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kDeviceNoticeWindowClass;
    return ::RegisterClassExW(&windowClass) != 0 ? DWORD{ERROR_SUCCESS} : ::GetLastError();
  }();
  if (failed == ERROR_SUCCESS) return true;
  error = "Cannot receive USB device notices: RegisterClassExW failed: " + systemErrorText(failed);
  return false;
}

}  // namespace

struct UsbDeviceWatcher::Source {
  HWND window = nullptr;  // set before start() returns, closed by stop()

  // On the watcher's thread: makes the window and registers it for notices,
  // tells `started` (an empty text, or why it failed), and then delivers
  // notices until the window is closed.
  void listen(const Listener& listener, std::promise<std::string>& started);
};

UsbDeviceWatcher::UsbDeviceWatcher() = default;

UsbDeviceWatcher::~UsbDeviceWatcher() {
  stop();
}

bool UsbDeviceWatcher::start(Listener listener, std::string& error) {
  if (running()) return true;
  if (!registerWindowClass(error)) return false;
  listener_ = std::move(listener);
  // The thread reads source_ and listener_, so both are set before it starts.
  source_ = std::make_unique<Source>();
  std::promise<std::string> started;
  std::future<std::string> outcome = started.get_future();
  // The thread keeps the promise: it may still be inside set_value when get() returns.
  thread_ = std::thread(
      [this, started = std::move(started)]() mutable { source_->listen(listener_, started); });
  // Blocks until listen() reports. An empty text means the window is ready, so a success also
  // clears `error`.
  error = outcome.get();
  if (error.empty()) return true;
  // listen() returns after reporting a failure. The join makes running() false again, so start()
  // can be tried once more.
  thread_.join();
  source_.reset();
  listener_ = nullptr;
  return false;
}

void UsbDeviceWatcher::stop() {
  if (!running()) return;
  ::PostMessageW(source_->window, WM_CLOSE, 0, 0);
  // Source and listener must outlive the loop, which reads both. Calling stop() from the listener
  // would make the thread wait for itself.
  thread_.join();
  source_.reset();
  listener_ = nullptr;
}

void UsbDeviceWatcher::Source::listen(const Listener& listener,
                                      std::promise<std::string>& started) {
  // Created on this thread because a window's messages go to the queue of the thread that made it.
  HWND created = ::CreateWindowExW(0, kDeviceNoticeWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (created == nullptr) {
    started.set_value(failure("CreateWindowExW"));
    return;
  }
  ::SetWindowLongPtrW(created, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&listener));
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = kUsbDeviceInterfaceClass;
  HDEVNOTIFY registration =
      ::RegisterDeviceNotificationW(created, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  if (registration == nullptr) {
    // The text is built first because DestroyWindow may change the last error.
    std::string why = failure("RegisterDeviceNotificationW");
    ::DestroyWindow(created);
    started.set_value(std::move(why));
    return;
  }
  // Stored before the promise is kept: start() returns only after that, so stop() finds the window
  // set.
  window = created;
  started.set_value("");
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  ::UnregisterDeviceNotification(registration);
}

}  // namespace platform
