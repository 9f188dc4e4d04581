// flash --parallel: every qualifying keyboard at the same time, one process
// per keyboard (this program again, with --device PATH --json), and one
// summary of them all.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/child_process/child_process.h"
#include "cli/flash_command.h"
#include "cli/flash_report.h"

namespace cli {

class ParallelFlash {
 public:
  // Starts a process per keyboard and waits for them all. The exit status is
  // 0 when all passed, else the first failure's (in the order of
  // `keyboards`). With `journal`, each child journals its keyboard there
  // (itself, so its row does not depend on this process living on); the
  // summary counts their rows.
  FlashReport run(const FlashOptions& options, const std::vector<std::string>& keyboards,
                  const std::string& chip, const std::optional<std::string>& journal);

  // The summary as it stands, for a second stopping signal (on another
  // thread, while run() waits): the outcome of each keyboard whose process
  // ended, the others marked interrupted. Their processes are left alone:
  // they end by the same signals when a terminal sent them to all, else they
  // finish; either way each journals its own keyboard.
  FlashReport summaryNow() const;

 private:
  struct Child {
    std::string keyboard;
    std::unique_ptr<app::ChildProcess> process;  // null when it could not be started
    bool ended = false;
    std::string text;  // its standard output, once it ended
    int status = -1;
  };

  FlashReport summary() const;  // with lock_ held

  mutable std::mutex lock_;
  std::vector<Child> children_;
  std::string chip_;
  std::optional<std::string> journal_;
};

}  // namespace cli
