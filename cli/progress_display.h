// Progress of a flash on standard error: a bar on a terminal, a line per
// change of the percentage otherwise (scripts can read it), nothing with
// --quiet.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace cli {

class ProgressDisplay {
 public:
  enum class Style { Bar, Lines, Quiet };
  static Style styleFor(bool quiet, std::FILE* stream);

  ProgressDisplay(Style style, std::FILE* stream) : style_(style), stream_(stream) {}
  void show(int32_t percent);
  // Ends the bar's line before other output.
  void finish();
  // A line of its own, unless quiet.
  void note(const std::string& text);

 private:
  Style style_;
  std::FILE* stream_;
  int32_t shown_ = -1;
  bool barOpen_ = false;
};

}  // namespace cli
