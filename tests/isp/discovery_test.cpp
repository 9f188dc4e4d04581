// Device discovery: which interfaces are taken, in what order, how many, and
// when the engine looks again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "isp/device_table.h"
#include "isp/isp_context.h"
#include "isp/snxisp.h"
#include "tests/isp/engine_fixture.h"

namespace {

using fakehid::EngineTest;
using fakehid::FakeInterface;
using fakehid::ispInterface;
using fakehid::kTestProductId;
using fakehid::kTestVendorId;
using isp::ispContext;
using platform::HidInterfaceClass;

// Stores the test IDs up front, so a test can call SnxISP_GetDevNum(0, 0) and have matching
// interfaces found. The base SetUp must run first, because it resets the context that holds those
// IDs.
class DiscoveryTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SnxISP_SetVendorID(kTestVendorId);
    SnxISP_SetProductID(kTestProductId);
  }

  // Only adds the interface to the backend and starts no search. The returned reference is to the
  // backend's own copy, so changes made through it count for the next enumeration or open.
  FakeInterface& plug(const std::string& path, uint16_t featureReportLength = 9,
                      HidInterfaceClass interfaceClass = HidInterfaceClass::Hid) {
    return backend.addInterface(
        ispInterface(path, kTestVendorId, kTestProductId, featureReportLength), interfaceClass);
  }

  // Reads the stored path as a C string, so a cleared entry gives "". The index is not checked and
  // must lie inside the table.
  std::string entryPath(int i) const { return ispContext().devices.entries[i].path.data(); }
};

// ---- The qualifying rules ----------------------------------------------------

struct QualifyCase {
  const char* name;
  // Counts the report ID byte too, so it is one more than the payload: 9 goes with a requested
  // payload of 8, and 65 with 64.
  uint16_t featureReportLength;
  int32_t requestedPayload;  // 8 or 64
  // Alters the otherwise matching interface before it is plugged in; nullptr leaves it as it is.
  std::function<void(FakeInterface&)> script;
  bool taken;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const QualifyCase& c, std::ostream* os) {
  *os << c.name;
}

class QualifyTest : public DiscoveryTest, public ::testing::WithParamInterface<QualifyCase> {};

// Each case starts from an interface that matches in everything but perhaps its length, and the
// script then changes one property. A result of "not taken" can therefore be put down to that
// property.
TEST_P(QualifyTest, TakesOnlyTheRightIdsLengthAndReportIdZero) {
  const QualifyCase& c = GetParam();
  FakeInterface fake =
      ispInterface("candidate", kTestVendorId, kTestProductId, c.featureReportLength);
  if (c.script) c.script(fake);
  // The backend receives a copy, so the script has to run before this. The local object stays
  // intact for the path comparison below.
  backend.addInterface(fake);
  isp::SNX_SetReportLength(c.requestedPayload);

  const int32_t status = isp::SNX_Find_HID(kTestVendorId, kTestProductId);

  EXPECT_EQ(ispContext().devices.count, c.taken ? 1 : 0);
  EXPECT_EQ(status, c.taken ? 0 : isp::kDiscoveryFailed);
  // Entry 0 is checked in both outcomes: a rejected candidate must leave no path behind, even
  // though the count is already 0.
  EXPECT_EQ(entryPath(0), c.taken ? fake.path : "");
  EXPECT_EQ(backend.openHandles(), 0) << "discovery must close what it opened";
}

// An empty list is not the same as nullopt: the listing succeeds and the fake reports zero feature
// value declarations. Such an interface is still taken.
void noFeatureValues(FakeInterface& f) {
  f.featureValueReportIds = std::vector<uint8_t>{};
}
void featureValueIds(FakeInterface& f, std::vector<uint8_t> ids) {
  f.featureValueReportIds = ids;
}

