// The console a command-line program prints into, where the system has one
// of its own kind (Windows); elsewhere these do nothing.
#pragma once

namespace platform {

// How many processes share this process's console: 1 when the console was
// made for this process alone (started from Explorer, by a double click),
// more when it was started from a console program such as cmd.exe, 0 without
// a console or on a system without such consoles.
unsigned consoleProcessCount();

// Makes the console show the program's UTF-8 output as UTF-8 (the console's
// own code page is an OEM one); the former code page comes back when the
// process exits, since the console may be a cmd.exe's that lives on.
void useUtf8ConsoleOutput();

}  // namespace platform
