// Another run of this same program whose standard output is read back
// (--parallel starts one per keyboard); its standard error stays this
// program's. One file per system implements it.
#pragma once

#include <string>
#include <vector>

namespace app {

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts this program's executable with `arguments` (argument 0 is the
  // program's name); false when it could not be started.
  bool start(const std::vector<std::string>& arguments);
  // Reads the child's standard output to its end, waits for the child and
  // answers its exit status (128 + the signal's number for a signalled one).
  int finish(std::string& output);

 private:
#ifdef _WIN32
  void* process_ = nullptr;
  void* output_ = nullptr;  // read end of the child's standard output
#else
  int pid_ = -1;
  int output_ = -1;  // read end of the child's standard output
#endif
};

}  // namespace app
