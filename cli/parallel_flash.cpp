/*
 * Launches one copy of the program per keyboard, reads each copy's JSON report from its output,
 * and folds the reports into one FlashReport. run() fills the shared list of children under lock_,
 * then gives each started process a reader thread that waits outside the lock and stores its
 * result under it. summary() builds the report from that list, at the end of run() or for
 * summaryNow() on another thread, so it copes with children that have not ended. The order of the
 * list, not of ending, decides which failure sets the exit status.
 */
#include "cli/parallel_flash.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "cli/exit_status.h"
#include "isp/snxisp.h"

namespace cli {
namespace {

// The equals sign belongs to the prefix: "--journal=x" matches, while a longer option name that
// merely begins with --journal does not.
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
    // A child that kept --parallel would start children of its own. The other two are dropped
    // because they are appended below, so each appears once.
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
  // Called in keyboard order, so the error kept is that of the first keyboard in the list that has
  // one, not the first in time.
  if (!report || !report->journal) return;
  summary.rows += report->journal->rows;
  if (summary.error.empty()) summary.error = report->journal->error;
}

DeviceOutcome outcomeOf(const std::string& keyboard, int status,
                        const std::optional<FlashReport>& report) {
  if (!report) {
    return {keyboard, static_cast<uint16_t>(status),
            "its process ended with status " + std::to_string(status) + " and no report"};
  }
  // A child is given a single --device, so its first outcome is the one wanted. The path is
  // replaced by the one the parent used, which keeps the summary's names those of `keyboards`.
  if (!report->devices.empty()) {
    DeviceOutcome outcome = report->devices.front();
    outcome.path = keyboard;
    return outcome;
  }
  const uint16_t code = report->passed ? 0 : static_cast<uint16_t>(report->exitStatus);
  return {keyboard, code, report->message};
}

}  // namespace

FlashReport ParallelFlash::run(const FlashOptions& options,
                               const std::vector<std::string>& keyboards, const std::string& chip,
                               const std::optional<std::string>& journal) {
  if (!options.quiet && !options.json) {
    std::fprintf(stderr, "Programming %zu keyboard%s at the same time...\n", keyboards.size(),
                 keyboards.size() == 1 ? "" : "s");
  }
  {
    // Held until the last start, so summaryNow() sees either no children or the complete list,
    // never a part of it.
    const std::lock_guard guard(lock_);
    chip_ = chip;
    journal_ = journal;
    children_.resize(keyboards.size());
    for (std::size_t i = 0; i < keyboards.size(); ++i) {
      Child& child = children_[i];
      child.keyboard = keyboards[i];
      child.process = std::make_unique<app::ChildProcess>();
      if (!child.process->start(childArguments(options.commandLine, keyboards[i], journal))) {
        // No process means no reader below; marking the child as ended here lets summary() judge
        // it by its status instead of calling it interrupted.
        child.process.reset();
        child.status = kExitUsage;
        child.ended = true;
      }
    }
  }
  // A reader per child, so that each outcome is known as soon as its process
  // ends, whatever the order: a second signal reports what has ended.
  std::vector<std::thread> readers;
  // The list is not resized from here on, so the references the readers capture stay valid until
  // they are joined.
  for (Child& child : children_) {
    if (!child.process) continue;
    readers.emplace_back([this, &child] {
      std::string text;
      // Waits without lock_: holding it here would block summaryNow() until this process ended.
      const int status = child.process->finish(text);
      const std::lock_guard guard(lock_);
      child.text = std::move(text);
      child.status = status;
      child.ended = true;
    });
  }
  // Join before locking: a reader needs lock_ to store its result, so the other order would
  // deadlock.
  for (std::thread& reader : readers) reader.join();
  const std::lock_guard guard(lock_);
  return summary();
}

FlashReport ParallelFlash::summaryNow() const {
  const std::lock_guard guard(lock_);
  return summary();
}

FlashReport ParallelFlash::summary() const {
  FlashReport summary;
  summary.stage = "run";
  summary.chip = chip_;
  if (journal_) summary.journal = JournalOutcome{*journal_, 0, ""};
  int failures = 0;
  for (const Child& child : children_) {
    DeviceOutcome outcome;
    if (child.ended) {
      const std::optional<FlashReport> report = reportFromJson(child.text);
      if (summary.journal) addJournalOutcome(*summary.journal, report);
      outcome = outcomeOf(child.keyboard, child.status, report);
    } else {
      outcome = {child.keyboard, 0,
                 journal_ ? "still being updated when tavrel-isp stopped; its own process "
                            "journals how it ends"
                          : "still being updated when tavrel-isp stopped",
                 true};
    }
    if (!outcome.passed()) {
      ++failures;
      if (summary.exitStatus == kExitPassed) {
        // A child's positive status wins over the outcome's code. With statuses 0, 3 and 5 in the
        // list the summary keeps 3, as the test above lets a later failure in only while the
        // status is still kExitPassed.
        summary.exitStatus = child.status > 0 ? child.status : outcome.errorCode;
        summary.errorCode = outcome.errorCode;
      }
    }
    summary.devices.push_back(std::move(outcome));
  }
  // An empty list has no failures but does not count as passed.
  summary.passed = failures == 0 && !children_.empty();
  if (failures > 0) {
    summary.message =
        std::to_string(failures) + " of " + std::to_string(children_.size()) + " keyboards failed";
  }
  // A child said so on standard error already; the summary must not read as all well.
  if (summary.journal && !summary.journal->error.empty()) {
    // A failure message is kept ahead of the journal's error, and a failure's exit status too.
    // When every keyboard passed, `passed` stays true and only the exit status and message tell of
    // the journal.
    if (summary.message.empty()) summary.message = summary.journal->error;
    if (summary.exitStatus == kExitPassed) summary.exitStatus = kExitJournal;
  }
  return summary;
}

}  // namespace cli
