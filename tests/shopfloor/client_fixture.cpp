/*
 * Prepares a client that differs from test to test only in its service URL, switches and limits.
 * makeClient writes a settings file, reads it back with the application's own reader and loads the
 * result into a client over a real curl transport. A test therefore covers the path from file to
 * request. The barcode is set last, so the client is ready for its first call.
 */
#include "tests/shopfloor/client_fixture.h"

#include <cstdlib>

#include "app/settings.h"
#include "platform/http/curl_http_transport.h"

namespace shopfloortest {

ClientTest::ClientTest() {
  // A proxy from the environment would take the loopback requests elsewhere.
  for (const char* name :
       {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    ::unsetenv(name);
  }
}

std::unique_ptr<station::CSFCS> ClientTest::makeClient(const std::string& serviceUrl,
                                                       ClientOptions options) {
  // The product name carries a space, an ampersand, a percent sign and a plus, which a form body
  // must escape to arrive unchanged.
  test_support::writeBytes(settingsFile(),
                           "[ShopFloorControl]\n"
                           "EnableSFC=" +
                               std::string(options.enableSfc ? "1" : "0") + "\n" +
                               "EnableCheckStation=" + (options.enableCheckStation ? "1" : "0") +
                               "\n" +
                               "ProductName=K1 keyboard & co. 50%+\n"
                               "TableName=FW_RESULT\n"
                               "ModelNO=M0\n"
                               "LineCode=L0\n"
                               "StationCode=ST01\n"
                               "ProcessNO=P07\n"
                               "MachineNO=MC3\n"
                               "TestVersion=1.0.4\n"
                               "ServiceUrl=" +
                               serviceUrl + "\n");
  auto client = std::make_unique<station::CSFCS>(
      std::make_unique<platform::CurlHttpTransport>(options.limits));
  client->load(app::readShopFloorControl(settingsFile()), settingsFile());
  client->setBarcode(kBarcode);
  return client;
}

}  // namespace shopfloortest
