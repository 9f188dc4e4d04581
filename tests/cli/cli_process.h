// Runs tavrel-isp as a process, the way scripts and stations do.
#pragma once

#include <string>
#include <vector>

namespace clitest {

struct ProcessResult {
  int exitStatus = -1;
  std::string standardOutput;
  std::string standardError;
};

// `environment` entries are NAME=VALUE, added to this process's environment.
ProcessResult runTavrelIsp(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment = {});

}  // namespace clitest
