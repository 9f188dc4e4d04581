// The requests a host sent, one by one, as the simulated keyboard counts them
// when it picks a fault, and matched against a sequence's step rules.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sim/transcript.h"
#include "tests/faults/step_rules.h"

namespace faults {

struct WireRequest {
  RequestKey key;
  int occurrence = 0;        // 1-based, among requests with the same fault selector
  std::size_t transfer = 0;  // index of the request's transfer in the transcript
};

// The first byte by which the simulated keyboard picks a fault for a request.
uint8_t faultSelector(const RequestKey& key);

// Every request of a transcript in order; data packets one by one.
std::vector<WireRequest> wireRequests(const std::vector<sim::TransferRecord>& transfers);

// One place to inject a fault: a request and the rule for it.
struct MatrixStep {
  const StepRule* rule = nullptr;
  WireRequest request;
  bool lastPacket = false;
  std::string label;  // names the step, e.g. "password [02 sub 0 #1]"
};

// Matches the requests with the rules in order, a packet rule taking a whole
// run of packets, of which the first, middle and last become steps. Empty,
// with `mismatch` saying where, when the requests differ from the rules.
std::vector<MatrixStep> matrixSteps(const std::vector<WireRequest>& requests,
                                    const std::vector<StepRule>& rules, std::string& mismatch);

}  // namespace faults
