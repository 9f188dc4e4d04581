// The shop-floor-control client: before a run it asks the factory's service
// for the unit's model and line and whether this station may test it; after
// the run it inserts the result row. One instance lives with the main window.
//
// Threads: the two pre-run checks run on a checking thread, the result row
// is built on the run thread and sent by the outbox's sender thread; each
// call makes its own request. The station's calls read only the settings'
// fields, written once at start-up: each unit's answers travel with the unit. The client shows nothing itself: a refusal is
// kept as text for the station to show.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/journal/journal.h"
#include "app/settings.h"
#include "platform/http/http_transport.h"
#include "station/sfcs/cleared_unit.h"
#include "station/sfcs/outbox_sender.h"
#include "station/sfcs/service_answer.h"

namespace station {

// CSFCS: the shop-floor-control service's client (its historical name).
class CSFCS {
 public:
  // With the system's transport (libcurl, or WinHTTP on Windows) and the service's time limits.
  CSFCS();
  explicit CSFCS(std::unique_ptr<platform::HttpTransport> transport);

  // Takes section [ShopFloorControl] as read from `settingsPath`, which the
  // client's messages name.
  void load(const app::ShopFloorControlSection& section, const std::string& settingsPath);

  // The pre-run checks on the client's own barcode, model and line; when
  // one answers false, refusal() says why.
  bool Get_ModelNo_LineCode();
  bool CheckStationPass();
  const std::string& refusal() const { return refusal_; }
  // Both checks for one unit, leaving the client as it is (any thread): the
  // unit with the service's model and line for its barcode (the settings'
  // when shop-floor control is off), or nullopt with `refusal`.
  std::optional<ClearedUnit> clearUnit(const std::string& barcode, std::string& refusal) const;
  // The run's result ("PASS" or "FAIL") and defect row: the result row for
  // the outbox, or nullopt when shop-floor control is off.
  std::optional<app::OutboxEntry> report(const std::string& result, int defectRow);
  // The result row of one unit, with its own barcode, model and line,
  // leaving the client's fields alone.
  std::optional<app::OutboxEntry> resultRow(const ClearedUnit& unit, const std::string& result,
                                            int defectRow) const;
  // Sends one outbox row with its run id; accepted only on the answer "Y".
  SendAnswer InsertIntoTable(const app::OutboxRow& row);

  void setBarcode(const std::string& barcode) { barcode_ = barcode; }
  // The "Enable" check box.
  void setEnableSFC(bool enabled) { enableSfc_ = enabled; }

  bool enableSfc() const { return enableSfc_; }
  bool enableCheckStation() const { return enableCheckStation_; }
  const std::string& productName() const { return productName_; }
  const std::string& tableName() const { return tableName_; }
  const std::string& modelNo() const { return modelNo_; }
  const std::string& lineCode() const { return lineCode_; }
  const std::string& stationCode() const { return stationCode_; }
  const std::string& processNo() const { return processNo_; }
  const std::string& machineNo() const { return machineNo_; }
  const std::string& testVersion() const { return testVersion_; }
  const std::string& barcode() const { return barcode_; }
  const std::string& result() const { return result_; }
  const std::string& command() const { return command_; }
  const std::string& columnList() const { return columnList_; }
  const std::string& valueList() const { return valueList_; }
  int defectRow() const { return defectRow_; }
  const std::vector<std::string>& defectCodes() const { return defectCodes_; }
  const std::vector<std::string>& defectDescriptions() const { return defectDescriptions_; }
  const std::string& serviceUrl() const { return serviceUrl_; }
  const std::string& settingsPath() const { return settingsPath_; }

 private:
  ServiceAnswer callService(const char* path, const platform::FormFields& fields) const;
  // The model query for `unit`'s barcode, answering its model and line.
  bool askModelLine(ClearedUnit& unit, std::string& refusal) const;
  bool askStation(const ClearedUnit& unit, std::string& refusal) const;

  std::unique_ptr<platform::HttpTransport> transport_;
  std::string settingsPath_;

  std::string productName_;
  std::string tableName_;
  std::string modelNo_;
  std::string lineCode_;
  std::string stationCode_;
  std::string processNo_;
  std::string machineNo_;
  std::string testVersion_;
  std::string barcode_;
  std::string result_;
  std::string command_;
  std::string columnList_;
  std::string valueList_;
  int defectRow_ = 0;
  std::vector<std::string> defectCodes_;
  std::vector<std::string> defectDescriptions_;
  // The check box flips it on the window thread while a run may read it.
  std::atomic<bool> enableSfc_{false};
  bool enableCheckStation_ = false;
  std::string serviceUrl_;
  std::string refusal_;
};

}  // namespace station
