#include "tests/platform/fake_hidraw/sample_descriptors.h"

namespace fake_hidraw {
namespace {

// Usage Page (vendor FF00), Usage 1, Collection (Application).
const std::vector<uint8_t> kVendorCollectionStart = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01};
// Logical 0 to 255, Report Size 8.
const std::vector<uint8_t> kByteFields = {0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08};

std::vector<uint8_t> vendorFeature(std::vector<uint8_t> reportIdItem, uint8_t payloadBytes) {
  std::vector<uint8_t> descriptor = kVendorCollectionStart;
  descriptor.insert(descriptor.end(), reportIdItem.begin(), reportIdItem.end());
  descriptor.insert(descriptor.end(), kByteFields.begin(), kByteFields.end());
  // Report Count n, Usage 2, Feature (Data, Var, Abs), End Collection.
  descriptor.insert(descriptor.end(), {0x95, payloadBytes, 0x09, 0x02, 0xB1, 0x02, 0xC0});
  return descriptor;
}

}  // namespace

std::vector<uint8_t> vendorFeatureDescriptor(uint8_t payloadBytes) {
  return vendorFeature({}, payloadBytes);
}

std::vector<uint8_t> vendorFeatureWithReportIdDescriptor(uint8_t reportId, uint8_t payloadBytes) {
  return vendorFeature({0x85, reportId}, payloadBytes);
}

std::vector<uint8_t> vendorInputOutputDescriptor() {
  std::vector<uint8_t> descriptor = kVendorCollectionStart;
  descriptor.insert(descriptor.end(), kByteFields.begin(), kByteFields.end());
  // Report Count 64, Usage 2, Input (Data, Var, Abs); Usage 3, Output; End.
  descriptor.insert(descriptor.end(),
                    {0x95, 0x40, 0x09, 0x02, 0x81, 0x02, 0x09, 0x03, 0x91, 0x02, 0xC0});
  return descriptor;
}

std::vector<uint8_t> bootKeyboardDescriptor() {
  return {
      0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,              // Generic Desktop, Keyboard, Application
      0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,              // Key codes: modifiers
      0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08,  // 8 one-bit fields
      0x81, 0x02,                                      // Input (Data, Var, Abs)
      0x95, 0x01, 0x75, 0x08, 0x81, 0x01,              // reserved byte: Input (Const)
      0x95, 0x05, 0x75, 0x01, 0x05, 0x08,              // 5 LEDs
      0x19, 0x01, 0x29, 0x05, 0x91, 0x02,              // Output (Data, Var, Abs)
      0x95, 0x01, 0x75, 0x03, 0x91, 0x01,              // LED padding: Output (Const)
      0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65,  // 6 key codes
      0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00,  // Input (Data, Array)
      0xC0,
  };
}

std::vector<uint8_t> compositeKeyboardDescriptor() {
  return {
      0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01,  // Keyboard, report ID 1
      0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,              // modifiers:
      0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08,  //   8 one-bit fields
      0x81, 0x02,                                      //   Input (Data, Var, Abs)
      0x95, 0x01, 0x75, 0x08, 0x81, 0x01,              // reserved byte
      0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65,  // 6 key codes:
      0x19, 0x00, 0x29, 0x65, 0x81, 0x00,              //   Input (Data, Array)
      0xC0,                                            // End Collection
      0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02,  // Consumer Control, report ID 2
      0x15, 0x00, 0x26, 0xFF, 0x03,                    // one 16-bit usage:
      0x19, 0x00, 0x2A, 0xFF, 0x03,                    //   usages 0 to 3FF
      0x75, 0x10, 0x95, 0x01, 0x81, 0x00,              //   Input (Data, Array)
      0xC0,                                            // End Collection
  };
}

}  // namespace fake_hidraw
