/*
 * Turns the --sim texts into a plan for the simulated keyboards, builds them in one backend and
 * makes that the process's HID backend. All settings are parsed into a shared plan first; those
 * given with slot=K are set aside as text and replayed on keyboard K's own copy of the plan. The
 * clock and the backend are installed only after every keyboard was built, and the destructor
 * takes them out again. The cable methods all end in setKeyboardPlugged, which ignores a keyboard
 * that does not exist.
 */
#include "app/simulation/simulation.h"

#include <charconv>
#include <map>

#include "platform/hid/hid_backend.h"

namespace app {

const char* const kSimulationHelp =
    "Simulated keyboard settings, KEY=VALUE: variant=N, security=on|off, password=DIGITS, "
    "keyboards=N (1 to 8), unplug-after=N (transfers), "
    "fault=KIND:REQUEST[:OCCURRENCE] with KIND no-answer|wrong-echo|bad-status|refused-send|"
    "dropped-packet|corrupted-packet and REQUEST a command code (0x01..0x09), entry or data; "
    "slot=K:KEY=VALUE gives one of those to keyboard K alone (on port sim-K: gang slot K, or "
    "the K-th keyboard of flash), e.g. slot=2:fault=no-answer:0x03";

namespace {

// Reads decimal, or hexadecimal after a lower-case "0x": "0x1F" gives 31. A minus sign is
// accepted, so each caller checks its own range.
std::optional<int> parseNumber(const std::string& text) {
  int value = 0;
  const int base = text.rfind("0x", 0) == 0 ? 16 : 10;
  const char* begin = text.data() + (base == 16 ? 2 : 0);
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value, base);
  // from_chars stops at the first foreign character without an error, so comparing `end` is what
  // refuses "12ab"; a number too big for int comes back as an error.
  if (error != std::errc() || end != text.data() + text.size() || begin == end) return std::nullopt;
  return value;
}

// Splits at the first two colons: in "no-answer:0x03:2" they stand at 9 and 14, so the request is
// the 4 characters from 10, "0x03", and the occurrence is 2. Without a second colon the occurrence
// keeps the default of sim::Fault.
std::optional<sim::Fault> parseFault(const std::string& text) {
  static const std::map<std::string, sim::FaultKind> kinds = {
      {"no-answer", sim::FaultKind::NoAnswer},       {"wrong-echo", sim::FaultKind::WrongEcho},
      {"bad-status", sim::FaultKind::BadStatus},     {"refused-send", sim::FaultKind::RefusedSend},
      {"dropped-packet", sim::FaultKind::DroppedPacket},
      {"corrupted-packet", sim::FaultKind::CorruptedPacket}};
  const std::size_t first = text.find(':');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t second = text.find(':', first + 1);
  const auto kind = kinds.find(text.substr(0, first));
  const std::string request = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (kind == kinds.end()) return std::nullopt;
  sim::Fault fault;
  fault.kind = kind->second;
  if (request == "entry") {
    fault.request = sim::kEntryRequest;
  } else if (request == "data") {
    fault.request = sim::kDataPacket;
  } else {
    const auto code = parseNumber(request);
    // The range is checked before the cast to 8 bits, where 0x103 would otherwise turn into
    // command 0x03.
    if (!code || *code < 1 || *code > 9) return std::nullopt;
    fault.request = static_cast<uint8_t>(*code);
  }
  if (second != std::string::npos) {
    const auto occurrence = parseNumber(text.substr(second + 1));
    if (!occurrence || *occurrence < 0) return std::nullopt;
    fault.occurrence = *occurrence;
  }
  return fault;
}

// What one keyboard is built from. The plan is copied for each keyboard, so a slot=K setting
// changes only that copy; `keyboards` counts only in the shared plan.
struct KeyboardPlan {
  sim::KeyboardConfig config;
  int keyboards = 1;
  std::vector<sim::Fault> faults;
  std::optional<int> unplugAfter;
};

// A setting for one keyboard alone: slot=K:KEY=VALUE.
struct KeyboardSetting {
  int keyboard = 1;  // from 1
  std::string setting;
};

// Applies one KEY=VALUE; an error text when it is not understood.
std::string apply(KeyboardPlan& plan, const std::string& setting,
                  std::vector<KeyboardSetting>* ownSettings) {
  // Only the first '=' splits, so slot=2:fault=no-answer:0x03 has the key "slot" and the rest,
  // with its own '=', as the value.
  const std::size_t equals = setting.find('=');
  if (equals == std::string::npos) return "--sim " + setting + ": expected KEY=VALUE";
  const std::string key = setting.substr(0, equals);
  const std::string value = setting.substr(equals + 1);
  const std::string refused = "--sim " + setting + ": ";
  if (key == "variant") {
    const auto variant = parseNumber(value);
    if (!variant || *variant < 0 || *variant > 255) return refused + "the variant is a number 0 to 255";
    plan.config.variant = static_cast<uint8_t>(*variant);
  } else if (key == "security") {
    if (value != "on" && value != "off") return refused + "security is on or off";
    plan.config.codeSecurity = value == "on";
  } else if (key == "password") {
    plan.config.password = value;
  } else if (key == "keyboards") {
    const auto count = parseNumber(value);
    if (!count || *count < 1 || *count > 8) return refused + "from 1 to 8 keyboards";
    plan.keyboards = *count;
  } else if (key == "unplug-after") {
    const auto transfers = parseNumber(value);
    if (!transfers || *transfers < 0) return refused + "a number of transfers";
    plan.unplugAfter = *transfers;
  } else if (key == "fault") {
    const auto fault = parseFault(value);
    if (!fault) return refused + "expected KIND:REQUEST[:OCCURRENCE], see --help";
    // Faults add up, whereas a second variant= or password= replaces the first.
    plan.faults.push_back(*fault);
  } else if (key == "slot" && ownSettings != nullptr) {
    // The first colon ends the keyboard number; later ones belong to the inner setting. With no
    // colon at all substr takes the whole value, and the check below refuses it even if it is a
    // number.
    const std::size_t colon = value.find(':');
    const auto keyboard = parseNumber(value.substr(0, colon));
    if (colon == std::string::npos || !keyboard || *keyboard < 1 || *keyboard > 8)
      return refused + "expected slot=K:KEY=VALUE with K from 1 to 8";
    const std::string own = value.substr(colon + 1);
    if (own.starts_with("keyboards=") || own.starts_with("slot="))
      return refused + "the number of keyboards is one for all of them";
    // Checked now, so that a wrong one is refused even for a keyboard never made.
    KeyboardPlan scratch;
    // With a null list "slot" is an unknown key, so this recursion goes one level deep. The
    // scratch plan is thrown away; start applies the text again to the real keyboard.
    if (std::string error = apply(scratch, own, nullptr); !error.empty()) return error;
    ownSettings->push_back({*keyboard, own});
  } else {
    return refused +
           "unknown key; known: variant, security, password, keyboards, unplug-after, fault, slot";
  }
  return "";
}

}  // namespace

