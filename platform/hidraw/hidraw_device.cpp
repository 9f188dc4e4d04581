/*
 * Exchanges reports with one hidraw node and answers questions about it. Feature reports are
 * single ioctls; input and output reports wait in poll up to a deadline and then do one read or
 * write. Identifiers and the report descriptor can also come from sysfs, so they are available
 * without an open node. Failed system calls leave a text in the last-error field, which a later
 * success does not clear. Reading needs the parsed descriptor too, because the buffer layout
 * depends on whether the device uses report IDs.
 */
#include "platform/hidraw/hidraw_device.h"

#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/profile/unicode_text.h"
#include "platform/sysfs/sysfs_reader.h"

namespace platform {

HidrawDevice::HidrawDevice(HidrawNode node, std::filesystem::path reportDescriptorFile, UniqueFd fd)
    : node_(std::move(node)),
      reportDescriptorFile_(std::move(reportDescriptorFile)),
      fd_(std::move(fd)) {}

void HidrawDevice::fail(std::string message) {
  lastError_ = std::move(message);
}

void HidrawDevice::failWithErrno(const char* operation, int error) {
  fail(std::string(operation) + " on " + node_.devNode.string() + ": " + std::strerror(error));
}

// Comes first in each exchange of reports, so that a device opened without access fails with a
// clear text instead of a bad-descriptor error from the kernel.
bool HidrawDevice::requireOpenNode(const char* operation) {
  if (fd_.valid()) return true;
  fail(std::string(operation) + " on " + node_.devNode.string() +
       ": the interface was opened without access");
  return false;
}

std::optional<HidAttributes> HidrawDevice::attributes() {
  // The version number stays the one from the node's record in either case, since the ioctl gives
  // only bus, vendor and product.
  HidAttributes attributes{node_.vendorId, node_.productId, node_.versionNumber};
  if (!fd_.valid()) return attributes;
  // The open node is the authority on its identifiers.
  hidraw_devinfo info{};
  if (::ioctl(fd_.get(), HIDIOCGRAWINFO, &info) < 0) {
    failWithErrno("ioctl (HIDIOCGRAWINFO)", errno);
    return std::nullopt;
  }
  // The kernel's struct holds the identifiers as signed 16-bit numbers; the cast turns -1 back
  // into 0xFFFF.
  attributes.vendorId = static_cast<uint16_t>(info.vendor);
  attributes.productId = static_cast<uint16_t>(info.product);
  return attributes;
}

// Asks the open node first, size before content because the second ioctl needs the size filled in.
// Without an open node, or when either ioctl fails or the size is out of range, the sysfs file is
// read instead, and only its failure is reported.
std::optional<std::vector<uint8_t>> HidrawDevice::rawDescriptor() {
  if (fd_.valid()) {
    int size = 0;
    if (::ioctl(fd_.get(), HIDIOCGRDESCSIZE, &size) == 0 && size > 0 &&
        static_cast<std::size_t>(size) <= HID_MAX_DESCRIPTOR_SIZE) {
      hidraw_report_descriptor descriptor{};
      descriptor.size = static_cast<uint32_t>(size);
      if (::ioctl(fd_.get(), HIDIOCGRDESC, &descriptor) == 0) {
        // The smaller of the two lengths is copied, so the copy stays within the size checked
        // above.
        const uint32_t length = std::min<uint32_t>(descriptor.size, static_cast<uint32_t>(size));
        return std::vector<uint8_t>(descriptor.value, descriptor.value + length);
      }
    }
  }
  auto bytes = readBinaryAttribute(reportDescriptorFile_, kMaxReportDescriptorSize);
  if (!bytes) fail("cannot read the report descriptor " + reportDescriptorFile_.string());
  return bytes;
}

const std::optional<ParsedReportDescriptor>& HidrawDevice::parsedDescriptor() {
  if (descriptorParsed_) return parsed_;
  // Set before the attempt, so a failure is remembered as well: later calls get the same empty
  // result without reading the descriptor again.
  descriptorParsed_ = true;
  if (const auto bytes = rawDescriptor()) {
    ReportDescriptorParse result = parseReportDescriptor(*bytes);
    if (!result.parsed) {
      fail("the report descriptor of " + node_.devNode.string() + " is malformed: " + result.error);
    }
    parsed_ = std::move(result.parsed);
  }
  return parsed_;
}

std::optional<HidReportDescription> HidrawDevice::reportDescription() {
  const auto& parsed = parsedDescriptor();
  if (!parsed) return std::nullopt;
  return parsed->description;
}

std::optional<std::u16string> HidrawDevice::productString() {
  if (!node_.productName) return std::nullopt;
  return utf8ToUtf16(*node_.productName);
}

// The ioctl request carries the report length in 14 bits.
bool HidrawDevice::featureLengthFits(std::size_t length, const char* operation) {
  // With 14 bits the longest report is 16383 bytes; a greater length would not fit the request's
  // size field.
  if (length > 0 && length <= _IOC_SIZEMASK) return true;
  fail(std::string(operation) + " on " + node_.devNode.string() + ": a report of " +
       std::to_string(length) + " bytes cannot be sent");
  return false;
}

bool HidrawDevice::setFeature(std::span<const uint8_t> report) {
  if (!requireOpenNode("ioctl (HIDIOCSFEATURE)")) return false;
  if (!featureLengthFits(report.size(), "ioctl (HIDIOCSFEATURE)")) return false;
  // The ioctl may write back into its buffer; the caller's report stays as it is.
  std::vector<uint8_t> buffer(report.begin(), report.end());
  const int sent = ::ioctl(fd_.get(), HIDIOCSFEATURE(buffer.size()), buffer.data());
  if (sent < 0) {
    failWithErrno("ioctl (HIDIOCSFEATURE)", errno);
    return false;
  }
  // A report sent in part counts as a failure, even though the ioctl itself succeeded.
  if (static_cast<std::size_t>(sent) != report.size()) {
    fail("ioctl (HIDIOCSFEATURE) on " + node_.devNode.string() + ": " + std::to_string(sent) +
         " of " + std::to_string(report.size()) + " bytes sent");
    return false;
  }
  return true;
}

bool HidrawDevice::getFeature(std::span<uint8_t> report) {
  if (!requireOpenNode("ioctl (HIDIOCGFEATURE)")) return false;
  if (!featureLengthFits(report.size(), "ioctl (HIDIOCGFEATURE)")) return false;
  const int received = ::ioctl(fd_.get(), HIDIOCGFEATURE(report.size()), report.data());
  if (received < 0) {
    failWithErrno("ioctl (HIDIOCGFEATURE)", errno);
    return false;
  }
  if (received == 0) {
    fail("ioctl (HIDIOCGFEATURE) on " + node_.devNode.string() + ": empty report");
    return false;
  }
  // A short report is padded with zeros, as the HID class hands out whole reports.
  const auto filled = std::min<std::size_t>(static_cast<std::size_t>(received), report.size());
  // If 5 bytes arrive for a buffer of 8, the last 3 become 0, so nothing the caller had there
  // before passes for device data.
  std::fill(report.begin() + static_cast<std::ptrdiff_t>(filled), report.end(), uint8_t{0});
  return true;
}

// Waits until the node is ready for the wanted events. False means a failed poll, a time-out or a
// device that is gone, each with its own text in the last error.
bool HidrawDevice::waitReady(short events, int timeoutMs, const char* operation) {
  using Clock = std::chrono::steady_clock;
  // Fixed once, so interruptions do not lengthen the wait: with 100 ms and a signal after 30 ms,
  // the next poll gets at most 70. A negative time-out counts as 0, which polls once.
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd entry{fd_.get(), events, 0};
    // The remainder is held at 0 or above because poll takes a negative time-out as no limit at
    // all.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::max<int64_t>(left, 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      failWithErrno(operation, errno);
      return false;
    }
    if (ready == 0) {
      fail(std::string(operation) + " on " + node_.devNode.string() + ": no answer within " +
           std::to_string(timeoutMs) + " ms");
      return false;
    }
    // An error or hang-up ends the wait only when the wanted event is absent; if both are
    // reported, the transfer still runs and can fetch what is waiting.
    if ((entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (entry.revents & events) == 0) {
      fail(std::string(operation) + " on " + node_.devNode.string() +
           ": the device is gone (unplugged?)");
      return false;
    }
    return true;
  }
}

