/*
 * Describes each chip from two constant tables: a series row names its first layout row and how
 * many follow, and lookups turn series and variant into one of them. The remaining functions
 * derive values from those rows, such as the boot bytes that make an erased chip's checksum come
 * out right. Returned references point into the tables and stay valid for the whole run.
 */
#include "sim/chip_model.h"

#include <stdexcept>

namespace sim {
namespace {

constexpr ByteRange kResetWords{0, 16};  // words 0 to 7: the jump into the boot loader
constexpr ByteRange kNone{};

// clang-format off
const std::array<ChipLayout, kLayoutCount> kLayouts = {{
  // memory   checksum version option  sec   xtal  blank   unit  erase     packets program boot areas
  {0x5000,  0x4000,  0x200C, 0x27FC, 0x42, 0x30, 0xB0B0, 256,  0, 0x40, 0x7FE, 16, {{kResetWords, kNone}}},
  {0x5000,  0x3F00,  0x200C, 0x27FC, 0x42, 0x30, 0xB1B0, 256,  0, 0x3F, 0x7DE, 16, {{kResetWords, kNone}}},
  {0x2800,  0x1F00,  0x0F8C, 0x13FC, 0x02, 0x30, 0xD21F, 256,  0, 0x1F, 0x3DE, 16, {{kResetWords, kNone}}},
  {0x2800,  0x1E00,  0x0F8C, 0x13FC, 0x02, 0x30, 0xD31F, 256,  0, 0x1E, 0x3BE, 16, {{kResetWords, kNone}}},
  {0x6000,  0x5000,  0x288C, 0x2FFC, 0x02, 0x30, 0xA138, 256,  0, 0x50, 0x9FE, 16, {{kResetWords, kNone}}},
  {0x5000,  0x3F00,  0x200C, 0x27FC, 0x42, 0x30, 0xB1B0, 256,  0, 0x3F, 0x7DE, 16, {{kResetWords, kNone}}},
  {0x2800,  0x1E00,  0x0F8C, 0x13FC, 0x02, 0x30, 0xD31F, 256,  0, 0x1E, 0x3BE, 16, {{kResetWords, kNone}}},
  {0x6000,  0x5000,  0x288C, 0x2FFC, 0x02, 0x30, 0xA138, 256,  0, 0x50, 0x9FE, 16, {{kResetWords, kNone}}},
  {0x8000,  0x7400,  0x3A8C, 0x3FFC, 0x02, 0xE0, 0x8542, 256,  0, 0x74, 0xE7F, 16, {{kResetWords, kNone}}},
  {0x2800,  0x1E00,  0x0F8C, 0x13FC, 0x02, 0x30, 0xD31F, 256,  0, 0x1E, 0x3BE, 16, {{kResetWords, kNone}}},
  {0x2000,  0x1A00,  0x0D10, 0x0FFC, 0x02, 0x00, 0xD69D, 512,  0, 0x0C, 0x33E, 16, {{kResetWords, {0x1800, 0x1A00}}}},
  {0x2000,  0x1A00,  0x0D10, 0x0FFC, 0x02, 0x00, 0xD69D, 512,  0, 0x0C, 0x33E, 16, {{kResetWords, {0x1800, 0x1A00}}}},
  {0x10000, 0x10000, 0,      0,      0,    0,    0x8000, 1024, 0, 0x40, 0x400, 0,  {{kNone, kNone}}},
  {0x8000,  0x8000,  0,      0,      0,    0,    0xC000, 1024, 0, 0x20, 0x200, 0,  {{kNone, kNone}}},
  {0x4000,  0x4000,  0,      0,      0,    0,    0xE000, 1024, 0, 0x10, 0x100, 0,  {{kNone, kNone}}},
  {0x8000,  0x7600,  0x3C10, 0x3FFC, 0x02, 0x30, 0x7ACC, 512,  0, 0x3A, 0x1D8, 0,  {{{0x7400, 0x7600}, kNone}}},
}};

// The position of a row is its series number, and its layout index counts rows of the table above:
// SN8F2270 has first 2 and count 2, so it uses rows 2 and 3. Inserting a row in either table
// shifts these numbers. The three SN32 series share chip and product ID and differ in the family
// byte.
const std::array<SeriesModel, kSeriesCount> kSeriesModels = {{
  // name, chip names, chip ID, family, product, payload, wide, entry key, layouts, options, option page
  {"SN8F2250", "SN8F2251 SN8F22511 SN8F22521 SN8F2253 SN8F22531 SN8F2255",
   {0x00, 0x01}, 0, 0x7300, 8, false, 0xCC, 0, 2, 2, 0},
  {"SN8F2270", "SN8F2271 SN8F22721 SN8F2277", {0x00, 0x02}, 0, 0x7400, 8, false, 0xCC, 2, 2, 2, 0},
  {"SN8F2280", "SN8F2283 SN8F22831 SN8F2288", {0x00, 0x03}, 0, 0x7500, 8, false, 0xCC, 4, 1, 2, 0},
  {"SN8F2250B", "SN8F2251B SN8F22511B SN8F22521B SN8F2253B SN8F22531B SN8F2255B",
   {0x00, 0x04}, 0, 0x7600, 8, false, 0xCC, 5, 1, 2, 0},
  {"SN8F2270B", "SN8F2271B SN8F22711B SN8F22721B SN8F2277B",
   {0x00, 0x05}, 0, 0x7700, 8, false, 0xCC, 6, 1, 2, 0},
  {"SN8F2280B", "SN8F2288B", {0x00, 0x06}, 0, 0x7500, 8, false, 0xCC, 7, 1, 2, 0},
  {"SN8F22E90", "SN8F22E93", {0x00, 0x07}, 0, 0x75F0, 8, false, 0x81, 8, 1, 2, 0},
  {"SN8F2270C", "SN8F2270C", {0x00, 0x08}, 0, 0x7700, 8, false, 0xCC, 9, 1, 2, 0},
  {"SN8F2267D", "SN8F2267D", {0x00, 0x09}, 0, 0x7800, 8, false, 0xCC, 10, 2, 4, 0x0F00},
  {"SN32F249", "SN32F24x", {0x20, 0x01}, 0x03, 0x7900, 64, true, 0xCC, 12, 1, 1, 0},
  {"SN32F239", "SN32F23x", {0x20, 0x01}, 0x02, 0x7900, 64, true, 0xCC, 13, 1, 1, 0},
  {"SN32F229", "SN32F22x", {0x20, 0x01}, 0x01, 0x7900, 64, true, 0xCC, 14, 1, 1, 0},
  {"SN8F22E88B", "SN8F22E88B SN8F22E84B SN8F22E83B SN8F22E87B",
   {0x00, 0x0A}, 0, 0x7B00, 64, false, 0xCC, 15, 1, 4, 0x3F00},
}};
// clang-format on

bool listContainsName(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    const std::size_t blank = list.find(' ');
    // Compares whole names, so SN8F2251 does not match SN8F22511. At the last name no blank is
    // found, and the substring runs to the end of the list.
    if (list.substr(0, blank) == name) return true;
    if (blank == std::string_view::npos) break;
    list.remove_prefix(blank + 1);
  }
  return false;
}

}  // namespace

