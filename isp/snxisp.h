/*
 * The ISP engine's flat interface: programs USB keyboards through their
 * controller's ISP boot loader. Usable from C and C++.
 *
 * Calling order: password, chip name (then the chip series), vendor and
 * product ID, code security, image, device count, X'tal check, start; then
 * poll progress, done flag and error code until the done flag is 1.
 *
 * Results named "bool" below are one byte: 1 for success, 0 for failure.
 * Every failure leaves an error code (0..38); SnxISP_GetErrorMessage gives
 * its text. C++ callers name the codes with isp::IspError (below the C part).
 */
#ifndef SNXISP_H
#define SNXISP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Settings */
uint8_t SnxISP_SetPassword(const char* password);       /* bool; error 1 */
uint8_t SnxISP_SetChipName(const char* chipName);       /* bool; error 4 */
int32_t SnxISP_GetChipSeries(const char* chipName);     /* series 0..12 */
uint8_t SnxISP_SetVendorID(uint16_t vendorId);          /* bool; error 2 */
uint8_t SnxISP_SetProductID(uint16_t productId);        /* bool; error 3 */
uint8_t SnxISP_SetCodeSecurity(int32_t level);          /* bool; error 33 */
void SnxISP_SetXtalEnable(uint8_t enable);

/* Images */
uint8_t SnxISP_LoadSN8FileData(const char* path);                /* bool; errors 4, 5, 6 */
uint8_t SnxISP_LoadBuffer(const uint8_t* data, uint32_t length); /* bool; errors 4, 5, 6 */
uint8_t SnxISP_LoadHexFileData(const char* path);                /* bool; no error code */
uint16_t SnxISP_GetSN8CheckSum(void);
/* The SN8F2267D boot page (512 bytes) that a variant-1 chip's boot page is
 * rewritten with; without it such a chip is not programmed (error 13). */
uint8_t SnxISP_LoadBootPage(const char* path); /* bool; no error code */

/* Devices */
int32_t SnxISP_GetDevNum(uint16_t vendorId, uint16_t productId);
int32_t SnxISP_SetDevNum(int32_t value);

/* Run */
/* 0 when started, else the error code. While the previous run's worker still
 * runs, the start is refused with 13 and that run's progress, done flag and
 * error code stay as they are. */
uint16_t SnxISP_StartISP(void);
int32_t SnxISP_GetProgressPercent(void);
uint16_t SnxISP_GetErrorCode(void);
uint8_t SnxISP_IsDone(void);

/* Each device of the last run, in the order it was programmed: the count
 * grows as each device ends, and the entries stay until the next start.
 * A path is the interface path as discovery found it ("" outside the
 * entries); an error code is 0 for a device that passed. */
#define SNXISP_NO_DEVICE_RESULT 0xFFFFu /* the error code of an index outside the entries */
int32_t SnxISP_GetRunDeviceCount(void);
const char* SnxISP_GetRunDevicePath(int32_t index);
uint16_t SnxISP_GetRunDeviceError(int32_t index);

/* The error message table: the text of a code, "" for a code above 38. */
const char* SnxISP_GetErrorMessage(uint16_t code);

#ifdef __cplusplus
}

namespace isp {

// The error codes by name. The numbers are the interface's: what
// SnxISP_GetErrorCode and SnxISP_StartISP answer and the index of each text in
// the error message table, so they never change.
enum class IspError : uint16_t {
  Success = 0,
  WrongPasswordFormat = 1,
  WrongVendorId = 2,
  WrongProductId = 3,
  WrongChipName = 4,
  LoadImageFailed = 5,  // its text names SN8 files; a start without any loaded image too
  InvalidSn8File = 6,
  DeviceNotFound = 7,
  EnterIspFailed = 8,
  ImageNotForDevice = 9,  // kept for its text; nothing records it
  VersionHandshakeFailed = 10,
  VersionNotForChip = 11,
  ImageVersionMismatch = 12,
  VersionNotSupported = 13,
  PasswordHandshakeFailed = 14,
  XtalMismatch = 15,
  EncryptionHandshakeFailed = 16,
  EraseHandshakeFailed = 17,
  ChipEraseFailed = 18,
  BlankCheckFailed = 19,
  EnableProgramFailed = 20,
  WriteDataProgramFailed = 21,
  UpdateCodeOptionProgramFailed = 22,
  UpdateCodeOptionFailed = 23,
  CodeOptionSecurityEnabled = 24,
  DataVerifyFailed = 25,
  ReturnUserModeHandshakeFailed = 26,
  WriteDataFailed = 27,  // kept for its text; nothing records it
  ReadDataFailed = 28,   // kept for its text; nothing records it
  CodeOptionEraseHandshakeFailed = 29,
  ChipEraseHandshakeFailed = 30,
  EraseBlankCheckFailed = 31,
  ProgramCodeOptionFailed = 32,
  WrongCodeSecurity = 33,
  Cs3DownloadUnsupported = 34,
  GetCodeOptionFailed = 35,
  ProtocolHandshakeFailed = 36,
  CodeOptionBlankCheckFailed = 37,
  CodeOptionProgramFailed = 38,
};

// The number the flat interface carries for `error`.
constexpr uint16_t codeOf(IspError error) {
  return static_cast<uint16_t>(error);
}

// The chip series whose images are Intel HEX files (the SN32 chips, series 9
// to 11); every other series takes an SN8 file.
constexpr bool takesIntelHexImage(int32_t series) {
  return series >= 9 && series <= 11;
}

}  // namespace isp
#endif

#endif /* SNXISP_H */
