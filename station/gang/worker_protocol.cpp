/*
 * Turns events and commands into text lines and back, one per line: a word, for some kinds a
 * number, then free text. Writer and parser share the word tables and carriesNumber, which keeps
 * the two directions in step. The splitter sits before the parser and rebuilds whole lines from
 * output that arrives in arbitrary pieces.
 */
#include "station/gang/worker_protocol.h"

#include <array>
#include <charconv>
#include <utility>

namespace station {
namespace {

// A new kind needs its row here: without one, workerLine writes no word and parseWorkerLine
// rejects the line.
constexpr std::array<std::pair<WorkerEventKind, std::string_view>, 6> kWords{{
    {WorkerEventKind::Progress, "progress"},
    {WorkerEventKind::Status, "status"},
    {WorkerEventKind::Trace, "trace"},
    {WorkerEventKind::Checksum, "checksum"},
    {WorkerEventKind::Device, "device"},
    {WorkerEventKind::Result, "result"},
}};

constexpr std::array<std::pair<StationCommand, std::string_view>, 1> kCommands{{
    {StationCommand::Unplug, "unplug"},
}};

// For the other kinds the number is neither written nor read, so "status 3 left" has the text "3
// left".
bool carriesNumber(WorkerEventKind kind) {
  return kind == WorkerEventKind::Progress || kind == WorkerEventKind::Result;
}

// A line break inside a text would end the event early and leave its remainder to be parsed as
// another line.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

std::string workerLine(const WorkerEvent& event) {
  std::string line;
  for (const auto& [kind, word] : kWords) {
    if (kind == event.kind) line = word;
  }
  if (carriesNumber(event.kind)) line += " " + std::to_string(event.number);
  if (!event.text.empty()) line += " " + oneLine(event.text);
  return line + "\n";
}

// "result 12 No reply" gives the kind Result, number 12 and text "No reply". A numbered kind is
// refused when its number is absent, too large for the field or run together with other
// characters, as in "progress 42x". Exactly one blank is taken off before the text, so further
// blanks belong to it.
std::optional<WorkerEvent> parseWorkerLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t blank = line.find(' ');
  const std::string_view word = line.substr(0, blank);
  std::string_view rest =
      blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
  for (const auto& [kind, known] : kWords) {
    if (word != known) continue;
    WorkerEvent event;
    event.kind = kind;
    if (carriesNumber(kind)) {
      const auto [end, error] =
          std::from_chars(rest.data(), rest.data() + rest.size(), event.number);
      if (error != std::errc() || end == rest.data()) return std::nullopt;
      rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
      if (!rest.empty() && rest.front() != ' ') return std::nullopt;
      if (!rest.empty()) rest.remove_prefix(1);
    }
    event.text = std::string(rest);
    return event;
  }
  return std::nullopt;
}

std::string stationLine(StationCommand command) {
  for (const auto& [known, word] : kCommands) {
    if (known == command) return std::string(word) + "\n";
  }
  // A command without a row in kCommands gives an empty string, not even a newline.
  return {};
}

std::optional<StationCommand> parseStationLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  for (const auto& [command, word] : kCommands) {
    // The whole line has to match; a command takes no arguments.
    if (line == word) return command;
  }
  return std::nullopt;
}

// Returns the lines completed so far, without their newlines, and keeps the unfinished tail for
// the next call. After "res", the piece "ult 0\nsta" yields "result 0" and leaves "sta" pending.
std::vector<std::string> WorkerLineSplitter::take(std::string_view piece) {
  pending_.append(piece);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = pending_.find('\n'); end != std::string::npos;
       end = pending_.find('\n', start)) {
    lines.push_back(pending_.substr(start, end - start));
    start = end + 1;
  }
  pending_.erase(0, start);
  return lines;
}

}  // namespace station
