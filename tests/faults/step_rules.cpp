#include "tests/faults/step_rules.h"

namespace faults {
namespace {

using Outcomes = std::array<Outcome, kAnswerFaultKinds>;

constexpr RequestKey command(uint8_t code, uint8_t subIndex = 0) {
  return {RequestKind::Command, code, subIndex};
}
constexpr RequestKey kEntry{RequestKind::Entry, 0xAA, 0};
constexpr RequestKey kPackets{RequestKind::Packet, 0x00, 0};

StepRule rule(RequestKey request, std::string_view name, const Outcomes& outcomes,
              uint16_t unplugError) {
  return {request, name, outcomes, unplugError, std::nullopt};
}

// Every answer fault, and a refused send, stop the sequence at this step.
StepRule checked(RequestKey request, std::string_view name, uint16_t error) {
  const Outcome f = fails(error);
  return rule(request, name, {f, f, f, f, f}, error);
}

// The ISP entry request has no answer; an ignored or lost entry leaves the
// chip in user mode, where the version request finds nobody to answer. It is
// the run's first transfer: a keyboard unplugged before it is already gone
// for the device search, and the start fails with 7.
StepRule entry() {
  const Outcome noIsp = failsBeforeIspMode(10);
  return rule(kEntry, "ISP entry", {passes(), passes(), noIsp, failsBeforeIspMode(8), noIsp}, 7);
}

// The version answer carries no status: a refused request's answer reads as a
// version with the wrong chip ID.
StepRule version(uint16_t chipIdError) {
  const Outcome f = fails(10);
  return rule(command(0x01), "firmware version", {f, f, fails(chipIdError), f, f}, 10);
}

// The 8-byte erase has no answer of its own; its result is fetched after the
// erase time, where every answer fault shows.
StepRule erase8() {
  const Outcome f = fails(18);
  return rule(command(0x04), "erase", {f, f, f, fails(17), f}, 17);
}

// Data packets get no answer, so answer faults do nothing to them. A lost
// packet leaves the boot loader waiting for one more: it takes the next
// request for it, whose step then fails with `nextStepError`.
StepRule packets(uint16_t notSentError, uint16_t nextStepError) {
  return rule(kPackets, "data packets",
              {passes(), passes(), passes(), fails(notSentError), fails(nextStepError)},
              notSentError);
}

// A request whose own failure the sequence ignores; an unplugged keyboard
// stops the run at the next step that checks, with `unplugError`.
StepRule ignored(RequestKey request, std::string_view name, uint16_t unplugError) {
  const Outcome p = passes();
  return rule(request, name, {p, p, p, p, p}, unplugError);
}

StepRule returnUserModeChecked() {
  return rule(command(0x07), "return user mode",
              {passes(), passes(), passesLeftInIspMode(), fails(26), passesLeftInIspMode()}, 26);
}

StepRule returnUserModeIgnored() {
  const Outcome notReturned = passesLeftInIspMode();
  return rule(command(0x07), "return user mode",
              {passes(), passes(), notReturned, notReturned, notReturned}, 0);
}

// Profiles A to D, step 12.1: a refused read hands the host 0xEEEEEEEE.
// Profiles C and D keep option word a from the first value.
StepRule optionRead(uint8_t subIndex, bool keepsWordA) {
  const Outcome f = fails(22);
  const Outcome refused = keepsWordA && subIndex == 0 ? passesWithOptionsFromRefusal() : passes();
  return rule(command(0x09, subIndex), "code option read", {f, f, refused, f, f}, 22);
}

// Step 12.5: a read-back that differs records 23, and the sequence goes on.
StepRule optionReadBack(uint8_t subIndex) {
  const Outcome f = fails(22);
  return rule(command(0x09, subIndex), "code option read-back",
              {f, f, recordsAndFinishes(23, DeviceMemory::AsClean), f, f}, 22);
}

// Erase, blank check, enable program and the image's packets, as every 8-bit
// sequence runs them; `afterPacketsError` is the code of the step that
// follows the packets.
void addEraseAndProgram(std::vector<StepRule>& rules, uint16_t afterPacketsError) {
  rules.push_back(erase8());
  rules.push_back(checked(command(0x06), "blank check", 19));
  rules.push_back(checked(command(0x05), "enable program", 20));
  rules.push_back(packets(21, afterPacketsError));
}

// Profiles A to E of the 8-bit sequence.
void addSn8Profile(std::vector<StepRule>& rules, Sequence profile) {
  const bool checksXtal = profile == Sequence::ProfileA || profile == Sequence::ProfileB;
  const bool setsEncryption = profile != Sequence::ProfileC && profile != Sequence::ProfileE;
  const bool updatesOptions = profile != Sequence::ProfileE;
  const bool keepsWordA = profile == Sequence::ProfileC || profile == Sequence::ProfileD;

  rules.push_back(checked(command(0x02), "password", 14));
  if (checksXtal) {
    // With the X'tal check off an unread option passes; the next step checks.
    rules.push_back(ignored(command(0x09, 0), "X'tal option read", 16));
    rules.push_back(ignored(command(0x09, 1), "X'tal option read", 16));
  }
  if (setsEncryption) rules.push_back(checked(command(0x03), "encryption", 16));
  addEraseAndProgram(rules, updatesOptions ? 22 : 25);
  if (updatesOptions) {
    rules.push_back(optionRead(0, keepsWordA));
    rules.push_back(optionRead(1, keepsWordA));
    rules.push_back(checked(command(0x08, 0), "code option write", 22));
    rules.push_back(checked(command(0x08, 1), "code option write", 22));
    rules.push_back(optionReadBack(0));
    rules.push_back(optionReadBack(1));
  }
  rules.push_back(checked(command(0x06), "verify", 25));
  rules.push_back(updatesOptions ? returnUserModeChecked() : returnUserModeIgnored());
}

// SN8F2267D variant 1: profile E's flash, then its boot page.
void addBootPage(std::vector<StepRule>& rules) {
  rules.push_back(checked(command(0x02), "password", 14));
  addEraseAndProgram(rules, 25);
  rules.push_back(checked(command(0x06), "verify", 25));
  // The four option values, result unchecked: one that is not read leaves D3
  // at 0, which reads as code security on (24); the page stays as it was.
  for (uint8_t sub = 0; sub < 4; ++sub) {
    const Outcome unread = recordsAndFinishes(24, DeviceMemory::ImageRange);
    rules.push_back(rule(command(0x09, sub), "page option read",
                         {unread, unread, passesWithOptionsFromRefusal(), unread, unread}, 24));
  }
  // The page erase's answer is never fetched; the blank check after it
  // finds an unerased page only if the page held anything.
  rules.push_back(
      rule(command(0x04), "page erase", {passes(), passes(), passes(), fails(17), passes()}, 17));
  rules.push_back(checked(command(0x06, 1), "page blank check", 19));
  rules.push_back(ignored(command(0x06, 1), "page checksum (unused)", 20));
  rules.push_back(checked(command(0x05), "enable program (option words)", 20));
  // The option word packet: not sent, the page run is never announced and
  // its packets miss their place. Lost, the page's enable program request
  // becomes that packet. Either way the page checksum differs.
  rules.push_back(rule(kPackets, "option word packet",
                       {passes(), passes(), passes(), fails(25), fails(25)}, 25));
  const Outcome noRun = fails(25);
  rules.push_back(rule(command(0x05), "enable program (page, unchecked)",
                       {passes(), passes(), noRun, noRun, noRun}, 25));
  rules.push_back(
      rule(kPackets, "page packets", {passes(), passes(), passes(), fails(25), fails(25)}, 25));
  rules.push_back(checked(command(0x06, 1), "page verify", 25));
  rules.push_back(returnUserModeIgnored());
}

void addSn8E88B(std::vector<StepRule>& rules) {
  rules.push_back(checked(command(0x02), "password", 14));
  addEraseAndProgram(rules, 25);
  rules.push_back(checked(command(0x06), "verify", 25));
  for (uint8_t sub = 0; sub < 4; ++sub) {
    const Outcome f = fails(35);
    rules.push_back(
        rule(command(0x09, sub), "option read", {f, f, passesWithOptionsFromRefusal(), f, f}, 35));
  }
  rules.push_back(rule(command(0x04), "option page erase",
                       {passes(), passes(), passes(), fails(36), passes()}, 36));
  rules.push_back(checked(command(0x06, 1), "option page blank check", 37));
  rules.push_back(checked(command(0x05), "option page enable program", 38));
  // A page packet not sent ends the page loop, lost it is missing: either
  // way the boot loader still waits for a packet and takes the page checksum
  // request for it, which then goes unanswered.
  rules.push_back(rule(kPackets, "option page packets",
                       {passes(), passes(), passes(), fails(37), fails(37)}, 37));
  rules.push_back(checked(command(0x06, 1), "option page verify", 37));
  rules.push_back(returnUserModeIgnored());
}

void addSn32(std::vector<StepRule>& rules) {
  const Outcome p = passes();
  // The 64-byte erase requests have no answer; only a refused send counts.
  rules.push_back(rule(command(0x02), "code option erase", {p, p, p, fails(29), p}, 29));
  // The erase answer carries the flash checksum; its echo is not judged.
  const Outcome blank = fails(31);
  rules.push_back(rule(command(0x04), "chip erase", {blank, p, blank, fails(30), blank}, 30));
  // Only a refused send of enable program stops; without a run the packets
  // go nowhere and the checksum after them differs.
  rules.push_back(
      rule(command(0x05), "enable program", {p, p, fails(25), fails(20), fails(25)}, 20));
  StepRule data = packets(20, 25);
  data.lastPacketOutcomes = {{fails(25), p, p, fails(20), fails(25)}};
  rules.push_back(data);
  rules.push_back(rule(command(0x03), "code option program", {p, p, p, fails(32), p}, 32));
  rules.push_back(returnUserModeChecked());
}

}  // namespace

std::vector<StepRule> sequenceRules(Sequence sequence, uint16_t chipIdError) {
  std::vector<StepRule> rules{entry(), version(chipIdError)};
  if (sequence == Sequence::BootPage) {
    addBootPage(rules);
  } else if (sequence == Sequence::Sn32) {
    addSn32(rules);
  } else if (sequence == Sequence::Sn8E88B) {
    addSn8E88B(rules);
  } else {
    addSn8Profile(rules, sequence);
  }
  return rules;
}

}  // namespace faults
