#include "station/barcode_scan.h"

namespace station {
namespace {

// Characters, not bytes: a UTF-8 continuation byte does not count.
std::size_t characterCount(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

BarcodeScan::Step BarcodeScan::type(const std::string& characters) {
  if (checking_) {
    // The scan already reached the length: whatever follows makes it longer.
    overlong_ = overlong_ || !characters.empty();
    return {};
  }
  for (std::size_t at = 0; at < characters.size(); ++at) {
    text_ += characters[at];
    const bool wholeCharacter = at + 1 == characters.size() ||
                                (static_cast<unsigned char>(characters[at + 1]) & 0xC0) != 0x80;
    if (wholeCharacter && characterCount(text_) == length_) {
      checking_ = true;
      overlong_ = at + 1 < characters.size();
      return {Outcome::Complete, text_, {}};
    }
  }
  return {Outcome::Typing, {}, {}};
}

BarcodeScan::Step BarcodeScan::enter() {
  // An Enter after a whole scan is the scanner's suffix.
  if (checking_ || text_.empty()) return {};
  return refuse(characterCount(text_));
}

bool BarcodeScan::checkAnswered() {
  const bool whole = checking_ && !overlong_;
  checking_ = false;
  overlong_ = false;
  text_.clear();
  return whole;
}

BarcodeScan::Step BarcodeScan::refuse(std::size_t characters) {
  Step step{Outcome::Refused, {}, {}};
  step.notice = "Barcode \"" + text_ + "\" refused: it has " + std::to_string(characters) +
                " characters, this station's barcodes have " + std::to_string(length_) +
                " ([SETTING] BardcodeLength). Scan the unit again.";
  text_.clear();
  return step;
}

}  // namespace station
