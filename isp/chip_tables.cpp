/*
 * Holds the fixed data that turns a chip name into a boot loader family and an error code into its
 * text. A name lookup gives a row whose series number is a position in kSeries, and that row in
 * turn points into the chip parameter table. The tables are tied together by position alone, so
 * inserting or reordering rows in one means renumbering whatever refers to it.
 */
#include "isp/chip_tables.h"

namespace isp {

// The closing blank marks where a name ends: "SN8F2251 " does not occur inside "SN8F2251B " or
// "SN8F22511 ", so a text search cannot take one chip for another.
const std::array<ChipNameRow, 33> kChipNames = {{
    {0, "SN8F2251 "},    {0, "SN8F22511 "},  {0, "SN8F22521 "},  {0, "SN8F2253 "},
    {0, "SN8F22531 "},   {0, "SN8F2255 "},   {1, "SN8F2271 "},   {1, "SN8F22721 "},
    {1, "SN8F2277 "},    {2, "SN8F2283 "},   {2, "SN8F22831 "},  {2, "SN8F2288 "},
    {3, "SN8F2251B "},   {3, "SN8F22511B "}, {3, "SN8F22521B "}, {3, "SN8F2253B "},
    {3, "SN8F22531B "},  {3, "SN8F2255B "},  {4, "SN8F2271B "},  {4, "SN8F22711B "},
    {4, "SN8F22721B "},  {4, "SN8F2277B "},  {5, "SN8F2288B "},  {6, "SN8F22E93 "},
    {7, "SN8F2270C "},   {8, "SN8F2267D "},  {9, "SN32F24x "},   {10, "SN32F23x "},
    {11, "SN32F22x "},   {12, "SN8F22E88B "}, {12, "SN8F22E84B "}, {12, "SN8F22E83B "},
    {12, "SN8F22E87B "},
}};

// The three SN32 rows share chip ID 20 01 and differ in the expected version bytes, which is what
// tells them apart. Product IDs are not unique either: 0x7500 serves both SN8F2280 and SN8F2280B.
// Where the chip row number jumps by two, as from 0 to 2, the family takes up two parameter rows.
const std::array<SeriesInfo, kSeriesCount> kSeries = {{
    {"SN8F2250", {0x00, 0x01}, {0x00, 0x00}, 0, 0x0C45, 0x7300},
    {"SN8F2270", {0x00, 0x02}, {0x00, 0x00}, 2, 0x0C45, 0x7400},
    {"SN8F2280", {0x00, 0x03}, {0x00, 0x00}, 4, 0x0C45, 0x7500},
    {"SN8F2250B", {0x00, 0x04}, {0x00, 0x00}, 5, 0x0C45, 0x7600},
    {"SN8F2270B", {0x00, 0x05}, {0x00, 0x00}, 6, 0x0C45, 0x7700},
    {"SN8F2280B", {0x00, 0x06}, {0x00, 0x00}, 7, 0x0C45, 0x7500},
    {"SN8F22E90", {0x00, 0x07}, {0x00, 0x00}, 8, 0x0C45, 0x75F0},
    {"SN8F2270C", {0x00, 0x08}, {0x00, 0x00}, 9, 0x0C45, 0x7700},
    {"SN8F2267D", {0x00, 0x09}, {0x00, 0x00}, 10, 0x0C45, 0x7800},
    {"SN32F249", {0x20, 0x01}, {0x00, 0x03}, 12, 0x0C45, 0x7900},
    {"SN32F239", {0x20, 0x01}, {0x00, 0x02}, 13, 0x0C45, 0x7900},
    {"SN32F229", {0x20, 0x01}, {0x00, 0x01}, 14, 0x0C45, 0x7900},
    {"SN8F22E88B", {0x00, 0x0A}, {0x00, 0x00}, 15, 0x0C45, 0x7B00},
}};

// The position of a text is its error code, so a new one must go in at the same place as its code.
// A missing entry still compiles and leaves an empty text at the end.
const std::array<std::string_view, kLastErrorCode + 1> kErrorMessages = {{
    "Success",
    "Wrong Password Format!!",
    "Wrong Vendor ID!!",
    "Wrong Product ID!!",
    "Wrong Chip Name!!",
    "Load SN8 File Failed!! Please Check the File.",
    "Check SN8 File, Not a valid SN8 file!!",
    "Can't Find USB HID Device!!",
    "Check if connected device is ROVuD ISP, Return User Mode Failed!!",
    "Check if connected device is ROVuD ISP, SN8 File is not for the attached device!!",
    "Get the firmware version and compare it : Protocol Handshake Error!!",
    "Firmware Version is not for this chip!!",
    "Firmware Version in SN8 file does not match that of USB Device!",
    "Dispatch the working function : This firmware version is not supported!!",
    "Write down the password and verify if it is valid : Protocol Handshake Error!!",
    "Check Code Option, X'tal setting in code option does not match!!",
    "Set Encryption Algorithm : Protocol Handshake Error!!",
    "Set Chip Erase Result : Protocol Handshake Error!!",
    "Get Chip Erase Result : Chip Erase Failed!!",
    "Get User Code CheckSum : Blank Check Failed!!",
    "Enable Program : Program Failed!!",
    "Write Data : Program Failed!!",
    "Update Code Option : Program Failed!!",
    "Update Code Option : Update Code Option failed!!",
    "Update Code Option : Security bit is Enabled. Code Option can not be updated!!",
    "Get User Code CheckSum : Data Verify Failed!!",
    "Return User Mode : Protocol Handshake Error!!",
    "Write Data Failed!!",
    "Read Data Failed!!",
    "Codeoption Erase Protocol Handshake Error!!",
    "Chip Erase Protocol Handshake Error!!",
    "Blank Check Failed!!",
    "Program Codeoption Failed!!",
    "Code Security Value Error!",
    "Security = CS3, Unsupport  ISP Download !!",
    "Get Code Option Fail!!",
    "Protocol Handshake Error!!",
    "Code Option Blank Check Failed!!",
    "Code Option Program Failed!!",
}};

// "SN8F2251 " gives series 0, while "SN8F2251" without the blank finds nothing. The returned copy
// stays valid because its name refers to a string literal.
std::optional<ChipNameRow> findChipName(std::string_view nameWithBlank) {
  for (const ChipNameRow& row : kChipNames) {
    if (row.name == nameWithBlank) return row;
  }
  return std::nullopt;
}

}  // namespace isp
