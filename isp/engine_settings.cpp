// The setters of the engine's flat interface.
#include <cstring>
#include <string>

#include "isp/isp_context.h"
#include "isp/snxisp.h"

using namespace isp;

namespace {

constexpr uint8_t kTrue = 1;
constexpr uint8_t kFalse = 0;

// Copies `text` into a 260-byte field; longer texts are cut to 259 bytes.
void storeText(std::array<char, kTextFieldSize>& field, const std::string& text) {
  field.fill(0);
  std::memcpy(field.data(), text.data(), std::min(text.size(), field.size() - 1));
}

// A refused password is blanked so that every later check fails as well.
void blankPassword() {
  IspContext& ctx = ispContext();
  const std::size_t length = std::strlen(ctx.passwordText.data());
  std::memset(ctx.passwordText.data(), ' ', length);
}

// The chip name with its one trailing blank, cut to the field (a name that
// long matches no chip anyway).
std::string withTrailingBlank(const char* name) {
  std::string text(name);
  if (text.back() != ' ') text.push_back(' ');
  if (text.size() > kTextFieldSize - 1) text.resize(kTextFieldSize - 1);
  return text;
}

// Stores series, name and report length for an accepted chip name.
void acceptChipName(const ChipNameRow& row) {
  IspContext& ctx = ispContext();
  ctx.chipSeries = row.series;
  storeText(ctx.chipName, std::string(row.name));
  SNX_SetReportLength(payloadLengthForSeries(row.series));
}

// A new vendor or product ID makes the next device count search again; 0 is
// refused with `refusal` and leaves the stored ID as it was.
uint8_t storeUsbId(uint16_t& field, uint16_t value, IspError refusal) {
  ispContext().devices.count = 0;
  if (value == 0) {
    SNX_SetError(refusal);
    return kFalse;
  }
  field = value;
  return kTrue;
}

void clearLoadedImage() {
  IspContext& ctx = ispContext();
  ctx.image.loaded = false;
  ctx.image.hexLoaded = false;
  ctx.image.checksum = 0;
}

}  // namespace

extern "C" {

uint8_t SnxISP_SetPassword(const char* password) {
  IspContext& ctx = ispContext();
  if (password == nullptr || password[0] == '\0') {
    blankPassword();
    SNX_SetError(IspError::WrongPasswordFormat);
    return kFalse;
  }
  storeText(ctx.passwordText, password);
  if (!SNX_CheckPassword()) {
    blankPassword();
    SNX_SetError(IspError::WrongPasswordFormat);
    return kFalse;
  }
  return kTrue;
}

uint8_t SnxISP_SetChipName(const char* chipName) {
  IspContext& ctx = ispContext();
  clearLoadedImage();
  ctx.chipNameValid = false;
  if (chipName == nullptr || chipName[0] == '\0') return kFalse;
  const auto row = findChipName(withTrailingBlank(chipName));
  if (!row) {
    SNX_SetError(IspError::WrongChipName);
    return kFalse;
  }
  acceptChipName(*row);
  ctx.chipNameValid = true;
  return kTrue;
}

int32_t SnxISP_GetChipSeries(const char* chipName) {
  IspContext& ctx = ispContext();
  clearLoadedImage();
  if (chipName == nullptr || chipName[0] == '\0') return 0;
  const auto row = findChipName(withTrailingBlank(chipName));
  if (!row) {
    SNX_SetError(IspError::WrongChipName);
    return ctx.chipSeries;
  }
  acceptChipName(*row);
  return row->series;
}

uint8_t SnxISP_SetVendorID(uint16_t vendorId) {
  return storeUsbId(ispContext().vendorId, vendorId, IspError::WrongVendorId);
}

uint8_t SnxISP_SetProductID(uint16_t productId) {
  return storeUsbId(ispContext().productId, productId, IspError::WrongProductId);
}

uint8_t SnxISP_SetCodeSecurity(int32_t level) {
  if (level < 0 || level > 3) {
    SNX_SetError(IspError::WrongCodeSecurity);
    return kFalse;
  }
  ispContext().codeSecurityLevel = level;
  return kTrue;
}

void SnxISP_SetXtalEnable(uint8_t enable) { ispContext().xtalCheck = enable != 0; }

}  // extern "C"
