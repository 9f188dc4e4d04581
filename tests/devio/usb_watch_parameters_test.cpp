// Loading the USB watch parameters from the settings section [USB].
#include "devio/usb_watch_parameters.h"

#include <gtest/gtest.h>

#include "temporary_folder.h"

namespace {

TEST(UsbWatchParameters, ConfigureLoadsTheUsbSection) {
  test_support::TemporaryFolder folder;
  const std::string path = folder.file("Config.ini");
  // The section name is in lower case here and is still found. Numbers may be hexadecimal or
  // decimal: VID 3141 equals 0x0C45.
  test_support::writeBytes(path,
                           "[usb]\nPID=0x7300\nVID=3141\nVER=0x10203\nbPlugInThenResetUI=0\n"
                           "MaskButton=0x0F\nMaskTilt=0x107\n");
  diag::TraceRing trace;

  devio::UsbWatchParameters parameters;
  EXPECT_TRUE(parameters.hid.traceFlag);
  EXPECT_EQ(parameters.hid.traceList, nullptr);
  EXPECT_EQ(parameters.bPlugInThenResetUI, 0) << "zero until loaded";
  parameters.configure(&trace, devio::readUsbSection(path));

  EXPECT_EQ(parameters.PID, 0x7300);
  EXPECT_EQ(parameters.VID, 0x0C45);
  // 0x10203 does not fit in 16 bits, so the number keeps 0x0203 while verText keeps the text as
  // written.
  EXPECT_EQ(parameters.VER, 0x0203) << "16 bits of the value";
  EXPECT_EQ(parameters.verText, "0x10203");
  EXPECT_EQ(parameters.bPlugInThenResetUI, 0);
  // Masks absent from the file stay at 255. MaskTilt 0x107 is cut to its low byte, 0x07.
  EXPECT_EQ(parameters.masks,
            (devio::UsbReportMasks{255, 0x0F, 255, 255, 255, 255, 255, 255, 0x07}));
  EXPECT_EQ(parameters.notificationMessage, 0x046Du);
  EXPECT_EQ(parameters.notificationCode, 2u);
  EXPECT_EQ(parameters.traceList, &trace);
  EXPECT_EQ(parameters.xUSB.m_lpDeviceInfo, nullptr);
  parameters.traceList = nullptr;
}

}  // namespace
