// The wizard as an end user meets it, offscreen: the pages built from their
// templates with the table's texts, Enter walking through them, and "Yes"
// updating a simulated keyboard up to "Finish" and the exit status.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include "app/program_folder.h"
#include "app/simulation/simulation.h"
#include "app/wizard/wizard_strings.h"
#include "app/dialog_templates/control_ids.h"
#include "gui/dialog_units.h"
#include "gui/main_window.h"
#include "sim/demo_image.h"
#include "temporary_folder.h"

namespace {

namespace control = app::control;
namespace page = app::wizard_page;

// Drives the main window offscreen with key events and clicks, and checks the wizard's pages, its
// buttons and the exit code handed to the window's callback. The fixture makes a temporary folder
// the program folder. A test that needs settings writes them there before it builds the window,
// then calls initialise() and show(). The update runs while this function keeps serving events, so
// the test goes on only when the window has shown the outcome.
void processEventsUntil(const std::function<bool()>& done) {
  while (!done()) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// The event goes straight to the window, whatever has the focus, and is handled before sendEvent
// returns. Serving events afterwards lets queued work finish before the caller checks the result.
void pressEnter(QWidget& window) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&window, &press);
  QApplication::processEvents();
}

class WizardWindow : public ::testing::Test {
 protected:
  WizardWindow() { app::setProgramFolder(folder_.path()); }
  // The body runs before the members are destroyed, so the program folder is reset while folder_
  // still exists.
  ~WizardWindow() override { app::setProgramFolder(""); }

  void writeSettings(const std::string& text) {
    test_support::writeBytes(folder_.file("Config.ini"), text);
  }

  // The end user's wizard over a simulated SN8F2251 on the virtual clock.
  void prepareSimulatedWizard() {
    std::string error;
    simulation_ = app::Simulation::start({true, true, {}}, "SN8F2251", {}, error);
    // A failed ASSERT returns from this helper alone, which is why the helper must return void.
    ASSERT_TRUE(simulation_) << error;
    sim::DemoImageRequest request;
    request.chipName = "SN8F2251";
    const auto image = sim::makeDemoImage(request, error);
    // The file name must match FileName in the settings below.
    test_support::writeBytes(folder_.file("demo.sn8"),
                             std::string(image->file.begin(), image->file.end()));
    // With four-digit ids the text takes 22 characters and its terminator, well within the 64
    // bytes.
    char usb[64];
    std::snprintf(usb, sizeof usb, "VID=0x%04X\nPID=0x%04X\n", simulation_->vendorId(),
                  simulation_->productId());
    // The ids are appended last so that they fall into the [USB] section. They come from the
    // running simulation, so the settings name the very device it presents.
    writeSettings(std::string("[SETTING]\nFileName=demo.sn8\nChipName=SN8F2251\nWizard=1\n"
                              "[Equipment]\nbUSB=1\n[USB]\n") +
                  usb);
  }

  // A page that was not built counts as not visible, the same as a hidden one.
  bool visible(gui::CTavrelDlg& window, int dialog) {
    gui::WizardPageDlg* wizardPage = window.wizardPages().page(dialog);
    return wizardPage != nullptr && wizardPage->isVisible();
  }

  // The cast is unchecked, so the id must belong to a push button.
  QString buttonText(gui::CTavrelDlg& window, int id) {
    return static_cast<QPushButton*>(window.control(id))->text();
  }

  test_support::TemporaryFolder folder_;
  // Declared after folder_, so it is destroyed before the folder is removed. The window, a local
  // of the test, goes before both.
  std::unique_ptr<app::Simulation> simulation_;
  // Empty until the window reports its end, which keeps "not ended" apart from exit code 0.
  std::optional<int> endedWith_;
};

