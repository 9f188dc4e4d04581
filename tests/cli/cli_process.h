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

// The same, started in `folder` (empty: this process's current folder) and
// from `program` (empty: the built tavrel-isp).
ProcessResult runTavrelIspIn(const std::string& folder, const std::vector<std::string>& arguments,
                             const std::string& program = "");

// A copy of the built tavrel-isp in `folder`, whose program folder is then
// that folder; answers its path.
std::string copyTavrelIspTo(const std::string& folder);

}  // namespace clitest
