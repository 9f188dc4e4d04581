/*
 * Walks a report descriptor item by item and adds up report lengths and capability counts.
 * Parser::run reads an item, then applies it by type: global items change a state that lasts,
 * local items collect usages for the next main item, and main items use both to add a field or to
 * open or close a collection. The first error stops the walk and becomes the refusal text. Report
 * lengths are worked out at the end, when every field has been added, because fields of one report
 * may be spread over the descriptor.
 */
#include "platform/hidraw/report_descriptor_parser.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform {
namespace {

constexpr uint32_t kMaxReportSizeBits = 256;
constexpr uint32_t kMaxReportCount = 12288;
constexpr std::size_t kMaxGlobalStack = 16;
constexpr std::size_t kMaxCollectionDepth = 32;
constexpr uint8_t kLongItemPrefix = 0xFE;

enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2, kReserved = 3 };

enum MainTag : uint8_t {
  kInput = 0x8,
  kOutput = 0x9,
  kCollection = 0xA,
  kFeature = 0xB,
  kEndCollection = 0xC,
};

enum GlobalTag : uint8_t {
  kUsagePage = 0x0,
  kReportSize = 0x7,
  kReportId = 0x8,
  kReportCount = 0x9,
  kPush = 0xA,
  kPop = 0xB,
};

enum LocalTag : uint8_t { kUsage = 0x0, kUsageMinimum = 0x1, kUsageMaximum = 0x2 };

// Data flags of Input, Output and Feature items.
constexpr uint32_t kConstantFlag = 0x01;
constexpr uint32_t kVariableFlag = 0x02;

struct Item {
  uint8_t type = 0;
  uint8_t tag = 0;
  uint8_t size = 0;  // data bytes: 0, 1, 2 or 4
  uint32_t data = 0;
};

// Values that stay in force from one main item to the next until another global item changes them.
// Push and Pop save and restore them as a whole, the report ID included.
struct GlobalState {
  uint16_t usagePage = 0;
  uint32_t reportSize = 0;
  uint32_t reportCount = 0;
  uint32_t reportId = 0;
};

// Usages collected for the next main item; applyMain empties this after each one, so usages never
// carry over to a later field.
struct LocalState {
  uint32_t usageEntries = 0;  // Usage items and usage ranges
  uint32_t usageCount = 0;    // usages they cover
  std::optional<uint32_t> firstUsage;
  std::optional<uint32_t> pendingMinimum;
};

enum ReportKind { kInputReport = 0, kOutputReport = 1, kFeatureReport = 2 };

// Bits of every report, by kind and report ID.
struct ReportSizes {
  // Fields that come before any Report ID item are counted under ID 0, which a descriptor cannot
  // declare itself.
  std::array<std::array<uint32_t, 256>, 3> bits{};
  // Kept apart from the bit counts because a report may be declared with no bits: it then has
  // length 1, while a kind with no report at all has length 0.
  std::array<std::array<bool, 256>, 3> declared{};

  uint16_t byteLength(ReportKind kind) const {
    uint32_t longest = 0;
    bool any = false;
    for (std::size_t id = 0; id < 256; ++id) {
      if (!declared[kind][id]) continue;
      any = true;
      // Rounds up to whole bytes: 12 bits give (12 + 7) / 8 = 2. The limit in addField keeps the
      // result plus the ID byte within 16384, so it fits 16 bits.
      longest = std::max(longest, (bits[kind][id] + 7) / 8);
    }
    return any ? static_cast<uint16_t>(longest + 1) : 0;
  }
};

// Serves for one run: the state is not reset, and the descriptor's bytes are borrowed, so they
// must outlive the parser.
class Parser {
 public:
  explicit Parser(std::span<const uint8_t> descriptor) : bytes_(descriptor) {}

  ReportDescriptorParse run() {
    if (bytes_.empty()) return refuse("the report descriptor is empty");
    if (bytes_.size() > kMaxReportDescriptorSize) {
      return refuse("the report descriptor is longer than 4096 bytes");
    }
    while (offset_ < bytes_.size()) {
      Item item;
      // An item is applied only when it was read in full; either step leaves its reason in error_.
      if (!readItem(item) || !apply(item)) return refuse(error_);
    }
    if (depth_ != 0) return refuse("a collection is not closed at the end of the descriptor");
    if (!topCollectionSeen_) return refuse("the descriptor declares no collection");
    return finish();
  }

 private:
  bool fail(std::string message) {
    // Gives the offset where the item starts, since offset_ has already moved past it when apply
    // fails.
    error_ = std::move(message) + " (offset " + std::to_string(itemOffset_) + ")";
    return false;
  }

  static ReportDescriptorParse refuse(std::string message) {
    return {std::nullopt, std::move(message)};
  }

