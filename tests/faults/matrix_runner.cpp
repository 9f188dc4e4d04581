/*
 * Builds a demo image once, then drives the programming engine through its SnxISP calls against a
 * simulated keyboard made anew for each run. The engine reaches the simulation through two
 * installed hooks: the clock stays in place for the runner's lifetime, the HID backend for a
 * single run. Settings and chip tables are read through one shared engine context, so runs must
 * follow one another, never overlap.
 */
#include "tests/faults/matrix_runner.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "isp/chip_parameters.h"
#include "isp/isp_context.h"
#include "isp/program_sn8.h"
#include "isp/snxisp.h"
#include "platform/hid/hid_backend.h"
#include "sim/simulated_hid_backend.h"

namespace faults {
namespace {

constexpr uint32_t kImageSeed = 11;
// Option values unlike a blank chip's, so that option writes show.
constexpr std::array<uint32_t, 2> kImageOptions{0x9ABC1357, 0x2468ACE0};

bool needsBootPage(std::string_view chip, uint8_t variant) {
  return chip == "SN8F2267D" && variant == 1;
}

}  // namespace

// A failed image build throws before the clock is installed. That order matters, since the
// destructor does not run for a half-built object and could not take the clock out again.
MatrixRunner::MatrixRunner(std::string_view chip, uint8_t variant, const std::string& folder)
    : chip_(chip), variant_(variant) {
  std::string error;
  const std::optional<sim::DemoImage> image =
      sim::makeDemoImage({chip_, kImageSeed, variant, std::nullopt, kImageOptions}, error);
  if (!image) throw std::invalid_argument("fault matrix: " + error);
  image_ = *image;
  // Hex images are handed to the engine by path, so they need a file on disk; other formats are
  // loaded straight from image_.
  if (image_.hexFormat) {
    hexPath_ = folder + "/" + image_.suggestedFileName;
    std::ofstream(hexPath_, std::ios::binary)
        .write(reinterpret_cast<const char*>(image_.file.data()),
               static_cast<std::streamsize>(image_.file.size()));
  }
  if (needsBootPage(chip, variant)) bootPage_ = sim::makeDemoBootPage(kImageSeed);
  platform::installClock(&clock_);
}

MatrixRunner::~MatrixRunner() {
  platform::installClock(nullptr);
}

// The reset comes first so that nothing set for an earlier run carries over. Password and IDs come
// from the simulated keyboard's own config, so they match the device.
void MatrixRunner::configureEngine(const sim::KeyboardConfig& keyboard) {
  isp::resetIspContext();
  SnxISP_SetPassword(keyboard.password.c_str());
  SnxISP_SetChipName(chip_.c_str());
  SnxISP_GetChipSeries(chip_.c_str());
  SnxISP_SetVendorID(keyboard.vendorId);
  SnxISP_SetProductID(keyboard.productId);
  SnxISP_SetCodeSecurity(0);
  SnxISP_SetXtalEnable(0);
  if (image_.hexFormat) {
    SnxISP_LoadHexFileData(hexPath_.c_str());
  } else {
    SnxISP_LoadBuffer(image_.file.data(), static_cast<uint32_t>(image_.file.size()));
  }
  if (!bootPage_.empty()) isp::LoadBootPage(bootPage_.data(), bootPage_.size());
}

RunEnd MatrixRunner::run(const CellFault& cellFault) {
  sim::SimulatedHidBackend backend;
  sim::KeyboardConfig config = *sim::KeyboardConfig::forChip(chip_);
  config.variant = variant_;
  sim::SimulatedKeyboard& keyboard = backend.addKeyboard(config);
  if (cellFault.fault) keyboard.addFault(*cellFault.fault);
  platform::installHidBackend(&backend);
  configureEngine(keyboard.config());
  if (cellFault.unplugAfterTransfers)
    keyboard.unplugAfterTransfers(*cellFault.unplugAfterTransfers);

  RunEnd end;
  end.startResult = SnxISP_StartISP();
  // A nonzero start result skips the polling: done stays false, and the error code is still read
  // below.
  if (end.startResult == 0) {
    // Polls as the update page does: progress while the run goes on, then
    // the error code once the done flag is set. The run itself is on the
    // virtual clock; the sleep only lets the worker thread get on.
    while (SnxISP_IsDone() == 0) {
      const int32_t progress = SnxISP_GetProgressPercent();
      if (progress < 0 || progress > 100) end.progressOutOfRange = true;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    end.done = true;
  }
  end.error = SnxISP_GetErrorCode();
  // The backend is a local, so the hook must be cleared before it goes out of scope. The results
  // below are stored in the returned struct because the keyboard ends with the backend.
  platform::installHidBackend(nullptr);
  end.ispMode = keyboard.inIspMode();
  end.plugged = keyboard.plugged();
  end.memory = keyboard.programMemory();
  end.codeOptions = keyboard.codeOptions();
  end.transfers = backend.transcript().transfers();
  return end;
}

// Looks the row up through the shared context, which the latest configureEngine call set up,
// whichever runner made it.
std::size_t MatrixRunner::verifiedBytes() const {
  const isp::IspContext& context = isp::ispContext();
  const isp::ChipParameters& row = isp::kChipParameters[static_cast<std::size_t>(
      context.seriesRun[static_cast<std::size_t>(context.chipSeries)].chipRow)];
  return row.checksumLength != 0 ? row.checksumLength : row.fileSize;
}

}  // namespace faults