// Later layers win: the chip's defaults, then the wanted identifiers, then the shared settings,
// then those of one slot. Failure shows in the null result; without any settings a successful
// start leaves `error` as the caller passed it.
std::unique_ptr<Simulation> Simulation::start(const SimulationOptions& options,
                                              const std::string& chipName,
                                              SimulatedIdentifiers wanted, std::string& error) {
  const auto config = sim::KeyboardConfig::forChip(chipName);
  if (!config) {
    error = "--simulate: no simulated keyboard for the chip '" + chipName + "'";
    return nullptr;
  }
  KeyboardPlan plan;
  plan.config = *config;
  // Configured identifiers win, so a settings file made for the real keyboard
  // works unchanged against the simulated one.
  if (wanted.vendorId != 0) plan.config.vendorId = wanted.vendorId;
  if (wanted.productId != 0) plan.config.productId = wanted.productId;
  std::vector<KeyboardSetting> ownSettings;
  for (const std::string& setting : options.settings) {
    error = apply(plan, setting, &ownSettings);
    if (!error.empty()) return nullptr;
  }
  // Waits until all settings are read, because keyboards= may come after slot=: slot=3:security=on
  // followed by keyboards=4 is accepted, but alone it is refused, the count then being 1.
  for (const KeyboardSetting& own : ownSettings) {
    if (own.keyboard > plan.keyboards) {
      error = "--sim slot=" + std::to_string(own.keyboard) + ":" + own.setting + ": there are only " +
              std::to_string(plan.keyboards) + " simulated keyboards (keyboards=N)";
      return nullptr;
    }
  }
  // The constructor is private, which std::make_unique could not reach.
  std::unique_ptr<Simulation> simulation(new Simulation());
  try {
    for (int i = 0; i < plan.keyboards; ++i) {
      // A fresh copy each time keeps one keyboard's own settings from reaching the next. Its own
      // faults are added to the shared ones rather than replacing them.
      KeyboardPlan keyboardPlan = plan;
      for (const KeyboardSetting& own : ownSettings) {
        // The result can be dropped: the same text already passed the same checks when it was set
        // aside.
        if (own.keyboard == i + 1) apply(keyboardPlan, own.setting, nullptr);
      }
      sim::SimulatedKeyboard& keyboard = simulation->backend_.addKeyboard(keyboardPlan.config);
      for (const sim::Fault& fault : keyboardPlan.faults) keyboard.addFault(fault);
      if (keyboardPlan.unplugAfter) keyboard.unplugAfterTransfers(*keyboardPlan.unplugAfter);
    }
  } catch (const std::invalid_argument& refused) {
    error = std::string("--simulate: ") + refused.what();
    return nullptr;
  }
  simulation->keyboards_ = plan.keyboards;
  // No --sim key changes the identifiers, so all keyboards are built with the same ones and the
  // first speaks for the rest.
  simulation->vendorId_ = simulation->backend_.keyboard(0).config().vendorId;
  simulation->productId_ = simulation->backend_.keyboard(0).config().productId;
  if (options.virtualClock) {
    simulation->clock_ = std::make_unique<platform::VirtualClock>();
    platform::installClock(simulation->clock_.get());
  }
  platform::installHidBackend(&simulation->backend_);
  return simulation;
}

