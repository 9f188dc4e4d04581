// A folder of this user's alone for the files of one run (the simulation's
// demo image): made anew under a name nobody could have chosen before, so a
// file or link planted by another user is never written through, and removed
// with its content when it ends.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform {

class PrivateFolder {
 public:
  // A new folder "<prefix>-<unique part>": on Linux under XDG_RUNTIME_DIR
  // when that is usable (absolute, a folder of this user's that no one else
  // may enter, writable), else under the system's temporary folder, mode
  // 0700; on Windows under the user's temporary folder. nullopt with `error`
  // set when none can be made.
  static std::optional<PrivateFolder> create(const std::string& prefix, std::string& error);

  PrivateFolder(PrivateFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  PrivateFolder& operator=(PrivateFolder&& other) noexcept {
    if (this != &other) {
      remove();
      path_ = std::exchange(other.path_, {});
    }
    return *this;
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder() { remove(); }

  // The folder's path, without a trailing separator; empty once removed.
  const std::string& path() const { return path_; }
  // Removes the folder and everything in it now (a process that ends at
  // once runs no destructor).
  void remove();

 private:
  explicit PrivateFolder(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace platform
