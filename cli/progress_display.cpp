/*
 * Prints flash progress in the style chosen at construction, redrawing one line for a bar or
 * adding lines otherwise. show() leaves the bar's line open, so finish() or note() has to come
 * before other output on the same stream.
 */
#include "cli/progress_display.h"

#include <unistd.h>

#include <algorithm>

namespace cli {

namespace {
constexpr int kBarWidth = 40;
}  // namespace

ProgressDisplay::Style ProgressDisplay::styleFor(bool quiet, std::FILE* stream) {
  if (quiet) return Style::Quiet;
  return isatty(fileno(stream)) ? Style::Bar : Style::Lines;
}

void ProgressDisplay::show(int32_t percent) {
  percent = std::clamp(percent, 0, 100);
  // shown_ starts at -1, so a first 0 is still printed; repeats are dropped.
  if (style_ == Style::Quiet || percent == shown_) return;
  shown_ = percent;
  if (style_ == Style::Lines) {
    std::fprintf(stream_, "%d%%\n", percent);
    std::fflush(stream_);
    return;
  }
  // Integer division rounds down: 37 % gives 1480 / 100 = 14 marks and 26 dots, and only 100 %
  // fills the bar.
  const int filled = percent * kBarWidth / 100;
  std::fprintf(stream_, "\r[%s%s] %3d%%", std::string(std::size_t(filled), '#').c_str(),
               std::string(std::size_t(kBarWidth - filled), '.').c_str(), percent);
  std::fflush(stream_);
  barOpen_ = true;
}

void ProgressDisplay::finish() {
  if (barOpen_) std::fputc('\n', stream_);
  barOpen_ = false;
}

void ProgressDisplay::note(const std::string& text) {
  if (style_ == Style::Quiet) return;
  finish();
  std::fprintf(stream_, "%s\n", text.c_str());
  std::fflush(stream_);
}

}  // namespace cli
