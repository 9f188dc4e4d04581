/*
 * Drives one firmware update through the SnxISP engine, from checking the target to the final
 * result. StartIsp runs a fixed list of steps that configure the engine, load the image, look for
 * the device and start the run, and the last step arms the poll timer. After each period
 * CheckISPProcessStatus reports progress and arms the timer again until the engine is done, then
 * records the result and raises finished or failed. A start that breaks off never arms the timer;
 * its code is kept apart, and failureCode prefers it to the engine's.
 */
#include "app/update/update_controller.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/update/ansi_text.h"
#include "diag/trace.h"
#include "isp/isp_wait.h"
#include "isp/snxisp.h"
#include "platform/profile/utf8_path.h"

namespace app {
namespace {

// Macros rather than constants, because the prefix is joined to the literal after it at compile
// time.
#define START_ISP "qib++: CDIRuriveDlg::StartIsp(): "
#define POLL "qib++: CDIRuriveDlg::CheckISPProcessStatus(): "

// The line goes in as an argument, so a percent sign in it is not taken for a format.
void trace(const char* line) { diag::PrintDebugMessage(0, "%s", line); }

// The longest text, "Hex Check Sum : FFFF", has 20 characters and fits; a sum of 0x1A3 shows as
// 01A3.
std::string formatChecksum(const char* format, uint16_t sum) {
  char text[32];
  std::snprintf(text, sizeof text, format, sum);
  return text;
}

}  // namespace

UpdateController::UpdateController(UpdateEvents events, PollTimer& timer)
    : events_(std::move(events)), timer_(timer) {}

// A successful start raises no event here, since the outcome comes later from the poll. StartIsp
// itself only returns false on failure; the failed event for that case is raised here.
void UpdateController::OnUpdateFW() {
  if (StartIsp()) {
    trace("qib++: CDIRuriveDlg::OnUpdateFW(): [ StartIsp() return TRUE ! ]");
    return;
  }
  trace("qib++: CDIRuriveDlg::OnUpdateFW(): [ StartIsp() return FALSE ! ]");
  trace("qib++: CDIRuriveDlg::OnUpdateFW(): [ call UM_FW_UPDATE_FAILED ]");
  if (events_.failed) events_.failed();
}

void UpdateController::showStatus(const char* text) {
  // Every event is optional, and calling an empty std::function would throw.
  if (events_.status) events_.status(text);
}

// Call it directly after the engine call that failed, as it asks the engine for its current error
// code.
bool UpdateController::failWithEngineError(const std::string& failureLine) {
  return failStart(SnxISP_GetErrorCode(), failureLine);
}

// The common end of a failed step. It returns false so that a step can return its result directly
// and thereby stop StartIsp.
bool UpdateController::failStart(uint16_t code, const std::string& failureLine) {
  startFailureCode_ = code;
  resultCode_ = -1;  // this run's outcome, never the last one's
  diag::PrintDebugMessage(0, START_ISP "[ ErrorMsg: %s ]", SnxISP_GetErrorMessage(code));
  busy_ = false;
  trace(failureLine.c_str());
  showStatus("Download Failed!");
  return false;
}

bool UpdateController::callEngine(const char* function, const std::function<bool()>& call) {
  diag::PrintDebugMessage(0, START_ISP "[ call %s() ]", function);
  if (call()) return true;
  return failWithEngineError(std::string(START_ISP "[ ") + function + "() Failed ]");
}

bool UpdateController::StartIsp() {
  // The page's steps in their order; the first that fails ends the start.
  static constexpr StartStep kSteps[] = {
      &UpdateController::checkTarget,      &UpdateController::announceTarget,
      &UpdateController::setPassword,      &UpdateController::setChipName,
      &UpdateController::readChipSeries,   &UpdateController::setVendorId,
      &UpdateController::setProductId,     &UpdateController::setCodeSecurity,
      &UpdateController::loadImage,        &UpdateController::countDevices,
      &UpdateController::disableXtalCheck, &UpdateController::startEngine,
  };
  trace(START_ISP "[ Start ]");
  busy_ = true;
  // Cleared so that a failure found later by the poll is not reported with an earlier start's
  // code. resultCode_ keeps its old value until this run ends.
  startFailureCode_ = 0;
  for (const StartStep step : kSteps) {
    if (!(this->*step)()) return false;
  }
  trace(START_ISP "[ End ]");
  return true;
}

bool UpdateController::checkTarget() {
  // startFailureCode_ stays 0 on this path; failureText turns that 0 into the sentence about the
  // missing chip name or image file.
  if (!target_.chipName.empty() && !target_.imagePath.empty()) return true;
  trace(START_ISP "[ m_strChipName.IsEmpty() || m_strFWFileName.IsEmpty() ]");
  busy_ = false;
  resultCode_ = -1;
  showStatus("Download Failed!");
  return false;
}

bool UpdateController::announceTarget() {
  diag::PrintDebugMessage(0, START_ISP "[ wPid=%x, wVid=%x ]", target_.productId,
                          target_.vendorId);
  // Takes the display back to 0 before the slower steps, so it does not stand at the previous
  // run's percentage.
  if (events_.progress) events_.progress(0);
  return true;
}

bool UpdateController::setPassword() {
  return callEngine("SnxISP_SetPassword", [this] {
    const std::string password =
        ConvertUnicodeToAnsi(target_.password, events_.warning, TextKind::Secret);
    return SnxISP_SetPassword(password.c_str()) != 0;
  });
}

bool UpdateController::setChipName() {
  return callEngine("SnxISP_SetChipName", [this] {
    // Kept in a member because readChipSeries passes the same converted name to the engine.
    chipName_ = ConvertUnicodeToAnsi(target_.chipName, events_.warning);
    return SnxISP_SetChipName(chipName_.c_str()) != 0;
  });
}

// Must follow setChipName and precede loadImage, which picks the HEX or the SN8 loader by this
// series.
bool UpdateController::readChipSeries() {
  trace(START_ISP "[ call SnxISP_GetChipSeries() ]");
  chipSeries_ = SnxISP_GetChipSeries(chipName_.c_str());
  return true;
}

bool UpdateController::setVendorId() {
  return callEngine("SnxISP_SetVendorID",
                    [this] { return SnxISP_SetVendorID(target_.vendorId) != 0; });
}

bool UpdateController::setProductId() {
  return callEngine("SnxISP_SetProductID",
                    [this] { return SnxISP_SetProductID(target_.productId) != 0; });
}

bool UpdateController::setCodeSecurity() {
  return callEngine("SnxISP_SetCodeSecurity", [] { return SnxISP_SetCodeSecurity(0) != 0; });
}

bool UpdateController::loadImage() {
  const bool loaded = isp::takesIntelHexImage(chipSeries_) ? loadHexImage() : loadSn8Image();
  // The loader has already reported its failure, so nothing is added here.
  if (!loaded) return false;
  diag::PrintDebugMessage(0, START_ISP "[ %s ]", checksumText_.c_str());
  return true;
}

bool UpdateController::loadHexImage() {
  const std::string path = ConvertUnicodeToAnsi(target_.imagePath, events_.warning);
  // The traced length is the buffer size, 260, not the length of the path.
  diag::PrintDebugMessage(0, START_ISP "[ strFileName=%s, length=%d ]", path.c_str(),
                          static_cast<int>(kAnsiBufferSize));
  trace(START_ISP "[ call SnxISP_LoadHexFileData() ]");
  if (!SnxISP_LoadHexFileData(path.c_str())) {
    // Called for its trace, status and flags, but it also stores the engine's code; the assignment
    // below must stay after it to replace that.
    failWithEngineError(START_ISP "[ SnxISP_LoadHexFileData(): Failed ]");
    // The HEX loader records no error of its own.
    startFailureCode_ = isp::codeOf(isp::IspError::LoadImageFailed);
    return false;
  }
  trace(START_ISP "[ call SnxISP_GetSN8CheckSum() ]");
  checksumText_ = formatChecksum("Hex Check Sum : %04X", SnxISP_GetSN8CheckSum());
  return true;
}

// The engine gets the image twice: first by file name, then as the raw bytes read here. The
// checksum is asked for only after both have succeeded.
bool UpdateController::loadSn8Image() {
  trace(START_ISP "[ call SnxISP_LoadSN8FileData() ]");
  const std::string path = ConvertUnicodeToAnsi(target_.imagePath, events_.warning);
  if (!SnxISP_LoadSN8FileData(path.c_str())) {
    return failWithEngineError(START_ISP "[ SnxISP_LoadSN8FileData(): Failed ]");
  }
  trace(START_ISP "[ call CreateFile() ]");
  std::ifstream file(platform::pathFromUtf8(target_.imagePath), std::ios::binary);
  if (!file) {
    // Opening the file is this program's own step, so the code is given here instead of being
    // asked of the engine.
    return failStart(isp::codeOf(isp::IspError::LoadImageFailed),
                     START_ISP "[ CreateFile(): Failed ]");
  }
  // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
  // iterators copy each byte, white space included.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  trace(START_ISP "[ call SnxISP_LoadBuffer() ]");
  if (!SnxISP_LoadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    return failWithEngineError(START_ISP "[ SnxISP_LoadBuffer(): Failed ]");
  }
  trace(START_ISP "[ call SnxISP_GetSN8CheckSum() ]");
  checksumText_ = formatChecksum("SN8 Check Sum : %04X", SnxISP_GetSN8CheckSum());
  return true;
}

// A single device needs nothing more. With several, the count is taken again, that second number
// is handed to the engine, and 250 ms pass before the next step.
bool UpdateController::countDevices() {
  trace(START_ISP "[ call SnxISP_GetDevNum() ]");
  int32_t devices = SnxISP_GetDevNum(target_.vendorId, target_.productId);
  if (devices > 1) {
    trace(START_ISP "[loop>1][ call SnxISP_GetDevNum() ]");
    devices = SnxISP_GetDevNum(target_.vendorId, target_.productId);
    trace(START_ISP "[loop>1][ call SnxISP_SetDevNum() ]");
    SnxISP_SetDevNum(devices);
    isp::SleepMs(250);
  } else if (devices == 0) {
    // A count of 0 is not a failed engine call, so the code is set here; failureCode then returns
    // it without asking the engine.
    startFailureCode_ = isp::codeOf(isp::IspError::DeviceNotFound);
    busy_ = false;
    resultCode_ = -1;
    trace(START_ISP "[loop==0][ No device detected ! ]");
    trace(START_ISP "[loop==0][ SnxISP_GetDevNum(): Failed ]");
    showStatus("No device detected!");
    return false;
  }
  return true;
}

bool UpdateController::disableXtalCheck() {
  trace(START_ISP "[ call SnxISP_SetXtalEnable() ]");
  SnxISP_SetXtalEnable(0);
  return true;
}

bool UpdateController::startEngine() {
  trace(START_ISP "[ call SnxISP_StartISP() ]");
  // Here 0 means success, the reverse of the setters above.
  if (SnxISP_StartISP() != 0) return failWithEngineError(START_ISP "[ SnxISP_StartISP() Failed ]");
  // Armed only once the engine has taken the run: a poll before that (the
  // run is started off the window thread) would read the previous run's done
  // flag and pass this unit unflashed.
  timer_.arm(target_.pollPeriodMs);
  return true;
}

void UpdateController::CheckISPProcessStatus() {
  const int32_t progress = SnxISP_GetProgressPercent();
  if (events_.progress) events_.progress(progress);
  diag::PrintDebugMessage(0, POLL "[ %3d ] %%", progress);
  if (!SnxISP_IsDone()) {
    // The timer is armed for one period at a time; without this the polling would end after the
    // first look.
    timer_.arm(target_.pollPeriodMs);
    return;
  }
  // Read only once the engine is done: done alone does not mean passed, and any code above 0 makes
  // the run a failure.
  const uint16_t error = SnxISP_GetErrorCode();
  if (error > 0) {
    diag::PrintDebugMessage(0, POLL "[ ErrorMsg: %s ]", SnxISP_GetErrorMessage(error));
    resultCode_ = -1;
    trace(POLL "[ Download Failed ! ]");
    trace(POLL "[ call UM_FW_UPDATE_FAILED ]");
    showStatus("Download Failed!");
    busy_ = false;
    if (events_.failed) events_.failed();
    return;
  }
  resultCode_ = 0;
  trace(POLL "[ Download Passed ! ]");
  trace(POLL "[ call UM_FW_UPDATE_FINISHED ]");
  showStatus("Download Passed!");
  // Result and busy flag are settled before the event, so a handler that starts the next unit
  // finds the controller idle.
  busy_ = false;
  if (events_.finished) events_.finished();
}

// The order decides: a passed run gives 0, then comes the code kept from the start, then 0 for a
// target without chip name or image. What remains is a run that failed while polled, whose code is
// read live from the engine.
uint16_t UpdateController::failureCode() const {
  if (resultCode() == 0) return 0;
  if (startFailureCode() != 0) return startFailureCode();
  if (target_.chipName.empty() || target_.imagePath.empty()) return 0;
  return SnxISP_GetErrorCode();
}

std::string UpdateController::failureText() const {
  if (resultCode() == 0) return {};
  const uint16_t code = failureCode();
  if (code == 0)
    return "The update could not start: no chip name or image file is set ([SETTING] ChipName, "
           "FileName).";
  return SnxISP_GetErrorMessage(code);
}

}  // namespace app
