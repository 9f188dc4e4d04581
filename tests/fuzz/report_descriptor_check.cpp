// Any bytes as a hidraw node's report descriptor: refused with a reason, or
// parsed into a capability record within the limits the HID core keeps.
#include <algorithm>

#include "platform/hidraw/report_descriptor_parser.h"
#include "tests/fuzz/fuzz_checks.h"

namespace fuzz {

std::string checkReportDescriptor(Input input) {
  const platform::ReportDescriptorParse parse = platform::parseReportDescriptor(input);
  // An empty answer here means a refusal that gave its reason; past this line parse.parsed holds a
  // record and can be dereferenced.
  if (!parse.parsed) return parse.error.empty() ? "refused without a reason" : "";
  if (!parse.error.empty()) return "parsed, but a reason for refusal was given";
  if (input.empty() || input.size() > platform::kMaxReportDescriptorSize) {
    return "parsed a descriptor the HID core would refuse by its size";
  }
  const platform::HidCapabilities& caps = parse.parsed->description.capabilities;
  for (const uint16_t length :
       {caps.inputReportByteLength, caps.outputReportByteLength, caps.featureReportByteLength}) {
    // Only the upper bound is tested, so a length of 0 passes.
    if (length > platform::kMaxReportByteLength)
      return "a report is longer than the HID core allows";
  }
  if (caps.numberLinkCollectionNodes == 0) return "parsed without a collection";
  const auto& ids = parse.parsed->description.featureValueReportIds;
  // Must come before the size tests, which dereference ids.
  if (!ids) return "the feature value report IDs are missing";
  if (ids->size() < caps.numberFeatureValueCaps)
    return "fewer feature value IDs than feature values";
  // Below 0xFFFF the two counts must agree, so 3 caps with 4 IDs fail; at 0xFFFF only the lower
  // bound above applies, and 70000 IDs pass.
  if (caps.numberFeatureValueCaps < 0xFFFF && ids->size() != caps.numberFeatureValueCaps) {
    return "more feature value IDs than feature values";
  }
  // HID reserves report ID 0, so a list without declared IDs can hold nothing else.
  if (!parse.parsed->usesReportIds &&
      std::any_of(ids->begin(), ids->end(), [](uint8_t id) { return id != 0; })) {
    return "a report ID other than 0 in a descriptor that declares none";
  }
  // Tested one way only: a feature report length without value caps is accepted.
  if (caps.numberFeatureValueCaps > 0 && caps.featureReportByteLength == 0) {
    return "feature values without a feature report";
  }
  return {};
}

}  // namespace fuzz
