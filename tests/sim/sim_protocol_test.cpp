// The 8-byte command set, answered from the device's side.
#include <gtest/gtest.h>

#include "sim/boot_loader.h"
#include "sim_host.h"

namespace sim_test {
namespace {

constexpr uint8_t kOk = 0xFA;

class SimProtocol : public SimFixture {
 protected:
  // A keyboard in ISP mode with the password given.
  Host loggedIn(const sim::KeyboardConfig& config, uint8_t entryKey = 0xCC) {
    Host host = attach(config);
    EXPECT_TRUE(host.send(entryRequest(entryKey)));
    EXPECT_EQ(host.exchange(request(0x02, 0, kPassword), 10)->at(4), kOk);
    return host;
  }
  sim::SimulatedKeyboard& keyboard() { return backend_.keyboard(backend_.keyboardCount() - 1); }
};

TEST_F(SimProtocol, AnswersNothingBeforeTheEntryRequestAndVersionAfterIt) {
  Host host = attach(sim::KeyboardConfig::forSeries(0));
  EXPECT_TRUE(host.send(request(0x01)));  // the keyboard takes the report ...
  EXPECT_FALSE(host.fetch());             // ... but gives no answer in user mode
  EXPECT_TRUE(host.send(entryRequest()));
  EXPECT_EQ(host.exchange(request(0x01), 10),
            (Bytes{0x01, 0xAA, 0x55, 0x00, 0x00, 0x01, 0x00, 0x00}));
}

TEST_F(SimProtocol, VersionAnswerCarriesVariantOrConfiguredStamp) {
  sim::KeyboardConfig config = sim::KeyboardConfig::forSeries(8);
  config.variant = 1;
  Host host = attach(config);
  host.send(entryRequest());
  EXPECT_EQ(answer32(*host.exchange(request(0x01), 10), 4), 0x01000900u);

  config.versionStamp = std::array<uint8_t, 4>{0x12, 0x34, 0x56, 0x78};
  Host stamped = attach(config);
  stamped.send(entryRequest());
  EXPECT_EQ(answer32(*stamped.exchange(request(0x01), 10), 4), 0x78563412u);
}

TEST_F(SimProtocol, SeriesSixTakesOnlyItsOwnEntryKey) {
  Host host = attach(sim::KeyboardConfig::forSeries(6));
  host.send(entryRequest(0xCC));
  EXPECT_FALSE(host.exchange(request(0x01), 10));
  host.send(entryRequest(0x81));
  EXPECT_EQ(host.exchange(request(0x01), 10)->at(5), 0x07);
}

TEST_F(SimProtocol, WrongPasswordIsRefusedAndKeepsTheChipLocked) {
  sim::KeyboardConfig config = sim::KeyboardConfig::forSeries(0);
  config.password = "12345678";
  Host host = attach(config);
  host.send(entryRequest());
  const Bytes answer = *host.exchange(request(0x02, 0, kPassword), 10);
  EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 4), (Bytes{0x02, 0xAA, 0x55, 0x00}));
  EXPECT_NE(answer32(answer, 4), 0xFAFAFAFAu);
  // Erase and program stay refused; the right password opens them.
  EXPECT_NE(host.exchange(request(0x05, 0, concat(le16(8), le16(1))), 10)->at(4), kOk);
  EXPECT_EQ(host.exchange(request(0x02, 0, {0x12, 0x34, 0x56, 0x78}), 10)->at(4), kOk);
  EXPECT_EQ(host.exchange(request(0x05, 0, concat(le16(8), le16(1))), 10)->at(4), kOk);
}

TEST_F(SimProtocol, EncryptionAlgorithmZeroIsTheOnlyOneOffered) {
  Host host = loggedIn(sim::KeyboardConfig::forSeries(0));
  EXPECT_EQ(answer32(*host.exchange(request(0x03), 10), 4), 0xFAFAFAFAu);
  EXPECT_NE(host.exchange(request(0x03, 0, {0, 0, 0, 1}), 10)->at(4), kOk);
}

TEST_F(SimProtocol, EraseAnswersAfterItsBusyTimeAndEarlyFetchesGetTheStaleAnswer) {
  sim::KeyboardConfig config = sim::KeyboardConfig::forSeries(0);
  config.flash.assign(0x5000, 0x00);
  Host host = loggedIn(config);
  const Bytes passwordAnswer = *host.fetch();
  ASSERT_TRUE(host.send(request(0x04, 0, {0x00, 0x00, 0x40})));
  EXPECT_EQ(host.fetch(), passwordAnswer);  // still erasing
  Host::wait(600);
  EXPECT_EQ(host.fetch(), (Bytes{0x04, 0xAA, 0x55, 0x00, kOk, kOk, kOk, kOk}));

  const auto early = keyboard().earlyFetches();
  ASSERT_EQ(early.size(), 1u);
  EXPECT_EQ(early[0].request, 0x04);
  EXPECT_GT(early[0].readyNs, early[0].timeNs);
  // 0x40 blocks of 256 bytes are erased; the option words above them are not.
  const auto memory = keyboard().programMemory();
  EXPECT_EQ(memory[0x3FFF], 0xFF);
  EXPECT_EQ(memory[0x4000], 0x00);
}

