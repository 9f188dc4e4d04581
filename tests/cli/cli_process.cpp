#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace clitest {
namespace {

std::string readAll(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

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
  std::filesystem::copy_file(TAVREL_ISP_PATH, copy,
                             std::filesystem::copy_options::overwrite_existing);
  return copy.string();
}

namespace {

// Starts `program` with its standard output and error going to the two
// files; -1 when it could not be started.
pid_t spawnProcess(const std::string& folder, const std::string& program,
                   const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, const std::string& outPath,
                   const std::string& errPath) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> argvPointers;
  for (std::string& argument : argv) argvPointers.push_back(argument.data());
  argvPointers.push_back(nullptr);

  std::vector<std::string> env;
  for (char** variable = environ; *variable != nullptr; ++variable) env.emplace_back(*variable);
  env.insert(env.end(), environment.begin(), environment.end());
  std::vector<char*> envPointers;
  for (std::string& variable : env) envPointers.push_back(variable.data());
  envPointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t child = 0;
  const bool started = posix_spawn(&child, argv[0].c_str(), &actions, nullptr, argvPointers.data(),
                                   envPointers.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return started ? child : -1;
}

ProcessResult collectOutput(int status, const std::string& outPath, const std::string& errPath) {
  ProcessResult result;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
  int status = -1;
  if (child > 0) waitpid(child, &status, 0);
  return collectOutput(status, outPath, errPath);
}

RunningTavrelIsp::RunningTavrelIsp(const std::vector<std::string>& arguments) {
  const std::string base = "/tmp/tavrel-cli-test-" + std::to_string(getpid()) + "-running";
  outPath_ = base + ".out";
  errPath_ = base + ".err";
  pid_ = spawnProcess("", TAVREL_ISP_PATH, arguments, {}, outPath_, errPath_);
  ended_ = pid_ < 0;
}

RunningTavrelIsp::~RunningTavrelIsp() {
  if (ended()) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, &status_, 0);
}

bool RunningTavrelIsp::ended() {
  if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return ended_;
}

bool RunningTavrelIsp::waitForStandardError(const std::string& text) {
  while (readAll(errPath_).find(text) == std::string::npos) {
    if (ended()) return readAll(errPath_).find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void RunningTavrelIsp::signal(int number) {
  if (!ended()) kill(pid_, number);
}

ProcessResult RunningTavrelIsp::finish() {
  if (!ended_) waitpid(pid_, &status_, 0);
  ended_ = true;
  return collectOutput(status_, outPath_, errPath_);
}

}  // namespace clitest
