#include "app/update/update_controller.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/update/ansi_text.h"
#include "diag/trace.h"
#include "isp/isp_wait.h"
#include "isp/snxisp.h"

namespace app {
namespace {

#define START_ISP "qib++: CDIRuriveDlg::StartIsp(): "
#define POLL "qib++: CDIRuriveDlg::CheckISPProcessStatus(): "

void trace(const char* line) { diag::PrintDebugMessage(0, "%s", line); }

std::string formatChecksum(const char* format, uint16_t sum) {
  char text[32];
  std::snprintf(text, sizeof text, format, sum);
  return text;
}

}  // namespace

UpdateController::UpdateController(UpdateEvents events, PollTimer& timer)
    : events_(std::move(events)), timer_(timer) {}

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
  if (events_.status) events_.status(text);
}

bool UpdateController::failWithEngineError(const char* failureLine) {
  startFailureCode_ = SnxISP_GetErrorCode();
  diag::PrintDebugMessage(0, START_ISP "[ ErrorMsg: %s ]", SnxISP_GetErrorMessage(startFailureCode_));
  busy_ = false;
  trace(failureLine);
  showStatus("Download Failed!");
  return false;
}

bool UpdateController::StartIsp() {
  trace(START_ISP "[ Start ]");
  busy_ = true;
  startFailureCode_ = 0;
  if (target_.chipName.empty() || target_.imagePath.empty()) {
    trace(START_ISP "[ m_strChipName.IsEmpty() || m_strFWFileName.IsEmpty() ]");
    busy_ = false;
    showStatus("Download Failed!");
    return false;
  }
  diag::PrintDebugMessage(0, START_ISP "[ wPid=%x, wVid=%x ]", target_.productId,
                          target_.vendorId);
  if (events_.progress) events_.progress(0);

  trace(START_ISP "[ call SnxISP_SetPassword() ]");
  if (!SnxISP_SetPassword(ConvertUnicodeToAnsi(target_.password, events_.warning, TextKind::Secret).c_str())) {
    return failWithEngineError(START_ISP "[ SnxISP_SetPassword() Failed ]");
  }
  trace(START_ISP "[ call SnxISP_SetChipName() ]");
  const std::string chipName = ConvertUnicodeToAnsi(target_.chipName, events_.warning);
  if (!SnxISP_SetChipName(chipName.c_str())) {
    return failWithEngineError(START_ISP "[ SnxISP_SetChipName() Failed ]");
  }
  trace(START_ISP "[ call SnxISP_GetChipSeries() ]");
  const int32_t series = SnxISP_GetChipSeries(chipName.c_str());
  trace(START_ISP "[ call SnxISP_SetVendorID() ]");
  if (!SnxISP_SetVendorID(target_.vendorId)) {
    return failWithEngineError(START_ISP "[ SnxISP_SetVendorID() Failed ]");
  }
  trace(START_ISP "[ call SnxISP_SetProductID() ]");
  if (!SnxISP_SetProductID(target_.productId)) {
    return failWithEngineError(START_ISP "[ SnxISP_SetProductID() Failed ]");
  }
  trace(START_ISP "[ call SnxISP_SetCodeSecurity() ]");
  if (!SnxISP_SetCodeSecurity(0)) {
    return failWithEngineError(START_ISP "[ SnxISP_SetCodeSecurity() Failed ]");
  }
  if (!loadImage(series)) return false;
  diag::PrintDebugMessage(0, START_ISP "[ %s ]", checksumText_.c_str());

  trace(START_ISP "[ call SnxISP_GetDevNum() ]");
  int32_t devices = SnxISP_GetDevNum(target_.vendorId, target_.productId);
  if (devices > 1) {
    trace(START_ISP "[loop>1][ call SnxISP_GetDevNum() ]");
    devices = SnxISP_GetDevNum(target_.vendorId, target_.productId);
    trace(START_ISP "[loop>1][ call SnxISP_SetDevNum() ]");
    SnxISP_SetDevNum(devices);
    isp::SleepMs(250);
  } else if (devices == 0) {
    startFailureCode_ = isp::codeOf(isp::IspError::DeviceNotFound);
    busy_ = false;
    resultCode_ = -1;
    trace(START_ISP "[loop==0][ No device detected ! ]");
    trace(START_ISP "[loop==0][ SnxISP_GetDevNum(): Failed ]");
    showStatus("No device detected!");
    return false;
  }
  trace(START_ISP "[ call SnxISP_SetXtalEnable() ]");
  SnxISP_SetXtalEnable(0);

  trace(START_ISP "[ call SnxISP_StartISP() ]");
  timer_.arm(target_.pollPeriodMs);
  if (SnxISP_StartISP() != 0) {
    timer_.kill();  // nothing runs, so nothing is left to poll
    return failWithEngineError(START_ISP "[ SnxISP_StartISP() Failed ]");
  }
  trace(START_ISP "[ End ]");
  return true;
}

bool UpdateController::loadImage(int32_t series) {
  if (!isp::takesIntelHexImage(series)) return loadSn8Image();
  const std::string path = ConvertUnicodeToAnsi(target_.imagePath, events_.warning);
  diag::PrintDebugMessage(0, START_ISP "[ strFileName=%s, length=%d ]", path.c_str(),
                          static_cast<int>(kAnsiBufferSize));
  trace(START_ISP "[ call SnxISP_LoadHexFileData() ]");
  if (!SnxISP_LoadHexFileData(path.c_str())) {
    failWithEngineError(START_ISP "[ SnxISP_LoadHexFileData(): Failed ]");
    // The HEX loader records no error of its own.
    startFailureCode_ = isp::codeOf(isp::IspError::LoadImageFailed);
    return false;
  }
  trace(START_ISP "[ call SnxISP_GetSN8CheckSum() ]");
  checksumText_ = formatChecksum("Hex Check Sum : %04X", SnxISP_GetSN8CheckSum());
  return true;
}

bool UpdateController::loadSn8Image() {
  trace(START_ISP "[ call SnxISP_LoadSN8FileData() ]");
  const std::string path = ConvertUnicodeToAnsi(target_.imagePath, events_.warning);
  if (!SnxISP_LoadSN8FileData(path.c_str())) {
    return failWithEngineError(START_ISP "[ SnxISP_LoadSN8FileData(): Failed ]");
  }
  trace(START_ISP "[ call CreateFile() ]");
  std::ifstream file(target_.imagePath, std::ios::binary);
  if (!file) {
    startFailureCode_ = isp::codeOf(isp::IspError::LoadImageFailed);
    diag::PrintDebugMessage(0, START_ISP "[ ErrorMsg: %s ]",
                            SnxISP_GetErrorMessage(startFailureCode_));
    busy_ = false;
    trace(START_ISP "[ CreateFile(): Failed ]");
    showStatus("Download Failed!");
    return false;
  }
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

void UpdateController::CheckISPProcessStatus() {
  const int32_t progress = SnxISP_GetProgressPercent();
  if (events_.progress) events_.progress(progress);
  diag::PrintDebugMessage(0, POLL "[ %3d ] %%", progress);
  if (!SnxISP_IsDone()) {
    timer_.arm(target_.pollPeriodMs);
    return;
  }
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
  busy_ = false;
  if (events_.finished) events_.finished();
}

}  // namespace app
