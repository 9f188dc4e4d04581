// The JSON form of a session: one transfer per line, bytes as hex strings.
#include <charconv>
#include <nlohmann/json.hpp>
#include <utility>

#include "sim/secret_mask.h"
#include "sim/transcript.h"

namespace sim {
namespace {

using nlohmann::json;

// sessionToJson writes both values and sessionFromJson demands them unchanged, so raising the
// version makes records of the earlier one unreadable here.
constexpr std::string_view kFormat = "simulated-keyboard-session";
constexpr int64_t kFormatVersion = 1;

// Two lowercase digits per byte, high half first: 0x0A becomes "0a". Reader::bytes turns the text
// back. No bytes give an empty string, which reads back as no bytes.
std::string hexBytes(std::span<const uint8_t> bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

// Takes the record by value because maskSecrets changes it: the digits vanish from the text while
// the session in memory keeps its bytes.
json transferJson(TransferRecord record) {
  maskSecrets(record);
  json value = {{"time_ns", record.timeNs},
                {"path", record.path},
                {"direction", record.direction == TransferDirection::Set ? "set" : "get"},
                {"accepted", record.accepted},
                {"bytes", hexBytes(record.bytes)}};
  // Written only when set. The reader treats the key as optional and leaves the field at its
  // default when it is absent.
  if (record.masked) value["masked"] = true;
  return value;
}

json deviceJson(const DeviceSnapshot& device) {
  // Started as an array on purpose: a default json value is null, and a device without early
  // fetches would then be written as null, which Reader::device refuses.
  json early = json::array();
  for (const EarlyFetch& fetch : device.earlyFetches) {
    early.push_back(
        {{"time_ns", fetch.timeNs}, {"ready_ns", fetch.readyNs}, {"request", fetch.request}});
  }
  return {{"path", device.path},
          {"series", device.series},
          {"variant", device.variant},
          {"isp_mode", device.ispMode},
          {"unplugged", device.unplugged},
          {"code_options", device.codeOptions},
          {"early_fetches", std::move(early)},
          {"program_memory", hexBytes(device.programMemory)}};
}

// The report IDs go out as an array of plain numbers, not as hex text like the byte fields, and
// Reader::interface reads them back that way.
json interfaceJson(const InterfaceRecord& record) {
  return {{"path", record.path},
          {"vendor_id", record.vendorId},
          {"product_id", record.productId},
          {"version", record.versionNumber},
          {"feature_report_length", record.featureReportLength},
          {"feature_report_ids", record.featureReportIds}};
}

// Reading: each helper names the field it failed on.
class Reader {
 public:
  // Keeps a reference to the caller's string, which must outlive the reader. The string is written
  // only when something fails.
  explicit Reader(std::string& error) : error_(error) {}

  // Finds a field and checks its kind; null means error_ is set. The pointer leads into `object`,
  // so it is good only while the parsed document lives. Asking for number_integer accepts signed
  // and unsigned values alike, because the parser stores 5 as unsigned and -5 as signed, and an
  // exact type comparison would refuse one of them.
  const json* member(const json& object, const char* key, json::value_t type,
                     const std::string& where) {
    const auto found = object.find(key);
    const bool number = type == json::value_t::number_integer;
    if (found == object.end() || (number ? !found->is_number_integer() : found->type() != type)) {
      error_ = where + "." + key + " is missing or of the wrong kind" +
               (number ? " (a whole number)" : "");
      return nullptr;
    }
    return &*found;
  }

  // Reads a whole number into whatever integer type the field has, refusing a value that does not
  // fit instead of cutting it short. For a uint16_t field, 65535 passes while 65536 and -1 are out
  // of range.
  template <typename Integer>
  bool integer(const json& object, const char* key, const std::string& where, Integer& out) {
    const json* value = member(object, key, json::value_t::number_integer, where);
    if (value == nullptr) return false;
    // The value is fetched in the signedness it was stored with. Read as int64_t,
    // 18446744073709551615 would turn into -1 and pass for a signed field.
    const bool fits = value->is_number_unsigned() ? std::in_range<Integer>(value->get<uint64_t>())
                                                  : std::in_range<Integer>(value->get<int64_t>());
    if (!fits) {
      error_ = where + "." + key + " is out of range";
      return false;
    }
    out = value->get<Integer>();
    return true;
  }

  // Leaves `out` as it was on failure, which is also how text() behaves.
  bool boolean(const json& object, const char* key, const std::string& where, bool& out) {
    const json* value = member(object, key, json::value_t::boolean, where);
    if (value != nullptr) out = value->get<bool>();
    return value != nullptr;
  }

  bool text(const json& object, const char* key, const std::string& where, std::string& out) {
    const json* value = member(object, key, json::value_t::string, where);
    if (value != nullptr) out = value->get<std::string>();
    return value != nullptr;
  }

  // Decodes what hexBytes wrote; upper-case digits are accepted too. On a bad pair `out` is
  // already resized and partly filled, so callers must drop it when this returns false.
  bool bytes(const json& object, const char* key, const std::string& where,
             std::vector<uint8_t>& out) {
    std::string hex;
    if (!text(object, key, where, hex)) return false;
    // An odd length would leave the last byte with one digit, and the loop reads two for each.
    if (hex.size() % 2 != 0) return badHex(key, where);
    out.resize(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const char* first = hex.data() + 2 * i;
      const auto [end, status] = std::from_chars(first, first + 2, out[i], 16);
      // from_chars succeeds as soon as it has one digit, so the end must be checked as well: "4g"
      // yields 4 with no error but stops after one character.
      if (status != std::errc() || end != first + 2) return badHex(key, where);
    }
    return true;
  }

  bool transfer(const json& value, const std::string& where, TransferRecord& record) {
    std::string direction;
    if (!value.is_object()) return notAnObject(where);
    // The chain stops at the first field that fails, so the error names that field and no later
    // one overwrites it.
    if (!integer(value, "time_ns", where, record.timeNs) ||
        !text(value, "path", where, record.path) || !text(value, "direction", where, direction) ||
        !boolean(value, "accepted", where, record.accepted) ||
        !bytes(value, "bytes", where, record.bytes)) {
      return false;
    }
    // A missing "masked" is fine, but one that is present must be a boolean. matchesRecorded
    // depends on this flag to skip the zeroed digits.
    if (value.contains("masked") && !boolean(value, "masked", where, record.masked)) return false;
    // Any other word has to be refused here, since the choice below would take it for a Get.
    if (direction != "set" && direction != "get") {
      error_ = where + ".direction is neither \"set\" nor \"get\"";
      return false;
    }
    record.direction = direction == "set" ? TransferDirection::Set : TransferDirection::Get;
    return true;
  }

  // Fills a snapshot that must start out empty: the code options and early fetches are appended,
  // not replaced. sessionFromJson passes elements fresh from resize().
  bool device(const json& value, const std::string& where, DeviceSnapshot& device) {
    if (!value.is_object()) return notAnObject(where);
    if (!text(value, "path", where, device.path) ||
        !integer(value, "series", where, device.series) ||
        !integer(value, "variant", where, device.variant) ||
        !boolean(value, "isp_mode", where, device.ispMode) ||
        !boolean(value, "unplugged", where, device.unplugged) ||
        !bytes(value, "program_memory", where, device.programMemory)) {
      return false;
    }
    const json* options = member(value, "code_options", json::value_t::array, where);
    const json* early = member(value, "early_fetches", json::value_t::array, where);
    if (options == nullptr || early == nullptr) return false;
    for (std::size_t i = 0; i < options->size(); ++i) {
      const json& option = (*options)[i];
      // The kind is tested before get(), which throws on a string or an object. Negative numbers
      // are stored as signed and fail the first test; 4294967295 passes and 4294967296 does not.
      if (!option.is_number_unsigned() || !std::in_range<uint32_t>(option.get<uint64_t>())) {
        error_ = where + ".code_options[" + std::to_string(i) + "] is not a 32-bit value";
        return false;
      }
      device.codeOptions.push_back(option.get<uint32_t>());
    }
    for (std::size_t i = 0; i < early->size(); ++i) {
      // Extends the path for the nested fields, so an error reads like
      // "devices[0].early_fetches[2].ready_ns is out of range".
      const std::string at = where + ".early_fetches[" + std::to_string(i) + "]";
      const json& item = (*early)[i];
      EarlyFetch fetch;
      if (!item.is_object()) return notAnObject(at);
      if (!integer(item, "time_ns", at, fetch.timeNs) ||
          !integer(item, "ready_ns", at, fetch.readyNs) ||
          !integer(item, "request", at, fetch.request)) {
        return false;
      }
      device.earlyFetches.push_back(fetch);
    }
    return true;
  }

  // Appends the report IDs to the record, which therefore has to arrive with an empty list, as in
  // device().
  bool interface(const json& value, const std::string& where, InterfaceRecord& record) {
    if (!value.is_object()) return notAnObject(where);
    if (!text(value, "path", where, record.path) ||
        !integer(value, "vendor_id", where, record.vendorId) ||
        !integer(value, "product_id", where, record.productId) ||
        !integer(value, "version", where, record.versionNumber) ||
        !integer(value, "feature_report_length", where, record.featureReportLength)) {
      return false;
    }
    const json* ids = member(value, "feature_report_ids", json::value_t::array, where);
    if (ids == nullptr) return false;
    for (std::size_t i = 0; i < ids->size(); ++i) {
      const json& id = (*ids)[i];
      // A report ID is one byte, so 255 is the largest accepted. The limit is checked on the
      // 64-bit value, because get<uint8_t>() would turn 256 into 0.
      if (!id.is_number_unsigned() || id.get<uint64_t>() > 0xFF) {
        error_ = where + ".feature_report_ids[" + std::to_string(i) + "] is not a report ID";
        return false;
      }
      record.featureReportIds.push_back(id.get<uint8_t>());
    }
    return true;
  }

 private:
  // Returns false like notAnObject, so that a caller can report and leave in one statement.
  bool badHex(const char* key, const std::string& where) {
    error_ = where + "." + key + " is not a string of hex byte pairs";
    return false;
  }
  bool notAnObject(const std::string& where) {
    error_ = where + " is not an object";
    return false;
  }

  std::string& error_;
};

// The library's SAX parser reports where the text failed, which its exceptions other than
// parse errors leave out.
class FailurePlace : public json::json_sax_t {
 public:
  // Zero means that no failure was reported; placeOfFailure then adds nothing to the message.
  std::size_t place = 0;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception&) override {
    // Numbers out of range arrive here too, along with syntax errors. Returning false ends the
    // parse.
    place = position;
    return false;
  }
};

// Parses the whole text a second time, which is paid only after the first parse has failed. The
// result of sax_parse is not needed, as `place` already tells.
std::string placeOfFailure(std::string_view text) {
  FailurePlace sax;
  json::sax_parse(text, &sax);
  return sax.place == 0 ? "" : " at byte " + std::to_string(sax.place);
}

}  // namespace

// The outer object is put together by hand so that each record lands on a line of its own; dump()
// without an indent never breaks a line. A string that is not valid UTF-8 makes dump() throw.
std::string sessionToJson(const Session& session) {
  std::string out = "{\"format\": " + json(kFormat).dump() +
                    ", \"version\": " + std::to_string(kFormatVersion) + ",\n \"transfers\": [";
  for (std::size_t i = 0; i < session.transfers.size(); ++i) {
    // The comma goes before each record except the first, since JSON allows none after the last.
    // An empty list becomes "[]".
    out += i ? ",\n  " : "\n  ";
    out += transferJson(session.transfers[i]).dump();
  }
  out += "],\n \"devices\": [";
  for (std::size_t i = 0; i < session.devices.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    out += deviceJson(session.devices[i]).dump();
  }
  out += "],\n \"interfaces\": [";
  for (std::size_t i = 0; i < session.interfaces.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    out += interfaceJson(session.interfaces[i]).dump();
  }
  return out + "]}\n";
}

// Returns a whole session or nothing: at the first problem `error` is set and whatever was read so
// far is discarded. Checks run from the outside in, from syntax to the top-level kind, then format
// and version, then the records.
std::optional<Session> sessionFromJson(std::string_view text, std::string& error) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& failure) {
    error = failure.what();  // names the position and what was expected there
    return std::nullopt;
  } catch (const json::exception& failure) {
    // A number out of range (1e400) is no parse error to the library and its text has no place.
    error = std::string(failure.what()) + placeOfFailure(text);
    return std::nullopt;
  }
  Reader reader(error);
  std::string format;
  int64_t version = 0;
  if (!root.is_object()) {
    error = "the text is not a JSON object";
    return std::nullopt;
  }
  // Format and version are read before the lists, so that another kind of document is reported as
  // such and not as one with a missing "transfers".
  if (!reader.text(root, "format", "session", format) ||
      !reader.integer(root, "version", "session", version)) {
    return std::nullopt;
  }
  if (format != kFormat || version != kFormatVersion) {
    error = "format \"" + format + "\" version " + std::to_string(version) + " is not \"" +
            std::string(kFormat) + "\" version " + std::to_string(kFormatVersion);
    return std::nullopt;
  }
  const json* transfers = reader.member(root, "transfers", json::value_t::array, "session");
  if (transfers == nullptr) return std::nullopt;
  const json* devices = reader.member(root, "devices", json::value_t::array, "session");
  if (devices == nullptr) return std::nullopt;
  Session session;
  // Sized first, so each record is filled in place and its index matches the one in the error
  // text, as in "transfers[3].path".
  session.transfers.resize(transfers->size());
  for (std::size_t i = 0; i < transfers->size(); ++i) {
    const std::string where = "transfers[" + std::to_string(i) + "]";
    if (!reader.transfer((*transfers)[i], where, session.transfers[i])) return std::nullopt;
  }
  session.devices.resize(devices->size());
  for (std::size_t i = 0; i < devices->size(); ++i) {
    const std::string where = "devices[" + std::to_string(i) + "]";
    if (!reader.device((*devices)[i], where, session.devices[i])) return std::nullopt;
  }
  // Records of simulated runs made before interfaces were kept have none.
  if (root.contains("interfaces")) {
    // Once the key is there it must be an array; only its absence is tolerated, and leaves
    // session.interfaces empty.
    const json* interfaces = reader.member(root, "interfaces", json::value_t::array, "session");
    if (interfaces == nullptr) return std::nullopt;
    session.interfaces.resize(interfaces->size());
    for (std::size_t i = 0; i < interfaces->size(); ++i) {
      const std::string where = "interfaces[" + std::to_string(i) + "]";
      if (!reader.interface((*interfaces)[i], where, session.interfaces[i])) return std::nullopt;
    }
  }
  return session;
}

}  // namespace sim
