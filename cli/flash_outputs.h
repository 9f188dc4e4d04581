// What a flash leaves besides its report: the journal's rows (the journal is
// opened before any keyboard is touched), the trace file, the recorded
// session, and the verdict on a replay.
#pragma once

#include "cli/flash_session.h"

namespace cli {

// A trace or record file that could not be written after the run would
// turn a passed flash into a failure: checked before any keyboard is touched.
bool checkFlashOutputFiles(FlashSession& session);
// A station whose journal cannot be written stops before it programs a unit
// it could not account for.
bool openFlashJournal(FlashSession& session);
// Every keyboard the run reached; a run that reached none (a failed start)
// leaves no row. Committed before the verdict is printed: what a script or a
// person sees is on record.
void journalFlashRun(FlashSession& session);
// A trace that cannot be saved turns a passed `report` into a failed one.
void saveTraceIfAsked(const FlashOptions& options, FlashReport& report);
// The trace, the recorded session, and whether a replayed run kept to its session.
void saveFlashOutputs(FlashSession& session);

}  // namespace cli
