/*
 * Tells whether a console would close with the program, and holds it by reading to a newline or
 * EOF.
 */
#include "cli/console_hold.h"

#include <cstdio>

namespace cli {

bool keepsConsoleOpen(std::size_t argumentCount, unsigned consoleProcesses) {
  return argumentCount <= 1 && consoleProcesses == 1;
}

void waitForEnter() {
  std::fputs("\nPress Enter to close this window.\n", stdout);
  std::fflush(stdout);
  for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
  }
}

}  // namespace cli
