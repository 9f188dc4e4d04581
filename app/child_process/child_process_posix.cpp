/*
 * Runs a child through posix_spawn with its standard output, and on request its standard input,
 * joined to pipes. start() fills in the process number and the pipe ends that the other methods
 * use, so it comes first. finish() then drains the output through readSome(), closes both pipes
 * and collects the exit status. A field of -1 holds nothing, and lock_ covers the input end and
 * the process number for writeInput() and kill().
 */
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "app/child_process/child_process.h"

extern char** environ;

namespace app {

// Closes only the pipe ends: the child is neither ended nor waited for here, so collecting it is
// left to finish().
ChildProcess::~ChildProcess() {
  if (output_ >= 0) ::close(output_);
  closeInput();
}

void ChildProcess::closeInput() {
  const std::lock_guard<std::mutex> guard(lock_);
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

bool ChildProcess::writeInput(const std::string& text) {
  const std::lock_guard<std::mutex> guard(lock_);
  if (input_ < 0) return false;
  // A child that has ended would raise SIGPIPE, which ends a program that
  // does not ignore it: the signal is held for this thread and taken back.
  sigset_t pipeSignal;
  sigset_t previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  bool whole = true;
  std::size_t written = 0;
  // A pipe may take only part of a text: with 10 bytes to send and 6 taken, the next turn sends 4
  // from byte 6 on.
  while (written < text.size()) {
    const ssize_t wrote = ::write(input_, text.data() + written, text.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      whole = false;
      break;
    }
    written += static_cast<std::size_t>(wrote);
  }
  if (!whole && errno == EPIPE) {
    // The zero timeout takes a pending SIGPIPE without waiting; left pending, it would strike once
    // the old mask is back.
    const timespec none{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return whole;
}

bool ChildProcess::start(const std::vector<std::string>& arguments, const std::string& executable,
                         ChildInput input) {
  int inputEnds[2] = {-1, -1};
  // O_CLOEXEC keeps the raw pipe ends out of the child, which gets only the copies dup2 puts on
  // its standard streams.
  if (input == ChildInput::Pipe && ::pipe2(inputEnds, O_CLOEXEC) != 0) return false;
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    if (inputEnds[0] >= 0) {
      ::close(inputEnds[0]);
      ::close(inputEnds[1]);
    }
    return false;
  }
  // posix_spawn wants writable strings and a null pointer at the end; copies must not change once
  // argv points into it.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  if (inputEnds[0] >= 0) posix_spawn_file_actions_adddup2(&actions, inputEnds[0], STDIN_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, executable.empty() ? "/proc/self/exe" : executable.c_str(),
                                  &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  // With no read end left in the parent, writing to a child that has gone fails with EPIPE instead
  // of filling the pipe.
  if (inputEnds[0] >= 0) ::close(inputEnds[0]);
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    if (inputEnds[1] >= 0) ::close(inputEnds[1]);
    return false;
  }
  pid_ = pid;
  output_ = pipeEnds[0];
  input_ = inputEnds[1];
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
  closeInput();
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  const std::lock_guard<std::mutex> reaped(lock_);
  pid_ = -1;  // the number may now belong to another process
  // An exit code of 3 gives 3; a child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ChildProcess::kill() {
  const std::lock_guard<std::mutex> guard(lock_);
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

}  // namespace app
