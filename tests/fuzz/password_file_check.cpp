// Any file given to --password-file: the password is its first line less the
// line end and trailing blanks, shorter than the engine's 260-byte buffer;
// a refused file gets a reason that names the file and cannot hold the
// password (it is no longer than its own words and the path).
#include <string>
#include <string_view>

#include "app/update/ansi_text.h"
#include "cli/password_file.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/input_files.h"

namespace fuzz {
namespace {

// The longest refusal without the path: its fixed words and a length.
constexpr std::size_t kRefusalWords = 160;

}  // namespace

std::string checkPasswordFile(Input input) {
  static const std::string path = (inputFolder() / "password.txt").string();
  if (!writeInputFile(path, input)) return "the input file could not be written";

  std::string error;
  const std::optional<std::string> password = cli::readPasswordFile(path, error);

  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  std::string_view firstLine = text.substr(0, text.find('\n'));
  while (!firstLine.empty() && (firstLine.back() == '\r' || firstLine.back() == ' ')) {
    firstLine.remove_suffix(1);
  }

  if (!password) {
    if (error.empty()) return "refused without a reason";
    if (error.find(path) == std::string::npos) return "a refusal does not name the file";
    if (error.size() > path.size() + kRefusalWords)
      return "a refusal is long enough to hold the text";
    if (!firstLine.empty() && error.find(firstLine) != std::string::npos) {
      return "a refusal holds the password";
    }
    if (!text.empty() && firstLine.size() < app::kAnsiBufferSize) {
      return "a first line the engine can take was refused";
    }
    return {};
  }
  if (text.empty()) return "an empty file gave a password";
  if (*password != firstLine) return "the password is not the first line less its end and blanks";
  if (password->size() >= app::kAnsiBufferSize) return "a password longer than the engine takes";
  return {};
}

}  // namespace fuzz