TEST_F(WizardWindow, PagesCarryTheTableTextsInAFrameThatFitsThemAndNeverShowTheirOwnButtons) {
  writeSettings("[SETTING]\nWizard=1\n");
  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}),
                         [this](int code) { endedWith_ = code; });
  window.initialise();
  window.show();
  const gui::DialogUnits units(gui::dialogFont());
  const auto text = [&](int dialog, int id) {
    return window.wizardPages().page(dialog)->text(id)->text().toStdString();
  };
  // The string numbers do not follow the page order: the AC warning takes 105 and the page after
  // it 104.
  EXPECT_EQ(text(page::kWelcome, 1005), app::LoadString(102));
  EXPECT_EQ(text(page::kWelcome, 1006), app::LoadString(103));
  EXPECT_EQ(text(page::kAcWarning, 1003), app::LoadString(105));
  EXPECT_EQ(text(page::kContinue, 1004), app::LoadString(104));
  for (const int dialog : {page::kWelcome, page::kAcWarning, page::kContinue}) {
    const gui::WizardPageDlg& wizardPage = *window.wizardPages().page(dialog);
    // The three pages share one frame, given in dialog units, so the dialog font decides its size
    // in pixels.
    EXPECT_EQ(wizardPage.geometry(), units.toPixels(app::kWizardFrame)) << dialog;
    EXPECT_TRUE(window.rect().contains(wizardPage.geometry())) << dialog;
    for (const int own : {1, 2}) {
      // Two of the three pages are hidden at this point, and a child of a hidden page is never
      // visible. isHidden() asks about the button itself, so the check means something on those
      // pages too.
      EXPECT_TRUE(wizardPage.control(own)->isHidden()) << dialog;
      // A disabled button also ignores click() and shortcuts.
      EXPECT_FALSE(wizardPage.control(own)->isEnabled()) << dialog;
    }
  }
  EXPECT_TRUE(visible(window, page::kWelcome));
  EXPECT_FALSE(visible(window, page::kAcWarning));
  EXPECT_FALSE(visible(window, page::kContinue));
  EXPECT_TRUE(window.control(control::kNext)->isVisible());
  EXPECT_TRUE(window.control(control::kExit)->isVisible());
  EXPECT_TRUE(static_cast<QPushButton*>(window.control(control::kNext))->isDefault());
  for (const int station :
       {control::kFlash, control::kResultBanner, control::kSelect, control::kUsbIndicator}) {
    EXPECT_TRUE(window.control(station)->isHidden()) << station;
  }
  // Closing the wizard before an update gives -1, whereas "Finish" after a passed one gives 0.
  window.close();
  EXPECT_EQ(endedWith_, -1);
}

TEST_F(WizardWindow, EnterWalksThroughThePagesAndYesUpdatesTheSimulatedKeyboard) {
  prepareSimulatedWizard();
  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}),
                         [this](int code) { endedWith_ = code; });
  window.initialise();
  window.show();
  pressEnter(window);
  EXPECT_TRUE(visible(window, page::kAcWarning));
  EXPECT_FALSE(visible(window, page::kWelcome));
  pressEnter(window);  // no power supplies under the test's root: the check passes
  EXPECT_TRUE(visible(window, page::kContinue));
  EXPECT_EQ(buttonText(window, control::kNext), "Yes");
  EXPECT_EQ(buttonText(window, control::kExit), "No");
  pressEnter(window);  // "Yes"
  EXPECT_FALSE(visible(window, page::kContinue));

  // Both conditions are needed: runActive() is also false when no run has begun, and the label
  // shows that the window has caught up with the end of the run.
  processEventsUntil([&] {
    return !window.session().station().runActive() &&
           buttonText(window, control::kNext) == "Finish";
  });
  EXPECT_EQ(window.statusControl(control::kResultBanner)->text(), "PASS");
  EXPECT_TRUE(window.control(control::kResultBanner)->isVisible());
  EXPECT_EQ(window.session().mainWindow().page().resultCode(), 0);
  // This tests whether a code is present, not its value: a passed run leaves the window open until
  // "Finish" is pressed.
  EXPECT_FALSE(endedWith_);
  pressEnter(window);  // "Finish"
  EXPECT_EQ(endedWith_, 0);
}

// No settings file is written here, so the window starts with its defaults, without the wizard.
TEST_F(WizardWindow, DefaultModeKeepsDialog102AsItIs) {
  gui::CTavrelDlg window(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}),
                         [this](int code) { endedWith_ = code; });
  window.initialise();
  window.show();
  // click() works on a hidden button as long as it is enabled, so this shows that neither the
  // button nor Enter can start the wizard's pages.
  static_cast<QPushButton*>(window.control(control::kNext))->click();
  pressEnter(window);
  EXPECT_EQ(window.wizardPages().page(page::kWelcome), nullptr);
  EXPECT_EQ(window.session().wizard().pageIndex(), 1);
  EXPECT_TRUE(window.control(control::kNext)->isHidden());
  EXPECT_TRUE(window.control(control::kExit)->isHidden());
  EXPECT_TRUE(window.control(control::kFlash)->isVisible());
  const gui::DialogUnits units(gui::dialogFont());
  EXPECT_EQ(window.size(), units.toPixels(333, 226));
}

}  // namespace
