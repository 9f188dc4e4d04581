// The SN8 reader on its own, without the engine: which check failed, in words.
#include "image/sn8_reader.h"

#include <gtest/gtest.h>

#include <array>

#include "image/image_buffer.h"
#include "tests/image/image_fixtures.h"

namespace {

using image_test::sn8File;

// Calls readSn8Image on memory and file sources and checks both the fault and the wording of its
// reason. The expectation passed in holds the chip name with its trailing blank and the size of
// the whole file, header included. The program bytes go to an area owned by the caller. Reasons
// are compared as substrings, so the text around the expected words may change.
struct ReasonCase {
  const char* label;
  std::vector<uint8_t> file;
  image::Sn8Fault fault;
  const char* reason;
};

TEST(Sn8Reader, NamesTheCheckThatFailed) {
  const ReasonCase cases[] = {
      {"fine", sn8File("SN8F2251 V1", 20736), image::Sn8Fault::None, ""},
      {"header only", sn8File("SN8F2251 ", 256), image::Sn8Fault::Unreadable,
       "holds 256 bytes, no more than"},
      {"other chip", sn8File("SN8F2283 demo", 20736), image::Sn8Fault::NotForChip,
       "does not name the chip SN8F2251 (it begins with \"SN8F2283 demo\")"},
      {"wrong size", sn8File("SN8F2251 ", 20000), image::Sn8Fault::NotForChip,
       "holds 20000 bytes; an SN8 file for SN8F2251 holds 20736"},
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::array<uint8_t, image::kSn8AreaSize> area{};
    // The source gets only a pointer and a length, so the case's vector has to outlive the read.
    image::Sn8MemorySource source(c.file.data(), static_cast<uint32_t>(c.file.size()));
    const image::Sn8ReadResult result =
        image::readSn8Image(source, image::Sn8Expectation{"SN8F2251 ", 20736}, area);
    EXPECT_EQ(result.fault, c.fault);
    // An empty expected reason is found in any string, so the "fine" row is decided by its fault
    // alone.
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
  }
}

TEST(Sn8Reader, AFileThatCannotBeOpenedSaysWhy) {
  image_test::TempFolder folder;
  std::array<uint8_t, image::kSn8AreaSize> area{};
  const std::string missing = (folder.path() / "missing.sn8").string();
  const std::string where = folder.path().string();
  for (const auto& [path, reason] :
       {std::pair{missing, "No such file"}, std::pair{where, "a folder"}}) {
    // Building the source does not report a failed open; the failure arrives as Unreadable from
    // readSn8Image, with the cause in the reason.
    image::Sn8FileSource source(path.c_str());
    const image::Sn8ReadResult result =
        image::readSn8Image(source, image::Sn8Expectation{"SN8F2251 ", 20736}, area);
    EXPECT_EQ(result.fault, image::Sn8Fault::Unreadable);
    EXPECT_NE(result.reason.find(reason), std::string::npos) << result.reason;
  }
}

}  // namespace
