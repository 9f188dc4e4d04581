// Any texts in the sysfs files of a hidraw node and its USB device, and any
// names of their folders: what is read is what the files say (identifiers
// within their widths, the interface number, the version, the names), or
// nothing when a file the node needs says nothing readable; the interface
// path made of a node leads back to the node; a path names no node other
// than a hidraw node; the USB device's hardware identifier has the one form
// the station searches.
//
// Input: fields each ended by a zero byte; a field of the one byte 0xFF, or
// one the input ends before, is a missing file (or the usual folder name):
//   0 the HID device's uevent     1 the interface's bInterfaceNumber
//   2 the device's bcdDevice      3 the device's product
//   4 the device's idVendor       5 the device's idProduct
//   6 the HID device's folder     7 the USB interface's folder
//   8 the hidraw node's name
// and the rest, an interface path to read a node name from.
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/hidraw/hidraw_interface_path.h"
#include "platform/hidraw/hidraw_node.h"
#include "platform/sysfs/sysfs_reader.h"
#include "platform/system_roots/system_roots.h"
#include "platform/usb/usb_presence.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/input_files.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFields = 9;
constexpr std::size_t kAttributeLimit = 4096;

struct Fields {
  std::optional<std::string_view> field[kFields];
  std::string_view path;
};

Fields splitFields(Input input) {
  Fields fields;
  std::string_view rest(reinterpret_cast<const char*>(input.data()), input.size());
  for (std::size_t i = 0; i < kFields; ++i) {
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) return fields;
    if (rest.substr(0, end) != "\xFF") fields.field[i] = rest.substr(0, end);
    rest.remove_prefix(end + 1);
  }
  fields.path = rest;
  return fields;
}

// A folder name made of a field: no "/", not empty, "." or "..", not one of
// the file names beside it, no longer than a name may be.
std::string folderName(const std::optional<std::string_view>& field, std::string fallback) {
  if (!field) return fallback;
  std::string name(field->substr(0, 200));
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  for (const char* taken : {"", ".", "..", "uevent", "bInterfaceNumber", "bcdDevice", "product",
                            "idVendor", "idProduct", "hidraw", "device"}) {
    if (name == taken) return fallback;
  }
  return name;
}

// What a sysfs text attribute reads as: its first page less trailing blanks.
std::string attributeText(std::string_view file) {
  std::string text(file.substr(0, kAttributeLimit));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t' ||
                           text.back() == '\r')) {
    text.pop_back();
  }
  return text;
}

std::optional<uint32_t> hexNumber(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  uint32_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool nodeName(std::string_view name) {
  if (!name.starts_with("hidraw")) return false;
  const std::string_view digits = name.substr(6);
  return !digits.empty() && digits.size() <= 9 &&
         digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// The value of the first line of `key` in KEY=VALUE lines.
std::optional<std::string> lineValue(std::string_view text, std::string_view key) {
  while (true) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos && line.substr(0, equals) == key) {
      return std::string(line.substr(equals + 1));
    }
    if (end == std::string_view::npos) return std::nullopt;
    text.remove_prefix(end + 1);
  }
}

std::string checkKeyValueLines(std::string_view text) {
  const std::map<std::string, std::string> values = platform::parseKeyValueLines(text);
  for (const auto& [key, value] : values) {
    if (key.empty() || key.find_first_of("=\n") != std::string::npos) {
      return "a uevent key is empty or holds = or a line end";
    }
    if (value.find('\n') != std::string::npos) return "a uevent value runs past its line";
    if (lineValue(text, key) != value) return "a uevent value is not that of the key's first line";
  }
  std::string_view rest = text;
  while (true) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos && equals > 0 &&
        !values.contains(std::string(line.substr(0, equals)))) {
      return "a KEY=VALUE line was not read";
    }
    if (end == std::string_view::npos) return {};
    rest.remove_prefix(end + 1);
  }
}

struct Tree {
  fs::path root;
  fs::path usbDevice;
  fs::path usbInterface;
  fs::path hidDevice;
};

// The field's file, or none.
bool placeField(const fs::path& file, const std::optional<std::string_view>& field) {
  if (field) return writeInputFile(file, *field);
  std::error_code error;
  fs::remove(file, error);
  return !error;
}

