/*
 * Builds the rule by cutting the built-in template at its two marker lines and filling a copy of
 * the matching block for each USB pair. The template's comment comes first, then the boot loader
 * blocks, then the firmware block if one is asked for. Numbers are printed as fixed-width hex, but
 * the group goes in as text, so its check must come before udevRuleText. The two parsing and
 * checking functions at the end serve callers while they put a request together.
 */
#include "cli/udev_rule_text.h"

#include <cstdio>
#include <string_view>

#include "cli/udev_rule_template.h"

namespace cli {
namespace {

constexpr std::string_view kBootLoaderMarker = "# [boot loader]\n";
constexpr std::string_view kFirmwareMarker = "# [running firmware]\n";
constexpr std::size_t kGroupNameLimit = 32;  // what useradd and groupadd take

// Views into the built-in template, not copies; block() makes the copy that gets changed.
struct TemplateParts {
  std::string_view comment;
  std::string_view bootLoader;
  std::string_view firmware;
};

// The template is the program's own file, so its markers are there; a test
// of the printed rule catches a template that lost one.
TemplateParts templateParts() {
  const std::string_view text = kUdevRuleTemplate;
  const std::size_t bootLoader = text.find(kBootLoaderMarker);
  const std::size_t firmware = text.find(kFirmwareMarker);
  TemplateParts parts;
  parts.comment = text.substr(0, bootLoader);
  // Each marker ends with its newline, so a part starts on the line after it and the marker is not
  // printed. The boot loader marker has to stand before the firmware one, since the length below
  // is the distance between them.
  const std::size_t bootLoaderStart = bootLoader + kBootLoaderMarker.size();
  parts.bootLoader = text.substr(bootLoaderStart, firmware - bootLoaderStart);
  parts.firmware = text.substr(firmware + kFirmwareMarker.size());
  return parts;
}

std::string hexDigits(unsigned value, int digits) {
  // Holds up to seven digits and the terminator. The width pads with zeros: 0xC45 at width 4 gives
  // "0c45", the form in which sysfs shows a USB identifier.
  char text[8];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

void replaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
  // The search goes on after the inserted value. The group replacement needs this: its value
  // begins with the very text searched for, and looking from the same place again would never end.
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

std::string block(std::string_view templateBlock, const UsbPair& pair, const std::string& group,
                  std::optional<uint8_t> interfaceNumber = std::nullopt) {
  std::string text(templateBlock);
  // Without a newline at the end, the next block would run on from this one's last line.
  if (text.empty() || text.back() != '\n') text.push_back('\n');
  replaceAll(text, "@VID@", hexDigits(pair.first, 4));
  replaceAll(text, "@PID@", hexDigits(pair.second, 4));
  if (interfaceNumber) replaceAll(text, "@INTERFACE@", hexDigits(*interfaceNumber, 2));
  if (!group.empty())
    replaceAll(text, "TAG+=\"uaccess\"",
               "TAG+=\"uaccess\", GROUP=\"" + group + "\", MODE=\"0660\"");
  return text;
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// `prefix` must be in lower case, as only `text` is folded.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string udevRuleText(const UdevRuleRequest& request) {
  const TemplateParts parts = templateParts();
  std::string text(parts.comment);
  // The set is sorted and holds no duplicates, so equal requests give the same text and a pair
  // named twice gets one block.
  for (const UsbPair& pair : request.bootLoaders)
    text += block(parts.bootLoader, pair, request.group);
  if (request.firmware) {
    text += block(parts.firmware, *request.firmware, request.group, request.firmwareInterface);
  }
  return text;
}

std::optional<uint8_t> parseInterfaceNumber(const std::string& text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '&') digits.remove_prefix(1);
  const bool pathForm = startsWithIgnoringCase(digits, "mi_");
  if (pathForm) digits.remove_prefix(3);
  // In the path the number always has two digits: "mi_1" would be a part of mi_10 to mi_1f.
  const std::size_t fewest = pathForm ? 2 : 1;
  // Two hex digits at most, so the value cannot pass 0xFF and the cast at the end loses nothing.
  if (digits.size() < fewest || digits.size() > 2) return std::nullopt;
  unsigned value = 0;
  for (const char c : digits) {
    if (!isHexDigit(c)) return std::nullopt;
    // Setting bit 0x20 turns 'A' to 'F' into lower case. "1F" gives 1, then 1 * 16 + 15 = 31.
    value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return static_cast<uint8_t>(value);
}

std::string groupNameProblem(const std::string& name) {
  // The empty test comes first because front() needs at least one character.
  bool allowed = !name.empty() && name.size() <= kGroupNameLimit &&
                 (isLetter(name.front()) || name.front() == '_');
  for (const char c : name) {
    // Quotes, commas, spaces and line breaks all fail here, so an accepted name cannot end the
    // quoted GROUP value early.
    allowed = allowed && (isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-');
  }
  if (allowed) return "";
  return "'" + name + "' is not a group name the rule can take: give 1 to " +
         std::to_string(kGroupNameLimit) +
         " letters, digits, '_' or '-', starting with a letter or '_'";
}

}  // namespace cli
