// Gang mode: simulated keyboards on ports of their own, one slot and one
// worker process each, every run a journal row with its slot and port; a
// keyboard left in is not programmed twice; barcodes gate the slots in either
// order; a worker past its time limit fails its slot alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/chip_catalog/boot_loader_ids.h"
#include "app/main_dialog/desktop_simulation.h"
#include "platform/clock/clock.h"
#include "tests/dialogs/desktop_fixture.h"
#include "tests/dialogs/trace_lines.h"
#include "tests/shopfloor/loopback_service.h"

namespace dialogtest {
namespace {

using app::SlotState;

class Gang : public DesktopLogic {
 protected:
  ~Gang() override {
    // The session goes before the simulation it was started with.
    session_.reset();
  }

  // `simSettings` go to --sim; `workersOnRealClock` lets each worker's update
  // take its real time (about 12 s), so that something can happen during it.
  void startGang(const std::string& sections, std::vector<std::string> simSettings = {},
                 bool workersOnRealClock = false) {
    writeSettings("[SETTING]\nChipName=SN8F2251\n[TestItem]\nFW_Update=1\n" + sections);
    std::string error;
    desktopSimulation_ = app::startDesktopSimulation({true, true, std::move(simSettings)},
                                                     app::readSettings(settingsFile()), error);
    ASSERT_TRUE(desktopSimulation_) << error;
    if (workersOnRealClock) std::erase(desktopSimulation_->setup.workerArguments, "--virtual-clock");
    start(desktopSimulation_->setup);
  }
  // A notice about the keyboard on `port`, as the kernel gives it.
  void announce(platform::UsbDeviceEvent event, const std::string& port) {
    station().announceDeviceNotice(platform::usbDeviceNotice(
        event, desktopSimulation_->setup.vendorId, desktopSimulation_->setup.productId, port));
  }
  void announceBootLoader(platform::UsbDeviceEvent event, const std::string& port) {
    const app::UsbIdentifiers bootLoader = app::everyBootLoaderIdentifiers().front();
    station().announceDeviceNotice(
        platform::usbDeviceNotice(event, bootLoader.vendorId, bootLoader.productId, port));
  }