  bool readItem(Item& item) {
    itemOffset_ = offset_;
    const uint8_t prefix = bytes_[offset_];
    // Must come before the prefix is split: 0xFE would otherwise read as type 3 and be refused
    // with the message for the reserved type.
    if (prefix == kLongItemPrefix) return fail("long items are not supported");
    static constexpr std::array<uint8_t, 4> kDataSizes = {0, 1, 2, 4};
    // The prefix holds size, type and tag from the low bits up. 0x75 splits into size code 1, type
    // 1 and tag 7: a Report Size item with one data byte. Size code 3 means four bytes, hence the
    // table.
    item.size = kDataSizes[prefix & 0x3];
    item.type = static_cast<uint8_t>((prefix >> 2) & 0x3);
    item.tag = static_cast<uint8_t>(prefix >> 4);
    if (item.type == kReserved) return fail("item of the reserved type");
    // offset_ is below the size here, so the subtraction cannot wrap, and no data byte is read
    // before this test passes.
    if (bytes_.size() - offset_ - 1 < item.size) return fail("item cut short");
    item.data = 0;
    for (uint8_t i = 0; i < item.size; ++i) {
      // Data comes low byte first: 0x34 0x12 gives 0x1234. Values are taken as unsigned.
      item.data |= uint32_t{bytes_[offset_ + 1 + i]} << (8 * i);
    }
    offset_ += 1 + item.size;
    return true;
  }

  bool apply(const Item& item) {
    switch (item.type) {
      case kMain:
        return applyMain(item);
      case kGlobal:
        return applyGlobal(item);
      default:
        return applyLocal(item);
    }
  }

  bool applyGlobal(const Item& item) {
    switch (item.tag) {
      case kUsagePage:
        global_.usagePage = static_cast<uint16_t>(item.data);
        return true;
      case kReportSize:
        if (item.data > kMaxReportSizeBits) return fail("report size above 256 bits");
        global_.reportSize = item.data;
        return true;
      case kReportCount:
        if (item.data > kMaxReportCount) return fail("report count above 12288");
        global_.reportCount = item.data;
        return true;
      case kReportId:
        // The ID is an index into tables of 256 entries, and 0 is kept there for descriptors
        // without report IDs.
        if (item.data == 0 || item.data > 255) return fail("report ID outside 1 to 255");
        global_.reportId = item.data;
        usesReportIds_ = true;
        return true;
      case kPush:
        if (globalStack_.size() == kMaxGlobalStack) return fail("Push nested too deep");
        globalStack_.push_back(global_);
        return true;
      case kPop:
        if (globalStack_.empty()) return fail("Pop without Push");
        global_ = globalStack_.back();
        globalStack_.pop_back();
        return true;
      default:  // logical and physical ranges, units: no bearing on the capabilities
        return true;
    }
  }

  // A four-byte usage carries its own usage page in the upper half.
  uint32_t fullUsage(const Item& item) const {
    // Usage 0x06 on page 0x01 becomes 0x00010006. The page is joined in when the usage item is
    // read, so a later Usage Page item does not change a usage already stored.
    return item.size == 4 ? item.data : (uint32_t{global_.usagePage} << 16 | item.data);
  }

  bool applyLocal(const Item& item) {
    switch (item.tag) {
      case kUsage:
        if (!local_.firstUsage) local_.firstUsage = fullUsage(item);
        ++local_.usageEntries;
        ++local_.usageCount;
        return true;
      case kUsageMinimum:
        local_.pendingMinimum = item.data;
        // The start of a range can be the first usage, but the range is counted only when its
        // maximum arrives.
        if (!local_.firstUsage) local_.firstUsage = fullUsage(item);
        return true;
      case kUsageMaximum: {
        const uint32_t minimum = local_.pendingMinimum.value_or(0);
        if (item.data < minimum) return fail("usage range ends before it starts");
        // Both ends count: 0x04 to 0x0B is 8 usages. The sum needs 64 bits because a range from 0
        // to 0xFFFFFFFF would wrap to 0 and pass the limit.
        const uint64_t span = uint64_t{item.data} - minimum + 1;
        if (span > kMaxReportCount) return fail("usage range above 12288 usages");
        ++local_.usageEntries;
        local_.usageCount += static_cast<uint32_t>(span);
        local_.pendingMinimum.reset();
        return true;
      }
      default:  // designators, strings, delimiters
        return true;
    }
  }

  bool applyMain(const Item& item) {
    bool ok = true;
    switch (item.tag) {
      case kInput:
        ok = addField(kInputReport, item.data);
        break;
      case kOutput:
        ok = addField(kOutputReport, item.data);
        break;
      case kFeature:
        ok = addField(kFeatureReport, item.data);
        break;
      case kCollection:
        ok = openCollection();
        break;
      case kEndCollection:
        if (depth_ == 0) return fail("End Collection without Collection");
        --depth_;
        break;
      default:  // reserved main items carry nothing we count
        break;
    }
    local_ = {};
    return ok;
  }

