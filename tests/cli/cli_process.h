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

// The built tavrel-isp left running, for a test that signals it mid-run.
class RunningTavrelIsp {
 public:
  explicit RunningTavrelIsp(const std::vector<std::string>& arguments);
  ~RunningTavrelIsp();  // kills it when it still runs
  RunningTavrelIsp(const RunningTavrelIsp&) = delete;
  RunningTavrelIsp& operator=(const RunningTavrelIsp&) = delete;

  // Waits until its standard error holds `text`; false when it ended first.
  bool waitForStandardError(const std::string& text);
  void signal(int number);
  // Waits for its end.
  ProcessResult finish();

 private:
  bool ended();

  int pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
  std::string outPath_;
  std::string errPath_;
};

}  // namespace clitest
