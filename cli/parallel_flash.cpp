#include "cli/parallel_flash.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "cli/exit_status.h"
#include "isp/snxisp.h"

extern char** environ;

namespace cli {
namespace {

struct Child {
  std::string keyboard;
  pid_t pid = -1;
  int output = -1;  // read end of the child's standard output
  std::string text;
  int status = -1;
};

// The command line of a child: this one without --parallel, for one keyboard,
// reporting in JSON.
std::vector<std::string> childArguments(const std::vector<std::string>& commandLine,
                                        const std::string& keyboard) {
  std::vector<std::string> arguments;
  for (const std::string& argument : commandLine) {
    if (argument != "--parallel" && argument != "--json" && argument != "--quiet")
      arguments.push_back(argument);
  }
  arguments.insert(arguments.end(), {"--device", keyboard, "--json", "--quiet"});
  return arguments;
}

bool spawn(Child& child, std::vector<std::string> arguments) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  const int spawned =
      posix_spawn(&child.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    child.pid = -1;
    return false;
  }
  child.output = pipeEnds[0];
  return true;
}

void collect(Child& child) {
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(child.output, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    child.text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(child.output);
  int status = 0;
  while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  child.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

DeviceOutcome outcomeOf(const Child& child) {
  const std::optional<FlashReport> report = reportFromJson(child.text);
  if (!report) {
    return {child.keyboard, static_cast<uint16_t>(child.status),
            "its process ended with status " + std::to_string(child.status) + " and no report"};
  }
  if (!report->devices.empty())
    return {child.keyboard, report->devices.front().errorCode, report->devices.front().message};
  const uint16_t code = report->passed ? 0 : static_cast<uint16_t>(report->exitStatus);
  return {child.keyboard, code, report->message};
}

}  // namespace

FlashReport flashInParallel(const FlashOptions& options, const std::vector<std::string>& keyboards,
                            const std::string& chip) {
  FlashReport summary;
  summary.stage = "run";
  summary.chip = chip;
  if (!options.quiet && !options.json) {
    std::fprintf(stderr, "Programming %zu keyboard%s at the same time...\n", keyboards.size(),
                 keyboards.size() == 1 ? "" : "s");
  }
  std::vector<Child> children(keyboards.size());
  for (std::size_t i = 0; i < keyboards.size(); ++i) {
    children[i].keyboard = keyboards[i];
    if (!spawn(children[i], childArguments(options.commandLine, keyboards[i]))) {
      children[i].status = kExitUsage;
    }
  }
  int failures = 0;
  for (Child& child : children) {
    if (child.pid > 0) collect(child);
    DeviceOutcome outcome = outcomeOf(child);
    if (outcome.errorCode != 0) {
      ++failures;
      if (summary.exitStatus == kExitPassed) {
        summary.exitStatus = child.status != 0 ? child.status : outcome.errorCode;
        summary.errorCode = outcome.errorCode;
      }
    }
    summary.devices.push_back(std::move(outcome));
  }
  summary.passed = failures == 0 && !keyboards.empty();
  if (failures > 0) {
    summary.message =
        std::to_string(failures) + " of " + std::to_string(keyboards.size()) + " keyboards failed";
  }
  return summary;
}

}  // namespace cli
