// Blank and programmed checksums of every chip row, the host's way: erase
// with the row's parameters, check blank, program a demo image with the
// row's packets, verify; twice, as two updates of one keyboard. The host
// waits no longer than the engine's shortest prescribed waits, so no answer
// may be fetched early.
#include <gtest/gtest.h>

#include <numeric>

#include "sim/demo_image.h"
#include "sim_host.h"

namespace sim_test {
namespace {

struct ChipRow {
  int row;
  const char* chip;
  uint8_t variant;
  uint32_t sumBytes;  // checksum length (8-bit) or image size (SN32)
  uint16_t blank;
  uint8_t eraseCount;
  uint16_t packets;
};

// The chip parameter table: row, a chip of the row, sum range, blank sum,
// erase count, packets.
const ChipRow kRows[] = {
    {0, "SN8F2251", 0, 0x4000, 0xB0B0, 0x40, 0x7FE},
    {1, "SN8F2251", 1, 0x3F00, 0xB1B0, 0x3F, 0x7DE},
    {2, "SN8F2271", 0, 0x1F00, 0xD21F, 0x1F, 0x3DE},
    {3, "SN8F2271", 1, 0x1E00, 0xD31F, 0x1E, 0x3BE},
    {4, "SN8F2283", 0, 0x5000, 0xA138, 0x50, 0x9FE},
    {5, "SN8F2251B", 0, 0x3F00, 0xB1B0, 0x3F, 0x7DE},
    {6, "SN8F2271B", 0, 0x1E00, 0xD31F, 0x1E, 0x3BE},
    {7, "SN8F2288B", 0, 0x5000, 0xA138, 0x50, 0x9FE},
    {8, "SN8F22E93", 0, 0x7400, 0x8542, 0x74, 0xE7F},
    {9, "SN8F2270C", 0, 0x1E00, 0xD31F, 0x1E, 0x3BE},
    {10, "SN8F2267D", 0, 0x1A00, 0xD69D, 0x0C, 0x33E},
    {11, "SN8F2267D", 1, 0x1A00, 0xD69D, 0x0C, 0x33E},
    {12, "SN32F24x", 0, 0x10000, 0x8000, 0x40, 0x400},
    {13, "SN32F23x", 0, 0x8000, 0xC000, 0x20, 0x200},
    {14, "SN32F22x", 0, 0x4000, 0xE000, 0x10, 0x100},
    {15, "SN8F22E88B", 0, 0x7600, 0x7ACC, 0x3A, 0x1D8},
};

void PrintTo(const ChipRow& row, std::ostream* out) {
  *out << "row " << row.row << " (" << row.chip << ", variant " << int{row.variant} << ")";
}

uint16_t byteSum(const Bytes& image, uint32_t length) {
  return static_cast<uint16_t>(std::accumulate(image.begin(), image.begin() + length, 0u));
}

uint16_t wordSum(const Bytes& image, uint32_t length) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < length; i += 2) sum += image[i] | image[i + 1] << 8;
  return static_cast<uint16_t>(sum);
}

// Erase waits: 100 steps of the shortest erase step (11 + 4 ms); IspWait(N)
// lasts 2N.
constexpr int kEraseWaitMs = 100 * 15;
constexpr int kChecksumWaitMs = 300;
constexpr int kEnableProgramWaitMs = 10;

class SimChecksums : public SimFixture, public ::testing::WithParamInterface<ChipRow> {
 protected:
  // 8-byte command set: programming starts at word 8 (SN8F22E88B: word 0,
  // 64-byte packets).
  void updateNarrow(Host& host, const ChipRow& chip, const Bytes& image) {
    const bool widePackets = chip.row == 15;
    const uint32_t packetBytes = widePackets ? 64 : 8;
    const uint32_t start = widePackets ? 0 : 16;
    ASSERT_EQ(host.exchange(request(0x02, 0, kPassword), 10)->at(4), 0xFA);
    host.send(request(0x04, 0, {0x00, 0x00, chip.eraseCount}));
    Host::wait(kEraseWaitMs);
    EXPECT_EQ(host.fetch()->at(4), 0xFA);
    const Bytes blank = *host.exchange(request(0x06, 0, le16(0)), kChecksumWaitMs);
    EXPECT_EQ(answer16(blank, 6), chip.blank);

    const Bytes enable =
        request(0x05, 0, concat(le16(static_cast<uint16_t>(start / 2)), le16(chip.packets)));
    ASSERT_EQ(host.exchange(enable, kEnableProgramWaitMs)->at(4), 0xFA);
    for (uint32_t j = 0; j < chip.packets; ++j) {
      const auto from = image.begin() + start + j * packetBytes;
      ASSERT_TRUE(host.send(Bytes(from, from + packetBytes)));
    }
    const Bytes verify = *host.exchange(request(0x06, 0, le16(0)), kChecksumWaitMs);
    EXPECT_EQ(answer16(verify, 6), byteSum(image, chip.sumBytes));
  }

  void updateWide(Host& host, const ChipRow& chip, const Bytes& image) {
    host.send(concat(request(0x04, 0, {0, 0, 0, 0}), {chip.eraseCount}));
    Host::wait(2 * kEraseWaitMs);
    EXPECT_EQ(answer16(*host.fetch(), 8), chip.blank);
    const Bytes enable = concat(request(0x05), concat(le32(0), le16(chip.packets)));
    ASSERT_EQ(host.exchange(enable, 2 * kEnableProgramWaitMs)->at(4), 0xFA);
    for (uint32_t j = 0; j < chip.packets; ++j) {
      const auto from = image.begin() + j * 64;
      ASSERT_TRUE(host.send(Bytes(from, from + 64)));
    }
    Host::wait(8);  // two packet waits of 0 + 4 ms
    EXPECT_EQ(answer16(*host.fetch(), 8), wordSum(image, chip.sumBytes));
  }
};

TEST_P(SimChecksums, ErasedChipReportsTheBlankSumAndProgrammedChipTheImageSum) {
  const ChipRow& chip = GetParam();
  sim::KeyboardConfig config = *sim::KeyboardConfig::forChip(chip.chip);
  config.variant = chip.variant;
  Host host = attach(config);
  for (const uint32_t seed : {1u, 2u}) {
    std::string error;
    const auto image = sim::makeDemoImage({chip.chip, seed, chip.variant, {}, {}}, error);
    ASSERT_TRUE(image) << error;
    ASSERT_TRUE(host.send(entryRequest(config.series == 6 ? 0x81 : 0xCC)));
    if (config.series >= 9 && config.series <= 11) {
      updateWide(host, chip, image->memory);
    } else {
      updateNarrow(host, chip, image->memory);
    }
    host.send(request(0x07));
  }
  EXPECT_TRUE(backend_.keyboard(0).earlyFetches().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryChipRow, SimChecksums, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return "Row" + std::to_string(info.param.row); });

}  // namespace
}  // namespace sim_test