// The path shared by reads and writes: wait for readiness, make the call, and repeat it if a
// signal interrupts it. The repeats do not wait again. The result is the count of bytes moved, and
// 0 bytes is taken as a lost device.
template <typename SystemCall>
std::optional<std::size_t> HidrawDevice::transfer(const char* operation, short events,
                                                  int timeoutMs, SystemCall call) {
  if (!waitReady(events, timeoutMs, operation)) return std::nullopt;
  ssize_t moved = 0;
  do {
    moved = call();
  } while (moved < 0 && errno == EINTR);
  if (moved < 0) {
    failWithErrno(operation, errno);
    return std::nullopt;
  }
  if (moved == 0) {
    fail(std::string(operation) + " on " + node_.devNode.string() +
         ": the device is gone (unplugged?)");
    return std::nullopt;
  }
  return static_cast<std::size_t>(moved);
}

std::optional<std::size_t> HidrawDevice::writeReport(std::span<const uint8_t> report,
                                                     int timeoutMs) {
  if (!requireOpenNode("write") || report.empty()) return std::nullopt;
  // hidraw takes the Windows shape as it is: report ID first, 0 without IDs.
  return transfer("write", POLLOUT, timeoutMs,
                  [&] { return ::write(fd_.get(), report.data(), report.size()); });
}

std::optional<std::size_t> HidrawDevice::readReport(std::span<uint8_t> report, int timeoutMs) {
  if (!requireOpenNode("read") || report.empty()) return std::nullopt;
  // Needed before the read, since the bytes alone do not tell whether the first one is a report
  // ID.
  const auto& parsed = parsedDescriptor();
  if (!parsed) return std::nullopt;
  // Without report IDs hidraw hands out the bare report: put the 0 in front.
  const bool prependId = !parsed->usesReportIds;
  // The empty buffer was refused above, so there is a byte to skip. For a 65-byte buffer and a
  // 64-byte report without an ID, the data lands in bytes 1 to 64.
  const std::span<uint8_t> target = prependId ? report.subspan(1) : report;
  const auto got = transfer("read", POLLIN, timeoutMs,
                            [&] { return ::read(fd_.get(), target.data(), target.size()); });
  if (!got) return std::nullopt;
  if (prependId) report[0] = 0;
  // The added ID byte counts as moved, so those 64 bytes are answered as 65.
  return *got + (prependId ? 1 : 0);
}

}  // namespace platform
