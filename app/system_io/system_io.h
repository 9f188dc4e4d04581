// What the command line takes of the system's edges: its arguments, its
// console and file names, all as the UTF-8 text the program works in.
#pragma once

#include "platform/console/console.h"
#include "platform/profile/utf8_path.h"
#include "platform/text/program_arguments.h"

namespace app {

using platform::consoleProcessCount;
using platform::pathFromUtf8;
using platform::programArguments;
using platform::useUtf8ConsoleOutput;
using platform::utf8FromPath;

}  // namespace app
