/*
 * Delivers USB arrivals and removals to a listener from a background thread fed by a netlink
 * socket. start() binds the socket, creates an eventfd and hands both to the thread, which sleeps
 * in poll() on the two. Each complete datagram goes through usbNoticeFromDatagram, and a resulting
 * notice goes to the listener. stop() signals the eventfd and joins the thread before it releases
 * the descriptors and the listener.
 */
#include "platform/usb/usb_device_watcher.h"

#include <linux/netlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/posix/unique_fd.h"

namespace platform {
namespace {

constexpr uint32_t kKernelEventGroup = 1;  // udev's own re-broadcasts use group 2
constexpr std::size_t kReceiveBuffer = 8192;

// Reads errno, so it has to run before another system call can change it.
std::string systemError(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

struct UsbDeviceWatcher::Source {
  UniqueFd socket;
  UniqueFd wake;  // an eventfd that stop() signals

  void receive(const Listener& listener) const;
};

UsbDeviceWatcher::UsbDeviceWatcher() = default;

UsbDeviceWatcher::~UsbDeviceWatcher() {
  stop();
}

bool UsbDeviceWatcher::start(Listener listener, std::string& error) {
  // A second start keeps the running thread and its first listener; the new listener is dropped.
  if (running()) return true;
  UniqueFd socket(
      ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT));
  if (!socket.valid()) {
    error = systemError("Cannot open the kernel's uevent socket for USB device notices");
    return false;
  }
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  address.nl_groups = kKernelEventGroup;
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    error = systemError("Cannot listen to the kernel's uevent socket for USB device notices");
    return false;
  }
  UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wake.valid()) {
    error = systemError("Cannot create the stop signal of the USB device watcher");
    return false;
  }
  // Both members are set before the thread exists, because it reads them without a lock.
  listener_ = std::move(listener);
  source_ = std::make_unique<Source>(Source{std::move(socket), std::move(wake)});
  thread_ = std::thread([this] { source_->receive(listener_); });
  return true;
}

void UsbDeviceWatcher::stop() {
  if (!running()) return;
  const uint64_t one = 1;
  while (::write(source_->wake.get(), &one, sizeof one) < 0 && errno == EINTR) {
  }
  // The thread uses source_ and listener_ until it ends, so the join comes first. A listener must
  // not call stop(), as a thread cannot join itself.
  thread_.join();
  source_.reset();
  listener_ = nullptr;
}

void UsbDeviceWatcher::Source::receive(const Listener& listener) const {
  std::array<char, kReceiveBuffer> buffer;
  for (;;) {
    std::array<pollfd, 2> entries{{{socket.get(), POLLIN, 0}, {wake.get(), POLLIN, 0}}};
    if (::poll(entries.data(), entries.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the socket, so a stop wins over events still queued.
    if (entries[1].revents != 0) return;
    if (entries[0].revents == 0) continue;
    sockaddr_nl sender{};
    iovec part{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_name = &sender;
    message.msg_namelen = sizeof sender;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    const ssize_t got = ::recvmsg(socket.get(), &message, 0);
    if (got < 0) {
      // ENOBUFS: the kernel dropped events while we were busy; go on.
      if (errno == EINTR || errno == EAGAIN || errno == ENOBUFS) continue;
      return;
    }
    // A datagram longer than the buffer was cut, so it is skipped rather than parsed in part.
    if ((message.msg_flags & MSG_TRUNC) != 0) continue;
    const auto notice = usbNoticeFromDatagram(
        std::span<const char>(buffer.data(), static_cast<std::size_t>(got)), sender.nl_pid);
    if (notice) listener(*notice);
  }
}

}  // namespace platform
