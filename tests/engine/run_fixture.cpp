/*
 * Runs the engine against simulated keyboards on a test clock and turns the recorded transfers
 * back into commands. SetUp installs the clock and the HID backend; a test then adds a keyboard,
 * configures the engine from that keyboard's ids, loads an image and calls runToDone(). During the
 * run the clock samples the progress whenever the engine sleeps or waits. Afterwards
 * hostCommands() decodes the transcript, and the small helpers below it answer questions about the
 * resulting list.
 */
#include "tests/engine/run_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "isp/isp_context.h"
#include "isp/snxisp.h"

namespace enginetest {

void ProgressRecordingClock::noteProgress() {
  const int32_t value = SnxISP_GetProgressPercent();
  // The lock is needed because the engine's worker records while the test's thread may read. Equal
  // neighbours are stored once, so samples 0, 0, 5, 5, 0 become 0, 5, 0.
  std::lock_guard lock(mutex_);
  if (progress_.empty() || progress_.back() != value) progress_.push_back(value);
}

void ProgressRecordingClock::sleepFor(platform::Nanoseconds duration) {
  noteProgress();
  clock_.sleepFor(duration);
}

void ProgressRecordingClock::waitUntil(platform::Nanoseconds deadline) {
  noteProgress();
  clock_.waitUntil(deadline);
}

std::vector<int32_t> ProgressRecordingClock::progress() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

// Keeps the first and last values and each change of direction: 0, 10, 50, 0, 40, 100 becomes 0,
// 50, 0, 100. Strict comparisons are enough because noteProgress() stores no equal neighbours.
std::vector<int32_t> ProgressRecordingClock::progressTurns() const {
  const std::vector<int32_t> values = progress();
  std::vector<int32_t> turns;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const bool first = i == 0;
    const bool last = i + 1 == values.size();
    const bool peak = !first && !last && values[i - 1] < values[i] && values[i + 1] < values[i];
    const bool valley = !first && !last && values[i - 1] > values[i] && values[i + 1] > values[i];
    if (first || last || peak || valley) turns.push_back(values[i]);
  }
  return turns;
}

void EngineRun::SetUp() {
  isp::resetIspContext();
  platform::installClock(&clock_);
  platform::installHidBackend(&backend_);
  // The process id keeps test processes running side by side apart. A parameterised test's name
  // contains a slash, so the path can be nested and needs create_directories.
  temporaryFolder_ = (std::filesystem::temp_directory_path() /
                      ("engine-run-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                         .string();
  std::filesystem::create_directories(temporaryFolder_);
}

// The clock and the backend are members of the fixture, so the platform must let go of them before
// they are destroyed.
void EngineRun::TearDown() {
  platform::installHidBackend(nullptr);
  platform::installClock(nullptr);
  std::filesystem::remove_all(temporaryFolder_);
}

sim::SimulatedKeyboard& EngineRun::addKeyboard(sim::KeyboardConfig config) {
  return backend_.addKeyboard(std::move(config));
}

// A failed ASSERT leaves this function but not its caller: the test is marked as failed and still
// goes on.
void configureEngineFor(const std::string& chipName, uint16_t vendorId, uint16_t productId,
                        int32_t codeSecurity) {
  ASSERT_TRUE(SnxISP_SetPassword("40719253"));
  ASSERT_TRUE(SnxISP_SetChipName(chipName.c_str()));
  SnxISP_GetChipSeries(chipName.c_str());
  ASSERT_TRUE(SnxISP_SetVendorID(vendorId));
  ASSERT_TRUE(SnxISP_SetProductID(productId));
  ASSERT_TRUE(SnxISP_SetCodeSecurity(codeSecurity));
}

void EngineRun::configureEngine(const std::string& chipName, int32_t codeSecurity) {
  ASSERT_GT(backend_.keyboardCount(), 0u);
  const sim::KeyboardConfig& keyboard = backend_.keyboard(0).config();
  configureEngineFor(chipName, keyboard.vendorId, keyboard.productId, codeSecurity);
}

sim::DemoImage EngineRun::loadDemoImage(const sim::DemoImageRequest& request) {
  std::string error;
  const std::optional<sim::DemoImage> image = sim::makeDemoImage(request, error);
  EXPECT_TRUE(image) << error;
  // ASSERT cannot be used in a function that returns a value, so a failure is recorded above and
  // an empty image returned.
  if (!image) return {};
  const std::string path = temporaryFolder_ + "/" + image->suggestedFileName;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image->file.data()),
             static_cast<std::streamsize>(image->file.size()));
  if (image->hexFormat) {
    EXPECT_TRUE(SnxISP_LoadHexFileData(path.c_str()));
  } else {
    EXPECT_TRUE(SnxISP_LoadBuffer(image->file.data(), static_cast<uint32_t>(image->file.size())));
  }
  return *image;
}

