#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

ProcessResult runProcess(const std::string& folder, const std::string& program,
                         const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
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

  const std::string base = "/tmp/tavrel-cli-test-" + std::to_string(getpid());
  const std::string outPath = base + ".out";
  const std::string errPath = base + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t child = 0;
  ProcessResult result;
  if (posix_spawn(&child, argv[0].c_str(), &actions, nullptr, argvPointers.data(), envPointers.data()) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.standardOutput = readAll(outPath);
  result.standardError = readAll(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}

}  // namespace clitest
