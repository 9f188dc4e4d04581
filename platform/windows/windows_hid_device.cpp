/*
 * Carries out HID requests on one open handle, from attributes and strings to feature, input and
 * output reports. The HID.DLL calls are made directly, while writeReport and readReport go through
 * transfer(), which runs one overlapped operation with a limited wait. Both size their buffers
 * from reportDescription(), which caches its first success. Methods that move reports first ask
 * requireAccess(), since the interface may be open without access. Error texts go to fail(), with
 * nullopt or false as the result.
 */
#include "platform/windows/windows_hid_device.h"

// clang-format off
#include <windows.h>
// MinGW-w64's HID headers declare HID.DLL's functions without C linkage.
extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}
// clang-format on

#include <algorithm>

#include "platform/windows/windows_text.h"

namespace platform {
namespace {

// The USB string descriptor holds at most 126 UTF-16 units; room for the terminator.
constexpr std::size_t kStringUnits = 127;

}  // namespace

// The handle must have been opened for overlapped I/O, as transfer() depends on it. The event is
// manual-reset and starts unsignalled.
WindowsHidDevice::WindowsHidDevice(std::string path, UniqueHandle handle, HidAccess access)
    : path_(std::move(path)),
      handle_(std::move(handle)),
      access_(access),
      transferDone_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

void WindowsHidDevice::failWithSystemError(const char* operation, unsigned long error) {
  fail(std::string(operation) + " on " + path_ + ": " + systemErrorText(error));
}

bool WindowsHidDevice::requireAccess(const char* operation) {
  if (access_ == HidAccess::ReadWrite) return true;
  fail(std::string(operation) + " on " + path_ + ": the interface was opened without access");
  return false;
}

std::optional<HidAttributes> WindowsHidDevice::attributes() {
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof attributes;
  if (!::HidD_GetAttributes(handle_.get(), &attributes)) {
    failWithSystemError("HidD_GetAttributes", ::GetLastError());
    return std::nullopt;
  }
  return HidAttributes{attributes.VendorID, attributes.ProductID, attributes.VersionNumber};
}

std::optional<HidReportDescription> WindowsHidDevice::reportDescription() {
  // Only a success is cached, so a failed query is tried again at the next call.
  if (description_) return description_;
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  if (!::HidD_GetPreparsedData(handle_.get(), &preparsed)) {
    failWithSystemError("HidD_GetPreparsedData", ::GetLastError());
    return std::nullopt;
  }
  HIDP_CAPS caps{};
  // HidP functions return their own status instead of setting the last error, hence the fixed text
  // below.
  if (::HidP_GetCaps(preparsed, &caps) != HIDP_STATUS_SUCCESS) {
    ::HidD_FreePreparsedData(preparsed);
    fail("HidP_GetCaps on " + path_ + ": the interface's report description is not usable");
    return std::nullopt;
  }
  HidReportDescription description;
  HidCapabilities& capabilities = description.capabilities;
  capabilities.usage = caps.Usage;
  capabilities.usagePage = caps.UsagePage;
  capabilities.inputReportByteLength = caps.InputReportByteLength;
  capabilities.outputReportByteLength = caps.OutputReportByteLength;
  capabilities.featureReportByteLength = caps.FeatureReportByteLength;
  capabilities.numberLinkCollectionNodes = caps.NumberLinkCollectionNodes;
  capabilities.numberInputButtonCaps = caps.NumberInputButtonCaps;
  capabilities.numberInputValueCaps = caps.NumberInputValueCaps;
  capabilities.numberInputDataIndices = caps.NumberInputDataIndices;
  capabilities.numberOutputButtonCaps = caps.NumberOutputButtonCaps;
  capabilities.numberOutputValueCaps = caps.NumberOutputValueCaps;
  capabilities.numberOutputDataIndices = caps.NumberOutputDataIndices;
  capabilities.numberFeatureButtonCaps = caps.NumberFeatureButtonCaps;
  capabilities.numberFeatureValueCaps = caps.NumberFeatureValueCaps;
  capabilities.numberFeatureDataIndices = caps.NumberFeatureDataIndices;

  // The report ID of every feature value the interface declares.
  USHORT count = caps.NumberFeatureValueCaps;
  std::vector<HIDP_VALUE_CAPS> values(count);
  // With no feature values the empty list is the answer. Otherwise the call puts the number of
  // entries it filled into `count`; when it fails, featureValueReportIds keeps its default and the
  // capabilities are still returned.
  if (count == 0 ||
      ::HidP_GetValueCaps(HidP_Feature, values.data(), &count, preparsed) == HIDP_STATUS_SUCCESS) {
    std::vector<uint8_t> reportIds;
    // One ID per value entry: a report that holds several values can be listed several times.
    for (USHORT i = 0; i < count; ++i) reportIds.push_back(values[i].ReportID);
    description.featureValueReportIds = std::move(reportIds);
  }
  ::HidD_FreePreparsedData(preparsed);
  description_ = std::move(description);
  return description_;
}

std::optional<std::u16string> WindowsHidDevice::productString() {
  // The array has 128 zeroed units but the call is offered only 127, so the last one stays zero
  // and the text is always terminated.
  wchar_t text[kStringUnits + 1] = {};
  if (!::HidD_GetProductString(handle_.get(), text, sizeof text - sizeof(wchar_t))) {
    failWithSystemError("HidD_GetProductString", ::GetLastError());
    return std::nullopt;
  }
  const std::wstring_view product(text);
  return std::u16string(product.begin(), product.end());
}

bool WindowsHidDevice::setFeature(std::span<const uint8_t> report) {
  if (!requireAccess("HidD_SetFeature")) return false;
  // HidD_SetFeature takes a writable buffer; the caller's report stays as it is.
  std::vector<uint8_t> buffer(report.begin(), report.end());
  if (!::HidD_SetFeature(handle_.get(), buffer.data(), static_cast<ULONG>(buffer.size()))) {
    failWithSystemError("HidD_SetFeature", ::GetLastError());
    return false;
  }
  return true;
}

// The span is input as well as output: HidD_GetFeature expects the report ID in its first byte,
// which the caller must set.
bool WindowsHidDevice::getFeature(std::span<uint8_t> report) {
  if (!requireAccess("HidD_GetFeature")) return false;
  if (!::HidD_GetFeature(handle_.get(), report.data(), static_cast<ULONG>(report.size()))) {
    failWithSystemError("HidD_GetFeature", ::GetLastError());
    return false;
  }
  return true;
}

// Runs one read or write and answers with the bytes moved, or nullopt on failure or timeout. The
// event belongs to the object, so two transfers must not run on one device at the same time.
std::optional<std::size_t> WindowsHidDevice::transfer(const char* operation,
                                                      std::vector<uint8_t>& buffer, bool write,
                                                      int timeoutMs) {
  if (!transferDone_.valid()) {
    failWithSystemError("CreateEvent", ::GetLastError());
    return std::nullopt;
  }
  // The system uses this structure and the buffer until the operation ends, so no path may return
  // while it is pending.
  OVERLAPPED overlapped{};
  overlapped.hEvent = transferDone_.get();
  ::ResetEvent(overlapped.hEvent);
  const DWORD length = static_cast<DWORD>(buffer.size());
  const BOOL started = write
                           ? ::WriteFile(handle_.get(), buffer.data(), length, nullptr, &overlapped)
                           : ::ReadFile(handle_.get(), buffer.data(), length, nullptr, &overlapped);
  // ERROR_IO_PENDING only says that the operation is under way. One that finishes at once takes
  // the same path, as its event is already signalled.
  if (!started && ::GetLastError() != ERROR_IO_PENDING) {
    failWithSystemError(operation, ::GetLastError());
    return std::nullopt;
  }
  // A negative time becomes 0; cast directly, -1 would be 0xFFFFFFFF, which is INFINITE.
  const DWORD waited =
      ::WaitForSingleObject(overlapped.hEvent, static_cast<DWORD>(std::max(timeoutMs, 0)));
  if (waited != WAIT_OBJECT_0) {
    // The transfer may not outlive the buffer: cancel it and wait for the end.
    ::CancelIo(handle_.get());
    DWORD ignored = 0;
    ::GetOverlappedResult(handle_.get(), &overlapped, &ignored, TRUE);
    fail(std::string(operation) + " on " + path_ + ": no answer within " +
         std::to_string(timeoutMs) + " ms");
    return std::nullopt;
  }
  DWORD moved = 0;
  // The event is signalled, so this collects the outcome without waiting; a transfer that started
  // well can still have failed.
  if (!::GetOverlappedResult(handle_.get(), &overlapped, &moved, FALSE)) {
    failWithSystemError(operation, ::GetLastError());
    return std::nullopt;
  }
  return moved;
}

// The HID class takes and hands out whole reports of the interface's lengths:
// shorter reports are padded with zeros, longer ones cut to the caller's span.
std::optional<std::size_t> WindowsHidDevice::writeReport(std::span<const uint8_t> report,
                                                         int timeoutMs) {
  if (!requireAccess("WriteFile") || report.empty()) return std::nullopt;
  const auto description = reportDescription();
  // For a 9-byte report and an output length of 65, 65 bytes go out, the last 56 of them zero.
  // Without a description the report's own size is used.
  const std::size_t length = std::max<std::size_t>(
      report.size(), description ? description->capabilities.outputReportByteLength : 0);
  std::vector<uint8_t> buffer(length, 0);
  std::copy(report.begin(), report.end(), buffer.begin());
  const auto written = transfer("WriteFile", buffer, true, timeoutMs);
  if (!written) return std::nullopt;
  // Padding is not counted: 65 bytes written for a 9-byte report answer 9.
  return std::min(*written, report.size());
}

std::optional<std::size_t> WindowsHidDevice::readReport(std::span<uint8_t> report, int timeoutMs) {
  if (!requireAccess("ReadFile") || report.empty()) return std::nullopt;
  const auto description = reportDescription();
  // ReadFile on a HID handle needs room for a whole input report, so a shorter span is served
  // through this larger buffer.
  const std::size_t length = std::max<std::size_t>(
      report.size(), description ? description->capabilities.inputReportByteLength : 0);
  std::vector<uint8_t> buffer(length, 0);
  const auto got = transfer("ReadFile", buffer, false, timeoutMs);
  if (!got) return std::nullopt;
  // With 65 bytes received and a span of 64, the first 64 are copied and the last is dropped.
  const std::size_t kept = std::min(*got, report.size());
  std::copy_n(buffer.begin(), kept, report.begin());
  return kept;
}

}  // namespace platform
