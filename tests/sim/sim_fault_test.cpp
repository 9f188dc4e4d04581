// Faults selected per request and occurrence, and unplugging.
#include <gtest/gtest.h>

#include "sim_host.h"

namespace sim_test {
namespace {

// Faults and unplugging are set on the simulated keyboard, while the effects are watched from the
// Host side. keyboard() takes the newest one because loops attach another in each round and the
// earlier ones stay in the backend.
class SimFaults : public SimFixture {
 protected:
  // The keyboard added last.
  sim::SimulatedKeyboard& keyboard() { return backend_.keyboard(backend_.keyboardCount() - 1); }

  // The faults are in place before the entry request, so each one counts its requests from the
  // start. The Host returned belongs to the keyboard that keyboard() names until the next attach.
  Host inIsp(const std::vector<sim::Fault>& faults) {
    Host host = attach(sim::KeyboardConfig::forSeries(0));
    for (const sim::Fault& fault : faults) keyboard().addFault(fault);
    EXPECT_TRUE(host.send(entryRequest()));
    return host;
  }
};

TEST_F(SimFaults, AnswerFaultsHitOnlyTheSelectedOccurrence) {
  struct Case {
    sim::FaultKind kind;
    bool sent;
    std::optional<Bytes> answer;  // to the faulty password request
  };
  // Byte 0 echoes the request code and bytes 4 to 7 carry the status, 0xFA for done and 0xEE for
  // refused. The wrong echo 0xFD is 0x02 with every bit inverted.
  const Bytes ok = {0x02, 0xAA, 0x55, 0x00, 0xFA, 0xFA, 0xFA, 0xFA};
  const Bytes badStatus = {0x02, 0xAA, 0x55, 0x00, 0xEE, 0xEE, 0xEE, 0xEE};
  const Bytes wrongEcho = {0xFD, 0xAA, 0x55, 0x00, 0xFA, 0xFA, 0xFA, 0xFA};
  const Bytes version = {0x01, 0xAA, 0x55, 0x00, 0x00, 0x01, 0x00, 0x00};
  const Case cases[] = {
      {sim::FaultKind::NoAnswer, true, std::nullopt},
      {sim::FaultKind::WrongEcho, true, wrongEcho},
      {sim::FaultKind::BadStatus, true, badStatus},
      {sim::FaultKind::RefusedSend, false, version},  // the previous answer stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // A fault names its kind, the request code it applies to and which occurrence of that code it
    // hits, here the second password request.
    Host host = inIsp({{c.kind, 0x02, 2}});
    EXPECT_EQ(host.exchange(request(0x02, 0, kPassword), 10), ok);
    // The version query in between replaces the stored answer. Without it, a refused send would
    // leave the first password answer in place, which looks just like a success.
    ASSERT_EQ(host.exchange(request(0x01), 10), version);
    EXPECT_EQ(host.send(request(0x02, 0, kPassword)), c.sent);
    Host::wait(10);
    EXPECT_EQ(host.fetch(), c.answer);
    EXPECT_EQ(host.exchange(request(0x02, 0, kPassword), 10), ok);  // third one is sound
  }
}

TEST_F(SimFaults, BadStatusRefusesTheRequestBeforeItIsCarriedOut) {
  Host host = inIsp({{sim::FaultKind::BadStatus, 0x02, 1}});
  EXPECT_EQ(host.exchange(request(0x02, 0, kPassword), 10)->at(4), 0xEE);
  // Not logged in: erase is refused too.
  host.send(request(0x04, 0, {0, 0, 0x40}));
  Host::wait(1500);
  // The erase carries no fault of its own. It is refused because the password was never accepted,
  // which proves that the status was not merely painted over a finished login.
  EXPECT_EQ(host.fetch()->at(4), 0xEE);
}

TEST_F(SimFaults, OccurrenceZeroSelectsEveryRequestOfThatCode) {
  // Occurrence numbers start at 1, which leaves 0 free to mean all of them. Other request codes
  // stay untouched.
  Host host = inIsp({{sim::FaultKind::RefusedSend, 0x01, 0}});
  EXPECT_FALSE(host.send(request(0x01)));
  EXPECT_FALSE(host.send(request(0x01)));
  EXPECT_TRUE(host.send(request(0x02, 0, kPassword)));
}

TEST_F(SimFaults, RefusedEntryRequestLeavesTheKeyboardInUserMode) {
  Host host = attach(sim::KeyboardConfig::forSeries(0));
  // The entry request is selected by a constant of its own, not by a command code. Only its first
  // occurrence is refused, so the repeat goes through.
  keyboard().addFault({sim::FaultKind::RefusedSend, sim::kEntryRequest, 1});
  EXPECT_FALSE(host.send(entryRequest()));
  EXPECT_FALSE(keyboard().inIspMode());
  EXPECT_TRUE(host.send(entryRequest()));
  EXPECT_TRUE(keyboard().inIspMode());
}

TEST_F(SimFaults, DroppedOrRefusedDataPacketsLeaveTheirPlaceUnwritten) {
  for (const sim::FaultKind kind : {sim::FaultKind::DroppedPacket, sim::FaultKind::RefusedSend}) {
    Host host = inIsp({{kind, sim::kDataPacket, 2}});
    host.exchange(request(0x02, 0, kPassword), 10);
    // Programming starts at word 0x2000, which is byte 0x4000, and announces three packets of 8
    // bytes.
    host.exchange(request(0x05, 0, concat(le16(0x2000), le16(3))), 10);
    EXPECT_TRUE(host.send(Bytes(8, 0x11)));
    // The two kinds differ only in what the host learns: a dropped packet looks sent, a refused
    // one reports failure. The memory ends up the same.
    EXPECT_EQ(host.send(Bytes(8, 0x22)), kind == sim::FaultKind::DroppedPacket);
    EXPECT_TRUE(host.send(Bytes(8, 0x33)));
    const auto memory = keyboard().programMemory();
    // The lost packet was never counted: the third lands where the second should have.
    EXPECT_EQ(memory[0x4000], 0x11);
    EXPECT_EQ(memory[0x4008], 0x33);
    EXPECT_EQ(memory[0x4010], 0xFF);
  }
}

TEST_F(SimFaults, UnplugAfterTransfersRemovesTheInterface) {
  Host host = attach(sim::KeyboardConfig::forSeries(0));
  // The entry request and the version request use up the two transfers, so the keyboard is gone
  // before the answer can be fetched.
  keyboard().unplugAfterTransfers(2);
  EXPECT_TRUE(host.send(entryRequest()));
  EXPECT_TRUE(host.send(request(0x01)));
  EXPECT_FALSE(host.fetch());
  EXPECT_FALSE(keyboard().plugged());
  EXPECT_TRUE(platform::hidBackend().interfacePaths(platform::HidInterfaceClass::Hid).empty());
  // An unplugged keyboard is reported like a path that never existed, though backend_ still knows
  // it and can name its path.
  const platform::HidOpenResult opened =
      platform::hidBackend().open(backend_.ispPath(0), platform::HidAccess::ReadWrite);
  EXPECT_EQ(opened.device, nullptr);
  EXPECT_EQ(opened.failure, platform::HidOpenFailure::NotFound);
  EXPECT_NE(opened.message.find(backend_.ispPath(0)), std::string::npos);

  // Plugged in again it runs its firmware: user mode, memory kept.
  keyboard().plugIn();
  EXPECT_FALSE(keyboard().inIspMode());
  // The same Host is used again without a new attach, so it has to reach the keyboard after the
  // return.
  EXPECT_TRUE(host.send(entryRequest()));
}

TEST_F(SimFaults, PlugInOfAKeyboardStillPluggedInChangesNothing) {
  Host host = attach(sim::KeyboardConfig::forSeries(0));
  keyboard().unplugAfterTransfers(2);
  EXPECT_TRUE(host.send(entryRequest()));
  // The plug-in comes after one of the two transfers. It must neither leave ISP mode nor restart
  // the count, so the next transfer is still the last.
  keyboard().plugIn();
  EXPECT_TRUE(keyboard().inIspMode());
  EXPECT_TRUE(host.send(request(0x01)));
  EXPECT_FALSE(keyboard().plugged());  // the pending unplug still came
}

TEST_F(SimFaults, HandleOpenedBeforeTheUnplugFailsAfterIt) {
  Host host = attach(sim::KeyboardConfig::forSeries(0));
  // This handle is opened directly and held across the unplug, when the interface can no longer be
  // opened.
  auto device =
      platform::hidBackend().open(backend_.ispPath(0), platform::HidAccess::ReadWrite).device;
  ASSERT_NE(device, nullptr);
  keyboard().unplug();
  // Nine bytes with report ID 0 are a valid report for this series, so the unplugging is the only
  // reason left for the failure.
  Bytes report(9, 0);
  EXPECT_FALSE(device->setFeature(report));
  EXPECT_NE(device->lastError().find("unplugged"), std::string::npos);
}

}  // namespace
}  // namespace sim_test
