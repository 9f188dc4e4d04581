// Synthetic firmware images for any supported chip, for demos and tests: an
// SN8 file for the 8-bit chips, Intel HEX text for the SN32 chips. The bytes
// come from a seed; no vendor firmware is involved. An image made for a chip
// and variant programs a simulated keyboard of that chip and variant (with
// default settings) without error.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct DemoImageRequest {
  std::string chipName;  // a chip name as the engine takes it, e.g. "SN8F2251" or "SN32F24x"
  uint32_t seed = 1;
  uint8_t variant = 0;  // the chip variant the user code is sized for
  // Version stamp written into an SN8 image; default: what a simulated
  // keyboard of that chip and variant reports.
  std::optional<std::array<uint8_t, 4>> versionStamp;
  // The image's two code option values (words a..a+3); default 0xFFFFFFFF.
  std::optional<std::array<uint32_t, 2>> codeOptions;
};

struct DemoImage {
  bool hexFormat = false;         // Intel HEX text (SN32) or SN8 file
  std::vector<uint8_t> file;      // the file's bytes, as written to disk
  std::vector<uint8_t> memory;    // the program memory image the file describes
  std::string suggestedFileName;  // e.g. "SN8F2251-seed1.sn8"
};

// nullopt with `error` set for an unknown chip name.
std::optional<DemoImage> makeDemoImage(const DemoImageRequest& request, std::string& error);

// A synthetic 512-byte boot page for an SN8F2267D of variant 1 (words 0x0F00
// to 0x0FFF): code bytes from the seed with the boot loader's vendor and
// product ID words 0x0C45 and 0x7800 among them, and the last eight words,
// which the host fills in, blank (0xFFFF).
std::vector<uint8_t> makeDemoBootPage(uint32_t seed);

}  // namespace sim
