// The gang slot's worker as a program of its own, for tests and benchmarks.
#include "station/gang/slot_worker.h"

int main(int argc, char** argv) {
  return station::slotWorkerMain(argc, argv);
}
