// The shop-floor-control client: before a run it asks the factory's service
// for the unit's model and line and whether this station may test it; after
// the run it inserts the result row. One instance lives with the main window.
//
// Threads: the two pre-run checks run on the window thread, the result report
// on the run thread; each call makes its own request. Message boxes go
// through the view and block the calling thread until they are closed.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog/dialog_view.h"
#include "platform/http/http_transport.h"

namespace station {

class CSFCS {
 public:
  // With the libcurl transport and the service's time limits.
  explicit CSFCS(app::DialogView& view);
  CSFCS(app::DialogView& view, std::unique_ptr<platform::HttpTransport> transport);

  // Reads section [ShopFloorControl] of `settingsPath` (nothing when the
  // file does not exist).
  void load(const std::string& settingsPath);

  bool Get_ModelNo_LineCode();
  bool CheckStationPass();
  // The service's answer, "SFC disable", or why the row could not be sent.
  std::string InsertIntoTable();
  // The run's result ("PASS" or "FAIL") and defect row; sends the row.
  void report(const std::string& result, int defectRow);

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

 private:
  struct ServiceAnswer {
    bool ok = false;
    std::string text;  // the answer, or why there is none
  };
  ServiceAnswer callService(const char* path, const platform::FormFields& fields);
  void showQuestion(const std::string& text);

  app::DialogView& view_;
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
};

}  // namespace station
