// A debug window that only records what its logic shows. Its timers run on
// the virtual clock: fireDueTimers() fires those whose time has come, as the
// window thread would. Posted work waits until the test delivers it.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/debug_window/debug_window_view.h"
#include "platform/clock/clock.h"
#include "tests/dialogs/posted_tasks.h"

namespace dialogtest {

class RecordingDebugView final : public app::DebugWindowView {
 public:
  void setRowCount(int32_t rows) override;
  void ensureRowVisible(int32_t row) override;
  void setWindowTimer(int id, int periodMs) override;
  void killWindowTimer(int id) override;
  bool windowShown() const override { return shown_; }
  void showWindow(bool shown) override { shown_ = shown; }
  app::WindowRect windowRect() const override { return rect_; }
  void moveWindow(const app::WindowRect& rect) override;
  std::vector<app::WindowRect> screenAreas() const override { return screens_; }
  std::optional<app::WindowRect> ownerWindowRect() const override { return owner_; }
  std::string outermostWindowTitle() const override { return "Station 7"; }
  std::optional<std::string> chooseFileToSave(const app::SaveFileRequest& request) override;
  void showMessage(const app::MessageBoxRequest& request) override;

  // Window thread: the timers due on the clock.
  void fireDueTimers(const std::function<void(int)>& onTimer);
  // Work posted for the window thread.
  PostedTasks& posted() { return posted_; }
  int refreshes() const { return refreshes_; }
  int32_t rows() const { return rows_; }
  int32_t visibleRow() const { return visibleRow_; }
  std::vector<app::WindowRect> moves() const { return moves_; }
  std::vector<app::MessageBoxRequest> messages() const { return messages_; }
  std::optional<app::SaveFileRequest> lastSaveRequest() const { return lastSave_; }

  void setScreens(std::vector<app::WindowRect> screens) { screens_ = std::move(screens); }
  void setOwner(std::optional<app::WindowRect> owner) { owner_ = owner; }
  void answerFileChooser(std::optional<std::string> answer) { fileAnswer_ = std::move(answer); }

 private:
  PostedTasks posted_;
  bool shown_ = false;

  struct Timer {
    platform::Nanoseconds due;
    platform::Nanoseconds period;
  };
  std::map<int, Timer> timers_;
  int refreshes_ = 0;
  int32_t rows_ = -1;
  int32_t visibleRow_ = -1;
  app::WindowRect rect_;
  std::vector<app::WindowRect> moves_;
  std::vector<app::WindowRect> screens_{{0, 0, 1920, 1040}};
  std::optional<app::WindowRect> owner_;
  std::vector<app::MessageBoxRequest> messages_;
  std::optional<std::string> fileAnswer_;
  std::optional<app::SaveFileRequest> lastSave_;
};

}  // namespace dialogtest
