/*
 * Generates a demo image in memory, writes it into a new private folder and hands the caller both
 * the folder and the image's path.
 */
#include "app/demo_image_file/demo_image_file.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/profile/utf8_path.h"
#include "sim/demo_image.h"

namespace app {

std::optional<DemoImageFile> writeDemoImageFile(const std::string& chipName, std::string& error) {
  sim::DemoImageRequest request;
  request.chipName = chipName;
  const auto image = sim::makeDemoImage(request, error);
  if (!image) return std::nullopt;
  auto folder = platform::PrivateFolder::create("tavrel-simulation", error);
  if (!folder) {
    error = "--simulate: " + error;
    return std::nullopt;
  }
  const std::filesystem::path path =
      platform::pathFromUtf8(folder->path()) / platform::pathFromUtf8(image->suggestedFileName);
  // Binary mode keeps Windows from turning each line feed byte of the image into two bytes.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(image->file.data()),
             static_cast<std::streamsize>(image->file.size()));
  // One test covers opening, writing and flushing, as a stream that has failed stays failed.
  if (!file.flush()) {
    error = "--simulate: cannot write the demo image " + platform::utf8FromPath(path) +
            "; check that the folder is writable";
    return std::nullopt;
  }
  // The folder moves into the result, so the image lasts as long as the caller keeps that.
  return DemoImageFile{std::move(*folder), platform::utf8FromPath(path)};
}

}  // namespace app