TEST_F(SimProtocol, ChecksumCoversTheUserCodeFromTheStartWordOrOnePage) {
  sim::KeyboardConfig config = sim::KeyboardConfig::forSeries(8);
  config.flash.assign(0x2000, 0x03);
  Host host = loggedIn(config);
  // The user code is 0x1A00 bytes; 16 reset bytes and one page of them are
  // the boot loader's and hold what an erased chip's blank sum asks for.
  const uint32_t userBytes = 0x1A00 - 16 - 512;
  const Bytes whole = *host.exchange(request(0x06, 0, le16(0)), 300);
  EXPECT_EQ(Bytes(whole.begin(), whole.begin() + 6), (Bytes{0x06, 0xAA, 0x55, 0x00, kOk, kOk}));
  EXPECT_EQ(answer16(whole, 6), static_cast<uint16_t>(0xD69D - userBytes * (0xFF - 0x03)));
  const Bytes page = *host.exchange(request(0x06, 1, le16(0x0F00)), 300);
  EXPECT_EQ(answer16(page, 6), 512 * 3);
  // Erasing the page makes it read 512 x 0xFF.
  host.send(request(0x04, 0, {0x00, 0x0F, 0x01}));
  Host::wait(150);
  EXPECT_EQ(answer16(*host.exchange(request(0x06, 1, le16(0x0F00)), 300), 6), 0xFE00);
  EXPECT_NE(host.exchange(request(0x06, 2), 300)->at(4), kOk);
}

TEST_F(SimProtocol, PacketsLandAtTheStartWordAndAdvance) {
  Host host = loggedIn(sim::KeyboardConfig::forSeries(0));
  host.send(request(0x04, 0, {0x00, 0x00, 0x40}));
  Host::wait(1500);
  ASSERT_EQ(host.exchange(request(0x05, 0, concat(le16(0x10), le16(2))), 10)->at(4), kOk);
  host.send({1, 2, 3, 4, 5, 6, 7, 8});
  host.send({9, 10, 11, 12, 13, 14, 15, 16});
  // The run is over: the next report is a command again.
  EXPECT_EQ(host.exchange(request(0x01), 10)->at(0), 0x01);
  const auto memory = keyboard().programMemory();
  EXPECT_EQ(Bytes(memory.begin() + 0x20, memory.begin() + 0x30),
            (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(memory[0x30], 0xFF);
  // A run past the end of memory is refused.
  EXPECT_NE(host.exchange(request(0x05, 0, concat(le16(0x27FF), le16(2))), 10)->at(4), kOk);
}

TEST_F(SimProtocol, CodeOptionsAreWrittenInTwoStepsAndReadBack) {
  sim::KeyboardConfig config = sim::KeyboardConfig::forSeries(0);
  config.codeOptions = {0x11111111, 0x4242FFFF};
  config.lockedOptionBits = 0x0000000F;
  Host host = loggedIn(config);
  EXPECT_EQ(answer32(*host.exchange(request(0x09, 0), 0), 4), 0x11111111u);
  EXPECT_EQ(answer32(*host.exchange(request(0x09, 1), 0), 4), 0x4242FFFFu);

  EXPECT_EQ(host.exchange(request(0x08, 0, le32(0xAAAAAAA0)), 0)->at(4), kOk);
  EXPECT_EQ(host.exchange(request(0x08, 1, le32(0xBBBBFFF0)), 100)->at(4), kOk);
  // Locked bits keep the chip's value.
  EXPECT_EQ(keyboard().codeOptions(), (std::vector<uint32_t>{0xAAAAAAA1, 0xBBBBFFFF}));
  EXPECT_EQ(answer32(*host.exchange(request(0x09, 1), 0), 4), 0xBBBBFFFFu);
  EXPECT_EQ(host.exchange(request(0x09, 2), 0)->at(4), sim::kStatusRefused);  // two values only
  EXPECT_TRUE(keyboard().earlyFetches().empty());
}

TEST_F(SimProtocol, CodeSecurityMakesTheOptionWordsReadOnly) {
  sim::KeyboardConfig config = sim::KeyboardConfig::forSeries(0);
  config.codeSecurity = true;
  Host host = loggedIn(config);
  // Security bits 0x42 of option word a+3 (byte 2 of the second value) clear.
  EXPECT_EQ(host.exchange(request(0x09, 1), 0)->at(6), 0xFF & ~0x42);
  EXPECT_NE(host.exchange(request(0x08, 0, le32(0)), 0)->at(4), kOk);
  EXPECT_EQ(keyboard().codeOptions(), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFBDFFFF}));
}

TEST_F(SimProtocol, FourValueChipsReadOutTheLastEightWordsOfTheirOptionPage) {
  sim::KeyboardConfig config = sim::KeyboardConfig::forSeries(12);
  config.codeOptions = {0x00000001, 0x00000002, 0x00000003, 0x00000004};
  Host host = loggedIn(config);
  for (uint8_t i = 0; i < 4; ++i) {
    const Bytes answer = *host.exchange(request(0x09, i), 0);
    EXPECT_EQ(answer.size(), 64u);  // 8-byte answers inside 64-byte reports
    EXPECT_EQ(answer32(answer, 4), i + 1u);
  }
  const auto memory = keyboard().programMemory();
  EXPECT_EQ(memory[2 * 0x3FF8], 0x01);  // D0 = words 0x3FF8, 0x3FF9
  EXPECT_EQ(memory[2 * 0x3FFE], 0x04);  // D3 = words 0x3FFE, 0x3FFF
}

TEST_F(SimProtocol, ReturnUserModeEndsTheSession) {
  Host host = loggedIn(sim::KeyboardConfig::forSeries(0));
  EXPECT_TRUE(host.send(request(0x07)));
  EXPECT_FALSE(keyboard().inIspMode());
  EXPECT_FALSE(host.exchange(request(0x01), 10));
  // A new session needs the password again.
  host.send(entryRequest());
  EXPECT_NE(host.exchange(request(0x05, 0, concat(le16(8), le16(1))), 10)->at(4), kOk);
}

}  // namespace
}  // namespace sim_test
