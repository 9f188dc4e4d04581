// A barcode as a scanner types it into the station: characters, then Enter
// (the usual scanner suffix), or no suffix at all. A scan ends at Enter or
// when it reaches the station's barcode length; a scan of any other length is
// refused whole, never cut: characters that follow a scan which reached the
// length make it too long, and its check's answer is then thrown away.
#pragma once

#include <cstddef>
#include <string>

namespace station {

class BarcodeScan {
 public:
  enum class Outcome {
    Typing,    // the scan goes on
    Complete,  // a whole barcode: check it with the service
    Refused,   // a scan of the wrong length: `notice` says why
    Ignored,   // nothing to do (a suffix, characters during a check)
  };
  struct Step {
    Outcome outcome = Outcome::Ignored;
    std::string barcode;  // Complete: the barcode
    std::string notice;   // Refused: what the operator reads
  };

  explicit BarcodeScan(std::size_t length) : length_(length) {}

  Step type(const std::string& characters);
  Step enter();
  // The check of the completed scan answered. True when the scan is still
  // the barcode that was checked; false when more characters came after it.
  bool checkAnswered();

  // What the barcode field shows: the scan so far, or the scan under check.
  const std::string& text() const { return text_; }
  bool checking() const { return checking_; }
  std::size_t length() const { return length_; }

 private:
  Step refuse(std::size_t characters);

  std::size_t length_;
  std::string text_;
  bool checking_ = false;
  bool overlong_ = false;
};

}  // namespace station
