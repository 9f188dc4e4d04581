/*
 * Turns a node's fields into an interface path, and gets the node name back out of such a path.
 * Both directions use the same prefix and class suffix, so a change to either constant changes
 * what is written and what is accepted. Reading a name checks the frame and the name but not the
 * identifiers; isPathOf covers those by building the node's path again and comparing the whole
 * text.
 */
#include "platform/hidraw/hidraw_interface_path.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

constexpr std::string_view kPrefix = "\\\\?\\hid#";
constexpr std::string_view kHidInterfaceClass = "{4d1e55b2-f16f-11cf-88cb-001111000030}";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) {
             return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::string hidrawInterfacePath(const HidrawNode& node) {
  char identifiers[40];
  std::snprintf(identifiers, sizeof identifiers, "vid_%04x&pid_%04x", node.vendorId,
                node.productId);
  std::string path(kPrefix);
  path += identifiers;
  if (node.interfaceNumber) {
    char interface[8];
    std::snprintf(interface, sizeof interface, "&mi_%02x", *node.interfaceNumber);
    path += interface;
  }
  path += '#';
  path += node.name;
  if (!node.instance.empty()) path += "&" + node.instance;
  path += '#';
  path += kHidInterfaceClass;
  return path;
}

bool isPathOf(const HidrawNode& node, std::string_view path) {
  return equalsIgnoringCase(hidrawInterfacePath(node), path);
}

std::optional<std::string> hidrawNodeNameFromPath(std::string_view path) {
  // A path of exactly prefix plus suffix is refused too, so the middle part has at least one
  // character and middle.back() below is valid.
  if (path.size() <= kPrefix.size() + kHidInterfaceClass.size() ||
      !equalsIgnoringCase(path.substr(0, kPrefix.size()), kPrefix) ||
      !equalsIgnoringCase(path.substr(path.size() - kHidInterfaceClass.size()),
                          kHidInterfaceClass)) {
    return std::nullopt;
  }
  const std::string_view middle =
      path.substr(kPrefix.size(), path.size() - kPrefix.size() - kHidInterfaceClass.size());
  // identifiers#instance#
  const std::size_t firstHash = middle.find('#');
  if (firstHash == std::string_view::npos || middle.back() != '#') return std::nullopt;
  // If the only '#' is the last character, the count wraps round to a huge number, but the start
  // equals the size, so substr gives an empty text and the name check refuses it.
  const std::string_view instance = middle.substr(firstHash + 1, middle.size() - firstHash - 2);
  if (instance.find('#') != std::string_view::npos) return std::nullopt;
  // The path is read without regard to case, as isPathOf compares it; the
  // name must still be a node's, never a path of its own ("../", "/").
  std::string name(instance.substr(0, instance.find('&')));
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  if (!isHidrawNodeName(name)) return std::nullopt;
  return name;
}

}  // namespace platform
