// The udev rule's text, from the template built into the program
// (packaging/70-tavrel-isp.rules.in), and the checks of every value that
// reaches it: nothing typed or read from the settings goes into the rule
// unchecked, so no value can add a key or a line of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace cli {

using UsbPair = std::pair<uint16_t, uint16_t>;  // vendor, product

struct UdevRuleRequest {
  std::set<UsbPair> bootLoaders;    // opened whole: a boot loader types nothing
  std::optional<UsbPair> firmware;  // opened on `firmwareInterface` only
  uint8_t firmwareInterface = 0;
  std::string group;  // empty: the uaccess tag alone
};

// The template's comment, a boot loader block for each boot loader pair, and
// the running firmware's block; with a group, GROUP and MODE beside each
// uaccess tag. The group must have passed groupNameProblem().
std::string udevRuleText(const UdevRuleRequest& request);

// The interface number in an [USB] MI text or an --interface value: "mi_01"
// as the interface's path holds it (any letter case, an '&' before it
// allowed), or the number as udev shows bInterfaceNumber ("01", "1");
// hexadecimal either way. nullopt for anything else.
std::optional<uint8_t> parseInterfaceNumber(const std::string& text);

// Why `name` cannot stand in GROUP="...", or empty when it can: 1 to 32
// letters, digits, '_' and '-', starting with a letter or '_' (a leading
// digit would let udev read a number as a group id).
std::string groupNameProblem(const std::string& name);

}  // namespace cli
