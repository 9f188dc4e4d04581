/*
 * Checks an image path in two steps, first that it names a regular file, then that its text fits
 * the engine, and answers with either a path or a problem, never both.
 */
#include "cli/image_path.h"

#include <filesystem>
#include <system_error>

#include "app/system_io/system_io.h"
#include "app/update/ansi_text.h"

namespace cli {
namespace {

constexpr std::size_t kEngineTextLimit = app::kAnsiBufferSize - 1;

}  // namespace

ImagePath checkImagePath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file = app::pathFromUtf8(path);
  const fs::file_status status = fs::status(file, error);
  if (error) {
    const std::string reason =
        error == std::errc::no_such_file_or_directory ? "no such file" : error.message();
    return {"", "cannot read the image " + path + ": " + reason};
  }
  if (!fs::is_regular_file(status)) {
    return {"", "cannot read the image " + path + ": it is not a regular file"};
  }
  // Bytes count, not characters: 259 pass as given, 260 need the relative form.
  if (path.size() <= kEngineTextLimit) return {path, ""};
  const std::string relative = app::utf8FromPath(fs::relative(file, error));
  // The relative form can be empty, or even longer through added ../ steps, so it is measured too.
  if (!error && !relative.empty() && relative.size() <= kEngineTextLimit) return {relative, ""};
  return {"", "the image path " + path + " is " + std::to_string(path.size()) +
                  " bytes long, and the engine takes at most " + std::to_string(kEngineTextLimit) +
                  ": move the image to a shorter path, or run tavrel-isp from a folder near it"};
}

}  // namespace cli
