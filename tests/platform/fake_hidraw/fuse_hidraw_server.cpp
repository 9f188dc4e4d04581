// Answers the kernel's FUSE requests for one flat folder of nodes out of in-memory state. The
// constructor mounts the folder and starts a loop thread; each request read there reaches a
// handler listed in operations(), which finds State through the FUSE context and hands reports to
// the node's device. Other threads change the same nodes through addNode, removeNode and
// notifyInputReady, so both sides take the state's mutex. An open handle stores a name and a
// generation, which is how it notices that its node was removed or replaced. Waiting polls are
// parked on the node until an event wakes them.
#define FUSE_USE_VERSION 35
#include "tests/platform/fake_hidraw/fuse_hidraw_server.h"

#include <fuse.h>
#include <fuse_lowlevel.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace fake_hidraw {

struct FuseHidrawServer::State {
  struct Served {
    FakeHidrawNode node;
    uint64_t generation = 0;  // changes when the node is replaced
    std::vector<fuse_pollhandle*> pollers;
  };
  struct OpenFile {
    std::string name;
    uint64_t generation = 0;
  };

  // Guards the nodes with their pollers, the open files and both counters, which handlers on the
  // loop thread share with the server's public methods.
  std::mutex mutex;
  std::map<std::string, Served> nodes;
  std::map<uint64_t, OpenFile> openFiles;
  uint64_t nextGeneration = 1;
  uint64_t nextHandle = 1;

  std::filesystem::path mountPoint;
  // The session and the stop signal are set before the loop thread starts and stay unchanged while
  // it runs, so run() reads them without the mutex.
  fuse* session = nullptr;
  int stopSignal = -1;
  std::thread loop;

  // Works only inside a FUSE callback, because the context belongs to the request being handled.
  static State& current() { return *static_cast<State*>(fuse_get_context()->private_data); }

  // The served node behind an open handle; null once removed or replaced.
  Served* servedFor(const fuse_file_info* fi) {
    // The caller must hold the mutex, also for as long as it uses the returned pointer. A handle
    // opened at generation 1 stops matching once addNode gives the same name generation 2, even if
    // the node was removed in between.
    const auto file = openFiles.find(fi->fh);
    if (file == openFiles.end()) return nullptr;
    const auto node = nodes.find(file->second.name);
    if (node == nodes.end() || node->second.generation != file->second.generation) return nullptr;
    return &node->second;
  }

  // The caller must hold the mutex. A handle serves for one notification, so each is destroyed
  // after use and the list is emptied, which keeps the destructor from freeing it again. The woken
  // waiter polls anew and gets the node's current state.
  void wakePollers(Served& served) {
    for (fuse_pollhandle* handle : served.pollers) {
      fuse_notify_poll(handle);
      fuse_pollhandle_destroy(handle);
    }
    served.pollers.clear();
  }

  void run();
};

namespace {

using State = FuseHidrawServer::State;

std::string nodeName(const char* path) {
  return path[0] == '/' ? path + 1 : path;
}

void* initFileSystem(fuse_conn_info*, fuse_config* config) {
  // Nodes come and go during a test: nothing may be cached.
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  config->direct_io = 1;
  // What init returns becomes the private data of later requests, so the State pointer given to
  // fuse_new has to be passed on for current() to work.
  return fuse_get_context()->private_data;
}

int getAttributes(const char* path, struct stat* attributes, fuse_file_info*) {
  State& state = State::current();
  // The size stays 0. Reads still reach readNode because direct I/O does not stop at the reported
  // file size.
  std::memset(attributes, 0, sizeof *attributes);
  if (std::strcmp(path, "/") == 0) {
    attributes->st_mode = S_IFDIR | 0755;
    attributes->st_nlink = 2;
    return 0;
  }
  const std::lock_guard lock(state.mutex);
  if (state.nodes.count(nodeName(path)) == 0) return -ENOENT;
  attributes->st_mode = S_IFREG | 0660;
  attributes->st_nlink = 1;
  return 0;
}

int readFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
               fuse_readdir_flags) {
  if (std::strcmp(path, "/") != 0) return -ENOTDIR;
  State& state = State::current();
  // Offset 0 in each fill call tells libfuse that the whole listing is delivered in one go. The
  // names follow in the map's text order, so hidraw10 comes before hidraw9.
  fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
  fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
  const std::lock_guard lock(state.mutex);
  for (const auto& entry : state.nodes) {
    fill(buffer, entry.first.c_str(), nullptr, 0, fuse_fill_dir_flags{});
  }
  return 0;
}

