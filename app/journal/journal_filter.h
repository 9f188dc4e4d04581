// The WHERE clause of a JournalQuery's filters, shared by the listing and the
// figures so that both select the same rows.
#pragma once

#include <string>
#include <vector>

#include "app/journal/journal.h"

namespace app {

// " WHERE ..." over the runs table (empty without filters); the values to
// bind, in order, are appended to `values`. The text holds only this
// program's own fragments. The query's limit is not part of it.
std::string runsWhereClause(const JournalQuery& filter, std::vector<std::string>& values);

}  // namespace app
