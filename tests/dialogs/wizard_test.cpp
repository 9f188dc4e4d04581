// The wizard behind the Next command: the page step, the power check over the
// power status under the test's system root, the button labels, and in the
// end user's mode an update of a simulated keyboard started by "Yes".
#include "app/wizard/wizard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include "app/dialog/dialog_ids.h"
#include "app/main_dialog/desktop_simulation.h"
#include "app/wizard/wizard_strings.h"
#include "tests/dialogs/desktop_fixture.h"
#include "tests/platform/fake_hidraw/sysfs_files.h"

namespace dialogtest {
namespace {

namespace control = app::control;
namespace page = app::wizard_page;

// The three page windows, as the step shows and hides them.
class RecordingWizardPages final : public app::WizardView {
 public:
  void createWizardPages() override { created_ = true; }
  void showWizardPage(int dialog, bool shown) override { shown_[dialog] = shown; }

  bool created() const { return created_; }
  bool shown(int dialog) const {
    const auto found = shown_.find(dialog);
    return found != shown_.end() && found->second;
  }

 private:
  bool created_ = false;
  std::map<int, bool> shown_;
};

std::filesystem::path powerSupplies() {
  return std::filesystem::path(systemRoot()) / "sys/class/power_supply";
}

void writeSupply(const std::string& name, const std::map<std::string, std::string>& attributes) {
  for (const auto& [file, content] : attributes) {
    fake_hidraw::writeTextFile(powerSupplies() / name / file, content + "\n");
  }
}

class Wizard : public DesktopLogic {
 protected:
  Wizard() { std::filesystem::remove_all(powerSupplies()); }
  ~Wizard() override { std::filesystem::remove_all(powerSupplies()); }

  // A laptop: its mains adapter and a battery that discharges without it.
  static void onMains(bool online) {
    writeSupply("AC", {{"type", "Mains"}, {"online", online ? "1" : "0"}});
    writeSupply("BAT0", {{"type", "Battery"}, {"status", online ? "Charging" : "Discharging"}});
  }

  void start() {
    dialog_.OnInitDialog();
    wizard_.OnInitDialog();
  }

  // The end user's wizard over simulated keyboards of SN8F2251.
  void startWizardOnSimulatedKeyboard(std::vector<std::string> simSettings = {}) {
    const std::string image = simulate("SN8F2251", std::move(simSettings));
    char usb[64];
    std::snprintf(usb, sizeof usb, "[USB]\nVID=0x%04X\nPID=0x%04X\n", simulation_->vendorId(),
                  simulation_->productId());
    writeSettings("[SETTING]\nFileName=" + image +
                  "\nChipName=SN8F2251\nWizard=1\n[Equipment]\nbUSB=1\n" + usb);
    start();
  }

  // The page the user sees; "" for none or more than one.
  std::string showing() const {
    std::vector<std::string> shown;
    if (pages_.shown(page::kWelcome)) shown.push_back("welcome");
    if (pages_.shown(page::kAcWarning)) shown.push_back("AC warning");
    if (pages_.shown(page::kContinue)) shown.push_back("continue");
    if (pageView_.pageShown()) shown.push_back("update");
    return shown.size() == 1 ? shown.front() : "";
  }

  std::pair<std::string, std::string> labels() const {
    return {view_.text(control::kNext).value_or("Next"),
            view_.text(control::kExit).value_or("Exit")};
  }