  // Plays the window thread while the virtual clock moves on (settle times,
  // time limits) until `condition` holds.
  // `moveClock` false: the workers take what real time they need while the
  // station's time limits stand still.
  void runUntil(const std::function<bool()>& condition, bool moveClock = true) {
    while (!condition()) step(moveClock);
    deliver();
  }
  // Lets `ms` of virtual time pass with the window thread played.
  void runFor(int ms) {
    for (int passed = 0; passed < ms; passed += kStepMs) step(true);
    deliver();
  }
  static constexpr int kStepMs = 50;
  void step(bool moveClock) {
    deliver();
    if (moveClock) advance(kStepMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void advance(int ms) {
    dynamic_cast<platform::VirtualClock&>(platform::clock()).advance(platform::milliseconds(ms));
  }

  std::optional<app::SlotDisplay> slot(int number) {
    const auto slots = view_.state().slots;
    const auto found = slots.find(number);
    if (found == slots.end()) return std::nullopt;
    return found->second;
  }
  bool slotIs(int number, SlotState state) {
    const auto shown = slot(number);
    return shown && shown->state == state;
  }
  bool ended(int number) {
    return slotIs(number, SlotState::Passed) || slotIs(number, SlotState::Failed);
  }
  bool started(int number) { return slotIs(number, SlotState::Running) || ended(number); }
  // Plays on until slots 1 to `count` have started, the settle time passing.
  void runUntilStarted(int count) {
    runUntil([this, count] {
      for (int number = 1; number <= count; ++number) {
        if (!started(number)) return false;
      }
      return true;
    });
  }
  // Plays on until slots 1 to `count` have ended, then says how: "PASS FAIL
  // ...". Unless `moveClock`, the workers take the real time they need while
  // the station's clock stands still (its re-connection guard and time
  // limits count from the runs' ends).
  std::string verdictsOnceEnded(int count, bool moveClock = false) {
    runUntil(
        [this, count] {
          for (int number = 1; number <= count; ++number) {
            if (!ended(number)) return false;
          }
          return true;
        },
        moveClock);
    std::string verdicts;
    for (int number = 1; number <= count; ++number) {
      verdicts += (verdicts.empty() ? "" : " ") + slot(number)->headline;
      if (slotIs(number, SlotState::Failed)) verdicts += " (" + slot(number)->detail + ")";
    }
    return verdicts;
  }

  // Slot, port, verdict and barcode of every row, oldest first.
  struct Row {
    int slot;
    std::string port;
    std::string verdict;
    std::string barcode;
    bool operator<(const Row& other) const {
      return std::tie(slot, port, verdict, barcode) <
             std::tie(other.slot, other.port, other.verdict, other.barcode);
    }
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> rows() {
    std::string error;
    std::vector<Row> found;
    for (const app::JournalRow& row : station().journal()->query({}, error))
      found.insert(found.begin(), {row.slot, row.port, row.verdict, row.barcode});
    return found;
  }
  std::set<Row> rowSet() {
    const std::vector<Row> all = rows();
    return {all.begin(), all.end()};
  }

  std::optional<app::DesktopSimulation> desktopSimulation_;
};

TEST_F(Gang, ThreeKeyboardsPluggedInRunAtOnceAndEachIsOnRecordWithItsPort) {
  startGang("[Station]\nSlots=3\nAutoStart=1\nSettleMs=200\nSlotTimeLimitMs=600000\n");
  ASSERT_TRUE(view_.state().layout);
  EXPECT_EQ(view_.state().layout->slots, 3);
  runUntilStarted(3);
  ASSERT_EQ(verdictsOnceEnded(3), "PASS PASS PASS");

  EXPECT_EQ(rowSet(),
            (std::set<Row>{
                {1, "sim-1", "PASS", ""}, {2, "sim-2", "PASS", ""}, {3, "sim-3", "PASS", ""}}));
  for (int number = 1; number <= 3; ++number) {
    EXPECT_EQ(slot(number)->port, "sim-" + std::to_string(number));
    EXPECT_EQ(slot(number)->headline, "PASS");
  }
  EXPECT_TRUE(traced("[Slot 2] [PASS]"));
  EXPECT_EQ(app::readSettings(settingsFile()).slotPorts,
            (app::SlotPorts{"sim-1", "sim-2", "sim-3", "", "", "", "", ""}))
      << "first arrivals bound their ports, and the map is saved";

  // A keyboard left in that arrives again (back in user mode after its
  // update), or one back in its boot loader on the same port: the same unit,
  // never programmed twice.
  announce(platform::UsbDeviceEvent::Arrival, "sim-2");
  announceBootLoader(platform::UsbDeviceEvent::Arrival, "sim-3");
  runFor(2000);
  EXPECT_EQ(rows().size(), 3u);
  EXPECT_FALSE(station().busy());

  // The operator swaps the second keyboard for the next at once: a new unit,
  // however soon after the last one's verdict.
  session().simulatePlug(1, false);
  session().simulatePlug(1, true);
  runUntil([this] { return rows().size() == 4; });
  EXPECT_EQ(rows().back(), (Row{2, "sim-2", "PASS", ""}));

  runUntil([this] { return !station().busy(); });
  session().exit();
  EXPECT_EQ(view_.endedWith(), 0) << "every run of the session passed";
}

TEST_F(Gang, AWorkerPastItsTimeLimitFailsItsSlotAloneAndTheSessionFails) {
  // The worker of the second slot hangs (without the test runner's output,
  // should it outlive the test).
  slotWorker_ = {
      "/bin/sh",
      {"-c", "case \"$*\" in *sim-2*) exec sleep 600 2>/dev/null;; esac; exec \"$0\" \"$@\"",
       SNX_SLOT_WORKER}};
  startGang("[Station]\nSlots=3\nAutoStart=1\nSettleMs=200\nSlotTimeLimitMs=5000\n");
  runUntilStarted(3);
  runUntil([this] { return ended(1) && ended(3); }, false);
  const std::string verdicts = verdictsOnceEnded(3, true);
  EXPECT_TRUE(
      verdicts.starts_with("PASS FAIL (The slot's run took longer than its time limit of 5 s") &&
      verdicts.ends_with(") PASS"))
      << verdicts;
  EXPECT_EQ(rowSet(),
            (std::set<Row>{
                {1, "sim-1", "PASS", ""}, {2, "sim-2", "FAIL", ""}, {3, "sim-3", "PASS", ""}}));
  session().exit();
  EXPECT_EQ(view_.endedWith(), -1);
}

// Each slot's simulated keyboard is its own: a fault given to one fails that
// slot alone, and a cable pulled during one slot's run reaches the worker
// that runs it and fails that run as a real pulled cable would.
TEST_F(Gang, AFaultOrAPulledCableFailsItsOwnSlotAlone) {
  startGang("[Station]\nSlots=2\nAutoStart=1\nSettleMs=200\nSlotTimeLimitMs=600000\n",
            {"slot=2:fault=bad-status:0x06:1"});
  runUntilStarted(2);
  EXPECT_EQ(verdictsOnceEnded(2),
            "PASS FAIL (Error 19: Get User Code CheckSum : Blank Check Failed!!\n"
            "Next unit: plug in the next keyboard.)");
}

TEST_F(Gang, AKeyboardPulledDuringItsRunFailsThatRun) {
  startGang("[Station]\nSlots=2\nAutoStart=1\nSettleMs=200\nSlotTimeLimitMs=600000\n",
            {"keyboards=1"}, true);
  runUntil([this] { return slotIs(1, SlotState::Running) && slot(1)->progress > 0; }, false);
  session().simulatePlug(0, false);
  const std::string verdicts = verdictsOnceEnded(1);
  EXPECT_TRUE(verdicts.starts_with("FAIL (")) << verdicts;
  EXPECT_EQ(rowSet(), (std::set<Row>{{1, "sim-1", "FAIL", ""}}));
}

// A settings file locked read-only keeps its bytes: a slot's new port holds
// for this run only, and the status line says the binding was not saved.
TEST_F(Gang, ALockedSettingsFileKeepsItsBytesAndTheStatusLineSaysSo) {
  const std::string locked =
      "[SETTING]\nChipName=SN8F2251\n[TestItem]\nFW_Update=1\n[Station]\nSlots=2\n";
  writeSettings(locked);
  ASSERT_EQ(::chmod(settingsFile().c_str(), 0444), 0);
  std::string error;
  desktopSimulation_ =
      app::startDesktopSimulation({true, true, {}}, app::readSettings(settingsFile()), error);
  ASSERT_TRUE(desktopSimulation_) << error;
  start(desktopSimulation_->setup);
  runUntil([this] { return slot(2) && slot(2)->port == "sim-2"; }, false);

  EXPECT_EQ(test_support::readBytes(settingsFile()), locked);
  const std::string status = view_.state().statusLine;
  EXPECT_EQ(view_.state().statusTone, app::StatusTone::Problem);
  EXPECT_TRUE(status.starts_with("The setting was not saved in " + settingsFile() +
                                 ": slot 2 keeps USB port sim-2 for this run only."))
      << status;
  EXPECT_NE(status.find("read-only (mode 0444)"), std::string::npos) << status;
}

class GangWithBarcodes : public Gang {
 protected:
  void startShopFloorGang() {
    startGang(
        "[Station]\nSlots=2\nSettleMs=200\nSlotTimeLimitMs=600000\n"
        "[ShopFloorControl]\nEnableSFC=1\nProductName=KB1\nTableName=FW_RESULT\nServiceUrl=" +
        service_.url() + "\n");
  }
  void scanAndPlay(const std::string& barcode) {
    scan(barcode + "\n");
    deliver();
  }
  shopfloortest::LoopbackService service_;
};

TEST_F(GangWithBarcodes, APlugThenScanAndAScanThenPlugEachStartTheirOwnSlot) {
  startShopFloorGang();
  runUntil([this] {
    return slot(1) && slot(1)->headline == "Scan barcode" && slot(2)->headline == "Scan barcode";
  });
  EXPECT_TRUE(rows().empty()) << "no slot runs without its barcode";

  // Plugged first: the keyboard that waited longest takes the next barcode.
  scanAndPlay("SN0000000001");
  scanAndPlay("SN0000000002");
  ASSERT_EQ(verdictsOnceEnded(2), "PASS PASS");
  EXPECT_EQ(rowSet(), (std::set<Row>{{1, "sim-1", "PASS", "SN0000000001"},
                                     {2, "sim-2", "PASS", "SN0000000002"}}));

  // Scanned first: the barcode waits for the next keyboard plugged in.
  advance(5000);
  session().simulatePlug(0, false);
  deliver();
  scanAndPlay("SN0000000003");
  EXPECT_EQ(view_.state().statusLine, "Barcode SN0000000003 cleared: plug in its keyboard.");
  session().simulatePlug(0, true);
  runUntil([this] { return rows().size() == 3; });
  EXPECT_EQ(rows().back(), (Row{1, "sim-1", "PASS", "SN0000000003"}));
  EXPECT_EQ(slot(1)->barcode, "SN0000000003");
  runUntil([this] { return !station().busy(); });
}

// The service answers each barcode with its own model and line; two slots
// flashing at once each send their own in their result rows.
TEST_F(GangWithBarcodes, EachUnitsResultRowCarriesItsOwnModelAndLine) {
  service_.answerBy("/model-line", [](const shopfloortest::ReceivedRequest& request) {
    const bool a = request.fields.at("barcode").starts_with("A");
    return shopfloortest::CannedAnswer{200, a ? "MODELA;LINEA\n" : "MODELB;LINEB\n", "", false};
  });
  startShopFloorGang();
  runUntil([this] {
    return slot(1) && slot(1)->headline == "Scan barcode" && slot(2)->headline == "Scan barcode";
  });
  scanAndPlay("A00000000001");
  scanAndPlay("B00000000002");
  ASSERT_EQ(verdictsOnceEnded(2), "PASS PASS");
  const auto inserted = [this] {
    std::vector<std::string> values;
    for (const shopfloortest::ReceivedRequest& request : service_.requests()) {
      if (request.path == "/insert-row") values.push_back(request.fields.at("values"));
    }
    std::sort(values.begin(), values.end());
    return values;
  };
  runUntil([&] { return inserted().size() == 2; }, false);
  const std::vector<std::string> values = inserted();
  EXPECT_TRUE(values[0].starts_with("MODELA,LINEA,") &&
              values[0].find(",A00000000001,PASS,") != std::string::npos)
      << values[0];
  EXPECT_TRUE(values[1].starts_with("MODELB,LINEB,") &&
              values[1].find(",B00000000002,PASS,") != std::string::npos)
      << values[1];
  runUntil([this] { return !station().busy(); });
}

}  // namespace
}  // namespace dialogtest