int openNode(const char* path, fuse_file_info* fi) {
  State& state = State::current();
  const std::lock_guard lock(state.mutex);
  const auto found = state.nodes.find(nodeName(path));
  if (found == state.nodes.end()) return -ENOENT;
  // Refusal is decided here alone: the node stays listed with its usual mode, and no handle is
  // recorded.
  if (found->second.node.refuseOpen) return -EACCES;
  fi->fh = state.nextHandle++;
  fi->direct_io = 1;
  state.openFiles[fi->fh] = {found->first, found->second.generation};
  return 0;
}

int releaseNode(const char*, fuse_file_info* fi) {
  State& state = State::current();
  const std::lock_guard lock(state.mutex);
  // Entries of removed nodes also stay until their handle is closed; until then servedFor answers
  // null for them.
  state.openFiles.erase(fi->fh);
  return 0;
}

int readNode(const char*, char* buffer, size_t size, off_t, fuse_file_info* fi) {
  State& state = State::current();
  const std::lock_guard lock(state.mutex);
  State::Served* served = state.servedFor(fi);
  if (served == nullptr) return -ENODEV;
  if (!served->node.device) return -EAGAIN;
  const auto report = served->node.device->takeInputReport();
  // An empty queue answers at once instead of blocking, since a wait here would hold the mutex and
  // stall the only thread that serves requests. Readers wait in poll.
  if (!report) return -EAGAIN;
  // A report longer than the caller's buffer is cut: with room for 16 bytes, a 64-byte report
  // yields its first 16.
  const std::size_t length = std::min(size, report->size());
  std::memcpy(buffer, report->data(), length);
  return static_cast<int>(length);
}

int writeNode(const char*, const char* buffer, size_t size, off_t, fuse_file_info* fi) {
  State& state = State::current();
  const std::lock_guard lock(state.mutex);
  State::Served* served = state.servedFor(fi);
  if (served == nullptr) return -ENODEV;
  if (!served->node.device) return -EPIPE;
  const int result = served->node.device->writeReport(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(buffer), size));
  // A write may make the device queue its reply, and waiters parked earlier would not learn of it
  // otherwise.
  if (served->node.device->hasInputReport()) state.wakePollers(*served);
  return result;
}

int pollNode(const char*, fuse_file_info* fi, fuse_pollhandle* handle, unsigned* events) {
  State& state = State::current();
  const std::lock_guard lock(state.mutex);
  State::Served* served = state.servedFor(fi);
  // A vanished node is reported as an event, not as an error code, so that a waiter returns from
  // poll. The handle is owned here and must be freed on this path too.
  if (served == nullptr) {
    if (handle != nullptr) fuse_pollhandle_destroy(handle);
    *events = POLLERR | POLLHUP;
    return 0;
  }
  const bool ready = served->node.device && served->node.device->hasInputReport();
  *events = POLLOUT | (ready ? POLLIN : 0u);
  // The handle is null when the caller does not want a later wake-up. Otherwise it is freed if
  // input is ready, or parked until wakePollers or the destructor frees it.
  if (handle != nullptr) {
    if (ready) {
      fuse_pollhandle_destroy(handle);
    } else {
      served->pollers.push_back(handle);
    }
  }
  return 0;
}

int featureRequest(FakeHidrawDevice* device, unsigned int command, void* data) {
  if (device == nullptr) return -EPIPE;
  // The report length is part of the ioctl number: HIDIOCSFEATURE(9) gives a span of 9 bytes.
  // getFeature fills the same buffer in place.
  const std::span<uint8_t> report(static_cast<uint8_t*>(data), _IOC_SIZE(command));
  if (_IOC_NR(command) == _IOC_NR(HIDIOCSFEATURE(0))) return device->setFeature(report);
  return device->getFeature(report);
}

int ioctlNode(const char*, unsigned int command, void*, fuse_file_info* fi, unsigned int,
              void* data) {
  State& state = State::current();
  const std::lock_guard lock(state.mutex);
  State::Served* served = state.servedFor(fi);
  if (served == nullptr) return -ENODEV;
  const FakeHidrawNode& node = served->node;
  switch (command) {
    case HIDIOCGRDESCSIZE:
      *static_cast<int*>(data) = static_cast<int>(node.reportDescriptor.size());
      return 0;
    case HIDIOCGRDESC: {
      auto* descriptor = static_cast<hidraw_report_descriptor*>(data);
      descriptor->size = static_cast<uint32_t>(node.reportDescriptor.size());
      std::memcpy(descriptor->value, node.reportDescriptor.data(),
                  std::min<std::size_t>(node.reportDescriptor.size(), HID_MAX_DESCRIPTOR_SIZE));
      return 0;
    }
    case HIDIOCGRAWINFO: {
      auto* info = static_cast<hidraw_devinfo*>(data);
      info->bustype = node.busType;
      // The kernel structure has signed 16-bit fields, so an ID of 0x8001 reads back as -32767
      // until the caller casts it to unsigned.
      info->vendor = static_cast<int16_t>(node.vendorId);
      info->product = static_cast<int16_t>(node.productId);
      return 0;
    }
    default:
      break;
  }
  // Feature requests cannot be switch cases because their number changes with the report length;
  // only the type and the sequence number are compared.
  const bool featureCall =
      _IOC_TYPE(command) == 'H' && (_IOC_NR(command) == _IOC_NR(HIDIOCSFEATURE(0)) ||
                                    _IOC_NR(command) == _IOC_NR(HIDIOCGFEATURE(0)));
  if (!featureCall) return -ENOTTY;
  return featureRequest(node.device.get(), command, data);
}