bool makeFolders(const Tree& tree, const std::string& node) {
  const fs::path sysfs = tree.root / "sys";
  std::error_code error;
  fs::remove_all(tree.root, error);
  fs::create_directories(tree.hidDevice, error);
  if (!error) fs::create_directories(sysfs / "class" / "hidraw" / node, error);
  if (!error) fs::create_directories(sysfs / "bus" / "usb" / "devices", error);
  if (!error) fs::create_directories(tree.root / "dev", error);
  if (!error) {
    fs::create_directory_symlink(tree.hidDevice, sysfs / "class" / "hidraw" / node / "device",
                                 error);
  }
  if (!error) {
    fs::create_directory_symlink(tree.usbDevice, sysfs / "bus" / "usb" / "devices" / "1-1", error);
  }
  // An interface has no idVendor: it must give no identifier.
  if (!error) {
    fs::create_directory_symlink(tree.usbInterface, sysfs / "bus" / "usb" / "devices" / "1-1:1.0",
                                 error);
  }
  return !error;
}

// The folders stay from one input to the next while their names do: only the
// files are written again.
std::optional<Tree> buildTree(const Fields& fields, const std::string& interfaceName,
                              const std::string& hidName, const std::string& node) {
  static std::string builtFor;
  Tree tree;
  tree.root = inputFolder() / "root";
  tree.usbDevice = tree.root / "sys" / "devices" / "pci0000:00" / "usb1" / "1-1";
  tree.usbInterface = tree.usbDevice / interfaceName;
  tree.hidDevice = tree.usbInterface / hidName;
  const std::string names = interfaceName + '\0' + hidName + '\0' + node;
  if (names != builtFor) {
    builtFor.clear();
    if (!makeFolders(tree, node)) return std::nullopt;
    builtFor = names;
  }
  const bool placed = placeField(tree.hidDevice / "uevent", fields.field[0]) &&
                      placeField(tree.usbInterface / "bInterfaceNumber", fields.field[1]) &&
                      placeField(tree.usbDevice / "bcdDevice", fields.field[2]) &&
                      placeField(tree.usbDevice / "product", fields.field[3]) &&
                      placeField(tree.usbDevice / "idVendor", fields.field[4]) &&
                      placeField(tree.usbDevice / "idProduct", fields.field[5]);
  if (!placed) builtFor.clear();
  return placed ? std::optional<Tree>(tree) : std::nullopt;
}

// The node as its files describe it, read here on their own.
struct Expected {
  bool exists = false;
  uint32_t bus = 0;
  uint32_t vendor = 0;
  uint32_t product = 0;
  std::optional<uint8_t> interfaceNumber;
  uint16_t version = 0;
  std::optional<std::string> productName;
};

Expected expectedNode(const Fields& fields, const std::string& node) {
  Expected expected;
  if (!nodeName(node) || !fields.field[0]) return expected;
  const std::string uevent = attributeText(*fields.field[0]);
  const std::optional<std::string> hidId = lineValue(uevent, "HID_ID");
  if (!hidId) return expected;
  const std::size_t first = hidId->find(':');
  if (first == std::string::npos) return expected;
  const std::size_t second = hidId->find(':', first + 1);
  if (second == std::string::npos) return expected;
  const std::string_view id(*hidId);
  const auto bus = hexNumber(id.substr(0, first), 8);
  const auto vendor = hexNumber(id.substr(first + 1, second - first - 1), 8);
  const auto product = hexNumber(id.substr(second + 1), 8);
  if (!bus || !vendor || !product || *vendor > 0xFFFF || *product > 0xFFFF) return expected;
  expected.exists = true;
  expected.bus = *bus;
  expected.vendor = *vendor;
  expected.product = *product;
  // The USB parents, read when the interface has its number file.
  if (fields.field[1]) {
    if (const auto number = hexNumber(attributeText(*fields.field[1]), 2)) {
      expected.interfaceNumber = static_cast<uint8_t>(*number);
    }
    if (fields.field[2]) {
      expected.version =
          static_cast<uint16_t>(hexNumber(attributeText(*fields.field[2]), 4).value_or(0));
    }
    if (fields.field[3]) expected.productName = attributeText(*fields.field[3]);
  }
  if (!expected.interfaceNumber) {
    if (const auto phys = lineValue(uevent, "HID_PHYS")) {
      const std::size_t at = phys->rfind("/input");
      if (at != std::string::npos) {
        const std::string digits = phys->substr(at + 6);
        unsigned number = 0;
        const auto [end, status] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number, 10);
        if (!digits.empty() && digits.size() <= 3 && digits.front() != '-' &&
            digits.front() != '+' && status == std::errc() &&
            end == digits.data() + digits.size() && number <= 255) {
          expected.interfaceNumber = static_cast<uint8_t>(number);
        }
      }
    }
  }
  if (!expected.productName) expected.productName = lineValue(uevent, "HID_NAME");
  return expected;
}

std::string expectedInstance(const std::string& hidName) {
  const std::size_t dot = hidName.rfind('.');
  if (dot == std::string::npos) return {};
  std::string sequence = hidName.substr(dot + 1);
  if (!hexNumber(sequence, 8)) return {};
  for (char& c : sequence) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return sequence;
}

