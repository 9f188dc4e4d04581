// A main window and update page that only record what the session shows, in
// the station's words, for tests without a screen. Work posted for the window
// thread waits until the test delivers it. Safe to call from a run thread.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog/main_dialog.h"
#include "app/main_dialog/main_window_view.h"
#include "app/update_page/update_page_view.h"
#include "tests/dialogs/posted_tasks.h"

namespace dialogtest {

struct Banner {
  app::BannerState state;
  std::string text;
  bool operator==(const Banner&) const = default;
};

// What the window shows now; nullopt for what was never shown.
struct WindowState {
  std::optional<app::WindowLayout> layout;
  std::string title;
  std::optional<std::string> imageName;
  std::optional<Banner> banner;
  std::string prompt;
  std::array<app::ItemState, 3> testItems{app::ItemState::Idle, app::ItemState::Idle,
                                          app::ItemState::Idle};
  std::optional<app::UsbIndicator> usbIndicator;
  std::string statusLine;
  std::string shiftCounters;
  app::StatusTone statusTone = app::StatusTone::Plain;
  std::map<int, app::SlotDisplay> slots;  // by slot number, as last shown
  std::optional<bool> startButtonsEnabled;
  std::optional<bool> shopFloorMode;
  std::string scan;
  std::string clearedBarcode;
  std::optional<app::WizardPage> wizardPage;
  std::string nextLabel;
  std::string exitLabel;
  std::optional<bool> wizardButtonsEnabled;
};

class RecordingView final : public app::MainWindowView {
 public:
  void layOut(const app::WindowLayout& layout) override;
  void showTitle(const std::string& title) override;
  void showImageName(const std::string& name) override;
  void showBanner(app::BannerState state, const std::string& text) override;
  void showPrompt(const std::string& text) override;
  void showTestItem(int index, app::ItemState state) override;
  void showUsbIndicator(app::UsbIndicator state) override;
  void showStatusLine(const std::string& text, app::StatusTone tone) override;
  void showShiftCounters(const std::string& text) override;
  void showSlot(const app::SlotDisplay& slot) override;
  void enableStartButtons(bool enabled) override;
  void showShopFloorMode(bool enabled) override;
  void showScan(const std::string& text) override;
  void showClearedBarcode(const std::string& text) override;
  void showWizardPage(app::WizardPage page) override;
  void showWizardButtons(const std::string& next, const std::string& exit) override;
  void enableWizardButtons(bool enabled) override;
  bool showMessage(const app::MessageBoxRequest& request) override;
  std::optional<std::string> chooseFileToOpen(const app::OpenFileRequest& request) override;

  // The window thread a session is given: posted work waits in posted(),
  // and ending the process is recorded.
  app::WindowThread windowThread();
  PostedTasks& posted() { return posted_; }

  WindowState state() const;
  std::vector<app::MessageBoxRequest> messages() const;
  std::optional<int> endedWith() const;
  std::optional<app::OpenFileRequest> lastOpenFileRequest() const;

  // Called with every banner as it is shown, on the showing thread.
  void watchBanner(std::function<void(const Banner&)> watcher);
  // Called with every status line on its way, before it is shown: what the
  // watcher does then happens while that draw is still under way.
  void watchStatusLine(std::function<void(const std::string&)> watcher);
  // What message boxes answer from now on (OK or Yes when true).
  void answerMessages(bool accept);
  // The answer the next file chooser gives.
  void answerFileChooser(std::optional<std::string> answer);

 private:
  // Changes the state under the lock.
  void change(const std::function<void(WindowState&)>& update);

  mutable std::mutex mutex_;
  WindowState state_;
  std::vector<app::MessageBoxRequest> messages_;
  bool messageAnswer_ = true;
  std::function<void(const Banner&)> bannerWatcher_;
  std::function<void(const std::string&)> statusLineWatcher_;
  std::optional<int> endedWith_;
  std::optional<std::string> fileAnswer_;
  std::optional<app::OpenFileRequest> lastOpenFile_;
  PostedTasks posted_;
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
