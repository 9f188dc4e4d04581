// Anything a scanner (or a person at the keyboard) types into the station:
// a scan is complete at exactly the station's barcode length, is the
// characters typed and nothing else, is refused whole when it is shorter
// (at Enter) or longer (its check's answer is thrown away), never cut; and
// the shop-floor service gets no barcode with a character it cannot take.
//
// Input: byte 0 gives the length (1 to 32 characters). Then, byte by byte:
//   0x00  Enter
//   0x01  the shop-floor check of the completed scan answers
//   0x02  ends a burst (the characters of one key event, or a paste)
//   other bytes are typed; a burst also ends before Enter and the answer.
#include "station/sfcs/barcode_check.h"

#include <string>
#include <string_view>

#include "station/barcode_scan.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/text_properties.h"

namespace fuzz {
namespace {

using station::BarcodeScan;
using Outcome = BarcodeScan::Outcome;

constexpr uint8_t kEnter = 0x00;
constexpr uint8_t kAnswer = 0x01;
constexpr uint8_t kBurstEnd = 0x02;

bool continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The shop-floor service's rule on one completed barcode.
std::string checkBarcodeRule(const std::string& barcode) {
  const std::optional<std::string> refusal = station::barcodeRefusal(barcode);
  const std::size_t first = firstRefusedBarcodeByte(barcode);
  if (refusal.has_value() != (first != 0)) {
    return first != 0 ? "a barcode with a character the service cannot take was let through"
                      : "a barcode without a refused character was refused";
  }
  if (refusal && refusal->find("at byte " + std::to_string(first) + ".") == std::string::npos) {
    return "a barcode refusal does not name the first refused byte";
  }
  return {};
}

class ScanModel {
 public:
  explicit ScanModel(std::size_t length) : scan_(length), length_(length) {}

  std::string burst(const std::string& characters) {
    if (characters.empty()) return {};
    const bool wasChecking = scan_.checking();
    const std::string before = scan_.text();
    const BarcodeScan::Step step = scan_.type(characters);
    typed_ += characters;
    if (wasChecking) {
      if (step.outcome != Outcome::Ignored) return "typing during a check did something";
      if (scan_.text() != before) return "typing during a check changed the barcode under check";
      return {};
    }
    if (step.outcome == Outcome::Typing) {
      if (scan_.checking()) return "a scan still typing is under check";
      if (scan_.text() != before + characters) return "the field does not show what was typed";
      if (characterCount(scan_.text()) >= length_) {
        return "a scan reached the barcode length and went on typing";
      }
      return {};
    }
    if (step.outcome != Outcome::Complete) return "a burst of characters was refused or ignored";
    if (!scan_.checking() || scan_.text() != step.barcode) {
      return "a complete scan is not the one under check";
    }
    if (characterCount(step.barcode) != length_) return "a complete scan has another length";
    // The barcode is what was typed since the scan began, up to a character's end.
    const std::string sinceStart = before + characters;
    if (!sinceStart.starts_with(step.barcode) || step.barcode.size() <= before.size()) {
      return "a complete scan is not the characters typed";
    }
    if (step.barcode.size() < sinceStart.size() && continuation(sinceStart[step.barcode.size()])) {
      return "a scan was completed inside a character";
    }
    scanStart_ = typed_.size() - sinceStart.size();
    return checkBarcodeRule(step.barcode);
  }

  std::string enter() {
    const bool wasChecking = scan_.checking();
    const std::string before = scan_.text();
    const BarcodeScan::Step step = scan_.enter();
    if (wasChecking || before.empty()) {
      if (step.outcome != Outcome::Ignored)
        return "an Enter after a scan or on nothing did something";
      if (scan_.text() != before) return "an Enter after a scan changed the field";
      return {};
    }
    if (step.outcome != Outcome::Refused) return "an Enter ended a short scan without refusing it";
    if (!scan_.text().empty()) return "a refused scan stays in the field";
    const std::size_t count = characterCount(before);
    if (count >= length_) return "a scan of the barcode length was refused at Enter";
    if (step.notice.find("\"" + before + "\"") == std::string::npos ||
        step.notice.find(std::to_string(count) + " characters") == std::string::npos) {
      return "a refusal does not name the scan and its length";
    }
    typed_.clear();
    return {};
  }

  std::string answer() {
    if (!scan_.checking()) {
      // No check is under way; the station never calls it then.
      return {};
    }
    const std::string barcode = scan_.text();
    const std::string sinceStart = typed_.substr(scanStart_);
    const bool whole = scan_.checkAnswered();
    if (whole != (sinceStart == barcode)) {
      return whole ? "a scan that went on past its length was cleared"
                   : "a whole scan was thrown away";
    }
    if (scan_.checking() || !scan_.text().empty()) return "the field is not empty after the check";
    typed_.clear();
    scanStart_ = 0;
    return {};
  }

 private:
  BarcodeScan scan_;
  std::size_t length_;
  std::string typed_;          // every byte typed since the field was last emptied
  std::size_t scanStart_ = 0;  // where the scan under check began in typed_
};

}  // namespace

std::string checkBarcode(Input input) {
  if (input.empty()) return {};
  const std::size_t length = input[0] % 32 + 1;
  ScanModel model(length);
  std::string burst;
  for (std::size_t i = 1; i <= input.size(); ++i) {
    const bool end = i == input.size();
    const uint8_t byte = end ? kBurstEnd : input[i];
    if (byte != kEnter && byte != kAnswer && byte != kBurstEnd) {
      burst += static_cast<char>(byte);
      continue;
    }
    if (std::string broken = model.burst(burst); !broken.empty()) return broken;
    burst.clear();
    if (byte == kEnter) {
      if (std::string broken = model.enter(); !broken.empty()) return broken;
    } else if (byte == kAnswer) {
      if (std::string broken = model.answer(); !broken.empty()) return broken;
    }
  }
  // The rule on any text, not only on scans of the right length.
  const std::string whole(reinterpret_cast<const char*>(input.data() + 1), input.size() - 1);
  return checkBarcodeRule(whole);
}

}  // namespace fuzz
