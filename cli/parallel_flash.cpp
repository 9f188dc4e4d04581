#include "cli/parallel_flash.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/child_process/child_process.h"
#include "cli/exit_status.h"
#include "isp/snxisp.h"

namespace cli {
namespace {

struct Child {
  std::string keyboard;
  std::unique_ptr<app::ChildProcess> process;  // null when it could not be started
  std::string text;
  int status = -1;
};

bool namesJournal(const std::string& argument) {
  return argument == "--journal" || argument.starts_with("--journal=") ||
         argument == "--no-journal";
}

// The command line of a child: this one without --parallel, for one keyboard,
// reporting in JSON, journalling into the parent's journal by its whole
// path (or into none).
std::vector<std::string> childArguments(const std::vector<std::string>& commandLine,
                                        const std::string& keyboard,
                                        const std::optional<std::string>& journal) {
  std::vector<std::string> arguments;
  const bool journalChosen = std::any_of(commandLine.begin(), commandLine.end(), namesJournal);
  for (const std::string& argument : commandLine) {
    if (argument != "--parallel" && argument != "--json" && argument != "--quiet")
      arguments.push_back(argument);
  }
  arguments.insert(arguments.end(), {"--device", keyboard, "--json", "--quiet"});
  // The user's own --journal or --no-journal goes down as it was typed.
  if (journal && !journalChosen) arguments.insert(arguments.end(), {"--journal", *journal});
  return arguments;
}

// A child's rows, and the first child's journal error.
void addJournalOutcome(JournalOutcome& summary, const std::optional<FlashReport>& report) {
  if (!report || !report->journal) return;
  summary.rows += report->journal->rows;
  if (summary.error.empty()) summary.error = report->journal->error;
}

DeviceOutcome outcomeOf(const Child& child, const std::optional<FlashReport>& report) {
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
                            const std::string& chip, const std::optional<std::string>& journal) {
  FlashReport summary;
  summary.stage = "run";
  summary.chip = chip;
  if (journal) summary.journal = JournalOutcome{*journal, 0, ""};
  if (!options.quiet && !options.json) {
    std::fprintf(stderr, "Programming %zu keyboard%s at the same time...\n", keyboards.size(),
                 keyboards.size() == 1 ? "" : "s");
  }
  std::vector<Child> children(keyboards.size());
  for (std::size_t i = 0; i < keyboards.size(); ++i) {
    children[i].keyboard = keyboards[i];
    children[i].process = std::make_unique<app::ChildProcess>();
    if (!children[i].process->start(childArguments(options.commandLine, keyboards[i], journal))) {
      children[i].process.reset();
      children[i].status = kExitUsage;
    }
  }
  int failures = 0;
  for (Child& child : children) {
    if (child.process) child.status = child.process->finish(child.text);
    const std::optional<FlashReport> report = reportFromJson(child.text);
    if (summary.journal) addJournalOutcome(*summary.journal, report);
    DeviceOutcome outcome = outcomeOf(child, report);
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
  // A child said so on standard error already; the summary must not read as all well.
  if (summary.journal && !summary.journal->error.empty()) {
    if (summary.message.empty()) summary.message = summary.journal->error;
    if (summary.exitStatus == kExitPassed) summary.exitStatus = kExitJournal;
  }
  return summary;
}

}  // namespace cli
