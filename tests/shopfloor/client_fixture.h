// One shop-floor client over a fresh settings file, next to a loopback service.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/http/http_transport.h"
#include "station/sfcs/sfcs.h"
#include "temporary_folder.h"
#include "tests/shopfloor/loopback_service.h"

namespace shopfloortest {

inline constexpr const char* kBarcode = "SN0000000001";
inline constexpr const char* kColumns =
    "MODEL_NO,LINE_CODE,STATION_CODE,PROCESS_NO,MACHINE_NO,"
    "BARCODE,RESULT,DEFECT_CODE,DEFECT_DESCRIPTION";

struct ClientOptions {
  bool enableSfc = true;
  bool enableCheckStation = true;
  platform::HttpLimits limits;

  static ClientOptions shopFloorOff() {
    ClientOptions options;
    options.enableSfc = false;
    return options;
  }
  static ClientOptions stationCheckOff() {
    ClientOptions options;
    options.enableCheckStation = false;
    return options;
  }
};

class ClientTest : public ::testing::Test {
 protected:
  ClientTest();

  // Writes the settings with `serviceUrl`, loads them into a new client and
  // hands it the barcode.
  std::unique_ptr<station::CSFCS> makeClient(const std::string& serviceUrl,
                                             ClientOptions options = {});
  std::string settingsFile() const { return folder.file("Config.ini"); }

  test_support::TemporaryFolder folder;
  LoopbackService service;
};

}  // namespace shopfloortest
