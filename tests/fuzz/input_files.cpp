#include "tests/fuzz/input_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace fuzz {
namespace {

// In memory when the system has a tmpfs at /dev/shm: a fuzz run writes a file
// per input, and a disk file system flushes a file rewritten in place on
// every close (ext4's auto_da_alloc), which would make the writes the run.
std::filesystem::path makeFolder() {
  std::error_code error;
  const std::filesystem::path memory = "/dev/shm";
  const std::filesystem::path base =
      std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK | X_OK) == 0
          ? memory
          : std::filesystem::temp_directory_path();
  std::string name = (base / "snx-fuzz-XXXXXX").string();
  if (::mkdtemp(name.data()) == nullptr) {
    std::perror(("fuzz: cannot create a folder in " + base.string()).c_str());
    std::abort();
  }
  return name;
}

struct Folder {
  std::filesystem::path path = makeFolder();
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const Folder* madeFolder = nullptr;

}  // namespace

const std::filesystem::path& inputFolder() {
  static const Folder folder;
  madeFolder = &folder;
  return folder.path;
}

void removeInputFolder() {
  if (madeFolder == nullptr) return;
  std::error_code ignored;
  std::filesystem::remove_all(madeFolder->path, ignored);
}

bool writeInputFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  // A new file each time, never one cut and written again (see makeFolder).
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) return false;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    written += static_cast<std::size_t>(put);
  }
  return ::close(fd) == 0 && written == bytes.size();
}

bool writeInputFile(const std::filesystem::path& file, std::string_view text) {
  return writeInputFile(
      file, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace fuzz
