// tavrel-isp flash [IMAGE]: one update of the configured keyboards.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "app/simulation/simulation_options.h"
#include "cli/journal_options.h"
#include "cli/target_options.h"

namespace cli {

struct FlashOptions {
  TargetOptions target;
  app::SimulationOptions simulation;
  std::string image;         // default: [SETTING] FileName in the program folder
  std::string passwordFile;  // default: [SETTING] ISPPassword
  double waitSeconds = 0;
  bool quiet = false;
  bool verbose = false;  // the run's trace lines on standard error as they are written
  bool json = false;
  std::string traceFile;
  std::string recordFile;
  std::string replayFile;
  std::string device;  // --device PATH: only this interface
  bool parallel = false;
  JournalOptions journal;  // a row per keyboard in the results journal (not on Windows)
  std::vector<std::string> commandLine;  // the whole command line, for --parallel's children
};

CLI::App* addFlashCommand(CLI::App& app, FlashOptions& options);
int runFlash(const FlashOptions& options);

}  // namespace cli
