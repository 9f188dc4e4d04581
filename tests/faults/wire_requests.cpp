/*
 * Turns a recorded transcript into numbered requests, then lines them up with a sequence's step
 * rules to find the places where a fault can be injected. Both passes walk two lists in step and
 * move the second cursor on only when a whole packet run is used up. The numbering uses the same
 * selector that picks a fault, so a step's occurrence can be used to aim one.
 */
#include "tests/faults/wire_requests.h"

#include <array>
#include <cstdio>

#include "sim/simulated_keyboard.h"
#include "tests/engine/run_fixture.h"

namespace faults {
namespace {

std::string describe(const RequestKey& key) {
  char text[32];
  switch (key.kind) {
    case RequestKind::Entry:
      return "ISP entry";
    case RequestKind::Packet:
      return "data packet";
    case RequestKind::Command:
      break;
  }
  std::snprintf(text, sizeof text, "%02X sub %u", key.code, key.subIndex);
  return text;
}

// `packet` counts from 0 and is shown from 1: position 5 in a run of 10 reads "[6 of 10]". Both
// counts are unused for other requests.
std::string label(const StepRule& rule, const WireRequest& request, std::size_t packet,
                  std::size_t packets) {
  std::string text(rule.name);
  if (request.key.kind == RequestKind::Packet) {
    return text + " [" + std::to_string(packet + 1) + " of " + std::to_string(packets) + "]";
  }
  return text + " [" + describe(request.key) + " #" + std::to_string(request.occurrence) + "]";
}

}  // namespace

// The sub-index is left out, so requests that differ only there share one count: after 09 sub 0 as
// #1, 09 sub 1 is #2.
uint8_t faultSelector(const RequestKey& key) {
  switch (key.kind) {
    case RequestKind::Entry:
      return sim::kEntryRequest;
    case RequestKind::Packet:
      return sim::kDataPacket;
    case RequestKind::Command:
      break;
  }
  return key.code;
}

std::vector<WireRequest> wireRequests(const std::vector<sim::TransferRecord>& transfers) {
  // The engine tests' decoder knows which reports are packets; it folds each
  // run of them into one entry, which is unfolded here again.
  const std::vector<enginetest::WireCommand> commands = enginetest::hostCommands(transfers);
  std::vector<WireRequest> requests;
  std::array<int, 256> seen{};
  std::size_t next = 0;
  uint32_t packetsLeft = 0;
  for (std::size_t i = 0; i < transfers.size(); ++i) {
    const sim::TransferRecord& transfer = transfers[i];
    // Skipped transfers leave `next` alone, so the decoder's entries must stand for these same
    // accepted sends or the two lists drift apart.
    if (transfer.direction != sim::TransferDirection::Set || !transfer.accepted) continue;
    RequestKey key;
    if (packetsLeft > 0) {
      // Code and sub-index stay 0, as in the packet rules; the key comparison covers all three
      // fields.
      key.kind = RequestKind::Packet;
      if (--packetsLeft == 0) ++next;
    } else {
      const enginetest::WireCommand& command = commands.at(next);
      if (command.code == 0) {  // a packet run
        key.kind = RequestKind::Packet;
        // This report is the run's first packet. With a count of 3, two are left, and `next` moves
        // on at the third.
        packetsLeft = command.count - 1;
        if (packetsLeft == 0) ++next;
      } else {
        key = {command.code == 0xAA ? RequestKind::Entry : RequestKind::Command, command.code,
               command.subIndex};
        ++next;
      }
    }
    requests.push_back({key, ++seen[faultSelector(key)], i});
  }
  return requests;
}

// The steps point into `rules`, which must outlive them and not be resized. `mismatch` is written
// only on failure.
std::vector<MatrixStep> matrixSteps(const std::vector<WireRequest>& requests,
                                    const std::vector<StepRule>& rules, std::string& mismatch) {
  std::vector<MatrixStep> steps;
  std::size_t at = 0;
  for (const StepRule& rule : rules) {
    if (at >= requests.size()) {
      mismatch = "the run ended before " + std::string(rule.name);
      return {};
    }
    if (!(requests[at].key == rule.request)) {
      mismatch = "request " + std::to_string(at + 1) + " is " + describe(requests[at].key) +
                 ", the rules expect " + std::string(rule.name) + " (" + describe(rule.request) +
                 ")";
      return {};
    }
    if (rule.request.kind != RequestKind::Packet) {
      steps.push_back({&rule, requests[at], false, label(rule, requests[at], 0, 1)});
      ++at;
      continue;
    }
    // Ends up at least 1, as the request at `at` has just matched a packet rule, so `count - 1`
    // cannot wrap. Two packet rules in a row could not be told apart: the first would take both
    // runs.
    std::size_t count = 0;
    while (at + count < requests.size() && requests[at + count].key.kind == RequestKind::Packet) {
      ++count;
    }
    // First, middle and last packet of the run (fewer for short runs).
    for (const std::size_t position : {std::size_t{0}, count / 2, count - 1}) {
      // Drops repeated positions in short runs: one packet gives 0, 0, 0 and a single step, two
      // give 0, 1, 1 and two steps. Comparing the rule keeps steps of earlier rules out of this.
      if (!steps.empty() && steps.back().rule == &rule &&
          steps.back().request.transfer >= requests[at + position].transfer) {
        continue;
      }
      steps.push_back({&rule, requests[at + position], position + 1 == count,
                       label(rule, requests[at + position], position, count)});
    }
    at += count;
  }
  if (at != requests.size()) {
    mismatch = "the run sent " + std::to_string(requests.size() - at) +
               " requests more than the rules name, starting with " + describe(requests[at].key);
    return {};
  }
  return steps;
}

}  // namespace faults
