// CTavrelApp: the desktop program's start. It reads the few options (the
// settings file, the simulation, --help, --version), builds the main window,
// runs it, and ends the process with the window's result.
#pragma once

namespace gui {

class CTavrelApp {
 public:
  int run(int argc, char** argv);
};

}  // namespace gui
