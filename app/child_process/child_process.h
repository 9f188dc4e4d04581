// Another program run as a child whose standard output is read back:
// --parallel starts this program again per keyboard, the station starts a
// worker per slot. Its standard error stays this program's. One file per
// system implements it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace app {

// The child's standard input: this program's own, or a pipe the parent writes.
enum class ChildInput { Inherited, Pipe };

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts `executable` (this program's own when empty) with `arguments`
  // (argument 0 is the program's name); false when it could not be started.
  bool start(const std::vector<std::string>& arguments, const std::string& executable = {},
             ChildInput input = ChildInput::Inherited);
  // Writes `text` to the child's standard input (started with a pipe), from
  // any thread; false when the child no longer reads it. Closed by finish().
  bool writeInput(const std::string& text);
  // Waits for more of the child's standard output and appends it to
  // `output`; false once the output has ended.
  bool readSome(std::string& output);
  // Reads the child's standard output to its end, waits for the child and
  // answers its exit status (128 + the signal's number for a signalled one).
  int finish(std::string& output);
  // Ends the child at once (from any thread); its output then ends too.
  void kill();

 private:
  void closeInput();

  std::mutex lock_;  // kill() and writeInput() against the wait that reaps the child
#ifdef _WIN32
  void* process_ = nullptr;
  void* output_ = nullptr;  // read end of the child's standard output
  void* input_ = nullptr;   // write end of the child's standard input, with a pipe
#else
  int pid_ = -1;
  int output_ = -1;  // read end of the child's standard output
  int input_ = -1;   // write end of the child's standard input, with a pipe
#endif
};

}  // namespace app