  bool openCollection() {
    if (depth_ == kMaxCollectionDepth) return fail("collections nested too deep");
    // Only the first top-level collection sets the usage; later and nested ones just add to the
    // node count. With no usage before it, the collection gets the current page and usage 0.
    if (depth_ == 0 && !topCollectionSeen_) {
      topCollectionSeen_ = true;
      const uint32_t usage = local_.firstUsage.value_or(uint32_t{global_.usagePage} << 16);
      capabilities_.usagePage = static_cast<uint16_t>(usage >> 16);
      capabilities_.usage = static_cast<uint16_t>(usage);
    }
    ++depth_;
    ++capabilities_.numberLinkCollectionNodes;
    return true;
  }

  bool addField(ReportKind kind, uint32_t flags) {
    const uint32_t id = global_.reportId;
    const uint64_t bits =
        uint64_t{sizes_.bits[kind][id]} + uint64_t{global_.reportSize} * global_.reportCount;
    // Tested before the sum is stored, which keeps the stored count small enough for 32 bits and
    // for byteLength.
    if (bits > uint64_t{kMaxReportByteLength - 1} * 8)
      return fail("report longer than 16383 bytes");
    sizes_.bits[kind][id] = static_cast<uint32_t>(bits);
    sizes_.declared[kind][id] = true;
    // Padding and fields with count 0 leave here, after the length was updated: they belong to the
    // report's layout but add no capabilities.
    if ((flags & kConstantFlag) != 0 || global_.reportCount == 0) return true;

    const bool isButton = (flags & kVariableFlag) == 0 || global_.reportSize == 1;
    // A field without usages still counts as one capability with one index.
    const uint32_t entries = std::max<uint32_t>(local_.usageEntries, 1);
    const uint32_t indices = std::max<uint32_t>(local_.usageCount, 1);
    if (isButton) {
      countCaps(kind, entries, indices, true);
      return true;
    }
    // One value capability per usage, as far as there are fields for them.
    const uint32_t valueCaps = std::min(entries, global_.reportCount);
    countCaps(kind, valueCaps, std::min(indices, global_.reportCount), false);
    if (kind == kFeatureReport) {
      // Adds the ID once per capability, so a report with several feature values appears several
      // times, in descriptor order.
      featureValueReportIds_.insert(featureValueReportIds_.end(), valueCaps,
                                    static_cast<uint8_t>(id));
    }
    return true;
  }

  void countCaps(ReportKind kind, uint32_t caps, uint32_t indices, bool buttons) {
    // Each table is indexed by ReportKind, so its entries must stay in the order input, output,
    // feature.
    static constexpr std::array<uint16_t HidCapabilities::*, 3> kButtonCaps = {
        &HidCapabilities::numberInputButtonCaps, &HidCapabilities::numberOutputButtonCaps,
        &HidCapabilities::numberFeatureButtonCaps};
    static constexpr std::array<uint16_t HidCapabilities::*, 3> kValueCaps = {
        &HidCapabilities::numberInputValueCaps, &HidCapabilities::numberOutputValueCaps,
        &HidCapabilities::numberFeatureValueCaps};
    static constexpr std::array<uint16_t HidCapabilities::*, 3> kDataIndices = {
        &HidCapabilities::numberInputDataIndices, &HidCapabilities::numberOutputDataIndices,
        &HidCapabilities::numberFeatureDataIndices};
    addSaturated(capabilities_.*(buttons ? kButtonCaps : kValueCaps)[kind], caps);
    addSaturated(capabilities_.*kDataIndices[kind], indices);
  }

  static void addSaturated(uint16_t& counter, uint32_t amount) {
    // The sum is made in 32 bits and then capped, so a counter stops at 65535 instead of wrapping
    // to a small number.
    counter = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{counter} + amount, 0xFFFF));
  }

  ReportDescriptorParse finish() {
    capabilities_.inputReportByteLength = sizes_.byteLength(kInputReport);
    capabilities_.outputReportByteLength = sizes_.byteLength(kOutputReport);
    capabilities_.featureReportByteLength = sizes_.byteLength(kFeatureReport);
    ParsedReportDescriptor parsed;
    parsed.description.capabilities = capabilities_;
    parsed.description.featureValueReportIds = featureValueReportIds_;
    parsed.usesReportIds = usesReportIds_;
    return {parsed, ""};
  }

  std::span<const uint8_t> bytes_;
  std::size_t offset_ = 0;
  std::size_t itemOffset_ = 0;
  std::string error_;
  GlobalState global_;
  std::vector<GlobalState> globalStack_;
  LocalState local_;
  std::size_t depth_ = 0;
  bool topCollectionSeen_ = false;
  bool usesReportIds_ = false;
  HidCapabilities capabilities_;
  ReportSizes sizes_;
  std::vector<uint8_t> featureValueReportIds_;
};

}  // namespace

ReportDescriptorParse parseReportDescriptor(std::span<const uint8_t> descriptor) {
  return Parser(descriptor).run();
}

}  // namespace platform
