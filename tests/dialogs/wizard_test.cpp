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

#include "app/main_dialog/desktop_simulation.h"
#include "app/wizard/wizard_strings.h"
#include "station/key_filter.h"
#include "tests/dialogs/desktop_fixture.h"
#include "tests/platform/fake_hidraw/sysfs_files.h"

namespace dialogtest {
namespace {

using app::WizardPage;

// The second part stays relative: joined with an absolute path, operator/ would drop systemRoot()
// and the tests would write to, and remove, the machine's own folder.
std::filesystem::path powerSupplies() {
  return std::filesystem::path(systemRoot()) / "sys/class/power_supply";
}

// Writes one file per map entry, so "AC" with {"online", "1"} becomes AC/online holding "1" and a
// newline. Attribute files written earlier and not named in the map stay as they are.
void writeSupply(const std::string& name, const std::map<std::string, std::string>& attributes) {
  for (const auto& [file, content] : attributes) {
    fake_hidraw::writeTextFile(powerSupplies() / name / file, content + "\n");
  }
}

class Wizard : public DesktopLogic {
 protected:
  // Clearing on both sides keeps one test's supplies from reaching the next. remove_all accepts a
  // missing path as well as a plain file, which the "Unreadable" case puts in the folder's place.
  // A test that writes no supply therefore starts with none.
  Wizard() { std::filesystem::remove_all(powerSupplies()); }
  ~Wizard() override { std::filesystem::remove_all(powerSupplies()); }

  // A laptop: its mains adapter and a battery that discharges without it.
  static void onMains(bool online) {
    // Both supplies are rewritten on every call, so a test can pull or plug the adapter midway by
    // calling this again; the battery's status has to follow the adapter or the two files would
    // contradict each other.
    writeSupply("AC", {{"type", "Mains"}, {"online", online ? "1" : "0"}});
    writeSupply("BAT0", {{"type", "Battery"}, {"status", online ? "Charging" : "Discharging"}});
  }

  // The end user's wizard over simulated keyboards of SN8F2251.
  void startWizardOnSimulatedKeyboard(std::vector<std::string> simSettings = {}) {
    // The simulation comes first because the settings written below need its image name and its
    // USB ids. With four-digit ids the text is 28 characters and a terminator, well inside the
    // buffer.
    const std::string image = simulate("SN8F2251", std::move(simSettings));
    char usb[64];
    std::snprintf(usb, sizeof usb, "[USB]\nVID=0x%04X\nPID=0x%04X\n", simulation_->vendorId(),
                  simulation_->productId());
    writeSettings("[SETTING]\nFileName=" + image +
                  "\nChipName=SN8F2251\nWizard=1\n[Equipment]\nbUSB=1\n" + usb);
    start();
  }

  // The page the user sees; "" for none, or a wizard page and the update
  // page at once.
  std::string showing() const {
    // Two views have to agree here: the state's wizard page and whether the update page is shown.
    // With Continue in the state while the update page is shown, true != false holds and the
    // answer is "", so a test expecting any page name fails instead of overlooking the overlap.
    const std::optional<WizardPage> page = view_.state().wizardPage;
    const bool update = pageView_.pageShown();
    if (!page || update != (*page == WizardPage::Update)) return "";
    switch (*page) {
      case WizardPage::Welcome:
        return "welcome";
      case WizardPage::AcWarning:
        return "AC warning";
      case WizardPage::Continue:
        return "continue";
      case WizardPage::Update:
        return "update";
    }
    return "";
  }

  // An empty label in the state stands for the button's own caption, so it is replaced by "Next"
  // or "Exit" here and the tests can compare what the user would read.
  std::pair<std::string, std::string> labels() const {
    const WindowState shown = view_.state();
    return {shown.nextLabel.empty() ? "Next" : shown.nextLabel,
            shown.exitLabel.empty() ? "Exit" : shown.exitLabel};
  }

