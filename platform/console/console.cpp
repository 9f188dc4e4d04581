/*
 * Lets callers use the console functions unconditionally where there is nothing to count or
 * switch.
 */
#include "platform/console/console.h"

namespace platform {

unsigned consoleProcessCount() {
  return 0;
}

void useUtf8ConsoleOutput() {}

}  // namespace platform
