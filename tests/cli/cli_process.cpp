/*
 * Runs tavrel-isp as a child process through posix_spawn and turns its wait status and output into
 * a ProcessResult. One-shot runs and RunningTavrelIsp send the output to files under /tmp, which
 * collectOutput reads and removes after the child was waited for; TavrelIspOnStream reads a
 * terminal or pipe itself. Waits on a running child poll its standard error file or /proc, or
 * block reading the stream. A child can be reaped only once, so the classes record that it ended
 * and signal or wait for it only before that.
 */
#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace clitest {
namespace {

// An unreadable file gives an empty string, which callers take as "nothing yet" or "process gone".
// Reading to the end, not by size, also suits /proc files, which report size 0.
std::string readAll(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

// Declared ahead because its definition needs the spawn helpers further down.
ProcessResult runProcess(const std::string& folder, const std::string& program,
                         const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment);

ProcessResult runTavrelIsp(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
  return runProcess("", TAVREL_ISP_PATH, arguments, environment);
}

ProcessResult runTavrelIspIn(const std::string& folder, const std::vector<std::string>& arguments,
                             const std::string& program) {
  return runProcess(folder, program.empty() ? TAVREL_ISP_PATH : program, arguments, {});
}

std::string copyTavrelIspTo(const std::string& folder) {
  const std::filesystem::path copy = std::filesystem::path(folder) / "tavrel-isp";
  // Throws when the copy fails. The permissions are copied too, so the result can be executed.
  std::filesystem::copy_file(TAVREL_ISP_PATH, copy,
                             std::filesystem::copy_options::overwrite_existing);
  return copy.string();
}

namespace {

// The argument and environment vectors as posix_spawn takes them (this
// process's environment and `environment`); they point into the strings.
struct SpawnArguments {
  std::vector<std::string> strings;
  std::vector<std::string> environment;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

// Expects an empty `spawn`. Each string vector is complete before the first data() pointer into it
// is taken: a later insertion could move the strings and leave argv or envp dangling. For the same
// reason `spawn` must stay unchanged until posix_spawn returns.
void fillSpawnArguments(SpawnArguments& spawn, const std::string& program,
                        const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment) {
  spawn.strings = {program};
  spawn.strings.insert(spawn.strings.end(), arguments.begin(), arguments.end());
  for (std::string& argument : spawn.strings) spawn.argv.push_back(argument.data());
  // posix_spawn gets no count; it finds the end of argv, and of envp below, by the null pointer.
  spawn.argv.push_back(nullptr);
  for (char** variable = environ; *variable != nullptr; ++variable)
    spawn.environment.emplace_back(*variable);
  spawn.environment.insert(spawn.environment.end(), environment.begin(), environment.end());
  for (std::string& variable : spawn.environment) spawn.envp.push_back(variable.data());
  spawn.envp.push_back(nullptr);
}

// Starts `program` with its standard output and error going to the two
// files (in a process group of its own with `ownGroup`); -1 when it could
// not be started.
pid_t spawnProcess(const std::string& folder, const std::string& program,
                   const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, const std::string& outPath,
                   const std::string& errPath, bool ownGroup = false) {
  SpawnArguments spawn;
  fillSpawnArguments(spawn, program, arguments, environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the child, in the order added. O_TRUNC drops what an earlier run under the
  // same name left.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Changes the folder in the child alone; the test's own current folder stays.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's pid, which is why kill(-pid_) reaches it.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t child = 0;
  // posix_spawn returns the error number itself, so 0 is the one success value.
  const bool started = posix_spawn(&child, spawn.argv[0], &actions, &attributes, spawn.argv.data(),
                                   spawn.envp.data()) == 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return started ? child : -1;
}

// How a process ended, from its wait status.
ProcessResult endingOf(int status) {
  ProcessResult result;
  // An exit with 7 gives exitStatus 7 and endingSignal 0; a death by SIGKILL gives -1 and 9.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.endingSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

// Call it after the child was waited for, or the output may be cut short. The files are gone
// afterwards, so it works once per run.
ProcessResult collectOutput(int status, const std::string& outPath, const std::string& errPath) {
  ProcessResult result = endingOf(status);
  result.standardOutput = readAll(outPath);
  result.standardError = readAll(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}

}  // namespace

ProcessResult runProcess(const std::string& folder, const std::string& program,
                         const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
  const std::string base = "/tmp/tavrel-cli-test-" + std::to_string(getpid());
  const std::string outPath = base + ".out";
  const std::string errPath = base + ".err";
  const pid_t child = spawnProcess(folder, program, arguments, environment, outPath, errPath);
  // Stays -1 when the program could not be started; endingOf then reports neither an exit nor a
  // signal: exitStatus -1, endingSignal 0.
  int status = -1;
  if (child > 0) waitpid(child, &status, 0);
  return collectOutput(status, outPath, errPath);
}

RunningTavrelIsp::RunningTavrelIsp(const std::vector<std::string>& arguments) {
  // The "-running" suffix keeps these files apart from those of runProcess, so a test can make
  // one-shot runs while this one lives.
  const std::string base = "/tmp/tavrel-cli-test-" + std::to_string(getpid()) + "-running";
  outPath_ = base + ".out";
  errPath_ = base + ".err";
  pid_ = spawnProcess("", TAVREL_ISP_PATH, arguments, {}, outPath_, errPath_, true);
  // A failed start counts as ended. Otherwise pid_ -1 would reach waitpid, where it means any
  // child, and kill, where -pid_ would be process 1.
  ended_ = pid_ < 0;
}

RunningTavrelIsp::~RunningTavrelIsp() {
  if (ended()) return;
  kill(-pid_, SIGKILL);  // with the processes it started: the group is still its own
  waitpid(pid_, &status_, 0);
}

// Polls without blocking and reaps the child when it has ended; status_ then holds its status for
// finish(). Once ended_ is set, waitpid is not called again.
bool RunningTavrelIsp::ended() {
  if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return ended_;
}

namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Moves on by one character, so overlapping matches count: "aa" is in "aaa" twice.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The highest percentage the progress output in `text` shows ("51%" lines,
// or a bar's "[####....]  51%"), -1 when none.
int highestProgress(const std::string& text) {
  int highest = -1;
  for (std::size_t sign = text.find('%'); sign != std::string::npos;
       sign = text.find('%', sign + 1)) {
    std::size_t digits = sign;
    // Walks back from the sign over at most three digits, which also keeps the number small for
    // stoi. In "]  51%" it stops at the blank and leaves "51"; a sign with no digit before it is
    // skipped.
    while (digits > 0 && sign - digits < 3 &&
           std::isdigit(static_cast<unsigned char>(text[digits - 1])))
      --digits;
    if (digits < sign) highest = std::max(highest, std::stoi(text.substr(digits, sign - digits)));
  }
  return highest;
}

// The processes whose parent is `parent`, from /proc.
std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code error;
  // With the error code, a /proc that can't be opened gives no children instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end after it was listed; its stat then reads empty, has no ')' and is skipped.
    const std::string stat = readAll(entry.path().string() + "/stat");
    const std::size_t nameEnd = stat.rfind(')');  // the command's name may hold anything
    if (nameEnd == std::string::npos) continue;
    // State and parent follow the name: "42 (a) b) S 17" leaves " S 17", so the parent is 17.
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string state;
    pid_t ppid = 0;
    if (fields >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
  }
  return children;
}

}  // namespace

bool RunningTavrelIsp::waitForStandardError(const std::string& text, int times) {
  const auto enough = [&] {
    return occurrences(readAll(errPath_), text) >= static_cast<std::size_t>(times);
  };
  while (!enough()) {
    // Looks once more, since the text may have been written between the last read and the end.
    if (ended()) return enough();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool RunningTavrelIsp::waitForProgress(int percent) {
  while (highestProgress(readAll(errPath_)) < percent) {
    if (ended()) return highestProgress(readAll(errPath_)) >= percent;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool RunningTavrelIsp::waitForChildren(std::size_t count) {
  while (childrenOf(pid_).size() < count) {
    // No second look here: once the parent has ended, its children have another parent.
    if (ended()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void RunningTavrelIsp::signal(int number) {
  // Asking ended() first keeps the signal from a pid that was already reaped and may belong to
  // another process.
  if (!ended()) kill(pid_, number);
}

void RunningTavrelIsp::signalGroup(int number) {
  if (!ended()) kill(-pid_, number);
}

ProcessResult RunningTavrelIsp::finish() {
  // Blocks until the end unless ended() has already reaped the child; a second waitpid would find
  // none and leave no new status.
  if (!ended_) waitpid(pid_, &status_, 0);
  ended_ = true;
  return collectOutput(status_, outPath_, errPath_);
}

TavrelIspOnStream::TavrelIspOnStream(Kind kind, const std::vector<std::string>& arguments) {
  int childEnd = -1;
  char terminalName[256] = {};
  if (kind == Kind::Terminal) {
    // When the stream can't be opened, pid_ stays -1 and started() answers false.
    if (openpty(&stream_, &childEnd, terminalName, nullptr, nullptr) != 0) return;
  } else {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    stream_ = ends[0];
    childEnd = ends[1];
  }
  ::fcntl(stream_, F_SETFD, FD_CLOEXEC);
  ::fcntl(childEnd, F_SETFD, FD_CLOEXEC);

  SpawnArguments spawn;
  fillSpawnArguments(spawn, TAVREL_ISP_PATH, arguments, {});
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (kind == Kind::Terminal) {
    // A session of its own, whose first terminal opened becomes its
    // controlling one: the terminal's hang-up then signals it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // Opened by name because only an open can take a controlling terminal; duplicating childEnd
    // would not.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminalName, O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
  } else {
    // The duplicates lose the close-on-exec flag and survive into the program, while the child's
    // copies of both original ends close.
    posix_spawn_file_actions_adddup2(&actions, childEnd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, childEnd, STDERR_FILENO);
  }
  pid_t child = 0;
  if (posix_spawn(&child, spawn.argv[0], &actions, &attributes, spawn.argv.data(),
                  spawn.envp.data()) == 0) {
    pid_ = child;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(childEnd);  // the child's alone now: the stream ends when it does
}

TavrelIspOnStream::~TavrelIspOnStream() {
  if (stream_ >= 0) ::close(stream_);
  // 0 means the child still runs. After finish() pid_ is -1 and nothing is left to do.
  if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool TavrelIspOnStream::controlsTheTerminal() const {
  const std::string stat = readAll("/proc/" + std::to_string(pid_) + "/stat");
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return false;
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string state;
  long parent = 0, group = 0, session = 0, terminal = 0;
  // A session id equal to its own pid makes it the session's leader; terminal 0 would mean it has
  // none.
  return fields >> state >> parent >> group >> session >> terminal && session == pid_ &&
         terminal != 0;
}

bool TavrelIspOnStream::readMore() {
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(stream_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // EIO: a terminal nobody has open any more
    output_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
}

bool TavrelIspOnStream::waitForOutput(const std::string& text) {
  // Searches everything read so far, so text that an earlier wait already read is found without
  // reading again.
  while (output_.find(text) == std::string::npos) {
    if (!readMore()) return false;
  }
  return true;
}

bool TavrelIspOnStream::waitForProgress(int percent) {
  while (highestProgress(output_) < percent) {
    if (!readMore()) return false;
  }
  return true;
}

void TavrelIspOnStream::close() {
  ::close(stream_);
  // Keeps the destructor from closing the same number again, which may be another file by then.
  stream_ = -1;
}

// Doesn't read the stream. A child blocked on a full pipe would never end, so read to its end or
// call close() first. Both outputs share the stream, so standardError stays empty.
ProcessResult TavrelIspOnStream::finish() {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  ProcessResult result = endingOf(status);
  result.standardOutput = output_;
  return result;
}

OrphanReaper::OrphanReaper() {
  // Applies to the whole test process, and must be set before the parent of the orphans ends.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
}

OrphanReaper::~OrphanReaper() {
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

std::vector<ProcessResult> OrphanReaper::waitForOrphans() {
  std::vector<ProcessResult> endings;
  for (;;) {
    int status = 0;
    // Takes any child, a tavrel-isp not yet finished included, whose own finish() would then find
    // nothing to wait for. Endings are listed in the order they are reaped.
    const pid_t child = waitpid(-1, &status, 0);
    if (child > 0) {
      endings.push_back(endingOf(status));
    } else if (errno != EINTR) {
      return endings;  // ECHILD: none left
    }
  }
}

}  // namespace clitest
