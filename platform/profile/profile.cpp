/*
 * Reads and writes single settings in a profile file. Nothing is cached: each read loads, decodes
 * and searches the whole file. A write checks the names and the value, loads the file, changes one
 * entry in the parsed document, encodes the text again and hands it to replaceFile.
 */
#include "platform/profile/profile.h"

#include <cerrno>
#include <filesystem>
#include <optional>

#include "platform/profile/file_replace.h"
#include "platform/profile/profile_document.h"
#include "platform/profile/profile_encoding.h"
#include "platform/profile/profile_integer.h"
#include "platform/profile/unicode_text.h"
#include "platform/profile/utf8_path.h"

namespace platform {
namespace {

// A missing file, an unreadable one and a missing key all give nullopt, so readers fall back to
// their default in each case.
std::optional<std::string> readValue(std::string_view section, std::string_view key,
                                     const std::string& path) {
  const FileBytes file = readFileBytes(path);
  if (!file.bytes) return std::nullopt;
  const ProfileDocument document(decodeProfileFile(*file.bytes).text);
  const std::optional<std::string_view> value = document.find(section, key);
  if (!value) return std::nullopt;
  // Copied, because the document it was found in ends with this function.
  return std::string(*value);
}

bool hasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != text.npos;
}

std::optional<std::string> refusal(std::string_view section, std::string_view key,
                                   std::string_view value) {
  std::string name = "[";
  name.append(section).append("] \"").append(key).append("\"");
  if (section.empty() || key.empty()) return "empty section or key name in " + name;
  // In a settings file "]" closes a section name and the first "=" ends a key. A key "a=b" with
  // value "c" would read back as key "a" with value "b=c".
  if (hasLineBreak(section) || hasLineBreak(key) || section.find(']') != section.npos ||
      key.find('=') != key.npos) {
    return "the name " + name + " cannot be stored in a settings file";
  }
  if (hasLineBreak(value)) {
    return "the value for " + name + " holds a line break; choose a value without one";
  }
  return std::nullopt;
}

}  // namespace

std::string GetPrivateProfileStringW(std::string_view section, std::string_view key,
                                     std::string_view defaultValue, const std::string& path) {
  const std::optional<std::string> value = readValue(section, key, path);
  // The length limit applies to the default as well as to a stored value.
  return std::string(firstCharacters(value ? *value : defaultValue, kProfileValueLimit));
}

int32_t GetPrivateProfileIntW(std::string_view section, std::string_view key, int32_t defaultValue,
                              const std::string& path) {
  const std::optional<std::string> value = readValue(section, key, path);
  // The default stands in only for an absent value; text that is present goes to the parser,
  // whatever it holds.
  if (!value) return defaultValue;
  return parseProfileInteger(firstCharacters(*value, kProfileValueLimit));
}

ProfileWriteResult WritePrivateProfileStringW(std::string_view section, std::string_view key,
                                              std::string_view value, const std::string& path) {
  // Checked before the file is touched, so a refused name or value changes nothing.
  if (const std::optional<std::string> refused = refusal(section, key, value)) {
    return {false, *refused + " (settings file " + path + ")"};
  }
  const FileBytes existing = readFileBytes(path);
  // Only a missing file starts empty; one that cannot be read must not be replaced.
  if (!existing.bytes && existing.error != ENOENT) {
    return {false, fileErrorMessage("cannot read settings file", path, existing.error)};
  }
  // Kept until the encoding step with only its text exchanged, so whatever else decoding recorded
  // about the file is passed back to encodeProfileFile.
  ProfileText file = decodeProfileFile(existing.bytes.value_or(std::string()));
  ProfileDocument document(std::move(file.text));
  document.set(section, key, value);
  file.text = document.text();
  if (const std::optional<std::string> error = replaceFile(path, encodeProfileFile(file))) {
    return {false, *error};
  }
  return {};
}

// Through the UTF-8 name: on Windows the wide call (_wstat), since a narrow
// one misses a folder such as "Prüfung Ω" and every settings write is skipped.
bool PathFileExistsW(const std::string& path) {
  std::error_code error;
  // With an error code the check does not throw: a path that cannot be examined counts as absent.
  // Folders count as existing too.
  return std::filesystem::exists(pathFromUtf8(path), error);
}

}  // namespace platform
