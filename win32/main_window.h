// The main window (dialog 102) on Windows. It hosts the update page, the
// wizard pages and the trace window, builds the station's session over them,
// forwards what the operator does to it and shows what it decides; it holds
// no logic of its own.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "app/main_dialog/main_dialog.h"
#include "app/main_dialog/main_window_view.h"
#include "station/session.h"
#include "win32/dialog_window.h"
#include "win32/status_text.h"
#include "win32/trace_window.h"
#include "win32/update_page.h"
#include "win32/wizard_pages.h"

namespace winui {

class MainWindow final : public DialogWindow, public app::MainWindowView {
 public:
  using ProcessEnd = std::function<void(int)>;

  MainWindow(const app::DesktopStart& start, ProcessEnd endProcess);
  ~MainWindow() override;

  // Start-up: the session's, before the window is shown.
  void initialise() { session_.start(); }
  // The station's keys, from the message loop before the dialogs see them:
  // true when the key is used up.
  bool filterKey(const MSG& keyDown);
  HWND traceWindow() const { return trace_.handle(); }
  int32_t exitCode() const { return session_.exitCode(); }

  // app::MainWindowView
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

 private:
  HWND createWindow();
  INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void onCommand(int id);
  void onSystemCommand(UINT command);
  void addSystemMenuEntries();
  void setText(int id, const std::string& text);
  void show(int id, bool shown);
  StatusText& status(int id) { return *statusTexts_.at(id); }
  void apply(int id, const app::StatusLook& look, const std::string* text = nullptr);

  HWND window_ = createWindow();  // first: the members below need it
  std::map<int, std::unique_ptr<StatusText>> statusTexts_;
  UpdatePage page_;
  TraceWindow trace_;
  WizardPages wizardPages_;
  bool endUserWizard_ = false;
  station::Session session_;
};

}  // namespace winui
