/*
 * Builds the desktop program's session over recording views and lets the test's own thread play
 * the window thread. A test writes settings, often through stationSettings(), which also starts
 * the simulated keyboard and stores its image, and then calls start(). After that, posted work
 * runs only when the test delivers it, so the waiting loops alternate between delivering and short
 * real sleeps that let worker threads get on. Program folder, ISP context, trace and clock are
 * shared by the whole process, so the fixture sets up the first three afresh for each test.
 */
#include "tests/dialogs/desktop_fixture.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/program_folder.h"
#include "diag/trace.h"
#include "isp/isp_context.h"
#include "platform/clock/clock.h"
#include "sim/demo_image.h"
#include "station/key_filter.h"
#include "tests/platform/fake_hidraw/sysfs_files.h"

namespace dialogtest {
namespace {

std::filesystem::path usbDevicesFolder() {
  return std::filesystem::path(systemRoot()) / "sys";
}

}  // namespace

void waitFor(const std::function<bool()>& condition) {
  while (!condition()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void advanceClockUntil(const std::function<bool()>& condition) {
  // The cast to a reference throws std::bad_cast unless a virtual clock is installed. The
  // condition is tested before each step, so one that already holds leaves the time unchanged.
  auto& clock = dynamic_cast<platform::VirtualClock&>(platform::clock());
  while (!condition()) {
    clock.advance(platform::milliseconds(1000));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void plugUsbDevice(const std::string& name, uint16_t vendorId, uint16_t productId) {
  char hex[8];
  const auto device = usbDevicesFolder() / "devices/usb1" / name;
  std::snprintf(hex, sizeof hex, "%04x", vendorId);
  fake_hidraw::writeTextFile(device / "idVendor", std::string(hex) + "\n");
  std::snprintf(hex, sizeof hex, "%04x", productId);
  fake_hidraw::writeTextFile(device / "idProduct", std::string(hex) + "\n");
  fake_hidraw::writeTextFile(device / "bcdDevice", "0105\n");
  // The link comes last, so a search through bus/usb/devices cannot find the device before its
  // files are written; unplugUsbDevice() removes the link first for the same reason.
  fake_hidraw::makeRelativeLink(device, usbDevicesFolder() / "bus/usb/devices" / name);
}

void unplugUsbDevice(const std::string& name) {
  std::filesystem::remove(usbDevicesFolder() / "bus/usb/devices" / name);
  std::filesystem::remove_all(usbDevicesFolder() / "devices/usb1" / name);
}

ProgramFolderScope::ProgramFolderScope(const std::string& folder) {
  app::setProgramFolder(folder);
  isp::resetIspContext();
  diag::ClearTrace();
}

// DesktopLogic declares its scope after its temporary folder, so the program folder is reset
// before that folder is deleted.
ProgramFolderScope::~ProgramFolderScope() {
  app::setProgramFolder("");
}

station::WorkerCommand testSlotWorker() {
  return {SNX_SLOT_WORKER, {}};
}

// The session works on references to the views, so they must outlive it. The settings are read
// here, and the slot worker has to be set before start().
std::unique_ptr<station::Session> startSession(DesktopViews& views,
                                               std::optional<app::SimulationSetup> simulation,
                                               station::WorkerCommand slotWorker) {
  auto session = std::make_unique<station::Session>(
      station::SessionViews{views.view, views.pageView, views.traceView},
      app::desktopStart(kProgram, std::move(simulation)), views.view.windowThread());
  session->station().setSlotWorker(std::move(slotWorker));
  session->start();
  return session;
}

DesktopLogic::~DesktopLogic() {
  // Runs must end while the views and the simulation still exist. The session is null when a test
  // never started one or has reset it.
  if (session_) session_->waitForRuns();
}

void DesktopLogic::start(std::optional<app::SimulationSetup> simulation) {
  session_ = startSession(views_, std::move(simulation), slotWorker_);
}

bool DesktopLogic::press(uint32_t virtualKey) {
  return session_->keyDown(virtualKey, "", station::KeySource::MainWindow);
}

void DesktopLogic::writeSettings(const std::string& text) const {
  test_support::writeBytes(settingsFile(), text);
}

std::string DesktopLogic::simulate(const std::string& chipName,
                                   std::vector<std::string> simSettings) {
  std::string error;
  simulation_ = app::Simulation::start({true, true, std::move(simSettings)}, chipName, {}, error);
  EXPECT_TRUE(simulation_) << error;
  sim::DemoImageRequest request;
  request.chipName = chipName;
  const auto image = sim::makeDemoImage(request, error);
  test_support::writeBytes(folder_.file(image->suggestedFileName),
                           std::string(image->file.begin(), image->file.end()));
  return image->suggestedFileName;
}

std::string DesktopLogic::stationSettings(const std::string& chipName,
                                          const std::string& settingLines,
                                          const std::string& sections) {
  // Must come first: it creates simulation_, whose vendor and product numbers go into the [USB]
  // section below.
  const std::string image = simulate(chipName);
  char usb[64];
  std::snprintf(usb, sizeof usb, "[USB]\nVID=0x%04X\nPID=0x%04X\n", simulation_->vendorId(),
                simulation_->productId());
  // The pieces are joined without separators, so settingLines has to end with a line break, or
  // [TestItem] would run into its last line.
  return "[SETTING]\nFileName=" + image + "\nChipName=" + chipName + "\n" + settingLines +
         "[TestItem]\nFW_Update=1\n[Equipment]\nbUSB=1\n" + usb + sections;
}

void DesktopLogic::runWindowThreadUntilIdle() {
  // A run may be started by work still waiting in the queue; without this delivery the loop could
  // see no active run and return too early. The delivery after the loop picks up what the run
  // posted as it ended.
  deliver();
  while (station().runActive()) {
    deliver();
    if (pageView_.armed()) session().pollUpdate();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  deliver();
}

void DesktopLogic::scan(const std::string& keys) {
  // Nothing is delivered between the keys, so an answer from the service cannot be handled in the
  // middle of a scan.
  for (const char key : keys) {
    if (key == '\n') {
      session().keyDown(station::key::VK_RETURN, "\r", station::KeySource::MainWindow);
    } else {
      session().keyDown(0, std::string(1, key), station::KeySource::MainWindow);
    }
  }
  while (station().checkingBarcode()) {
    deliver();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  runWindowThreadUntilIdle();
}

}  // namespace dialogtest
