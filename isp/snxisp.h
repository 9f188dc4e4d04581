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
 * its text.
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
#endif

#endif /* SNXISP_H */