uint16_t runToDone() {
  const uint16_t started = SnxISP_StartISP();
  // A refused start leaves no run to wait for, so its code is returned at once.
  if (started != 0) return started;
  // The run itself is on the virtual clock; this only waits for the thread.
  while (!SnxISP_IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  return SnxISP_GetErrorCode();
}

namespace {

uint32_t littleEndian(const std::vector<uint8_t>& bytes, std::size_t at, int size) {
  uint32_t value = 0;
  // Goes from the highest byte down: 34 12 gives 0x12, then 0x1234.
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + std::size_t(i)];
  return value;
}

bool isEntryRequest(const std::vector<uint8_t>& p) {
  return p[0] == 0xAA && p[1] == 0x55 && p[2] == 0xA5 && p[3] == 0x5A;
}

WireCommand decodeCommand(const std::vector<uint8_t>& p) {
  WireCommand command;
  command.code = p[0];
  command.subIndex = p[3];
  command.payload = p;
  switch (command.code) {
    case 0x04:  // erase: 8-bit count at 6, or at 8 in the chip erase of the 64-byte form
      command.start = littleEndian(p, 4, 2);
      command.count = p[6] != 0 ? p[6] : (p.size() == 64 ? p[8] : 0);
      break;
    case 0x05:
      command.start = littleEndian(p, 4, 2);
      command.count = littleEndian(p, 6, 2);
      break;
    case 0x06:
      command.start = littleEndian(p, 4, 2);
      break;
    default:
      break;
  }
  return command;
}

}  // namespace

std::vector<WireCommand> hostCommands(const std::vector<sim::TransferRecord>& transfers) {
  std::vector<WireCommand> commands;
  uint32_t pendingPackets = 0;
  for (const sim::TransferRecord& transfer : transfers) {
    if (transfer.direction != sim::TransferDirection::Set || !transfer.accepted) continue;
    // Drops the leading report number, so that the offsets used in decoding count from the command
    // code.
    const std::vector<uint8_t> payload(transfer.bytes.begin() + 1, transfer.bytes.end());
    // Must come before any decoding, since program data may begin with a byte that looks like a
    // command. A program command announcing 3 packets yields two entries: code 0x05 with count 3,
    // then one with code 0 whose count grows to 3.
    if (pendingPackets > 0) {
      --pendingPackets;
      if (commands.empty() || commands.back().code != 0) commands.push_back({});
      ++commands.back().count;
      continue;
    }
    if (isEntryRequest(payload)) {
      commands.push_back({0xAA, 0, 0, 0, payload});
      continue;
    }
    WireCommand command = decodeCommand(payload);
    if (command.code == 0x05) {
      // The 64-byte form carries a 32-bit start (0 here) and the count at 8.
      const bool wideProgram = payload.size() == 64 && command.count == 0;
      if (wideProgram) command.count = littleEndian(payload, 8, 2);
      pendingPackets = command.count;
    }
    commands.push_back(command);
  }
  return commands;
}

bool sent(const std::vector<WireCommand>& commands, uint8_t code) {
  return std::any_of(commands.begin(), commands.end(),
                     [code](const WireCommand& c) { return c.code == code; });
}

// If there is no erase, the codes of the whole list are returned; a group of data packets appears
// as a single 0.
std::vector<uint8_t> codesBeforeErase(const std::vector<WireCommand>& commands) {
  std::vector<uint8_t> codes;
  for (const WireCommand& command : commands) {
    if (command.code == 0x04) break;
    codes.push_back(command.code);
  }
  return codes;
}

}  // namespace enginetest
