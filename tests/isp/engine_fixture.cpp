/*
 * Gives each engine test a reset context with the fake backend and virtual clock installed, and
 * uninstalls both before the fixture that owns them is destroyed.
 */
#include "tests/isp/engine_fixture.h"

#include "isp/device_table.h"
#include "isp/isp_context.h"
#include "isp/snxisp.h"

namespace fakehid {

void EngineTest::SetUp() {
  isp::resetIspContext();
  platform::installHidBackend(&backend);
  platform::installClock(&clock);
}

void EngineTest::TearDown() {
  platform::installClock(nullptr);
  platform::installHidBackend(nullptr);
  isp::resetIspContext();
}

FakeInterface& EngineTest::attachInterface(uint16_t featureReportLength, const std::string& path) {
  FakeInterface& fake =
      backend.addInterface(ispInterface(path, kTestVendorId, kTestProductId, featureReportLength));
  // The engine takes the payload size, without the report ID byte: 9 becomes 8 and 65 becomes 64.
  isp::SNX_SetReportLength(featureReportLength - 1);
  // Setting the IDs also drops a cached count, so attaching a second interface leads to a new
  // search that finds both.
  SnxISP_SetVendorID(kTestVendorId);
  SnxISP_SetProductID(kTestProductId);
  EXPECT_GE(SnxISP_GetDevNum(0, 0), 1) << "the fake ISP interface " << path << " was not taken";
  return fake;
}

}  // namespace fakehid
