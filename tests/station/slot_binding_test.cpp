// Gang slots follow USB ports: saved bindings hold, a new port takes the
// lowest free slot (to be saved), and a port finds no slot once all are taken.
#include "station/gang/slot_binding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Arrival {
  std::string port;
  std::optional<int> slot;  // nullopt: no slot for it
  bool newlyBound = false;
};

struct BindingCase {
  const char* name;
  int slots;
  std::vector<std::string> saved;
  std::vector<Arrival> arrivals;
};

void PrintTo(const BindingCase& c, std::ostream* out) {
  *out << c.name;
}

class SlotBindingTable : public ::testing::TestWithParam<BindingCase> {};

TEST_P(SlotBindingTable, EachArrivalFindsItsSlot) {
  const BindingCase& c = GetParam();
  station::SlotBinding binding(c.slots, c.saved);
  for (const Arrival& arrival : c.arrivals) {
    const auto found = binding.slotOf(arrival.port);
    ASSERT_EQ(found.has_value(), arrival.slot.has_value()) << arrival.port;
    if (!found) continue;
    EXPECT_EQ(found->number, *arrival.slot) << arrival.port;
    EXPECT_EQ(found->newlyBound, arrival.newlyBound) << arrival.port;
    EXPECT_EQ(binding.portOf(found->number), arrival.port);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, SlotBindingTable,
    ::testing::Values(
        BindingCase{
            "FirstArrivalsTakeFreeSlotsInOrder",
            3,
            {},
            {{"1-1.4", 1, true}, {"1-1.2", 2, true}, {"1-1.4", 1, false}, {"1-1.3", 3, true}}},
        BindingCase{
            "SavedMapHoldsAndNewPortsFillTheGaps",
            4,
            {"", "1-1.2", "", "1-1.1"},
            {{"1-1.1", 4, false}, {"1-1.9", 1, true}, {"1-1.2", 2, false}, {"2-3", 3, true}}},
        BindingCase{"AnUnknownPortFindsNoSlotWhenAllAreTaken",
                    2,
                    {"1-1.1", "1-1.2"},
                    {{"1-1.3", std::nullopt}, {"1-1.2", 2, false}}},
        // The keyboard in its boot loader is a new device on the same port.
        BindingCase{"TheSamePortKeepsItsSlotWhateverDeviceComes",
                    2,
                    {},
                    {{"3-2", 1, true}, {"3-2", 1, false}, {"3-2", 1, false}}},
        BindingCase{"SavedEntriesBeyondTheSlotsAndDoublesAreLeftOut",
                    2,
                    {"1-1.1", "1-1.1", "1-1.5"},
                    {{"1-1.5", 2, true}, {"1-1.1", 1, false}}},
        BindingCase{"AnEmptyPortIsNoPort", 2, {}, {{"", std::nullopt}}}),
    [](const ::testing::TestParamInfo<BindingCase>& info) { return std::string(info.param.name); });

}  // namespace
