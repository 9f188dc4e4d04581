// The update page's logic without its widgets: prepares the engine, starts a
// run and polls it. The command line and the desktop page share it; the
// window messages of the page become the callbacks of UpdateEvents.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace app {

struct UpdateEvents {
  std::function<void()> finished;               // the run ended with error code 0
  std::function<void()> failed;                 // the run failed, or could not start
  std::function<void(int32_t)> progress;        // the progress bar's new value
  std::function<void(const std::string&)> warning;  // the conversion "Warning" box
  std::function<void(const std::string&)> status;   // the page's status field texts
};

// The page's poll timer (one-shot; the poll arms it again while the run goes on).
class PollTimer {
 public:
  virtual ~PollTimer() = default;
  virtual void arm(int periodMs) = 0;
  virtual void kill() = 0;
};

// What the page takes from the settings and the device parameters.
struct UpdateTarget {
  std::string imagePath;   // full path of the image file
  std::string chipName;
  uint16_t vendorId = 0;   // 0 when the USB equipment is not in use
  uint16_t productId = 0;
  std::string password;    // the ISP password; never traced
  int pollPeriodMs = 100;
};

class UpdateController {
 public:
  UpdateController(UpdateEvents events, PollTimer& timer);

  void setTarget(UpdateTarget target) { target_ = std::move(target); }
  const UpdateTarget& target() const { return target_; }

  // Starts an update; a start that fails reports through `failed`.
  void OnUpdateFW();
  bool StartIsp();
  // One poll of the running engine, on the poll timer.
  void CheckISPProcessStatus();

  int32_t resultCode() const { return resultCode_.load(); }
  // The engine's error code of the last update that failed to start or to
  // finish (0 after a passed one): a start that failed before the engine ran
  // has a code of its own; one without a chip or image never reached the
  // engine and has none. And its text.
  uint16_t failureCode() const;
  std::string failureText() const;
  bool busy() const { return busy_.load(); }
  // Why the last start failed: the engine's error code, DeviceNotFound when
  // no device was found, LoadImageFailed when the image could not be read or
  // loaded, 0 when no chip name or image path was set.
  uint16_t startFailureCode() const { return startFailureCode_; }
  // The checksum line of the last start ("SN8 Check Sum : %04X" or the HEX one).
  const std::string& checksumText() const { return checksumText_; }

 private:
  // One step of a start; false ends the start, which the step has reported.
  using StartStep = bool (UpdateController::*)();
  bool checkTarget();
  bool announceTarget();
  bool setPassword();
  bool setChipName();
  bool readChipSeries();
  bool setVendorId();
  bool setProductId();
  bool setCodeSecurity();
  bool loadImage();
  bool countDevices();
  bool disableXtalCheck();
  bool startEngine();

  bool loadHexImage();
  bool loadSn8Image();
  // Traces the call of the engine's `function`, makes it, and fails the
  // start with the engine's error when it answers false.
  bool callEngine(const char* function, const std::function<bool()>& call);
  bool failWithEngineError(const std::string& failureLine);
  bool failStart(uint16_t code, const std::string& failureLine);
  void showStatus(const char* text);

  UpdateEvents events_;
  PollTimer& timer_;
  UpdateTarget target_;
  std::atomic<int32_t> resultCode_{-1};
  std::atomic<bool> busy_{false};
  std::string checksumText_;
  uint16_t startFailureCode_ = 0;
  std::string chipName_;  // as the engine got it, for the series
  int32_t chipSeries_ = 0;
};

}  // namespace app