  RecordingWizardPages pages_;
  app::Wizard wizard_{dialog_, view_, pages_};
};

TEST_F(Wizard, WizardModeShowsTheWelcomePageButtonsOneAndTwoAndNoStationControls) {
  writeSettings("[SETTING]\nWizard=1\n");
  start();
  EXPECT_TRUE(wizard_.endUserMode());
  EXPECT_TRUE(pages_.created());
  EXPECT_EQ(showing(), "welcome");
  EXPECT_EQ(wizard_.pageIndex(), 0);
  EXPECT_EQ(view_.shown(control::kNext), true);
  EXPECT_EQ(view_.shown(control::kExit), true);
  for (const int station :
       {control::kResultBanner, control::kFlash, control::kUsbIndicator, control::kSelect}) {
    EXPECT_EQ(view_.shown(station), false) << station;
  }
  EXPECT_EQ(dialog_.settings().testItem.fwUpdate, 1) << "the wizard's run always updates";
}

TEST_F(Wizard, OnMainsThreeNextsReachTheUpdatePageAndAFourthEndsTheProgram) {
  onMains(true);
  writeSettings("[SETTING]\nWizard=1\n");
  start();
  wizard_.OnNext();
  EXPECT_EQ(showing(), "AC warning");
  EXPECT_EQ(wizard_.pageIndex(), 1);
  EXPECT_EQ(labels(), std::make_pair(std::string("Next"), std::string("Exit")));
  wizard_.OnNext();
  EXPECT_EQ(showing(), "continue");
  EXPECT_EQ(wizard_.pageIndex(), 2);
  EXPECT_EQ(labels(), std::make_pair(std::string("Yes"), std::string("No")));
  EXPECT_TRUE(view_.messages().empty());
  wizard_.OnNext();
  EXPECT_EQ(showing(), "update");
  EXPECT_EQ(wizard_.pageIndex(), 3);
  EXPECT_EQ(labels(), std::make_pair(std::string("Yes"), std::string("No")));
  // "Yes" asks for a test run exactly as the Flash button does.
  EXPECT_EQ(view_.postedMessages(), std::vector<uint32_t>{app::message::UM_CALL_THREAD_TEST});
  EXPECT_FALSE(view_.endedWith());

  wizard_.OnNext();  // no run was let start: nothing is busy
  EXPECT_EQ(view_.endedWith(), -1);
}

TEST_F(Wizard, OnBatteryTheMessageAndTheWelcomePageComeBackEachTime) {
  onMains(false);
  writeSettings("[SETTING]\nWizard=1\n");
  start();
  for (int attempt = 1; attempt <= 2; ++attempt) {
    wizard_.OnNext();
    ASSERT_EQ(showing(), "AC warning");
    wizard_.OnNext();
    EXPECT_EQ(showing(), "welcome") << attempt;
    EXPECT_EQ(wizard_.pageIndex(), 0);
    EXPECT_EQ(labels(), std::make_pair(std::string("Next"), std::string("Exit")));
    ASSERT_EQ(view_.messages().size(), static_cast<std::size_t>(attempt));
    const app::MessageBoxRequest message = view_.messages().back();
    EXPECT_EQ(message.caption, "Error");
    EXPECT_EQ(message.text,
              "This process requires power to avoid an accidental power-off during an update.\n"
              "Connect the AC adapter to the system.");
    EXPECT_EQ(message.icon, app::MessageIcon::None);
    EXPECT_EQ(message.buttons, app::MessageButtons::Ok);
  }
  EXPECT_TRUE(view_.postedMessages().empty()) << "no update on battery";

  onMains(true);  // the user plugs the adapter in
  wizard_.OnNext();
  wizard_.OnNext();
  EXPECT_EQ(showing(), "continue");
  EXPECT_EQ(view_.messages().size(), 2u);
}

// 255 (unknown: no supplies, or a battery that charges from nothing known)
// and a query that fails pass, like mains power.
class PowerCheckPasses : public Wizard, public ::testing::WithParamInterface<std::string> {};

TEST_P(PowerCheckPasses, OnAnUnknownOrUnreadableStatus) {
  if (GetParam() == "ChargingBatteryOnly") {
    writeSupply("BAT0", {{"type", "Battery"}, {"status", "Charging"}});
  } else if (GetParam() == "Unreadable") {
    fake_hidraw::writeTextFile(powerSupplies(), "not a folder\n");
  }
  start();
  wizard_.OnNext();
  wizard_.OnNext();
  EXPECT_EQ(showing(), "continue");
  EXPECT_EQ(wizard_.pageIndex(), 2);
  EXPECT_TRUE(view_.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Statuses, PowerCheckPasses,
                         ::testing::Values("NoSupplies", "ChargingBatteryOnly", "Unreadable"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

TEST_F(Wizard, NoOnTheContinuePageEndsWithMinusOne) {
  onMains(true);
  writeSettings("[SETTING]\nWizard=1\n");
  start();
  wizard_.OnNext();
  wizard_.OnNext();
  ASSERT_EQ(labels().second, "No");
  dialog_.OnExit();
  EXPECT_EQ(view_.endedWith(), -1);  // 255 as the process's status
}

TEST_F(Wizard, YesUpdatesTheSimulatedKeyboardNextIsIgnoredWhileItRunsAndFinishEndsWithZero) {
  onMains(true);
  startWizardOnSimulatedKeyboard();
  wizard_.OnNext();
  wizard_.OnNext();
  wizard_.OnNext();  // "Yes"
  EXPECT_EQ(showing(), "update");
  EXPECT_EQ(view_.enabled(control::kNext), false);
  EXPECT_EQ(view_.enabled(control::kExit), false);

  view_.deliverPosted([this](uint32_t message) { dialog_.dispatch(message); });
  while (!pageView_.armed()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_TRUE(dialog_.page().busy());
  wizard_.OnNext();
  EXPECT_FALSE(view_.endedWith());
  EXPECT_EQ(wizard_.pageIndex(), 3);

  runWindowThreadUntilIdle();
  EXPECT_EQ(pageView_.statusText(), "Download Passed!");
  EXPECT_EQ(view_.status(control::kResultBanner).text, "PASS");
  EXPECT_EQ(labels(), std::make_pair(std::string("Finish"), std::string("Exit")));
  EXPECT_EQ(view_.enabled(control::kNext), true);
  wizard_.OnNext();  // "Finish"
  EXPECT_EQ(view_.endedWith(), 0);
}

TEST_F(Wizard, FinishAfterAFailedUpdateEndsWithMinusOne) {
  onMains(true);
  startWizardOnSimulatedKeyboard({"password=11111111"});
  wizard_.OnNext();
  wizard_.OnNext();
  wizard_.OnNext();
  runWindowThreadUntilIdle();
  EXPECT_EQ(view_.status(control::kResultBanner).text, "FAIL");
  EXPECT_EQ(labels(), std::make_pair(std::string("Finish"), std::string("Exit")));
  wizard_.OnNext();
  EXPECT_EQ(view_.endedWith(), -1);
}

TEST_F(Wizard, DefaultModeNextChangesNoVisibleControlAndStartsNothing) {
  onMains(false);
  start();
  EXPECT_FALSE(wizard_.endUserMode());
  const auto visible = [this] {
    std::map<int, std::optional<bool>> shown;
    for (const int id : {control::kNext, control::kExit, control::kResultBanner, control::kFlash,
                         control::kUsbIndicator, control::kSelect, control::kFileName}) {
      shown[id] = view_.shown(id);
    }
    return shown;
  };
  const auto before = visible();
  for (int press = 0; press < 3; ++press) wizard_.OnNext();
  EXPECT_EQ(visible(), before);
  EXPECT_FALSE(pages_.created()) << "the pages exist only as objects";
  EXPECT_NE(view_.shown(control::kNext), true);
  EXPECT_NE(view_.shown(control::kExit), true);
  EXPECT_TRUE(view_.postedMessages().empty()) << "the update page starts nothing by itself";
}

TEST_F(Wizard, SimulateLetsAnyoneTryTheWizardWithoutAKeyboard) {
  onMains(true);
  writeSettings("[SETTING]\nWizard=1\n");
  std::string error;
  auto simulation =
      app::startDesktopSimulation({true, true, {}}, app::readSettings(settingsFile()), error);
  ASSERT_TRUE(simulation) << error;
  dialog_.useSimulation(simulation->setup);
  start();
  EXPECT_EQ(showing(), "welcome");
  for (int press = 0; press < 3; ++press) wizard_.OnNext();
  runWindowThreadUntilIdle();
  EXPECT_EQ(view_.status(control::kResultBanner).text, "PASS");
  wizard_.OnNext();
  EXPECT_EQ(view_.endedWith(), 0);
}

TEST(WizardStrings, AreTheTableTextsVerbatim) {
  EXPECT_EQ(app::LoadString(102), "Welcome to the wizard for Korvel FW update utility");
  EXPECT_EQ(app::LoadString(103),
            "The wizard will upgrade firmware of Korvel keyboard.\n\nTo continue, click Next.");
  EXPECT_EQ(app::LoadString(104),
            "DO NOT POWER OFF DURING AN UPDATE.\n\nOtherwise your system may be damaged.\n\nDo you "
            "want to continue?");
  EXPECT_EQ(app::LoadString(105),
            "Before continuing please ensure the following:\n\nMake sure that the AC adapter is "
            "firmly connected to "
            "the system and outlet.\n\nMake sure that a charged battery pack is installed in the "
            "system.\n\n Save all "
            "open files and close all open applications.\n\n Please do not suspend or hibernate "
            "your system while "
            "updating Korvel KB FW.");
  EXPECT_EQ(app::LoadString(106), "");
}

}  // namespace
}  // namespace dialogtest
