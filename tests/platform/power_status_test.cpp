/*
 * Builds small power-supply trees in a temporary folder and checks the AC line status read from
 * them. Each table row becomes files under class/power_supply, and acLineStatus must return the
 * status of that row. Two further tests cover a class folder that is absent and one that cannot be
 * listed, where queryAcLineStatus tells the cases apart and acLineStatus does not.
 */
#include "platform/power/power_status.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/platform/fake_hidraw/sysfs_files.h"
#include "temporary_folder.h"

namespace {

using platform::AcLineStatus;

// Supply name -> attribute file -> content.
using Supplies = std::map<std::string, std::map<std::string, std::string>>;

struct PowerCase {
  std::string name;
  Supplies supplies;
  AcLineStatus expected;
};

// GoogleTest finds this overload through the argument's type and prints the row's name in messages
// instead of a dump of its bytes.
void PrintTo(const PowerCase& c, std::ostream* out) {
  *out << c.name;
}

class PowerStatus : public testing::TestWithParam<PowerCase> {};

TEST_P(PowerStatus, ReadsTheAcLineFromThePowerSupplies) {
  test_support::TemporaryFolder sysfs;
  // Created even when a row has no supplies, so that NoSupplies tests an empty folder rather than
  // a missing one.
  std::filesystem::create_directories(sysfs.fsPath() / "class/power_supply");
  for (const auto& [supply, files] : GetParam().supplies) {
    for (const auto& [file, content] : files) {
      // Attribute files in sysfs end with a newline, so the reader has to cope with "Mains\n" as
      // well as "Mains".
      fake_hidraw::writeTextFile(sysfs.fsPath() / "class/power_supply" / supply / file,
                                 content + "\n");
    }
  }
  EXPECT_EQ(platform::acLineStatus(sysfs.fsPath()), GetParam().expected);
}

const std::map<std::string, std::string> kMainsOnline = {{"type", "Mains"}, {"online", "1"}};
const std::map<std::string, std::string> kMainsOffline = {{"type", "Mains"}, {"online", "0"}};
const std::map<std::string, std::string> kDischarging = {{"type", "Battery"},
                                                         {"status", "Discharging"}};

// A discharging battery means Offline only while no supply is online: beside an online adapter the
// result is Online. A charging battery alone does not prove the line is present and gives Unknown.
INSTANTIATE_TEST_SUITE_P(
    Table, PowerStatus,
    testing::Values(
        PowerCase{"NoSupplies", {}, AcLineStatus::Unknown},
        PowerCase{
            "MainsOnline", {{"AC", kMainsOnline}, {"BAT0", kDischarging}}, AcLineStatus::Online},
        PowerCase{
            "MainsOffline", {{"AC", kMainsOffline}, {"BAT0", kDischarging}}, AcLineStatus::Offline},
        // A USB-C charger counts as the AC line when the mains adapter is off.
        PowerCase{"UsbChargerOnline",
                  {{"AC", kMainsOffline}, {"ucsi", {{"type", "USB"}, {"online", "1"}}}},
                  AcLineStatus::Online},
        PowerCase{"OnlyABatteryDischarging", {{"BAT0", kDischarging}}, AcLineStatus::Offline},
        PowerCase{"OnlyABatteryCharging",
                  {{"BAT0", {{"type", "Battery"}, {"status", "Charging"}}}},
                  AcLineStatus::Unknown},
        // A wireless mouse's battery is not the system's.
        PowerCase{"PeripheralBatteryOnly",
                  {{"hid-mouse-battery",
                    {{"type", "Battery"}, {"scope", "Device"}, {"status", "Discharging"}}}},
                  AcLineStatus::Unknown}),
    [](const testing::TestParamInfo<PowerCase>& info) { return info.param.name; });

}  // namespace

namespace {

TEST(PowerStatusQuery, WithoutThePowerSupplyClassTheLineIsUnknown) {
  test_support::TemporaryFolder sysfs;
  EXPECT_EQ(platform::queryAcLineStatus(sysfs.fsPath()), AcLineStatus::Unknown);
}

TEST(PowerStatusQuery, FailsWhenTheSuppliesCannotBeListed) {
  test_support::TemporaryFolder sysfs;
  // A plain file stands where the folder should be, so listing fails whatever rights the user
  // running the test has.
  fake_hidraw::writeTextFile(sysfs.fsPath() / "class/power_supply", "not a folder\n");
  EXPECT_EQ(platform::queryAcLineStatus(sysfs.fsPath()), std::nullopt);
  // This function has no empty result to return, so the same failure comes out as Unknown.
  EXPECT_EQ(platform::acLineStatus(sysfs.fsPath()), AcLineStatus::Unknown);
}

}  // namespace