// A payload of 8 asks for reports of 9 bytes and 64 asks for 65, and only an exact match is taken,
// so 8 and 65 both fail against 9. The two path cases mark the limit: "/dev/" plus 250 characters
// makes 255 and fits, while 251 makes 256 and is left out.
INSTANTIATE_TEST_SUITE_P(
    Rules, QualifyTest,
    ::testing::Values(
        QualifyCase{"Length9Requested9", 9, 8, nullptr, true},
        QualifyCase{"Length9Requested65", 9, 64, nullptr, false},
        QualifyCase{"Length65Requested65", 65, 64, nullptr, true},
        QualifyCase{"Length65Requested9", 65, 8, nullptr, false},
        QualifyCase{"Length8Requested9", 8, 8, nullptr, false},
        QualifyCase{"WrongVendor", 9, 8, [](FakeInterface& f) { f.attributes.vendorId = 0x046D; },
                    false},
        QualifyCase{"WrongProduct", 9, 8,
                    [](FakeInterface& f) { f.attributes.productId = kTestProductId + 1; }, false},
        QualifyCase{"NoFeatureValues", 9, 8, noFeatureValues, true},
        QualifyCase{"ReportIdNotZero", 9, 8, [](FakeInterface& f) { featureValueIds(f, {1}); },
                    false},
        QualifyCase{"FirstReportIdZero", 9, 8,
                    [](FakeInterface& f) {
                      // Only the first listed report ID decides: 0 followed by 2 is taken, while
                      // the same IDs in reverse order are not.
                      featureValueIds(f, {0, 2});
                    },
                    true},
        QualifyCase{"FirstReportIdNotZero", 9, 8,
                    [](FakeInterface& f) {
                      featureValueIds(f, {2, 0});
                    },
                    false},
        QualifyCase{"FeatureValuesUnlisted", 9, 8,
                    [](FakeInterface& f) {
                      f.featureValueReportIds = std::nullopt;
                      // With nullopt the fake cannot derive the count from the list, so it is set
                      // by hand. The engine then sees one declaration that it cannot list, which
                      // must not pass for having none.
                      f.capabilities.numberFeatureValueCaps = 1;
                    },
                    false},
        QualifyCase{"NoReportDescription", 9, 8,
                    [](FakeInterface& f) { f.hasReportDescription = false; }, false},
        QualifyCase{"AttributesUnreadable", 9, 8,
                    [](FakeInterface& f) { f.attributesReadable = false; }, false},
        QualifyCase{"OpensOnlyWithoutAccess", 9, 8,
                    [](FakeInterface& f) { f.opensReadWrite = false; }, true},
        QualifyCase{"DoesNotOpen", 9, 8,
                    [](FakeInterface& f) {
                      // Both flags have to be off, since an interface that refuses read-write
                      // access alone is still taken through the open without access.
                      f.opensReadWrite = false;
                      f.opensWithoutAccess = false;
                    },
                    false},
        // The table could not hold the path whole; a cut path would name
        // another node.
        QualifyCase{"PathTooLongForTheTable", 9, 8,
                    [](FakeInterface& f) { f.path = "/dev/" + std::string(251, 'h'); }, false},
        QualifyCase{"LongestPathTheTableHolds", 9, 8,
                    [](FakeInterface& f) { f.path = "/dev/" + std::string(250, 'h'); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscoveryTest, OpensReadWriteFirstThenWithoutAccess) {
  // The flag is changed after plugging in, which works because the backend looks at it on each
  // open.
  plug("isp").opensReadWrite = false;
  ASSERT_EQ(SnxISP_GetDevNum(0, 0), 1);
  const auto opens = backend.opens();
  // Exactly two attempts are expected for the one interface: the refused read-write open and the
  // fallback that succeeds. A third would mean that discovery opened it again.
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[0].access, platform::HidAccess::ReadWrite);
  EXPECT_FALSE(opens[0].opened);
  EXPECT_EQ(opens[1].access, platform::HidAccess::None);
  EXPECT_TRUE(opens[1].opened);
}

// ---- Order, table size and what a pass leaves ------------------------------

TEST_F(DiscoveryTest, TakesMatchingInterfacesInEnumerationOrder) {
  // Two interfaces that do not qualify stand before and between the matches, one by its report ID
  // and one by its length. The table must close the gaps: isp-b is plugged in fourth but gets
  // index 1, not 3.
  plug("keyboard-if0", 9).featureValueReportIds = std::vector<uint8_t>{1};
  FakeInterface& first = plug("isp-a");
  // Values that differ from the defaults of ispInterface show that the entry was filled from this
  // interface's own attributes and capabilities.
  first.attributes.versionNumber = 0x0123;
  first.capabilities.inputReportByteLength = 9;
  plug("mouse-if", 65);
  plug("isp-b");

  EXPECT_EQ(SnxISP_GetDevNum(0, 0), 2);
  const isp::DeviceTable& table = ispContext().devices;
  EXPECT_EQ(entryPath(0), "isp-a");
  EXPECT_EQ(entryPath(1), "isp-b");
  EXPECT_EQ(table.entries[0].index, 0);
  EXPECT_EQ(table.entries[1].index, 1);
  EXPECT_EQ(table.entries[0].attributes.versionNumber, 0x0123);
  EXPECT_EQ(table.entries[0].attributes.vendorId, kTestVendorId);
  EXPECT_EQ(table.entries[0].capabilities.inputReportByteLength, 9);
  EXPECT_EQ(table.entries[1].capabilities.featureReportByteLength, 9);
  // The first unused entry must be empty, so the skipped interfaces left nothing after the two
  // matches.
  EXPECT_EQ(entryPath(2), "");
}

// Nine interfaces match but the table has eight entries. isp-0 to isp-7 are kept in order and
// isp-8 is dropped without turning the search into a failure.
TEST_F(DiscoveryTest, NinthMatchingInterfaceIsLeftOut) {
  for (int i = 0; i < 9; ++i) plug("isp-" + std::to_string(i));
  // A nonzero selection is planted so that the 0 expected below proves that the pass reset it, and
  // that the ninth match did not write into the fields behind the table.
  ispContext().devices.selectedIndex = 5;

  EXPECT_EQ(SnxISP_GetDevNum(0, 0), 8);
  const isp::DeviceTable& table = ispContext().devices;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(entryPath(i), "isp-" + std::to_string(i));
    EXPECT_EQ(table.entries[i].index, i);
  }
  // The fields after the table are as a pass leaves them.
  EXPECT_EQ(table.count, 8);
  EXPECT_EQ(table.selectedIndex, 0);
  EXPECT_EQ(table.requestedReportLength, 9);
  EXPECT_EQ(backend.openHandles(), 0);
}

// First fills two entries, then makes both interfaces fail by asking for another length. Old
// entries must be wiped, or a transfer could still go to a device from the previous pass.
TEST_F(DiscoveryTest, FailedPassLeavesAnEmptyTable) {
  plug("isp-a");
  plug("isp-b");
  ASSERT_EQ(SnxISP_GetDevNum(0, 0), 2);
  ispContext().devices.selectedIndex = 1;

  isp::SNX_SetReportLength(64);
  // Runs the pass directly, since SnxISP_GetDevNum may answer from its cached count without
  // searching.
  EXPECT_EQ(isp::SNX_DiscoverDevices(kTestVendorId, kTestProductId), isp::kDiscoveryFailed);
  EXPECT_EQ(ispContext().devices.count, 0);
  EXPECT_EQ(ispContext().devices.selectedIndex, 0);
  EXPECT_EQ(entryPath(0), "");
  EXPECT_EQ(entryPath(1), "");
  // Entry 1 is checked beyond its path: its report length was 9 after the first pass and must be
  // back at 0.
  EXPECT_EQ(ispContext().devices.entries[1].capabilities.featureReportByteLength, 0);
}

// ---- Interface classes -------------------------------------------------------

TEST_F(DiscoveryTest, SearchesMouseThenKeyboardClassOnlyWhenNothingWasTaken) {
  plug("in-mouse-class", 9, HidInterfaceClass::Mouse);
  plug("in-keyboard-class", 9, HidInterfaceClass::Keyboard);

  EXPECT_EQ(isp::SNX_DiscoverDevices(kTestVendorId, kTestProductId), 0);
  EXPECT_EQ(entryPath(0), "in-mouse-class");
  EXPECT_EQ(ispContext().devices.count, 1);
  EXPECT_EQ(backend.enumerationCount(HidInterfaceClass::Hid), 1);
  EXPECT_EQ(backend.enumerationCount(HidInterfaceClass::Mouse), 1);
  EXPECT_EQ(backend.enumerationCount(HidInterfaceClass::Keyboard), 0);
}

TEST_F(DiscoveryTest, KeyboardClassIsTheLastResort) {
  plug("in-keyboard-class", 9, HidInterfaceClass::Keyboard);
  EXPECT_EQ(SnxISP_GetDevNum(0, 0), 1);
  EXPECT_EQ(entryPath(0), "in-keyboard-class");
}

TEST_F(DiscoveryTest, HidClassMatchStopsTheSearch) {
  plug("in-hid-class");
  plug("in-mouse-class", 9, HidInterfaceClass::Mouse);
  EXPECT_EQ(SnxISP_GetDevNum(0, 0), 1);
  EXPECT_EQ(backend.enumerationCount(HidInterfaceClass::Mouse), 0);
}

// The only interface has 65-byte reports while 9 are wanted, so every class is searched in vain.
// The discovery call returns its failure code, but the exported count is simply 0 and the error
// code stays 0.
TEST_F(DiscoveryTest, NothingAnywhereCountsZeroWithoutErrorCode) {
  plug("other", 65);
  EXPECT_EQ(isp::SNX_DiscoverDevices(kTestVendorId, kTestProductId), isp::kDiscoveryFailed);
  EXPECT_EQ(SnxISP_GetDevNum(0, 0), 0);
  EXPECT_EQ(SnxISP_GetErrorCode(), 0);
  for (const auto interfaceClass :
       {HidInterfaceClass::Hid, HidInterfaceClass::Mouse, HidInterfaceClass::Keyboard}) {
    // Two passes ran, one from each call above, and each went through all three classes.
    EXPECT_EQ(backend.enumerationCount(interfaceClass), 2);
  }
}

// ---- The cached count --------------------------------------------------------

TEST_F(DiscoveryTest, CountIsCachedUntilTheIdsAreSetAgain) {
  plug("isp");
  // The arguments play no part: the stored IDs are searched for.
  EXPECT_EQ(SnxISP_GetDevNum(0x1111, 0x2222), 1);
  EXPECT_EQ(SnxISP_GetDevNum(0, 0), 1);
  EXPECT_EQ(backend.enumerationCount(HidInterfaceClass::Hid), 1);

  plug("isp-late");
  EXPECT_EQ(SnxISP_GetDevNum(0, 0), 1) << "a cached count does not see new devices";
  // Storing the same value is enough to drop the cached count; the ID need not change.
  SnxISP_SetProductID(kTestProductId);
  EXPECT_EQ(SnxISP_GetDevNum(0, 0), 2);
  EXPECT_EQ(backend.enumerationCount(HidInterfaceClass::Hid), 2);

  SnxISP_SetVendorID(kTestVendorId);
  EXPECT_EQ(SnxISP_GetDevNum(0, 0), 2);
  EXPECT_EQ(backend.enumerationCount(HidInterfaceClass::Hid), 3);
}

// A count of 0 is not kept as a cached result, so a device plugged in later is found without
// setting the IDs again.
TEST_F(DiscoveryTest, NoDeviceIsSearchedForAgainOnEveryCall) {
  EXPECT_EQ(SnxISP_GetDevNum(0, 0), 0);
  plug("isp");
  EXPECT_EQ(SnxISP_GetDevNum(0, 0), 1);
}

// Both lengths are plugged in, so the path shows which one was wanted. Setting this chip name
// selects 65-byte reports and isp-64 is taken, although isp-8 comes first in the enumeration.
TEST_F(DiscoveryTest, ChipNameSetsTheLengthTheNextSearchWants) {
  plug("isp-8", 9);
  plug("isp-64", 65);
  ASSERT_EQ(SnxISP_SetChipName("SN32F24x"), 1);
  EXPECT_EQ(SnxISP_GetDevNum(0, 0), 1);
  EXPECT_EQ(entryPath(0), "isp-64");
}

}  // namespace
