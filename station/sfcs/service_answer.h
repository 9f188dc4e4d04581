// How the shop-floor client reads the service's answers: the body of a call
// less one line end; "MODEL;LINE" for the model query; "Y" alone passes the
// station check and accepts an inserted row. Whatever else comes back is
// shown to the operator as a refusal, cut to what a status line holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace station {

// Longest model number or line code; longest outside text shown as a refusal.
inline constexpr std::size_t kLongestCode = 64;
inline constexpr std::size_t kShownAnswerLimit = 300;

// What the service answered, or why there is no answer.
struct ServiceAnswer {
  bool ok = false;   // the call reached the service and it answered 200
  std::string text;  // the body less one line end, or the transport's failure
};

// The body with one trailing line end ("\n" or "\r\n") removed.
std::string withoutLineEnd(std::string body);

// At most kShownAnswerLimit bytes of `text`, never cut inside a UTF-8
// character, with "..." when cut.
std::string shownAnswer(const std::string& text);

// A model number or line code: the characters a barcode may hold, no markup,
// 1 to kLongestCode bytes.
bool modelOrLineAcceptable(const std::string& code);

struct ModelLine {
  std::string model;
  std::string line;
};
struct ModelLineVerdict {
  std::optional<ModelLine> modelLine;  // when the answer is MODEL;LINE
  std::string refusal;                 // otherwise, what the operator reads (before shownAnswer)
};
// The model query: "MODEL;LINE" and nothing else; ";" around it changes nothing.
ModelLineVerdict judgeModelLineAnswer(const ServiceAnswer& answer);

// The station check: nullopt when it passes ("Y"), else what the operator
// reads (before shownAnswer): the answer, or what it lacks when it shows nothing.
std::optional<std::string> stationCheckRefusal(const ServiceAnswer& answer);

// An inserted row is accepted on "Y" alone; `text` is what the outbox keeps
// (shown): the answer, or what it lacks when it shows nothing.
struct InsertVerdict {
  bool accepted = false;
  std::string text;
};
InsertVerdict judgeInsertAnswer(const ServiceAnswer& answer);

}  // namespace station