  app::Wizard& wizard() { return session().wizard(); }
};

TEST_F(Wizard, WizardModeShowsTheWelcomePageButtonsOneAndTwoAndNoStationControls) {
  writeSettings("[SETTING]\nWizard=1\n");
  start();
  EXPECT_TRUE(wizard().endUserMode());
  ASSERT_TRUE(view_.state().layout);
  EXPECT_TRUE(view_.state().layout->endUserWizard);
  EXPECT_EQ(showing(), "welcome");
  EXPECT_EQ(wizard().pageIndex(), 0);
  EXPECT_EQ(dialog().settings().testItem.fwUpdate, 1) << "the wizard's run always updates";
}

// Walks page indexes 0 to 3, with the power check passing on the second Next. deliver() is not
// called, so the request posted by the third Next stays in the queue; that is why one message is
// waiting and the fourth Next finds nothing busy.
TEST_F(Wizard, OnMainsThreeNextsReachTheUpdatePageAndAFourthEndsTheProgram) {
  onMains(true);
  writeSettings("[SETTING]\nWizard=1\n");
  start();
  session().next();
  EXPECT_EQ(showing(), "AC warning");
  EXPECT_EQ(wizard().pageIndex(), 1);
  EXPECT_EQ(labels(), std::make_pair(std::string("Next"), std::string("Exit")));
  session().next();
  EXPECT_EQ(showing(), "continue");
  EXPECT_EQ(wizard().pageIndex(), 2);
  EXPECT_EQ(labels(), std::make_pair(std::string("Yes"), std::string("No")));
  EXPECT_TRUE(view_.messages().empty());
  session().next();
  EXPECT_EQ(showing(), "update");
  EXPECT_EQ(wizard().pageIndex(), 3);
  EXPECT_EQ(labels(), std::make_pair(std::string("Yes"), std::string("No")));
  // "Yes" asks for a test run exactly as the Flash button does.
  EXPECT_EQ(view_.posted().waiting(), 1u);
  EXPECT_FALSE(view_.endedWith());

  session().next();  // no run was let start: nothing is busy
  EXPECT_EQ(view_.endedWith(), -1);
}

// The first Next of each attempt opens the warning page and the second meets the power check,
// which sends the user back to index 0. Two rounds show that the refusal leaves the wizard usable.
TEST_F(Wizard, OnBatteryTheMessageAndTheWelcomePageComeBackEachTime) {
  onMains(false);
  writeSettings("[SETTING]\nWizard=1\n");
  start();
  for (int attempt = 1; attempt <= 2; ++attempt) {
    session().next();
    ASSERT_EQ(showing(), "AC warning");
    session().next();
    EXPECT_EQ(showing(), "welcome") << attempt;
    EXPECT_EQ(wizard().pageIndex(), 0);
    EXPECT_EQ(labels(), std::make_pair(std::string("Next"), std::string("Exit")));
    // Messages add up over the rounds, 1 after the first and 2 after the second. The ASSERT also
    // guards back() below, which must not be called on an empty list.
    ASSERT_EQ(view_.messages().size(), static_cast<std::size_t>(attempt));
    const app::MessageBoxRequest message = view_.messages().back();
    EXPECT_EQ(message.caption, "Error");
    EXPECT_EQ(message.text,
              "This process requires power to avoid an accidental power-off during an update.\n"
              "Connect the AC adapter to the system.");
    EXPECT_EQ(message.icon, app::MessageIcon::None);
    EXPECT_EQ(message.buttons, app::MessageButtons::Ok);
  }
  EXPECT_EQ(view_.posted().waiting(), 0u) << "no update on battery";

  // The same session now passes, which shows that the power status is read again at each check and
  // not kept from the start. The message count staying at 2 shows that passing adds no message.
  onMains(true);  // the user plugs the adapter in
  session().next();
  session().next();
  EXPECT_EQ(showing(), "continue");
  EXPECT_EQ(view_.messages().size(), 2u);
}

// 255 (unknown: no supplies, or a battery that charges from nothing known)
// and a query that fails pass, like mains power.
class PowerCheckPasses : public Wizard, public ::testing::WithParamInterface<std::string> {};

// Wizard=1 is not written, so the page steps and the power check run outside the end user's mode
// here. "NoSupplies" has no branch because the fixture's constructor has already removed the
// folder.
TEST_P(PowerCheckPasses, OnAnUnknownOrUnreadableStatus) {
  if (GetParam() == "ChargingBatteryOnly") {
    writeSupply("BAT0", {{"type", "Battery"}, {"status", "Charging"}});
  } else if (GetParam() == "Unreadable") {
    // A plain file where the supplies' folder belongs makes listing it fail, whatever rights the
    // test runs with.
    fake_hidraw::writeTextFile(powerSupplies(), "not a folder\n");
  }
  start();
  session().next();
  session().next();
  EXPECT_EQ(showing(), "continue");
  EXPECT_EQ(wizard().pageIndex(), 2);
  EXPECT_TRUE(view_.messages().empty());
}

// The values double as test name suffixes, so they must stay unique and made of letters, digits or
// underscores. A new value without a branch in the test body would silently repeat the
// "NoSupplies" case.
INSTANTIATE_TEST_SUITE_P(Statuses, PowerCheckPasses,
                         ::testing::Values("NoSupplies", "ChargingBatteryOnly", "Unreadable"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

TEST_F(Wizard, NoOnTheContinuePageEndsWithMinusOne) {
  onMains(true);
  writeSettings("[SETTING]\nWizard=1\n");
  start();
  session().next();
  session().next();
  // Checked before exit() so that a wizard stuck on an earlier page, where button two reads
  // "Exit", cannot pass: it would end with -1 too.
  ASSERT_EQ(labels().second, "No");
  session().exit();
  EXPECT_EQ(view_.endedWith(), -1);  // 255 as the process's status
}

// Escape is the end user's way out: "No" on the warning page, "Exit" on the
// pages before it (the number of Nexts pressed first).
class EscapeInTheWizard : public Wizard, public ::testing::WithParamInterface<int> {};

// The parameter is the number of Nexts before Escape: 0 stays on the welcome page, 1 reaches the
// warning, 2 the continue page. The end code is checked besides press(), because press() can
// answer true without ending the program, as the running update's test shows.
TEST_P(EscapeInTheWizard, EndsTheProgramAsButtonTwoDoes) {
  onMains(true);
  writeSettings("[SETTING]\nWizard=1\n");
  start();
  for (int step = 0; step < GetParam(); ++step) session().next();
  EXPECT_TRUE(press(station::key::VK_ESCAPE));
  EXPECT_EQ(view_.endedWith(), -1);
}

// The parameter is also the index into this array, so the names follow the order of the pages and
// a value added to the instantiation below needs a name here.
std::string pageName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kPages[] = {"Welcome", "AcWarning", "Continue"};
  return kPages[info.param];
}

INSTANTIATE_TEST_SUITE_P(Pages, EscapeInTheWizard, ::testing::Values(0, 1, 2), pageName);

// Follows one update from "Yes" to "Finish" and tries the ways out in each phase: while the
// request is still posted, while the run is going, and after it has passed.
TEST_F(Wizard, YesUpdatesTheSimulatedKeyboardNextIsIgnoredWhileItRunsAndFinishEndsWithZero) {
  onMains(true);
  startWizardOnSimulatedKeyboard();
  session().next();
  session().next();
  session().next();  // "Yes"
  EXPECT_EQ(showing(), "update");
  // The buttons are already disabled before the request is delivered, which closes the gap in
  // which a second press could come between "Yes" and the start of the run.
  EXPECT_EQ(view_.state().wizardButtonsEnabled, false);
  EXPECT_FALSE(press(station::key::VK_RETURN)) << "Enter presses no disabled button";
  EXPECT_TRUE(press(station::key::VK_ESCAPE));
  EXPECT_FALSE(view_.endedWith()) << "no way out while the update starts";

  // Delivering the posted request lets the run begin. Polling until the page view is armed puts
  // the next checks in the middle of the run; without the wait, busy() could be asked too early.
  deliver();
  while (!pageView_.armed()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_TRUE(dialog().page().busy());
  session().next();
  EXPECT_FALSE(view_.endedWith());
  EXPECT_EQ(wizard().pageIndex(), 3);

  // Lets the run finish. The buttons come back with new labels, so the Enter that was refused
  // above now presses "Finish", and a passed update ends with 0.
  runWindowThreadUntilIdle();
  EXPECT_EQ(pageView_.statusText(), "Download Passed!");
  EXPECT_EQ(view_.state().banner, (Banner{app::BannerState::Passed, "PASS"}));
  EXPECT_EQ(labels(), std::make_pair(std::string("Finish"), std::string("Exit")));
  EXPECT_EQ(view_.state().statusLine, "") << "an end user has no next unit";
  EXPECT_EQ(view_.state().wizardButtonsEnabled, true);
  EXPECT_TRUE(press(station::key::VK_RETURN));  // Enter presses "Finish"
  EXPECT_EQ(view_.endedWith(), 0);
}

TEST_F(Wizard, FinishAfterAFailedUpdateEndsWithMinusOne) {
  onMains(true);
  // The keyboard's password setting is the one difference from the passing setup, so the failure
  // comes from it. The labels are the same as after a pass; the banner and the end code, -1
  // instead of 0, tell the outcomes apart.
  startWizardOnSimulatedKeyboard({"password=11111111"});
  session().next();
  session().next();
  session().next();
  runWindowThreadUntilIdle();
  EXPECT_EQ(view_.state().banner, (Banner{app::BannerState::Failed, "FAIL"}));
  EXPECT_EQ(labels(), std::make_pair(std::string("Finish"), std::string("Exit")));
  session().next();
  EXPECT_EQ(view_.endedWith(), -1);
}

TEST_F(Wizard, DefaultModeNextChangesNoVisibleControlAndStartsNothing) {
  onMains(false);
  start();
  EXPECT_FALSE(wizard().endUserMode());
  EXPECT_FALSE(view_.state().layout->endUserWizard) << "the pages exist only as objects";
  // Whatever start() posted is delivered first, so that the count after the loop covers the three
  // Nexts alone.
  deliver();
  for (int step = 0; step < 3; ++step) session().next();
  EXPECT_EQ(view_.posted().waiting(), 0u) << "the update page starts nothing by itself";
  EXPECT_FALSE(press(station::key::VK_RETURN)) << "Enter is no Next outside the wizard";
}

// The settings must be written before startDesktopSimulation, which is handed what readSettings
// finds in the file. Three Nexts then lead to the update page, the run goes through, and the
// fourth presses "Finish", ending with 0.
TEST_F(Wizard, SimulateLetsAnyoneTryTheWizardWithoutAKeyboard) {
  onMains(true);
  writeSettings("[SETTING]\nWizard=1\n");
  std::string error;
  auto simulation =
      app::startDesktopSimulation({true, true, {}}, app::readSettings(settingsFile()), error);
  ASSERT_TRUE(simulation) << error;
  start(simulation->setup);
  EXPECT_EQ(showing(), "welcome");
  for (int step = 0; step < 3; ++step) session().next();
  runWindowThreadUntilIdle();
  EXPECT_EQ(view_.state().banner, (Banner{app::BannerState::Passed, "PASS"}));
  session().next();
  EXPECT_EQ(view_.endedWith(), 0);
}

TEST(WizardStrings, AreTheTableTextsVerbatim) {
  EXPECT_EQ(app::LoadString(102), "Welcome to the wizard for Korvel FW update utility");
  EXPECT_EQ(app::LoadString(103),
            "The wizard will upgrade firmware of Korvel keyboard.\n\nTo continue, click Next.");
  EXPECT_EQ(app::LoadString(104),
            "DO NOT POWER OFF DURING AN UPDATE.\n\nOtherwise your system may be damaged.\n\nDo you "
            "want to continue?");
  // Adjacent literals are joined, so their line breaks here mean nothing, but the spaces do: those
  // before "Save" and "Please" belong to the text and must survive reformatting.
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
