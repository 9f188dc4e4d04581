// The typed settings record: defaults, a full file, the listing the command
// line shows, the program folder and the three writes.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "app/program_folder.h"
#include "temporary_folder.h"

namespace {

using test_support::readBytes;
using test_support::TemporaryFolder;
using test_support::writeBytes;

// A folder of its own as program folder for each test; the executable's again afterwards.
class SettingsTest : public testing::Test {
 protected:
  // The program folder is state outside the fixture that settingsPath, readSettings and the writes
  // all use, so it must be set before a test body calls them.
  SettingsTest() { app::setProgramFolder(folder.path()); }
  // This body runs before the member folder is destroyed, so the program folder stops naming it
  // while it still exists. The empty text brings back the executable's own folder.
  ~SettingsTest() override { app::setProgramFolder(""); }

  // Members are built before the constructor's body runs, so its path is ready when the
  // constructor passes it on.
  TemporaryFolder folder;
};

// Joins the listing into one text, so a single comparison checks names, values, order and that no
// line is missing or extra.
std::string listing(const app::Settings& settings) {
  std::string text;
  for (const app::SettingLine& line : app::listSettings(settings)) {
    text += line.name + "=" + line.value + "\n";
  }
  return text;
}

// A changed default, or a setting added, renamed or moved in the listing, must be changed here
// too. USB.VER appears twice, as a number and as text. Slot ports have no line here; the test of a
// full file gets one for the port it sets.
const char* const kDefaultListing =
    "SETTING.FileName=\n"
    "SETTING.ChipName=\n"
    "SETTING.ProjectName=KorvelDIRuriveTool\n"
    "SETTING.BardcodeLength=12\n"
    "SETTING.Delay_CheckISPProcessStatus=100\n"
    "SETTING.ISPPassword=***\n"
    "SETTING.BootPageFile=SN8F2267D_BootPage.bin\n"
    "SETTING.Wizard=0\n"
    "TestItem.FW_Update=0\n"
    "TestItem.FW_Version=0\n"
    "Equipment.bUSB=0\n"
    "USB.VID=0\n"
    "USB.PID=0\n"
    "USB.MI=\n"
    "USB.VER=0\n"
    "USB.VER(text)=0000\n"
    "USB.bPlugInThenResetUI=1\n"
    "USB.MaskReportId=255\n"
    "USB.MaskButton=255\n"
    "USB.MaskX=255\n"
    "USB.MaskX_High=255\n"
    "USB.MaskY=255\n"
    "USB.MaskY_High=255\n"
    "USB.MaskXY=255\n"
    "USB.MaskWheel=255\n"
    "USB.MaskTilt=255\n"
    "ShopFloorControl.EnableSFC=0\n"
    "ShopFloorControl.EnableCheckStation=0\n"
    "ShopFloorControl.ProductName=\n"
    "ShopFloorControl.TableName=\n"
    "ShopFloorControl.ModelNO=\n"
    "ShopFloorControl.LineCode=\n"
    "ShopFloorControl.StationCode=\n"
    "ShopFloorControl.ProcessNO=\n"
    "ShopFloorControl.MachineNO=\n"
    "ShopFloorControl.TestVersion=\n"
    "ShopFloorControl.ServiceUrl=\n"
    "Station.AutoStart=0\n"
    "Station.SettleMs=1000\n"
    "Station.Slots=1\n"
    "Station.SlotTimeLimitMs=120000\n"
    "Station.ShiftStarts=00:00\n"
    "Window-Rect.Debug.left=542\n"
    "Window-Rect.Debug.top=449\n"
    "Window-Rect.Debug.right=1282\n"
    "Window-Rect.Debug.bottom=764\n";

// The new program folder holds no Config.ini, so each value here comes from the defaults alone.
TEST_F(SettingsTest, WithoutAFileEverySettingHasItsDefault) {
  EXPECT_EQ(listing(app::readSettings()), kDefaultListing);
}

// The file mixes line contents on purpose: hex and decimal numbers, section and key names in
// another letter case, a number that is only letters, values out of range, and a window rectangle
// with two of its four sides.
TEST_F(SettingsTest, ReadsEveryKeyOfATypicalFile) {
  writeBytes(app::settingsPath(),
             "[SETTING]\r\nFileName=KB_V1.hex\r\nChipName=SN32F248B\r\nProjectName=Line 3\r\n"
             "BardcodeLength=letters\r\nDelay_CheckISPProcessStatus=50\r\nISPPassword=12345678\r\n"
             "BootPageFile=/opt/boot.bin\r\nWizard=1\r\n"
             "[TestItem]\r\nFW_Update=1\r\nFW_Version=2\r\n[equipment]\r\nbusb=1\r\n"
             "[USB]\r\nVID=0x0C45\r\nPID=29440\r\nMI=mi_01\r\nVER=0x0102\r\n"
             "bPlugInThenResetUI=0\r\nMaskX=0x1FF\r\nMaskTilt=7\r\n"
             "[ShopFloorControl]\r\nEnableSFC=5\r\nEnableCheckStation=0\r\nProductName=K1\r\n"
             "TableName=T\r\nModelNO=M\r\nLineCode=L\r\nStationCode=S\r\nProcessNO=P\r\n"
             "MachineNO=N\r\nTestVersion=V\r\nServiceUrl=http://sfc.local:8080/sfc\r\n"
             "[Station]\r\nSlots=12\r\nSlotTimeLimitMs=0\r\nShiftStarts=06:00,14:00\r\n[Slots]\r\nSlot2=1-1.3\r\n"
             "[Window-Rect]\r\nDebug.left=-5\r\nDebug.bottom=900\r\n");
  const app::Settings settings = app::readSettings();

  // The record holds the password in clear, since the program needs it; only the listing replaces
  // it with stars. Code that prints settings should therefore go through listSettings.
  EXPECT_EQ(settings.setting.ispPassword, "12345678");
  const std::string text = listing(settings);
  EXPECT_EQ(text.find("12345678"), std::string::npos) << "the password is never shown";
  // Values that differ from the file's text: "letters" gives 0 and not the default 12, VID 0x0C45
  // is 3141, VER 0x0102 is 258, MaskX 0x1FF (511) is listed as 255, and EnableSFC 5 becomes 1.
  // Slots 12 comes down to 8, and a time limit of 0 gives the default 120000. The sides missing
  // from the file, top and right, keep 449 and 1282.
  EXPECT_EQ(text,
            "SETTING.FileName=KB_V1.hex\nSETTING.ChipName=SN32F248B\nSETTING.ProjectName=Line 3\n"
            "SETTING.BardcodeLength=0\nSETTING.Delay_CheckISPProcessStatus=50\n"
            "SETTING.ISPPassword=***\nSETTING.BootPageFile=/opt/boot.bin\nSETTING.Wizard=1\n"
            "TestItem.FW_Update=1\nTestItem.FW_Version=2\nEquipment.bUSB=1\n"
            "USB.VID=3141\nUSB.PID=29440\nUSB.MI=mi_01\nUSB.VER=258\nUSB.VER(text)=0x0102\n"
            "USB.bPlugInThenResetUI=0\nUSB.MaskReportId=255\nUSB.MaskButton=255\n"
            "USB.MaskX=255\nUSB.MaskX_High=255\nUSB.MaskY=255\nUSB.MaskY_High=255\n"
            "USB.MaskXY=255\nUSB.MaskWheel=255\nUSB.MaskTilt=7\n"
            "ShopFloorControl.EnableSFC=1\nShopFloorControl.EnableCheckStation=0\n"
            "ShopFloorControl.ProductName=K1\nShopFloorControl.TableName=T\n"
            "ShopFloorControl.ModelNO=M\nShopFloorControl.LineCode=L\n"
            "ShopFloorControl.StationCode=S\nShopFloorControl.ProcessNO=P\n"
            "ShopFloorControl.MachineNO=N\nShopFloorControl.TestVersion=V\n"
            "ShopFloorControl.ServiceUrl=http://sfc.local:8080/sfc\n"
            "Station.AutoStart=0\nStation.SettleMs=1000\n"
            // More slots than panels, and no time limit, read as the nearest sound values.
            "Station.Slots=8\nStation.SlotTimeLimitMs=120000\nStation.ShiftStarts=06:00,14:00\n"
            "Slots.Slot2=1-1.3\n"
            "Window-Rect.Debug.left=-5\nWindow-Rect.Debug.top=449\n"
            "Window-Rect.Debug.right=1282\nWindow-Rect.Debug.bottom=900\n");
  // A relative name is joined to the program folder, while the absolute boot page path below is
  // used as it stands.
  EXPECT_EQ(app::imagePath(settings), folder.path() + "/KB_V1.hex");
  EXPECT_EQ(app::bootPagePath(settings), "/opt/boot.bin");
}

TEST_F(SettingsTest, PathsComeFromTheProgramFolder) {
  // programFolder ends with a slash, so callers can append a file name directly.
  EXPECT_EQ(app::programFolder(), folder.path() + "/");
  EXPECT_EQ(app::settingsPath(), folder.path() + "/Config.ini");
  const app::Settings defaults = app::readSettings();
  // With no FileName the path is empty rather than the bare program folder, so a caller can tell
  // that no image is chosen.
  EXPECT_EQ(app::imagePath(defaults), "");
  EXPECT_EQ(app::bootPagePath(defaults), folder.path() + "/SN8F2267D_BootPage.bin");

  app::setProgramFolder("");
  // readlink adds no terminating zero. The array starts as zeros and the call gets one byte less
  // than its size, so the text always ends.
  char executable[PATH_MAX] = {};
  ASSERT_GT(::readlink("/proc/self/exe", executable, sizeof executable - 1), 0);
  const std::string expected(executable);
  // Adding 1 keeps the last slash: "/opt/x/test" gives "/opt/x/", the form programFolder returns.
  EXPECT_EQ(app::programFolder(), expected.substr(0, expected.rfind('/') + 1));
}

// A file outside the program folder keeps its folder: a name alone would
// make a restart flash another file of that name beside the program.
TEST_F(SettingsTest, FileNameIsStoredRelativeOnlyInsideTheProgramFolderAndOnlyIntoAnExistingFile) {
  // The result has two levels: no value means there was no settings file and nothing was written,
  // while a value tells whether the write succeeded. A caller must check the first before reading
  // the second.
  EXPECT_FALSE(app::writeFileName("/home/op/images/KB_V2.hex").has_value());
  EXPECT_FALSE(platform::PathFileExistsW(app::settingsPath()));

  writeBytes(app::settingsPath(), "[SETTING]\nFileName=KB_V1.hex\nChipName=SN8F2267\n");
  const auto result = app::writeFileName("/home/op/images/KB_V2.hex");
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(*result);
  EXPECT_EQ(readBytes(app::settingsPath()),
            "[SETTING]\nFileName=/home/op/images/KB_V2.hex\nChipName=SN8F2267\n");

  // The folder is passed in, so these rows do not depend on the fixture's. The path is normalised
  // first, so "images/../KB_V3.hex" is stored as "KB_V3.hex". "/stationary" shares its first
  // letters with "/station/" but is not inside it, so it stays absolute.
  const struct {
    const char* chosen;
    const char* stored;
  } cases[] = {
      {"/station/KB_V3.hex", "KB_V3.hex"},
      {"/station/images/KB_V3.hex", "images/KB_V3.hex"},
      {"/station/images/../KB_V3.hex", "KB_V3.hex"},
      {"/stationary/KB_V3.hex", "/stationary/KB_V3.hex"},
      {"/elsewhere/KB_V3.hex", "/elsewhere/KB_V3.hex"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::storedImageName(c.chosen, "/station/"), c.stored) << c.chosen;
}

TEST_F(SettingsTest, SlotPortsAreSavedOnlyIntoAnExistingFile) {
  EXPECT_FALSE(app::writeSlotPort(3, "1-1.4").has_value()) << "no settings file is made for it";
  writeBytes(app::settingsPath(), "[Station]\nSlots=4\n");
  const auto written = app::writeSlotPort(3, "1-1.4");
  // Both levels are needed here: a value, and a write that succeeded.
  ASSERT_TRUE(written && *written);
  const app::Settings settings = app::readSettings();
  // Slots count from 1 in the call and from 0 in the array, so slot 3 is the third entry; the
  // others stay empty.
  EXPECT_EQ(settings.slotPorts, (app::SlotPorts{"", "", "1-1.4", "", "", "", "", ""}));
  EXPECT_EQ(settings.station.slots, 4);
}

// Unlike the image name and slot ports, this flag is written even when no settings file exists.
// The second write then finds the key and changes it.
TEST_F(SettingsTest, ShopFloorFlagCreatesTheFileWithItsOneSection) {
  ASSERT_TRUE(app::writeEnableSfc(true));
  EXPECT_EQ(readBytes(app::settingsPath()), "[ShopFloorControl]\nEnableSFC=1\n");
  ASSERT_TRUE(app::writeEnableSfc(false));
  EXPECT_FALSE(app::readSettings().shopFloorControl.enableSfc);
}

TEST_F(SettingsTest, DebugWindowRectangleRoundTrips) {
  // Four different numbers, one of them negative, so that swapped sides or a lost sign would show.
  // The order is left, top, right, bottom, and no file exists beforehand.
  ASSERT_TRUE(app::writeDebugWindowRect({10, -20, 810, 400}));
  const app::WindowRect rect = app::readSettings().debugWindow;
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, -20);
  EXPECT_EQ(rect.right, 810);
  EXPECT_EQ(rect.bottom, 400);
}

}  // namespace
