// A console window that the program's start made for it alone (a double
// click in Explorer) closes as soon as the program ends, before anyone could
// read what it printed: then the program waits for Enter.
#pragma once

#include <cstddef>

namespace cli {

// Whether to wait: started without arguments (`argumentCount` includes the
// program's name) into a console no other process shares. From cmd.exe, a
// script or another program, or with arguments, never.
bool keepsConsoleOpen(std::size_t argumentCount, unsigned consoleProcesses);

// Asks for Enter on standard output and reads standard input up to a line's
// end or the input's end (a closed input never holds the program).
void waitForEnter();

}  // namespace cli
