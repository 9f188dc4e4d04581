// PrivateFolder on Windows: a folder of a new name under the user's own
// temporary folder; CreateDirectoryW fails on any name that exists (a folder,
// a file or a link), and then another name is tried.
#include <windows.h>

#include <atomic>
#include <filesystem>

#include "platform/files/private_folder.h"
#include "platform/profile/utf8_path.h"
#include "platform/windows/windows_text.h"

namespace platform {

std::optional<PrivateFolder> PrivateFolder::create(const std::string& prefix, std::string& error) {
  wchar_t base[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
  if (length == 0 || length > MAX_PATH) {
    error = "cannot find the temporary folder: " + systemErrorText(::GetLastError());
    return std::nullopt;
  }
  static std::atomic<unsigned> counter{0};
  const std::wstring stem = std::wstring(base, length) + utf8ToWide(prefix) + L"-" +
                            std::to_wstring(::GetCurrentProcessId()) + L"-";
  DWORD failure = ERROR_ALREADY_EXISTS;
  for (int attempt = 0; attempt < 100 && failure == ERROR_ALREADY_EXISTS; ++attempt) {
    const std::wstring path =
        stem + std::to_wstring(::GetTickCount64()) + L"-" + std::to_wstring(counter++);
    if (::CreateDirectoryW(path.c_str(), nullptr)) return PrivateFolder(wideToUtf8(path));
    failure = ::GetLastError();
  }
  error = "cannot make a private folder in " + wideToUtf8(std::wstring(base, length)) + ": " +
          systemErrorText(failure) + "; check that you may write there";
  return std::nullopt;
}

void PrivateFolder::remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(pathFromUtf8(path_), ignored);
  path_.clear();
}

}  // namespace platform
