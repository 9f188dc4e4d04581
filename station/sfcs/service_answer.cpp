/*
 * Turns raw service answers into verdicts by strict matching, so that an unexpected body counts as
 * a refusal. Each judge function first tests for the one accepted form, then picks a refusal text:
 * the answer itself if it has something to read, otherwise a fixed sentence that depends on
 * whether the call succeeded. The functions keep no state, so they can run on several threads at
 * once.
 */
#include "station/sfcs/service_answer.h"

#include <vector>

#include "station/sfcs/barcode_check.h"

namespace station {
namespace {

// The second and later bytes of a UTF-8 character have the top bits 10, as in 0xA9 of the pair
// 0xC3 0xA9.
bool continuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Whether the operator would read anything: a byte that is neither a blank
// nor an ASCII control (a byte of a UTF-8 character counts).
bool showsSomething(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte != 0x7F) return true;
  }
  return false;
}

std::vector<std::string> splitAnswer(const std::string& answer) {
  std::vector<std::string> pieces;
  std::size_t start = answer.find_first_not_of(';');
  while (start != std::string::npos) {
    // Without a further ';' end is npos: substr then takes the rest and the next search finds
    // nothing, which ends the loop. ";M1;;L2;" gives "M1" and "L2".
    const std::size_t end = answer.find(';', start);
    pieces.push_back(answer.substr(start, end - start));
    start = answer.find_first_not_of(';', end);
  }
  return pieces;
}

}  // namespace

std::string withoutLineEnd(std::string body) {
  if (!body.empty() && body.back() == '\n') {
    body.pop_back();
    if (!body.empty() && body.back() == '\r') body.pop_back();
  }
  return body;
}

std::string shownAnswer(const std::string& text) {
  if (text.size() <= kShownAnswerLimit) return text;
  // Back to the start of the character the limit falls into.
  std::size_t end = kShownAnswerLimit;
  while (end > 0 && continuationByte(text[end])) --end;
  // If a two-byte character starts at byte 299, text[300] is its second byte, so the cut moves
  // back to 299. The dots come on top of the limit.
  return text.substr(0, end) + "...";
}

bool modelOrLineAcceptable(const std::string& code) {
  return !code.empty() && code.size() <= kLongestCode &&
         code.find_first_of("<>") == std::string::npos && barcodeAcceptable(code);
}

ModelLineVerdict judgeModelLineAnswer(const ServiceAnswer& answer) {
  if (!answer.ok) return {std::nullopt, "GET_MODELNO_LINE Fail!\n" + answer.text};
  // An error page served with status 200 must not become the model.
  const std::vector<std::string> pieces = splitAnswer(answer.text);
  if (pieces.size() == 2 && modelOrLineAcceptable(pieces[0]) && modelOrLineAcceptable(pieces[1])) {
    return {ModelLine{pieces[0], pieces[1]}, {}};
  }
  return {std::nullopt,
          answer.text.empty()
              ? "GET_MODELNO_LINE Fail!"
              : "GET_MODELNO_LINE Fail! The service's answer is not MODEL;LINE: " + answer.text};
}

std::optional<std::string> stationCheckRefusal(const ServiceAnswer& answer) {
  // The match is exact: "y" or "Y " is refused, and so is a "Y" that came with a failed call.
  if (answer.ok && answer.text == "Y") return std::nullopt;
  if (showsSomething(answer.text)) return answer.text;
  return answer.ok ? "The shop-floor service's station check answered nothing readable; only \"Y\" "
                     "lets the unit pass."
                   : "The shop-floor service's station check could not be made, and the call "
                     "gave no reason.";
}

InsertVerdict judgeInsertAnswer(const ServiceAnswer& answer) {
  if (answer.ok && answer.text == "Y") return {true, answer.text};
  if (showsSomething(answer.text)) return {false, shownAnswer(answer.text)};
  return {false, answer.ok ? "the service answered nothing readable; only \"Y\" accepts the row"
                           : "the call failed and gave no reason"};
}

}  // namespace station
