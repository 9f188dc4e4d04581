// The 64-byte command set of the SN32 boot loader.
#include <gtest/gtest.h>

#include "sim_host.h"

namespace sim_test {
namespace {

// Drives a simulated keyboard through version, code option, erase and program commands in 64-byte
// reports. Each test enters ISP mode through inIsp(), sends commands with waits on the virtual
// clock between them, and then compares the answer or the keyboard's own memory and option words.
// Unlike the 8-byte tests, no password is sent before erasing or programming.
class SimWideProtocol : public SimFixture {
 protected:
  Host inIsp(const sim::KeyboardConfig& config) {
    Host host = attach(config);
    EXPECT_TRUE(host.send(entryRequest()));
    return host;
  }
  sim::SimulatedKeyboard& keyboard() { return backend_.keyboard(0); }
};

TEST_F(SimWideProtocol, VersionAnswerCarriesChipIdAndCodeOptionWord) {
  sim::KeyboardConfig config = sim::KeyboardConfig::forSeries(10);
  config.codeOptions = {0xA5A51234};
  Host host = inIsp(config);
  const Bytes answer = *host.exchange(request(0x01), 20);
  ASSERT_EQ(answer.size(), 64u);
  EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 4), (Bytes{0x01, 0xAA, 0x55, 0x00}));
  EXPECT_EQ(Bytes(answer.begin() + 8, answer.begin() + 12), (Bytes{0x20, 0x01, 0x00, 0x02}));
  EXPECT_EQ(answer32(answer, 12), 0xA5A51234u);
}

TEST_F(SimWideProtocol, CodeSecurityShowsAsSecurityWordOfLevelThree) {
  sim::KeyboardConfig config = sim::KeyboardConfig::forSeries(9);
  config.codeSecurity = true;
  Host host = inIsp(config);
  const Bytes answer = *host.exchange(request(0x01), 20);
  // Bytes 14 and 15 are the upper half of the little-endian option word at byte 12, so that half
  // reads 0x55AA.
  EXPECT_EQ(answer[14], 0xAA);
  EXPECT_EQ(answer[15], 0x55);
}

TEST_F(SimWideProtocol, CodeOptionIsErasedThenStoredAsSent) {
  Host host = inIsp(sim::KeyboardConfig::forSeries(9));
  Host::wait(40);
  host.send(request(0x02));
  // Erased flash reads as ones, so the option word is all ones until the next command stores a
  // value.
  EXPECT_EQ(keyboard().codeOptions(), std::vector<uint32_t>{0xFFFFFFFF});
  Host::wait(40);
  host.send(concat(request(0x03), le32(0xA5A50000)));
  EXPECT_EQ(keyboard().codeOptions(), std::vector<uint32_t>{0xA5A50000});
}

TEST_F(SimWideProtocol, EraseAndProgramRunAnswerWithTheFlashWordSum) {
  sim::KeyboardConfig config = sim::KeyboardConfig::forSeries(11);
  config.flash.assign(0x4000, 0x00);
  Host host = inIsp(config);
  // 04 AA 55 00, start 0, count 0x10 (1 KB blocks) in byte 8.
  host.send(concat(request(0x04, 0, {0, 0, 0, 0}), {0x10}));
  Host::wait(1500);
  const Bytes erased = *host.fetch();
  EXPECT_EQ(Bytes(erased.begin(), erased.begin() + 8),
            (Bytes{0x04, 0xAA, 0x55, 0x00, 0xFA, 0xFA, 0xFA, 0xFA}));
  // The 0x4000 erased bytes are 0x2000 words of 0xFFFF, and 0x2000 * 0xFFFF cut to 16 bits is
  // 0xE000.
  EXPECT_EQ(answer16(erased, 8), 0xE000);

  // Start address 0x40 in bytes, then the number of 64-byte packets; the second packet therefore
  // lands at 0x80.
  ASSERT_EQ(host.exchange(concat(request(0x05), concat(le32(0x40), le16(2))), 20)->at(4), 0xFA);
  host.send(Bytes(64, 0x12));
  host.send(Bytes(64, 0x34));
  Host::wait(8);
  const Bytes programmed = *host.fetch();
  // Taking out a word 0xFFFF adds 1 modulo 0x10000, hence the 64 in the sum below, which comes to
  // 0xA900.
  EXPECT_EQ(programmed[0], 0x05);
  // 32 words 0x1212 and 32 words 0x3434 replace 64 words 0xFFFF.
  EXPECT_EQ(answer16(programmed, 8), static_cast<uint16_t>(0xE000 + 32 * (0x1212 + 0x3434) + 64));
  EXPECT_EQ(keyboard().programMemory()[0x40], 0x12);
  EXPECT_EQ(keyboard().programMemory()[0x80], 0x34);
  EXPECT_TRUE(keyboard().earlyFetches().empty());
}

TEST_F(SimWideProtocol, EightByteCommandsWithoutAWideFormAreRefused) {
  Host host = inIsp(sim::KeyboardConfig::forSeries(9));
  EXPECT_NE(host.exchange(request(0x06), 300)->at(4), 0xFA);
  host.send(request(0x07));  // the 8-byte return to user mode ends the session
  EXPECT_FALSE(keyboard().inIspMode());
}

}  // namespace
}  // namespace sim_test
