#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "app/child_process/child_process.h"

extern char** environ;

namespace app {

ChildProcess::~ChildProcess() {
  if (output_ >= 0) ::close(output_);
}

bool ChildProcess::start(const std::vector<std::string>& arguments, const std::string& executable) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, executable.empty() ? "/proc/self/exe" : executable.c_str(),
                                  &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    return false;
  }
  pid_ = pid;
  output_ = pipeEnds[0];
  return true;
}

bool ChildProcess::readSome(std::string& output) {
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(output_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    output.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
}

int ChildProcess::finish(std::string& output) {
  while (readSome(output)) {
  }
  ::close(output_);
  output_ = -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  const std::lock_guard<std::mutex> reaped(lock_);
  pid_ = -1;  // the number may now belong to another process
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ChildProcess::kill() {
  const std::lock_guard<std::mutex> guard(lock_);
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

}  // namespace app
