// Where the shop-floor outbox keeps its rows: the journal, or a fake in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct OutboxRow {
  int64_t id = 0;  // grows with every row: oldest first
  std::string runId;
  std::string product;
  std::string table;
  std::string columns;
  std::string values;
  int attempts = 0;        // failed sends so far
  std::string lastError;   // why the last send failed
};

class OutboxStore {
 public:
  virtual ~OutboxStore() = default;
  // Rows the service has not accepted yet, oldest first, at most `limit`.
  virtual std::vector<OutboxRow> pendingRows(int limit) = 0;
  virtual int pendingCount() = 0;
  // The service accepted the row: it is never sent again.
  virtual bool markSent(int64_t id, std::string& error) = 0;
  // A send failed: one more attempt and its cause are kept with the row.
  virtual bool noteFailedAttempt(int64_t id, const std::string& cause, std::string& error) = 0;
};

}  // namespace app
