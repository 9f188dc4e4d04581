// Any file given as the SN8F2267D boot page: loaded exactly when it is a page
// of the boot code's structure (512 bytes, the option words blank, the words
// 0x0C45 and 0x7800 in it), and then byte for byte; refused, it leaves no
// page behind, not even one loaded before. The loader keeps no error code.
#include <algorithm>
#include <cstring>

#include "isp/isp_context.h"
#include "isp/program_sn8.h"
#include "isp/run_record.h"
#include "isp/snxisp.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/input_files.h"

namespace fuzz {
namespace {

constexpr std::size_t kOptionWords = 2 * (0x0FF8 - 0x0F00);  // bytes of words 0x0FF8..0x0FFB
constexpr std::size_t kImageWords = 2 * (0x0FFC - 0x0F00);

bool holdsWord(Input page, uint16_t word) {
  for (std::size_t i = 0; i + 1 < kImageWords; i += 2) {
    if (static_cast<uint16_t>(page[i] | page[i + 1] << 8) == word) return true;
  }
  return false;
}

bool bootPageStructure(Input file) {
  if (file.size() != isp::kBootPageSize) return false;
  const bool blank = std::all_of(file.begin() + kOptionWords, file.begin() + kImageWords,
                                 [](uint8_t b) { return b == 0xFF; });
  return blank && holdsWord(file, 0x0C45) && holdsWord(file, 0x7800);
}

// A page of that structure, to be there before each input is loaded.
std::array<uint8_t, isp::kBootPageSize> earlierPage() {
  std::array<uint8_t, isp::kBootPageSize> page{};
  page.fill(0x11);
  std::fill(page.begin() + kOptionWords, page.begin() + kImageWords, uint8_t{0xFF});
  page[0] = 0x45;
  page[1] = 0x0C;
  page[2] = 0x00;
  page[3] = 0x78;
  return page;
}

}  // namespace

std::string checkBootPage(Input input) {
  static const std::string path = (inputFolder() / "boot_page.bin").string();
  static const std::array<uint8_t, isp::kBootPageSize> before = earlierPage();
  if (!writeInputFile(path, input)) return "the input file could not be written";

  isp::resetIspContext();
  if (!isp::LoadBootPage(before.data(), before.size())) return "the earlier page was refused";
  const uint16_t errorBefore = SnxISP_GetErrorCode();

  const bool loaded = SnxISP_LoadBootPage(path.c_str()) == 1;
  const isp::WorkerState& worker = isp::ispContext().worker;

  if (SnxISP_GetErrorCode() != errorBefore) return "the boot page loader changed the error code";
  if (loaded != worker.bootPageLoaded) return "the answer and the page held disagree";
  if (loaded != bootPageStructure(input)) {
    return loaded ? "loaded a file that is no boot page" : "refused a boot page";
  }
  if (loaded && std::memcmp(worker.bootPage.data(), input.data(), isp::kBootPageSize) != 0) {
    return "the page held is not the file";
  }
  return {};
}

}  // namespace fuzz
