// SnxISP_LoadBootPage: the SN8F2267D boot page from a file of the user's.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "isp/program_sn8.h"
#include "isp/run_record.h"
#include "isp/snxisp.h"
#include "platform/profile/utf8_path.h"

extern "C" {

uint8_t SnxISP_LoadBootPage(const char* path) {
  if (path == nullptr) return 0;
  // Only a regular file: a FIFO would hold the open until a writer came. Nothing past one byte
  // more than a page is read, so a huge file is refused without being read whole.
  const std::filesystem::path name = platform::pathFromUtf8(path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error) || error) return 0;
  std::ifstream file(name, std::ios::binary);
  if (!file) return 0;
  std::array<uint8_t, isp::kBootPageSize + 1> bytes{};
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (file.bad()) return 0;
  const auto length = static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0));
  return isp::LoadBootPage(bytes.data(), length) ? 1 : 0;
}

}  // extern "C"
