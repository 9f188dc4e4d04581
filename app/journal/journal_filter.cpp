/*
 * Builds the WHERE text and its bound values side by side, one value for each question mark, so
 * that they can be bound by position.
 */
#include "app/journal/journal_filter.h"

namespace app {

std::string runsWhereClause(const JournalQuery& filter, std::vector<std::string>& values) {
  std::string conditions;
  const auto require = [&conditions](const char* condition) {
    conditions += (conditions.empty() ? " WHERE " : " AND ") + std::string(condition);
  };
  // An empty value adds neither condition nor binding: a barcode alone gives " WHERE barcode = ?"
  // and one value.
  const auto requireValue = [&](const char* condition, const std::string& value) {
    if (value.empty()) return;
    require(condition);
    values.push_back(value);
  };
  requireValue("started_at >= ?", filter.since);
  requireValue("started_at < ?", filter.until);
  requireValue("barcode = ?", filter.barcode);
  requireValue("station_code = ?", filter.station);
  if (filter.pendingOnly) require("run_id IN (SELECT run_id FROM outbox WHERE sent_at IS NULL)");
  return conditions;
}

}  // namespace app
