// A main window and update page that only record what the logic shows, for
// tests without a screen. Posted messages wait in a queue until the test
// delivers them, as a window thread would. Safe to call from a run thread.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/dialog/dialog_view.h"
#include "app/update_page/update_page_view.h"

namespace dialogtest {

struct StatusState {
  std::string text;
  app::Rgb textColour;
  app::Rgb background;
  int fontHeight = 16;
  bool operator==(const StatusState&) const = default;
};

class RecordingView final : public app::DialogView {
 public:
  void setWindowTitle(const std::string& title) override;
  void setControlText(int control, const std::string& text) override;
  std::string controlText(int control) const override;
  void showControl(int control, bool shown) override;
  void enableControl(int control, bool enabled) override;
  void setChecked(int control, bool checked) override;
  void focusControl(int control) override;
  void setStatusText(int control, const std::string& text) override;
  void setStatusTextColour(int control, app::Rgb colour) override;
  void setStatusBackground(int control, app::Rgb colour) override;
  void setStatusFontHeight(int control, int pixels) override;
  bool showMessage(const app::MessageBoxRequest& request) override;
  std::optional<std::string> chooseFileToOpen(const app::OpenFileRequest& request) override;
  void createDebugWindow() override;
  bool debugWindowShown() const override;
  void showDebugWindow(bool shown) override;
  void postMessage(uint32_t message) override;
  void postKeyPress(uint32_t key) override;
  void postToWindowThread(std::function<void()> task) override;
  void endProcess(int code) override;

  // Where posted key presses go when delivered (the station's key filter).
  void setKeyFilter(std::function<bool(uint32_t)> filter);

  // Runs the queued messages and tasks in order, as the window thread would;
  // `dispatch` handles the private messages.
  int deliverPosted(const std::function<void(uint32_t)>& dispatch);

  std::string title() const;
  std::optional<std::string> text(int control) const;  // nullopt: never set
  std::optional<bool> shown(int control) const;
  std::optional<bool> enabled(int control) const;
  std::optional<bool> checked(int control) const;
  StatusState status(int control) const;
  std::vector<app::MessageBoxRequest> messages() const;
  std::vector<uint32_t> postedMessages() const;
  std::vector<uint32_t> postedKeys() const;
  std::optional<int> endedWith() const;
  int debugWindowsCreated() const;
  std::optional<app::OpenFileRequest> lastOpenFileRequest() const;

  // Called with every status text as it is set, on the setting thread.
  void watchStatusTexts(std::function<void(int, const std::string&)> watcher);
  // What message boxes answer from now on (OK or Yes when true).
  void answerMessages(bool accept);
  // The answer the next file chooser gives.
  void answerFileChooser(std::optional<std::string> answer);

 private:
  mutable std::mutex mutex_;
  std::string title_;
  std::map<int, std::string> texts_;
  std::map<int, bool> shown_;
  std::map<int, bool> enabled_;
  std::map<int, bool> checked_;
  std::map<int, StatusState> status_;
  std::vector<app::MessageBoxRequest> messages_;
  bool messageAnswer_ = true;
  std::function<void(int, const std::string&)> statusTextWatcher_;
  std::vector<uint32_t> postedMessages_;
  std::vector<uint32_t> postedKeys_;
  std::function<bool(uint32_t)> keyFilter_;
  std::deque<std::function<void(const std::function<void(uint32_t)>&)>> queue_;
  std::optional<int> endedWith_;
  int debugWindows_ = 0;
  bool debugShown_ = false;
  std::optional<std::string> fileAnswer_;
  std::optional<app::OpenFileRequest> lastOpenFile_;
};

class RecordingPageView final : public app::UpdatePageView {
 public:
  void setProgress(int percent) override;
  void setStatusText(const std::string& text) override;
  void showPage(bool shown) override;
  void arm(int periodMs) override;
  void kill() override;

  bool armed() const;
  std::string statusText() const;
  bool pageShown() const;
  std::vector<int> progress() const;

 private:
  mutable std::mutex mutex_;
  bool armed_ = false;
  bool shown_ = false;
  std::string status_;
  std::vector<int> progress_;
};

}  // namespace dialogtest
