// KorvelDIRuriveTool: the desktop program, and (with --slot-worker first) a
// gang slot's worker, which the station starts as this same program.
#include <cstring>

#include "gui/tavrel_app.h"
#include "station/gang/slot_worker.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--slot-worker") == 0)
    return station::slotWorkerMain(argc - 1, argv + 1);
  return gui::CTavrelApp().run(argc, argv);
}
