// Any answer of the shop-floor service (or failure of its call): the model
// query takes exactly "MODEL;LINE" with codes the result row can carry, the
// station check and the insert pass on "Y" alone, and every refusal says
// something the operator can read, cut to a status line without splitting a
// character.
#include <string_view>

#include "station/sfcs/service_answer.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/text_properties.h"

namespace fuzz {
namespace {

// A code the result row's comma-separated values can carry.
bool codeAcceptable(std::string_view code) {
  return !code.empty() && code.size() <= station::kLongestCode &&
         code.find_first_of("<>") == std::string_view::npos && firstRefusedBarcodeByte(code) == 0;
}

// The answer as ";"* MODEL ";"+ LINE ";"*, read here on its own.
bool isModelLine(std::string_view text, std::string_view& model, std::string_view& line) {
  const std::size_t first = text.find_first_not_of(';');
  if (first == std::string_view::npos) return false;
  const std::size_t last = text.find_last_not_of(';');
  const std::string_view middle = text.substr(first, last - first + 1);
  const std::size_t gapStart = middle.find(';');
  if (gapStart == std::string_view::npos) return false;
  const std::size_t gapEnd = middle.find_first_not_of(';', gapStart);
  model = middle.substr(0, gapStart);
  line = middle.substr(gapEnd);
  return line.find(';') == std::string_view::npos && codeAcceptable(model) && codeAcceptable(line);
}

// What the operator reads of a refusal: something, within the status line's
// limit, a prefix of the refusal, and no character cut in two.
std::string checkShown(const std::string& refusal) {
  if (refusal.empty() || !showsSomething(refusal)) return "a refusal says nothing readable";
  const std::string shown = station::shownAnswer(refusal);
  if (shown.size() > station::kShownAnswerLimit + 3)
    return "a refusal shown is longer than 303 bytes";
  const bool cut = shown.size() != refusal.size() || shown != refusal;
  const std::string_view kept =
      cut ? std::string_view(shown).substr(0, shown.size() - 3) : std::string_view(shown);
  if (cut && !shown.ends_with("...")) return "a refusal cut for showing has no \"...\"";
  if (!std::string_view(refusal).starts_with(kept)) return "a refusal shown is no prefix of it";
  if (validUtf8(refusal) && !validUtf8(kept)) return "a refusal shown is cut inside a character";
  return {};
}

}  // namespace

std::string checkSfcsAnswer(Input input) {
  if (input.empty()) return {};
  const unsigned call = input[0] % 3;  // model query, station check, insert
  const bool reached = (input[0] & 0x04) == 0;
  const std::string body(reinterpret_cast<const char*>(input.data() + 1), input.size() - 1);

  station::ServiceAnswer answer{reached, body};
  if (reached) {
    answer.text = station::withoutLineEnd(body);
    const std::string_view removed = std::string_view(body).substr(answer.text.size());
    if (!body.starts_with(answer.text) || (removed != "" && removed != "\n" && removed != "\r\n")) {
      return "more than one line end was removed from the answer";
    }
  }

  if (call == 0) {
    const station::ModelLineVerdict verdict = station::judgeModelLineAnswer(answer);
    std::string_view model;
    std::string_view line;
    const bool expected = reached && isModelLine(answer.text, model, line);
    if (verdict.modelLine.has_value() != expected) {
      return expected ? "a MODEL;LINE answer was refused"
                      : "an answer that is no MODEL;LINE was taken";
    }
    if (verdict.modelLine) {
      if (verdict.modelLine->model != model || verdict.modelLine->line != line) {
        return "the model or line taken is not the answer's";
      }
      return verdict.refusal.empty() ? "" : "a model taken, with a refusal";
    }
    if (!verdict.refusal.starts_with("GET_MODELNO_LINE Fail!")) {
      return "a model refusal does not name the query";
    }
    return checkShown(verdict.refusal);
  }

  const bool passes = reached && answer.text == "Y";
  if (call == 1) {
    const std::optional<std::string> refusal = station::stationCheckRefusal(answer);
    if (!refusal.has_value() != passes) {
      return passes ? "the answer Y did not pass the station check"
                    : "an answer other than Y passed the station check";
    }
    return refusal ? checkShown(*refusal) : "";
  }

  const station::InsertVerdict verdict = station::judgeInsertAnswer(answer);
  if (verdict.accepted != passes) {
    return passes ? "the answer Y did not accept the row"
                  : "an answer other than Y accepted the row";
  }
  if (verdict.accepted) return {};
  if (!showsSomething(verdict.text)) return "a refused row's answer says nothing readable";
  if (verdict.text.size() > station::kShownAnswerLimit + 3) {
    return "a refused row's answer is longer than 303 bytes";
  }
  if (validUtf8(answer.text) && !validUtf8(verdict.text)) {
    return "a refused row's answer is cut inside a character";
  }
  return {};
}

}  // namespace fuzz
