/*
 * Wraps a boot loader in a keyboard that can be unplugged. The constructor checks the
 * configuration, fills in a default product ID and only then creates the boot loader. Afterwards
 * mutex_ guards the boot loader, the plug state and the countdown to an unplug, so tests may pull
 * the plug while a transfer comes in on another thread. Transfers enter through receiveFeature and
 * answerFeature, which refuse when unplugged, count the transfer and pass it on with the current
 * time.
 */
#include "sim/simulated_keyboard.h"

#include <stdexcept>

#include "platform/clock/clock.h"
#include "sim/boot_loader.h"

namespace sim {
namespace {

void requireValid(const KeyboardConfig& config) {
  // The series is checked before anything else, because the lookups below use it.
  if (config.series < 0 || config.series >= kSeriesCount) {
    throw std::invalid_argument("simulated keyboard: chip series " + std::to_string(config.series) +
                                " is not 0 to 12");
  }
  const SeriesModel& series = seriesModel(config.series);
  // Exactly eight characters, all digits: "01234567" passes, while "1234567" and "1234567a" do
  // not.
  const bool eightDigits = config.password.size() == 8 &&
                           config.password.find_first_not_of("0123456789") == std::string::npos;
  if (!eightDigits) {
    throw std::invalid_argument("simulated keyboard: ISP password \"" + config.password +
                                "\" must be eight digits");
  }
  // Fewer values than the series reads out are accepted, as is a flash image shorter than the
  // memory; only an excess is refused.
  if (config.codeOptions.size() > static_cast<std::size_t>(series.optionValues)) {
    throw std::invalid_argument("simulated keyboard: " + std::string(series.name) + " reads out " +
                                std::to_string(series.optionValues) + " code option values, not " +
                                std::to_string(config.codeOptions.size()));
  }
  const ChipLayout& layout = chipLayout(config.series, config.variant);
  if (config.flash.size() > layout.memoryBytes) {
    throw std::invalid_argument("simulated keyboard: preloaded flash of " +
                                std::to_string(config.flash.size()) + " bytes exceeds the " +
                                std::to_string(layout.memoryBytes) + " bytes of " +
                                std::string(series.name));
  }
}

}  // namespace

KeyboardConfig KeyboardConfig::forSeries(int series) {
  KeyboardConfig config;
  config.series = series;
  // This lookup runs before requireValid has seen the series, so the caller must pass one in
  // range.
  config.productId = seriesModel(series).productId;
  return config;
}

std::optional<KeyboardConfig> KeyboardConfig::forChip(std::string_view chipName) {
  const std::optional<int> series = seriesOfChip(chipName);
  if (!series) return std::nullopt;
  return forSeries(*series);
}

SimulatedKeyboard::SimulatedKeyboard(KeyboardConfig config) : config_(std::move(config)) {
  requireValid(config_);
  // A product ID of 0 asks for the one of the series. It is settled before the boot loader
  // receives the configuration.
  if (config_.productId == 0) config_.productId = seriesModel(config_.series).productId;
  bootLoader_ = std::make_unique<BootLoader>(config_);
}

// Defined here, where BootLoader is a complete type, as unique_ptr needs that to delete it.
SimulatedKeyboard::~SimulatedKeyboard() = default;

int SimulatedKeyboard::featureReportByteLength() const {
  // One byte more than the payload, for the report ID that the device strips before passing a
  // report on.
  return seriesModel(config_.series).payloadBytes + 1;
}

void SimulatedKeyboard::addFault(const Fault& fault) {
  std::lock_guard lock(mutex_);
  bootLoader_->addFault(fault);
}

// The last counted transfer still goes through. With 2, the first leaves 1, the second is served
// and pulls the plug, and the third is refused. Zero or less unplugs at once.
void SimulatedKeyboard::unplugAfterTransfers(int transfers) {
  std::lock_guard lock(mutex_);
  transfersUntilUnplug_ = transfers;
  if (transfers <= 0) plugged_ = false;
}

void SimulatedKeyboard::unplug() {
  std::lock_guard lock(mutex_);
  plugged_ = false;
}

void SimulatedKeyboard::plugIn() {
  std::lock_guard lock(mutex_);
  // Plugging in a keyboard that is already plugged must not reset its mode or cancel a pending
  // unplug.
  if (plugged_) return;
  plugged_ = true;
  // Without this a used-up count of 0 would drop to -1 at the next transfer and unplug the
  // keyboard again.
  transfersUntilUnplug_.reset();
  bootLoader_->resetToUserMode();  // power comes back with the keyboard firmware running
}

bool SimulatedKeyboard::plugged() const {
  std::lock_guard lock(mutex_);
  return plugged_;
}

bool SimulatedKeyboard::inIspMode() const {
  std::lock_guard lock(mutex_);
  return bootLoader_->inIspMode();
}

std::vector<uint8_t> SimulatedKeyboard::programMemory() const {
  std::lock_guard lock(mutex_);
  return bootLoader_->memory().bytes();
}

std::vector<uint32_t> SimulatedKeyboard::codeOptions() const {
  std::lock_guard lock(mutex_);
  return bootLoader_->codeOptions();
}

std::vector<EarlyFetch> SimulatedKeyboard::earlyFetches() const {
  std::lock_guard lock(mutex_);
  return bootLoader_->earlyFetches();
}

// Everything is read under one lock, so the fields belong to the same moment. It asks the boot
// loader directly because the public getters would lock mutex_ a second time.
DeviceSnapshot SimulatedKeyboard::snapshot(std::string path) const {
  std::lock_guard lock(mutex_);
  DeviceSnapshot snapshot;
  snapshot.path = std::move(path);
  snapshot.series = config_.series;
  snapshot.variant = config_.variant;
  snapshot.ispMode = bootLoader_->inIspMode();
  snapshot.unplugged = !plugged_;
  snapshot.codeOptions = bootLoader_->codeOptions();
  snapshot.programMemory = bootLoader_->memory().bytes();
  snapshot.earlyFetches = bootLoader_->earlyFetches();
  return snapshot;
}

// The caller must hold mutex_.
void SimulatedKeyboard::countTransfer() {
  if (!transfersUntilUnplug_) return;
  if (--*transfersUntilUnplug_ <= 0) plugged_ = false;
}

bool SimulatedKeyboard::receiveFeature(std::span<const uint8_t> payload) {
  std::lock_guard lock(mutex_);
  // Tested before counting, so a refused transfer does not use up the countdown. The count may
  // clear plugged_ on the next line, yet this transfer is still carried out.
  if (!plugged_) return false;
  countTransfer();
  return bootLoader_->receive(payload, platform::clock().now());
}

bool SimulatedKeyboard::answerFeature(std::span<uint8_t> payload) {
  std::lock_guard lock(mutex_);
  if (!plugged_) return false;
  countTransfer();
  // The time is taken under the lock, as in receiveFeature, so the boot loader gets requests and
  // answers in the order of their times.
  return bootLoader_->answer(payload, platform::clock().now());
}

}  // namespace sim
