#include "diag/trace_save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "diag/product_version.h"
#include "platform/profile/unicode_text.h"

#ifdef _WIN32
#include "platform/profile/utf8_path.h"
#endif

namespace diag {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A cell keeps to one line of the file: a line break inside a text would
// split its row.
std::string_view cellForFile(std::string_view text) {
  text = text.substr(0, text.find_first_of("\r\n"));
  return platform::firstCharacters(text, kTraceCellLimit);
}

template <typename Cells>
std::string rowLine(const Cells& cells) {
  std::string line;
  for (std::size_t column = 0; column < cells.size(); ++column) {
    line += cellForFile(cells[column]);
    line += column + 1 < cells.size() ? std::string_view("\t") : kLineEnd;
  }
  return line;
}

}  // namespace

std::optional<std::string> saveTrace(const TraceRing& trace, const std::string& path,
                                     std::string_view title) {
#ifdef _WIN32
  std::FILE* file = ::_wfopen(platform::pathFromUtf8(path).c_str(), L"wb");
#else
  std::FILE* file = std::fopen(path.c_str(), "wb");
#endif
  if (file == nullptr) {
    return "cannot create " + path + ": " + std::strerror(errno) +
           "; choose a folder you may write to";
  }
  std::string text = std::string(platform::firstCharacters(title, kTraceCellLimit)) + " " +
                     productVersionText() + std::string(kLineEnd);
  text += rowLine(kTraceColumnTitles);
  // The row count is asked again after each row: writers may go on meanwhile.
  for (int32_t row = 0; row < trace.rowCount(); ++row) text += rowLine(trace.rowTexts(row));

  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int error = errno;
  if (std::fclose(file) != 0 || !written) {
    return "cannot write " + path + ": " + std::strerror(written ? errno : error) +
           "; check the free space of its disk";
  }
  return std::nullopt;
}

}  // namespace diag
