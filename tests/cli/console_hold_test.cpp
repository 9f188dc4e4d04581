// The console window of a double click waits for Enter; every other start
// of tavrel-isp ends at once.
#include "cli/console_hold.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

struct ConsoleStart {
  const char* how;
  std::size_t argumentCount;  // the program's name included
  unsigned consoleProcesses;
  bool waits;
};

TEST(ConsoleHold, OnlyADoubleClickWithoutArgumentsWaitsForEnter) {
  const ConsoleStart starts[] = {
      {"double click: a console of its own, no arguments", 1, 1, true},
      {"double click on a shortcut with arguments", 2, 1, false},
      {"from cmd.exe without arguments", 1, 2, false},
      {"from cmd.exe inside another console program", 1, 3, false},
      {"from cmd.exe with arguments", 3, 2, false},
      {"without a console (a script, a service, Linux)", 1, 0, false},
  };
  for (const ConsoleStart& start : starts) {
    EXPECT_EQ(cli::keepsConsoleOpen(start.argumentCount, start.consoleProcesses), start.waits)
        << start.how;
  }
}

}  // namespace
