/* The engine's flat interface as a C program sees it: this file includes
 * only the public header and links the engine library. */
#include <stdio.h>
#include <string.h>

#include "isp/snxisp.h"

/* Calls the engine's flat functions from plain C and counts the checks that fail. The calls share
   one engine state for the whole process, so their order matters: settings() has to run first
   because it expects an engine with no error, no progress and no finished run. A failed check is
   printed and the run goes on, and main turns the count into the exit status. */
static int failures = 0;

static void check(int condition, const char* what, long line) {
  if (!condition) {
    fprintf(stderr, "c_interface_test.c:%ld: failed: %s\n", line, what);
    ++failures;
  }
}

/* A macro, because only it can turn the condition into text and take the line number of the place
   that uses it. */
#define CHECK(condition) check((condition), #condition, __LINE__)

static void settings(void) {
  CHECK(SnxISP_GetErrorCode() == 0);
  CHECK(SnxISP_GetProgressPercent() == 0);
  CHECK(SnxISP_IsDone() == 0);

  CHECK(SnxISP_SetPassword("12345678") == 1);
  /* Seven characters are refused where eight were accepted, and the refusal is recorded as error
     1. */
  CHECK(SnxISP_SetPassword("1234567") == 0);
  CHECK(SnxISP_GetErrorCode() == 1);
  CHECK(SnxISP_SetPassword("") == 0);

  CHECK(SnxISP_SetChipName("SN8F2251") == 1);
  CHECK(SnxISP_GetChipSeries("SN8F2251 ") == 0);
  CHECK(SnxISP_SetChipName("SN32F24x") == 1);
  /* The lookup goes by its argument, not by the chip in force, which is SN32F24x at this point. */
  CHECK(SnxISP_GetChipSeries("SN8F22E87B") == 12);
  CHECK(SnxISP_SetChipName("sn32f24x") == 0);
  CHECK(SnxISP_GetErrorCode() == 4);
  /* An unknown name gives 12, the same number as SN8F22E87B above, while an empty one gives 0. A
     series number is therefore no proof that the name is known. */
  CHECK(SnxISP_GetChipSeries("SN8F9999") == 12);
  CHECK(SnxISP_GetChipSeries("") == 0);

  CHECK(SnxISP_SetVendorID(0) == 0);
  CHECK(SnxISP_GetErrorCode() == 2);
  CHECK(SnxISP_SetProductID(0) == 0);
  CHECK(SnxISP_GetErrorCode() == 3);
  CHECK(SnxISP_SetVendorID(0x0C45) == 1);
  CHECK(SnxISP_SetProductID(0x7040) == 1);

  CHECK(SnxISP_SetCodeSecurity(3) == 1);
  /* 3 is the highest level accepted; 4 and -1 lie just outside the range. */
  CHECK(SnxISP_SetCodeSecurity(4) == 0);
  CHECK(SnxISP_GetErrorCode() == 33);
  CHECK(SnxISP_SetCodeSecurity(-1) == 0);

  SnxISP_SetXtalEnable(1);
  SnxISP_SetXtalEnable(0);
}

static void devices(void) {
  /* The machine's own HID devices answer here; only the bounds are sure. */
  const int32_t count = SnxISP_GetDevNum(0, 0);
  CHECK(count >= 0 && count <= 8);

  /* An accepted number is returned as it is and 0 means refused, so the highest usable number is
     255. */
  CHECK(SnxISP_SetDevNum(2) == 2);
  CHECK(SnxISP_SetDevNum(255) == 255);
  CHECK(SnxISP_SetDevNum(256) == 0);
  CHECK(SnxISP_SetDevNum(-1) == 0);
}

/* Code 38 is the last one checked that has a text. Codes beyond it give an empty string and not
   NULL, so a caller can print the result unchecked. The texts are compared exactly, with their odd
   spelling and double blank. */
static void errorTable(void) {
  CHECK(strcmp(SnxISP_GetErrorMessage(0), "Success") == 0);
  CHECK(strcmp(SnxISP_GetErrorMessage(7), "Can't Find USB HID Device!!") == 0);
  CHECK(strcmp(SnxISP_GetErrorMessage(34), "Security = CS3, Unsupport  ISP Download !!") == 0);
  CHECK(strcmp(SnxISP_GetErrorMessage(38), "Code Option Program Failed!!") == 0);
  CHECK(strcmp(SnxISP_GetErrorMessage(39), "") == 0);
  CHECK(strcmp(SnxISP_GetErrorMessage(65535), "") == 0);
}

static void imagesAndRun(void) {
  CHECK(SnxISP_SetChipName("SN8F2251") == 1);
  CHECK(SnxISP_GetSN8CheckSum() == 0);
  CHECK(SnxISP_LoadSN8FileData("/nonexistent/image.sn8") == 0);
  CHECK(SnxISP_GetErrorCode() == 5);
  CHECK(SnxISP_LoadBuffer(NULL, 0) == 0);
  CHECK(SnxISP_GetErrorCode() == 5);
  CHECK(SnxISP_LoadHexFileData("/nonexistent/image.hex") == 0);
  CHECK(SnxISP_GetErrorCode() == 5); /* the HEX loader records nothing */
  CHECK(SnxISP_LoadBootPage("/nonexistent/page.bin") == 0);

  CHECK(SnxISP_SetPassword("1234") == 0);
  /* StartISP returns the error code itself, so this 1 is the password error and not a success. */
  CHECK(SnxISP_StartISP() == 1);
  CHECK(SnxISP_GetErrorCode() == 1);
  CHECK(SnxISP_IsDone() == 0);

  /* No keyboard answers to this product ID. */
  CHECK(SnxISP_SetPassword("40719253") == 1);
  CHECK(SnxISP_SetVendorID(0x0C45) == 1);
  CHECK(SnxISP_SetProductID(0x7FFE) == 1);
  /* With a valid password the run gets as far as looking for the device and stops there with 7. */
  CHECK(SnxISP_StartISP() == 7);
  CHECK(SnxISP_GetErrorCode() == 7);
  CHECK(SnxISP_IsDone() == 0);
}

int main(void) {
  settings();
  devices();
  errorTable();
  imagesAndRun();
  if (failures == 0) printf("c_interface_test: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
