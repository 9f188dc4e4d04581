// The fuzz targets of the tool's parsers. Each check feeds one input to a
// parser and tests what must hold for any input; it returns the property that
// was broken, or an empty text. libFuzzer runs them (fuzz_<name>, built with
// SNX_FUZZ) and the normal tests replay their seeds and regression inputs.
//
// The list of targets is the folders of corpus/: CMake builds fuzz_<name> for
// each, scripts/run-fuzz-smoke.sh runs each, and the replay test fails when a
// folder has no entry in kFuzzTargets below or an entry has no folder.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

using Input = std::span<const uint8_t>;
using Check = std::string (*)(Input input);

// Intel HEX text into the 64 KB image area.
std::string checkIntelHex(Input input);
// Byte 0 picks a chip name; the rest is an SN8 file handed to SnxISP_LoadBuffer.
std::string checkSn8Buffer(Input input);
// A HID report descriptor as a hidraw node offers it.
std::string checkReportDescriptor(Input input);
// Byte 0 picks the sender port; the rest is a uevent datagram.
std::string checkUevent(Input input);
// Section, key and value (each ended by a zero byte), then a settings file.
std::string checkProfile(Input input);
// A simulated session's JSON form (--record, --replay).
std::string checkSessionJson(Input input);
// Byte 0 picks the call and whether it reached the service; the rest is the
// shop-floor service's answer body or the transport's failure text.
std::string checkSfcsAnswer(Input input);
// Byte 0 gives the barcode length; the rest is what the scanner types, with
// Enter, bursts and the service's answer as control bytes (see the check).
std::string checkBarcode(Input input);
// A --password-file's bytes.
std::string checkPasswordFile(Input input);
// A boot page file's bytes.
std::string checkBootPage(Input input);
// The texts of a hidraw node's sysfs files and folder names, each ended by a
// zero byte (see the check), then an interface path.
std::string checkSysfsNode(Input input);
// A flash report's JSON text (a --parallel child's --json output).
std::string checkFlashReport(Input input);

struct FuzzTarget {
  std::string_view name;  // of the executable fuzz_<name> and of its corpus folders
  Check check;
};

inline constexpr std::array<FuzzTarget, 12> kFuzzTargets = {{
    {"intel_hex", checkIntelHex},
    {"sn8_buffer", checkSn8Buffer},
    {"report_descriptor", checkReportDescriptor},
    {"uevent", checkUevent},
    {"profile", checkProfile},
    {"session_json", checkSessionJson},
    {"sfcs_answer", checkSfcsAnswer},
    {"barcode", checkBarcode},
    {"password_file", checkPasswordFile},
    {"boot_page", checkBootPage},
    {"sysfs_node", checkSysfsNode},
    {"flash_report", checkFlashReport},
}};

// Runs the target's check on one input. An exception that escapes the parser
// (or the check) is a broken property too: it names the exception.
std::string runCheck(const FuzzTarget& target, Input input);

}  // namespace fuzz