const SeriesModel& seriesModel(int series) {
  // The lookups by series number pass through this check. The upper bound is also spelled out in
  // the message, so a new series must change both.
  if (series < 0 || series >= kSeriesCount) {
    throw std::out_of_range("chip series " + std::to_string(series) + " is not 0 to 12");
  }
  return kSeriesModels[static_cast<std::size_t>(series)];
}

int layoutIndex(int series, uint8_t variant) {
  const SeriesModel& model = seriesModel(series);
  // Series 1 starts at row 2 with two layouts: variant 1 gives row 3, variant 2 falls back to row
  // 2.
  return model.firstLayout + (variant < model.layoutCount ? variant : 0);
}

const ChipLayout& layoutAt(int index) {
  // A negative index becomes a huge unsigned one, so at() throws for it as well.
  return kLayouts.at(static_cast<std::size_t>(index));
}

const ChipLayout& chipLayout(int series, uint8_t variant) {
  return layoutAt(layoutIndex(series, variant));
}

std::optional<int> seriesOfChip(std::string_view chipName) {
  // Removes one trailing blank only. A blank left inside the name can match nothing, since the
  // list is split at blanks.
  if (!chipName.empty() && chipName.back() == ' ') chipName.remove_suffix(1);
  if (chipName.empty()) return std::nullopt;
  for (int series = 0; series < kSeriesCount; ++series) {
    if (listContainsName(kSeriesModels[static_cast<std::size_t>(series)].chipNames, chipName)) {
      return series;
    }
  }
  return std::nullopt;
}

std::vector<uint8_t> bootAreaContent(const ChipLayout& layout) {
  uint32_t bootBytes = 0;
  for (const ByteRange& area : layout.bootAreas) bootBytes += area.size();
  // Layouts without boot areas stop here, which also keeps the divisions below from dividing by
  // zero.
  if (bootBytes == 0) return {};
  // Every other byte of the checksum range reads 0xFF once erased; the boot
  // bytes make up the rest of the blank checksum, spread evenly.
  const uint32_t erasedSum = (layout.checksumBytes - bootBytes) * 0xFFu;
  // The sum wraps at 16 bits. First layout: 0x3FF0 erased bytes sum to 0x3FB010, and 0xB0B0 -
  // 0xB010 leaves 0xA0, so each of the 16 boot bytes is 0x0A.
  const uint32_t target = (layout.blankChecksum - erasedSum) & 0xFFFFu;
  if (target > bootBytes * 0xFFu) throw std::logic_error("boot area too small for its blank sum");
  std::vector<uint8_t> content(bootBytes, static_cast<uint8_t>(target / bootBytes));
  // The remainder goes to the leading bytes, one each: a target of 271 over 16 bytes gives fifteen
  // of 0x11 and one of 0x10. No byte can overflow, because a quotient of 255 leaves no remainder
  // after the check above.
  for (uint32_t i = 0; i < target % bootBytes; ++i) ++content[i];
  return content;
}

std::array<uint8_t, 4> defaultVersionStamp(int series, uint8_t variant) {
  const SeriesModel& model = seriesModel(series);
  // The variant moves from byte 3 to byte 2 on wide chips, where the family byte comes last.
  if (model.wideCommands) return {model.chipId[0], model.chipId[1], variant, model.familyByte};
  return {model.chipId[0], model.chipId[1], 0x00, variant};
}

uint32_t optionReadOffset(const SeriesModel& series, const ChipLayout& layout) {
  // Chips that read out four values start four words below the option words,
  // where the page keeps the words the boot loader itself set.
  const uint32_t firstWord = series.optionValues == 4 ? layout.optionWord - 4u : layout.optionWord;
  // Word address to byte offset. Two values at word 0x27FC start at 0x4FF8; four values with
  // option word 0x0FFC start at 0x1FF0, so the last two of them are the option words themselves.
  return firstWord * 2u;
}

}  // namespace sim