fuse_operations operations() {
  fuse_operations ops{};
  ops.init = initFileSystem;
  ops.getattr = getAttributes;
  ops.readdir = readFolder;
  ops.open = openNode;
  ops.release = releaseNode;
  ops.read = readNode;
  ops.write = writeNode;
  ops.poll = pollNode;
  ops.ioctl = ioctlNode;
  return ops;
}

}  // namespace

// Our own loop instead of fuse_loop, so that stopping needs no unmount from
// under a blocked reader.
void FuseHidrawServer::State::run() {
  fuse_session* fuseSession = fuse_get_session(session);
  fuse_buf buffer{};
  for (;;) {
    pollfd entries[2] = {{fuse_session_fd(fuseSession), POLLIN, 0}, {stopSignal, POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // The stop signal is checked before the session, so stopping wins over requests that are still
    // queued.
    if (entries[1].revents != 0) break;
    const int received = fuse_session_receive_buf(fuseSession, &buffer);
    if (received == -EINTR || received == -EAGAIN) continue;
    // Zero means that the session has ended, for instance by an unmount; a negative value here is
    // a lasting error.
    if (received <= 0) break;
    fuse_session_process_buf(fuseSession, &buffer);
  }
  // libfuse allocates this memory on the first receive and reuses it in later rounds, so it is
  // freed once, after the loop.
  std::free(buffer.mem);
}

FuseHidrawServer::FuseHidrawServer(const std::filesystem::path& mountPoint)
    : state_(std::make_unique<State>()) {
  state_->mountPoint = mountPoint;
  const fuse_operations ops = operations();
  char name[] = "fake_hidraw";
  char* argv[] = {name, nullptr};
  fuse_args args = FUSE_ARGS_INIT(1, argv);
  state_->session = fuse_new(&args, &ops, sizeof ops, state_.get());
  fuse_opt_free_args(&args);  // fuse_new may have added options of its own
  if (state_->session == nullptr) throw std::runtime_error("fuse_new failed");
  if (fuse_mount(state_->session, mountPoint.c_str()) != 0) {
    // No destructor runs when the constructor throws, so the session is released by hand. The
    // thread starts last, which leaves nothing to join here.
    fuse_destroy(state_->session);
    throw std::runtime_error("cannot mount a FUSE file system at " + mountPoint.string() +
                             " (needs /dev/fuse and the right to mount)");
  }
  state_->stopSignal = ::eventfd(0, EFD_CLOEXEC);
  state_->loop = std::thread([state = state_.get()] { state->run(); });
}

FuseHidrawServer::~FuseHidrawServer() {
  const uint64_t one = 1;
  // Without this signal the loop could sleep in poll forever and join() would hang, hence the
  // abort when the write fails.
  if (::write(state_->stopSignal, &one, sizeof one) != sizeof one) std::abort();
  state_->loop.join();
  // The loop thread has ended, so the nodes need no lock. Parked handles go while the session
  // still exists.
  for (auto& entry : state_->nodes) {
    for (fuse_pollhandle* handle : entry.second.pollers) fuse_pollhandle_destroy(handle);
  }
  fuse_unmount(state_->session);
  fuse_destroy(state_->session);
  ::close(state_->stopSignal);
}

void FuseHidrawServer::addNode(FakeHidrawNode node) {
  const std::lock_guard lock(state_->mutex);
  State::Served& served = state_->nodes[node.name];
  served.node = std::move(node);
  // The generation changes before the wake-up, so waiters on a replaced node poll again, no longer
  // match and get POLLERR and POLLHUP.
  served.generation = state_->nextGeneration++;
  state_->wakePollers(served);
}

void FuseHidrawServer::removeNode(const std::string& name) {
  const std::lock_guard lock(state_->mutex);
  const auto found = state_->nodes.find(name);
  if (found == state_->nodes.end()) return;
  // Waking comes before the erase because the handles are stored in the node. A waiter that polls
  // again blocks on the mutex until the node is gone.
  state_->wakePollers(found->second);
  state_->nodes.erase(found);
}

void FuseHidrawServer::notifyInputReady(const std::string& name) {
  const std::lock_guard lock(state_->mutex);
  const auto found = state_->nodes.find(name);
  if (found != state_->nodes.end()) state_->wakePollers(found->second);
}

}  // namespace fake_hidraw