void Simulation::unplugKeyboards() {
  for (int index = 0; index < keyboards_; ++index) setKeyboardPlugged(index, false);
}

void Simulation::plugKeyboardsIn() {
  for (int index = 0; index < keyboards_; ++index) setKeyboardPlugged(index, true);
}

// Compares the port name of each keyboard; a port that belongs to none changes nothing.
void Simulation::setPortPlugged(const std::string& port, bool pluggedIn) {
  for (int index = 0; index < keyboards_; ++index) {
    if (sim::SimulatedHidBackend::portOfKeyboard(static_cast<std::size_t>(index)) == port)
      setKeyboardPlugged(index, pluggedIn);
  }
}

void Simulation::setKeyboardPlugged(int keyboard, bool pluggedIn) {
  // The negative test has to come before the cast, which would make a huge index of -1.
  if (keyboard < 0 || static_cast<std::size_t>(keyboard) >= backend_.keyboardCount()) return;
  sim::SimulatedKeyboard& simulated = backend_.keyboard(static_cast<std::size_t>(keyboard));
  if (pluggedIn) {
    simulated.plugIn();
  } else {
    simulated.unplug();
  }
}

// The body runs before the members are destroyed, so the process lets go of the backend and the
// clock while both still exist. The clock is reset only if this object installed one.
Simulation::~Simulation() {
  platform::installHidBackend(nullptr);
  if (clock_) platform::installClock(nullptr);
}

}  // namespace app
