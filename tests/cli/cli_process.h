// Runs tavrel-isp as a process, the way scripts and stations do.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace clitest {

struct ProcessResult {
  int exitStatus = -1;  // -1 when a signal ended it
  std::string standardOutput;
  std::string standardError;
  int endingSignal = 0;  // the signal that ended it, 0 when it exited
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

// The built tavrel-isp left running, for a test that signals it mid-run. It
// runs in a process group of its own, as a job a shell started.
class RunningTavrelIsp {
 public:
  explicit RunningTavrelIsp(const std::vector<std::string>& arguments);
  ~RunningTavrelIsp();  // kills it when it still runs
  RunningTavrelIsp(const RunningTavrelIsp&) = delete;
  RunningTavrelIsp& operator=(const RunningTavrelIsp&) = delete;

  // Waits until its standard error holds `text` (`times` times); false when
  // it ended first.
  bool waitForStandardError(const std::string& text, int times = 1);
  // Waits until its standard error shows progress ("51%") of at least
  // `percent`; false when it ended first.
  bool waitForProgress(int percent);
  // Waits until `count` processes it started run; false when it ended first.
  bool waitForChildren(std::size_t count);
  // The signal to it alone, or to its process group: the processes it
  // started too, as Ctrl-C on a terminal reaches the whole job.
  void signal(int number);
  void signalGroup(int number);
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

// The built tavrel-isp with its standard output and error on one stream this
// test reads: a terminal (a pseudo-terminal whose controlling process it is,
// in a session of its own, as a login shell's job) or a pipe.
class TavrelIspOnStream {
 public:
  enum class Kind { Terminal, Pipe };
  TavrelIspOnStream(Kind kind, const std::vector<std::string>& arguments);
  ~TavrelIspOnStream();  // kills it when it still runs
  TavrelIspOnStream(const TavrelIspOnStream&) = delete;
  TavrelIspOnStream& operator=(const TavrelIspOnStream&) = delete;

  bool started() const { return pid_ > 0; }
  // Whether the terminal is its controlling terminal (it then gets SIGHUP
  // when the terminal goes).
  bool controlsTheTerminal() const;
  // Reads the stream until it holds `text`, or progress of at least
  // `percent`; false when the stream ended first.
  bool waitForOutput(const std::string& text);
  bool waitForProgress(int percent);
  const std::string& output() const { return output_; }
  // The terminal goes away, as when its window is closed or the SSH session
  // drops (the kernel hangs it up: SIGHUP, and every later write fails with
  // EIO); or the pipe loses its reader (every later write: SIGPIPE or EPIPE).
  void close();
  // Waits for its end (the output read before close() in standardOutput).
  ProcessResult finish();

 private:
  bool readMore();

  int pid_ = -1;
  int stream_ = -1;  // the terminal's master side, or the pipe's read end
  std::string output_;
};

// Makes this test the reaper of orphans below it while it lives
// (PR_SET_CHILD_SUBREAPER): when a tavrel-isp it started is killed, the
// processes that one started become this test's children, and the test sees
// how each ended.
class OrphanReaper {
 public:
  OrphanReaper();
  ~OrphanReaper();
  OrphanReaper(const OrphanReaper&) = delete;
  OrphanReaper& operator=(const OrphanReaper&) = delete;

  // Waits until no child of this test is left (call it once the tavrel-isp
  // it started was finished) and answers how each of the others ended.
  std::vector<ProcessResult> waitForOrphans();
};

}  // namespace clitest
