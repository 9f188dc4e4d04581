// The update page's logic: the page the main window hosts in the frame of
// control 1000. It starts updates through the update controller (the same
// one the command line uses), shows their progress and reports the outcome
// to the main window (UM_FW_UPDATE_FINISHED or UM_FW_UPDATE_FAILED).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "app/main_dialog/main_window_view.h"
#include "app/settings.h"
#include "app/update/update_controller.h"
#include "app/update_page/update_page_view.h"

namespace app {

// What the page tells the main window.
struct UpdatePageEvents {
  // The update ended (any thread): true when it passed.
  std::function<void(bool passed)> completed;
  // The image needed converting, or another warning for a message box.
  std::function<void(const MessageBoxRequest&)> warning;
};

class UpdatePage {
 public:
  UpdatePage(UpdatePageView& view, UpdatePageEvents events);

  // Takes the page's own settings: the image path (program folder + FileName)
  // and the chip name.
  void OnInitDialog(const Settings& settings);

  void setImagePath(const std::string& path) { target_.imagePath = path; }
  const std::string& imagePath() const { return target_.imagePath; }
  void setChipName(const std::string& name) { target_.chipName = name; }
  const std::string& chipName() const { return target_.chipName; }
  // The identifiers, password and poll period the main window hands over.
  void setDevice(uint16_t vendorId, uint16_t productId) {
    target_.vendorId = vendorId;
    target_.productId = productId;
  }
  uint16_t vendorId() const { return target_.vendorId; }
  uint16_t productId() const { return target_.productId; }
  void setPassword(const std::string& password) { target_.password = password; }
  void setPollPeriod(int milliseconds) { target_.pollPeriodMs = milliseconds; }

  // Starts an update (from the test-run thread); the outcome arrives later
  // as a message to the main window.
  void OnUpdateFW();
  // Timer id 1 expired: one poll of the engine.
  void OnTimer();

  void setStatusText(const std::string& text) { view_.setStatusText(text); }
  void show(bool shown) { view_.showPage(shown); }

  int32_t resultCode() const { return controller_.resultCode(); }
  bool busy() const { return controller_.busy(); }
  // The engine's error code and text of the last update that failed to start
  // or to finish (0 and empty after a passed one).
  uint16_t failureCode() const { return controller_.failureCode(); }
  std::string failureText() const { return controller_.failureText(); }
  // What an update of this page would be given (a gang slot's worker takes it).
  const UpdateTarget& target() const { return target_; }
  // The checksum line of the image of the last start.
  const std::string& checksumText() const { return controller_.checksumText(); }
  // On the clock seam: when the update last showed it was moving (a start,
  // a new progress value or a new status text).
  int64_t lastActivityNs() const { return lastActivityNs_.load(); }

 private:
  UpdateEvents makeEvents();
  void noteActivity();

  UpdatePageView& view_;
  UpdatePageEvents pageEvents_;
  UpdateTarget target_;
  UpdateController controller_;
  std::atomic<int64_t> lastActivityNs_{0};
  std::atomic<int32_t> lastProgress_{-1};
};

}  // namespace app
