// CTavrelDlg: the main window (dialog 102). It builds the template's
// controls, hosts the update page and the trace window, builds the station's
// session over them, forwards what the operator does to it and shows what it
// decides; it holds no logic of its own.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <vector>

#include "app/main_dialog/main_dialog.h"
#include "app/main_dialog/main_window_view.h"
#include "gui/debug_window.h"
#include "gui/slot_panel.h"
#include "gui/station_looks.h"
#include "gui/statistics_window.h"
#include "gui/status_text_control.h"
#include "gui/update_page_widget.h"
#include "gui/wizard_pages.h"
#include "station/session.h"

namespace gui {

class CTavrelDlg final : public QDialog, public app::MainWindowView {
 public:
  using ProcessEnd = std::function<void(int)>;

  // `endProcess` ends the process with the result code (the program passes
  // an immediate exit).
  CTavrelDlg(const app::DesktopStart& start, ProcessEnd endProcess);
  ~CTavrelDlg() override;

  // Start-up: the session's, before the window is shown.
  void initialise() { session_.start(); }

  station::Session& session() { return session_; }
  WizardPages& wizardPages() { return wizardPages_; }
  CDIRuriveDlg& page() { return *page_; }
  QWidget* control(int id) const;
  CStaticEx* statusControl(int id) const;
  DebugDlg* debugWindow() const { return debugWindow_; }
  // The statistics window once it has been opened (F9, the context menu).
  StatisticsWindow* statisticsWindow() const { return statisticsWindow_; }
  void showStatistics();
  // Gang mode: slot `number`'s panel (1-based); nullptr beyond the laid-out ones.
  SlotPanel* slotPanel(int number) const;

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

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void connectCommands();
  // The station's keys apply to this window and the trace window.
  bool filterKey(QObject* receiver, const QKeyEvent& keyDown);
  void setText(int id, const std::string& text);
  // On the window thread.
  void applyLook(int id, const app::StatusLook& look, const std::string* text = nullptr);
  // Gang mode: the panels in the banner's place, the controls below it moved down.
  void layOutSlots(int slots);
  void showAboutBox();

  std::map<int, QWidget*> controls_;
  std::vector<SlotPanel*> slotPanels_;
  CDIRuriveDlg* page_;
  DebugDlg* debugWindow_;
  StatisticsWindow* statisticsWindow_ = nullptr;
  WizardPages wizardPages_;
  bool endUserWizard_ = false;
  station::Session session_;
};

}  // namespace gui
