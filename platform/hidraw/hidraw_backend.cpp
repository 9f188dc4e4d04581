// Placeholder until the hidraw backend lands: no interfaces.
#include "platform/hid/system_hid_backend.h"

namespace platform {
namespace {
class NoInterfaces final : public HidBackend {
 public:
  std::vector<std::string> interfacePaths(HidInterfaceClass) override { return {}; }
  HidOpenResult open(const std::string& path, HidAccess) override {
    return {nullptr, HidOpenFailure::NotFound, path + ": no such interface"};
  }
};
}  // namespace

HidBackend& systemHidBackend() {
  static NoInterfaces backend;
  return backend;
}

}  // namespace platform
