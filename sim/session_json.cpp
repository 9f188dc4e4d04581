// The JSON form of a session: one transfer per line, bytes as hex strings.
#include <charconv>
#include <utility>

#include "sim/json_value.h"
#include "sim/transcript.h"

namespace sim {
namespace {

constexpr std::string_view kFormat = "simulated-keyboard-session";
constexpr int64_t kFormatVersion = 1;

std::string hexBytes(std::span<const uint8_t> bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2 + 2);
  text += '"';
  for (const uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text + '"';
}

std::string flag(bool value) {
  return value ? "true" : "false";
}

void appendTransfer(std::string& out, const TransferRecord& record) {
  out +=
      "{\"time_ns\": " + std::to_string(record.timeNs) + ", \"path\": " + jsonQuoted(record.path) +
      ", \"direction\": \"" + (record.direction == TransferDirection::Set ? "set" : "get") +
      "\", \"accepted\": " + flag(record.accepted) + ", \"bytes\": " + hexBytes(record.bytes) + "}";
}

void appendDevice(std::string& out, const DeviceSnapshot& device) {
  out += "{\"path\": " + jsonQuoted(device.path) +
         ", \"series\": " + std::to_string(device.series) +
         ", \"variant\": " + std::to_string(device.variant) +
         ", \"isp_mode\": " + flag(device.ispMode) + ", \"unplugged\": " + flag(device.unplugged) +
         ",\n   \"code_options\": [";
  for (std::size_t i = 0; i < device.codeOptions.size(); ++i) {
    out += (i ? ", " : "") + std::to_string(device.codeOptions[i]);
  }
  out += "],\n   \"early_fetches\": [";
  for (std::size_t i = 0; i < device.earlyFetches.size(); ++i) {
    const EarlyFetch& early = device.earlyFetches[i];
    out += std::string(i ? ", " : "") + "{\"time_ns\": " + std::to_string(early.timeNs) +
           ", \"ready_ns\": " + std::to_string(early.readyNs) +
           ", \"request\": " + std::to_string(early.request) + "}";
  }
  out += "],\n   \"program_memory\": " + hexBytes(device.programMemory) + "}";
}

// Reading: each helper names the field it failed on.
class Reader {
 public:
  explicit Reader(std::string& error) : error_(error) {}

  const JsonValue* member(const JsonValue& object, std::string_view key, JsonValue::Type type,
                          const std::string& where) {
    const JsonValue* value = object.find(key);
    if (value == nullptr || value->type != type) {
      error_ = where + "." + std::string(key) + " is missing or of the wrong kind";
      return nullptr;
    }
    return value;
  }

  template <typename Integer>
  bool integer(const JsonValue& object, std::string_view key, const std::string& where,
               Integer& out) {
    const JsonValue* value = member(object, key, JsonValue::Type::Number, where);
    if (value == nullptr) return false;
    if (!std::in_range<Integer>(value->number)) {
      error_ = where + "." + std::string(key) + " is out of range";
      return false;
    }
    out = static_cast<Integer>(value->number);
    return true;
  }

  bool boolean(const JsonValue& object, std::string_view key, const std::string& where, bool& out) {
    const JsonValue* value = member(object, key, JsonValue::Type::Bool, where);
    if (value != nullptr) out = value->boolean;
    return value != nullptr;
  }

  bool text(const JsonValue& object, std::string_view key, const std::string& where,
            std::string& out) {
    const JsonValue* value = member(object, key, JsonValue::Type::String, where);
    if (value != nullptr) out = value->text;
    return value != nullptr;
  }

  bool bytes(const JsonValue& object, std::string_view key, const std::string& where,
             std::vector<uint8_t>& out) {
    std::string hex;
    if (!text(object, key, where, hex)) return false;
    out.resize(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const auto [end, status] =
          std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, out[i], 16);
      if (status != std::errc() || end != hex.data() + 2 * i + 2) return badHex(key, where);
    }
    return hex.size() % 2 == 0 || badHex(key, where);
  }

  bool transfer(const JsonValue& value, const std::string& where, TransferRecord& record) {
    std::string direction;
    if (!integer(value, "time_ns", where, record.timeNs) ||
        !text(value, "path", where, record.path) || !text(value, "direction", where, direction) ||
        !boolean(value, "accepted", where, record.accepted) ||
        !bytes(value, "bytes", where, record.bytes)) {
      return false;
    }
    if (direction != "set" && direction != "get") {
      error_ = where + ".direction is neither \"set\" nor \"get\"";
      return false;
    }
    record.direction = direction == "set" ? TransferDirection::Set : TransferDirection::Get;
    return true;
  }

