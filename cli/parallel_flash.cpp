#include "cli/parallel_flash.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "cli/child_process.h"
#include "cli/exit_status.h"
#include "isp/snxisp.h"

namespace cli {
namespace {

struct Child {
  std::string keyboard;
  std::unique_ptr<ChildProcess> process;  // null when it could not be started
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
    children[i].process = std::make_unique<ChildProcess>();
    if (!children[i].process->start(childArguments(options.commandLine, keyboards[i]))) {
      children[i].process.reset();
      children[i].status = kExitUsage;
    }
  }
  int failures = 0;
  for (Child& child : children) {
    if (child.process) child.status = child.process->finish(child.text);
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
