#include "cli/password_file.h"

#include <fstream>

#include "app/system_io/system_io.h"
#include "app/update/ansi_text.h"

namespace cli {

std::optional<std::string> readPasswordFile(const std::string& path, std::string& error) {
  std::ifstream file(app::pathFromUtf8(path));
  std::string password;
  if (!file || !std::getline(file, password)) {
    error = "cannot read the password file " + path +
            ": give a file whose first line is the ISP password";
    return std::nullopt;
  }
  while (!password.empty() && (password.back() == '\r' || password.back() == ' '))
    password.pop_back();
  // A longer text would be cut with a warning that shows it: refused here,
  // without a word of its content.
  if (password.size() >= app::kAnsiBufferSize) {
    error = "the first line of the password file " + path + " is " +
            std::to_string(password.size()) + " bytes long; the ISP password is 8 digits";
    return std::nullopt;
  }
  return password;
}

}  // namespace cli