  bool device(const JsonValue& value, const std::string& where, DeviceSnapshot& device) {
    if (!text(value, "path", where, device.path) ||
        !integer(value, "series", where, device.series) ||
        !integer(value, "variant", where, device.variant) ||
        !boolean(value, "isp_mode", where, device.ispMode) ||
        !boolean(value, "unplugged", where, device.unplugged) ||
        !bytes(value, "program_memory", where, device.programMemory)) {
      return false;
    }
    const JsonValue* options = member(value, "code_options", JsonValue::Type::Array, where);
    const JsonValue* early = member(value, "early_fetches", JsonValue::Type::Array, where);
    if (options == nullptr || early == nullptr) return false;
    for (std::size_t i = 0; i < options->items.size(); ++i) {
      const JsonValue& option = options->items[i];
      if (option.type != JsonValue::Type::Number || !std::in_range<uint32_t>(option.number)) {
        error_ = where + ".code_options[" + std::to_string(i) + "] is not a 32-bit value";
        return false;
      }
      device.codeOptions.push_back(static_cast<uint32_t>(option.number));
    }
    for (std::size_t i = 0; i < early->items.size(); ++i) {
      const std::string at = where + ".early_fetches[" + std::to_string(i) + "]";
      EarlyFetch fetch;
      if (!integer(early->items[i], "time_ns", at, fetch.timeNs) ||
          !integer(early->items[i], "ready_ns", at, fetch.readyNs) ||
          !integer(early->items[i], "request", at, fetch.request)) {
        return false;
      }
      device.earlyFetches.push_back(fetch);
    }
    return true;
  }

 private:
  bool badHex(std::string_view key, const std::string& where) {
    error_ = where + "." + std::string(key) + " is not a string of hex byte pairs";
    return false;
  }

  std::string& error_;
};

}  // namespace

std::string sessionToJson(const Session& session) {
  std::string out = "{\"format\": \"" + std::string(kFormat) +
                    "\", \"version\": " + std::to_string(kFormatVersion) + ",\n \"transfers\": [";
  for (std::size_t i = 0; i < session.transfers.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    appendTransfer(out, session.transfers[i]);
  }
  out += "],\n \"devices\": [";
  for (std::size_t i = 0; i < session.devices.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    appendDevice(out, session.devices[i]);
  }
  return out + "]}\n";
}

std::optional<Session> sessionFromJson(std::string_view json, std::string& error) {
  const std::optional<JsonValue> root = parseJson(json, error);
  if (!root) return std::nullopt;
  Reader reader(error);
  std::string format;
  int64_t version = 0;
  if (root->type != JsonValue::Type::Object || !reader.text(*root, "format", "session", format) ||
      !reader.integer(*root, "version", "session", version)) {
    if (error.empty()) error = "the text is not a JSON object";
    return std::nullopt;
  }
  if (format != kFormat || version != kFormatVersion) {
    error = "format \"" + format + "\" version " + std::to_string(version) + " is not \"" +
            std::string(kFormat) + "\" version " + std::to_string(kFormatVersion);
    return std::nullopt;
  }
  const JsonValue* transfers = reader.member(*root, "transfers", JsonValue::Type::Array, "session");
  if (transfers == nullptr) return std::nullopt;
  const JsonValue* devices = reader.member(*root, "devices", JsonValue::Type::Array, "session");
  if (devices == nullptr) return std::nullopt;
  Session session;
  session.transfers.resize(transfers->items.size());
  for (std::size_t i = 0; i < transfers->items.size(); ++i) {
    const std::string where = "transfers[" + std::to_string(i) + "]";
    if (!reader.transfer(transfers->items[i], where, session.transfers[i])) return std::nullopt;
  }
  session.devices.resize(devices->items.size());
  for (std::size_t i = 0; i < devices->items.size(); ++i) {
    const std::string where = "devices[" + std::to_string(i) + "]";
    if (!reader.device(devices->items[i], where, session.devices[i])) return std::nullopt;
  }
  return session;
}

}  // namespace sim
