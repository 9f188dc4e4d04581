// snx-demo-image: writes a synthetic firmware image for a chip, for demos
// with the simulated keyboard.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/utf8_path.h"
#include "platform/text/program_arguments.h"
#include "sim/demo_image.h"

namespace {

// Every path that refuses the command line prints this text after its message, so a new option has
// to be described here as well as handled in main.
constexpr std::string_view kUsage =
    "usage: snx-demo-image --chip NAME [--seed N] [--variant N] [--stamp HEX8]\n"
    "                      [--options HEX8,HEX8] [--out FILE]\n"
    "       snx-demo-image --boot-page [--seed N] [--out FILE]\n"
    "Writes a synthetic SN8 image (8-bit chips) or Intel HEX image (SN32 chips).\n"
    "  --chip     chip name, e.g. SN8F2251, SN8F2267D, SN8F22E88B, SN32F24x\n"
    "  --seed     seed of the synthetic code (default 1)\n"
    "  --variant  chip variant the image is for (default 0)\n"
    "  --stamp    version stamp, four bytes in file order, e.g. 00010000\n"
    "  --options  the two code option values, e.g. FFFFFFFF,FFFFFFFF\n"
    "  --out      output file (default: CHIP-seedN.sn8 or .hex)\n"
    "  --boot-page  writes a 512-byte SN8F2267D boot page instead (default "
    "SN8F2267D-bootpage.bin)\n";

// Accepts the text only if the whole of it is a number from 0 to the limit. strtoull turns "-1"
// into a huge value without reporting an error, so a minus sign is looked for separately. A number
// too large for the type comes back as the largest one, which the limits used here reject. `value`
// may be changed even when the result is false.
bool parseNumber(std::string_view text, int base, unsigned long long limit,
                 unsigned long long& value) {
  if (text.empty()) return false;
  // strtoull needs a terminating null, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  value = std::strtoull(copy.c_str(), &end, base);
  return *end == '\0' && value <= limit && copy.find('-') == std::string::npos;
}

// Takes exactly eight digits, two per byte, in file order: "00010000" gives 00 01 00 00.
bool parseStamp(std::string_view text, std::array<uint8_t, 4>& stamp) {
  if (text.size() != 8) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    unsigned long long byte = 0;
    if (!parseNumber(text.substr(2 * i, 2), 16, 0xFF, byte)) return false;
    stamp[i] = static_cast<uint8_t>(byte);
  }
  return true;
}

// Splits at the first comma. A second comma stays in the second part, where parseNumber stops at
// it and fails. `options` is written only when both values are good.
bool parseOptions(std::string_view text, std::array<uint32_t, 2>& options) {
  const std::size_t comma = text.find(',');
  unsigned long long first = 0;
  unsigned long long second = 0;
  if (comma == std::string_view::npos ||
      !parseNumber(text.substr(0, comma), 16, 0xFFFFFFFF, first) ||
      !parseNumber(text.substr(comma + 1), 16, 0xFFFFFFFF, second)) {
    return false;
  }
  options = {static_cast<uint32_t>(first), static_cast<uint32_t>(second)};
  return true;
}

// Messages go to the error stream, so standard output carries nothing but the usage text or the
// name of the written file. The result is the exit code main returns.
int fail(const std::string& message) {
  std::cerr << "snx-demo-image: " << message << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = platform::programArguments(argc, argv);
  const std::size_t count = arguments.size();
  sim::DemoImageRequest request;
  std::string output;
  bool bootPage = false;
  for (std::size_t i = 1; i < count; ++i) {
    const std::string_view option = arguments[i];
    if (option == "--help" || option == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // This option takes no value, so it must be handled before the check below that demands one.
    if (option == "--boot-page") {
      bootPage = true;
      continue;
    }
    if (i + 1 >= count)
      return fail("option " + std::string(option) + " needs a value\n" + std::string(kUsage));
    const std::string_view value = arguments[++i];
    unsigned long long number = 0;
    // Each condition includes the parsing, so a known option with a bad value falls through to the
    // final else just like an unknown option. The stamp and the options are parsed straight into
    // the request, which is why their branches are empty. An option given twice keeps the last
    // value.
    if (option == "--chip") {
      request.chipName = value;
    } else if (option == "--seed" && parseNumber(value, 10, 0xFFFFFFFF, number)) {
      request.seed = static_cast<uint32_t>(number);
    } else if (option == "--variant" && parseNumber(value, 10, 0xFF, number)) {
      request.variant = static_cast<uint8_t>(number);
    } else if (option == "--stamp" && parseStamp(value, request.versionStamp.emplace())) {
    } else if (option == "--options" && parseOptions(value, request.codeOptions.emplace())) {
    } else if (option == "--out") {
      output = value;
    } else {
      return fail("cannot use " + std::string(option) + " " + std::string(value) + "\n" +
                  std::string(kUsage));
    }
  }
  std::vector<uint8_t> bytes;
  if (bootPage) {
    bytes = sim::makeDemoBootPage(request.seed);
    if (output.empty()) output = "SN8F2267D-bootpage.bin";
  } else {
    // Checked after the loop, so the order of the options does not matter and --boot-page works
    // without a chip.
    if (request.chipName.empty()) return fail("--chip is required\n" + std::string(kUsage));
    std::string error;
    std::optional<sim::DemoImage> image = sim::makeDemoImage(request, error);
    if (!image) return fail(error);
    bytes = std::move(image->file);
    // Only the file bytes were moved out of the image, so its suggested name is still there to
    // use.
    if (output.empty()) output = image->suggestedFileName;
  }
  // Binary mode keeps the bytes from being altered by newline translation on Windows.
  std::ofstream file(platform::pathFromUtf8(output), std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk may show up only here. A failed open or write also
  // leaves the stream in a failed state, and the single check below covers all three.
  file.close();
  if (!file) {
    return fail("cannot write \"" + output + "\": " + std::strerror(errno) +
                "; check that the folder exists and is writable");
  }
  std::cout << output << "\n";
  return 0;
}
