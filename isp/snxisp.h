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
uint16_t SnxISP_StartISP(void); /* 0 when started, else the error code */
int32_t SnxISP_GetProgressPercent(void);
uint16_t SnxISP_GetErrorCode(void);
uint8_t SnxISP_IsDone(void);

/* The error message table: the text of a code, "" for a code above 38. */
const char* SnxISP_GetErrorMessage(uint16_t code);

#ifdef __cplusplus
}
#endif

#endif /* SNXISP_H */
