// CTavrelDlg: the main window (dialog 102). It builds the template's
// controls, hosts the update page and shows what the main window's logic and
// the station decide; it holds no logic of its own.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <memory>

#include "app/dialog/dialog_view.h"
#include "app/main_dialog/main_dialog.h"
#include "app/wizard/wizard.h"
#include "gui/debug_window.h"
#include "gui/status_text_control.h"
#include "gui/update_page_widget.h"
#include "gui/wizard_pages.h"
#include "station/station.h"

namespace gui {

class CTavrelDlg final : public QDialog, public app::DialogView {
 public:
  using ProcessEnd = std::function<void(int)>;

  // `endProcess` ends the process with the result code (the program passes
  // an immediate exit).
  CTavrelDlg(app::ProgramIdentity identity, ProcessEnd endProcess);
  ~CTavrelDlg() override;

  // Start-up: the logic's OnInitDialog, before the window is shown.
  void initialise(std::optional<app::SimulationSetup> simulation);

  app::MainDialog& logic() { return logic_; }
  station::Station& station() { return station_; }
  app::Wizard& wizard() { return wizard_; }
  WizardPages& wizardPages() { return wizardPages_; }
  CDIRuriveDlg& page() { return *page_; }
  QWidget* control(int id) const;
  CStaticEx* statusControl(int id) const;
  DebugDlg* debugWindow() const { return debugWindow_; }

  // DialogView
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

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void connectCommands();
  // The station's key filter applies to this window and the debug window.
  bool filterKey(QObject* receiver, const QKeyEvent& keyDown);
  // In shop-floor mode a scanner's characters and Enter go to the station's scan.
  bool typeIntoBarcode(const QKeyEvent& keyDown);
  void showAboutBox();

  std::optional<app::SimulationSetup> simulation_;
  std::map<int, QWidget*> controls_;
  CDIRuriveDlg* page_ = nullptr;
  DebugDlg* debugWindow_ = nullptr;
  ProcessEnd endProcess_;
  app::MainDialog logic_;
  station::Station station_;
  WizardPages wizardPages_;
  app::Wizard wizard_;
};

}  // namespace gui