std::string upperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string checkNode(const platform::HidrawNode& node, const Expected& expected, const Tree& tree,
                      const std::string& hidName, const std::string& interfaceName) {
  if (node.busType != expected.bus || node.vendorId != expected.vendor ||
      node.productId != expected.product) {
    return "the bus, vendor or product is not HID_ID's";
  }
  if (node.interfaceNumber != expected.interfaceNumber) {
    return "the interface number is neither bInterfaceNumber's nor HID_PHYS's";
  }
  if (node.versionNumber != expected.version) return "the version is not bcdDevice's";
  if (node.productName != expected.productName) return "the product name is not the files'";
  if (node.instance != expectedInstance(hidName)) {
    return "the instance is not the HID device's sequence number in lower case";
  }
  const std::size_t colon = interfaceName.find(':');
  const std::string port =
      colon != std::string::npos && colon > 0 ? interfaceName.substr(0, colon) : std::string();
  if (node.usbPort != port) return "the USB port is not the interface folder's";
  if (node.devNode != tree.root / "dev" / node.name) return "the device node is elsewhere";

  const std::string path = platform::hidrawInterfacePath(node);
  if (platform::hidrawNodeNameFromPath(path) != node.name) {
    return "the interface path of a node does not lead back to it";
  }
  if (!platform::isPathOf(node, path) || !platform::isPathOf(node, upperCase(path))) {
    return "a node's own interface path (in any case) is not its path";
  }
  char identifiers[32];
  std::snprintf(identifiers, sizeof identifiers, "vid_%04x&pid_%04x", expected.vendor,
                expected.product);
  if (path.find(identifiers) == std::string::npos) return "the path's identifiers are not HID_ID's";
  return {};
}

std::string checkHardwareIds(const Fields& fields, const Tree& tree) {
  const std::vector<std::string> ids = platform::presentUsbHardwareIds(tree.root / "sys");
  std::optional<uint32_t> vendor;
  std::optional<uint32_t> product;
  if (fields.field[4]) vendor = hexNumber(attributeText(*fields.field[4]), 4);
  if (fields.field[5]) product = hexNumber(attributeText(*fields.field[5]), 4);
  if (!vendor || !product) {
    return ids.empty() ? "" : "a hardware identifier without idVendor and idProduct";
  }
  const uint32_t revision =
      fields.field[2] ? hexNumber(attributeText(*fields.field[2]), 4).value_or(0) : 0;
  char expected[40];
  std::snprintf(expected, sizeof expected, "USB\\VID_%04X&PID_%04X&REV_%04X", *vendor, *product,
                revision);
  if (ids.size() != 1) return "not one hardware identifier for one USB device";
  if (ids[0] != expected) return "the hardware identifier is not the device's files'";
  return {};
}

std::string checkPath(std::string_view path, const std::optional<platform::HidrawNode>& node) {
  const std::optional<std::string> name = platform::hidrawNodeNameFromPath(path);
  if (name) {
    if (!nodeName(*name)) return "a path gave a node name that is no hidraw node's";
    if (upperCase(std::string(path)).find(upperCase(*name)) == std::string::npos) {
      return "a node name that is not in the path";
    }
  }
  if (node && platform::isPathOf(*node, path) && name != node->name) {
    return "a node's path names another node";
  }
  return {};
}

}  // namespace

std::string checkSysfsNode(Input input) {
  const Fields fields = splitFields(input);
  if (fields.field[0]) {
    if (std::string broken = checkKeyValueLines(*fields.field[0]); !broken.empty()) return broken;
  }
  const std::string hidName = folderName(fields.field[6], "0003:0C45:7300.000A");
  const std::string interfaceName = folderName(fields.field[7], "1-1:1.1");
  const std::string node = folderName(fields.field[8], "hidraw3");
  const std::optional<Tree> tree = buildTree(fields, interfaceName, hidName, node);
  if (!tree) return {};  // a name the file system does not take

  platform::SystemRoots roots;
  roots.sysfs = tree->root / "sys";
  roots.dev = tree->root / "dev";
  const std::optional<platform::HidrawNode> read = platform::readHidrawNode(roots, node);
  const Expected expected = expectedNode(fields, node);
  if (read.has_value() != expected.exists) {
    return read ? "a node was read without a readable HID_ID"
                : "a node with its HID_ID was not read";
  }
  if (read) {
    if (std::string broken = checkNode(*read, expected, *tree, hidName, interfaceName);
        !broken.empty()) {
      return broken;
    }
  }
  if (std::string broken = checkHardwareIds(fields, *tree); !broken.empty()) return broken;
  return checkPath(fields.path, read);
}

}  // namespace fuzz
