// Saving the trace as tab-separated text.
#include "diag/trace_save.h"

#include <gtest/gtest.h>

#include "diag/product_version.h"
#include "diag/trace_ring.h"
#include "platform/clock/clock.h"
#include "temporary_folder.h"

namespace {

// Runs each save under a virtual clock and in a temporary folder. The folder is declared before
// path because the path's initializer uses it.
class TraceSaveTest : public testing::Test {
 protected:
  TraceSaveTest() { platform::installClock(&clock); }
  ~TraceSaveTest() override { platform::installClock(nullptr); }

  std::string saved() const { return test_support::readBytes(path); }

  // What every saved file starts with: a line with title and version, then the column names, each
  // ended by a carriage return and line feed.
  const std::string header = "KorvelDIRuriveTool " + diag::productVersionText() +
                             "\r\nNo.\tData\tDescription\tDelta\tTimer\r\n";
  platform::VirtualClock clock;
  test_support::TemporaryFolder folder;
  const std::string path = folder.file("Debug Message.xls");
};

TEST_F(TraceSaveTest, EmptyTraceGivesHeaderAndColumnLinesOnly) {
  diag::TraceRing ring;
  ASSERT_EQ(diag::saveTrace(ring, path, "KorvelDIRuriveTool"), std::nullopt);
  EXPECT_EQ(saved(), header);
}

TEST_F(TraceSaveTest, RowsAreSavedAsShownAndKeptToOneLine) {
  diag::TraceRing ring;
  ring.appendMessage(0, "file C:\\a%s%d.hex");
  clock.advance(platform::milliseconds(2));
  // The saved cell stops at the first line break, whether it is "\r\n" or a lone "\n", so each row
  // stays on one line of the file.
  ring.appendMessage(0, "first line\r\nsecond line");
  ring.appendMessage(0, "lone\nbreak");
  ring.appendMessage(0, std::string(300, 'y'));
  const uint8_t bytes[2] = {0x41, 0x00};
  ring.appendDump(2, bytes, sizeof bytes);

  ASSERT_EQ(diag::saveTrace(ring, path, "KorvelDIRuriveTool"), std::nullopt);
  // Each row has five columns and thus four tabs, even where cells are blank. Only row 1 has a
  // Delta, since the clock moves just before it; later rows share its time and show the Timer
  // alone. The 300 characters are saved as 259, as the ring shows them.
  EXPECT_EQ(saved(), header +
                         "0\tfile C:\\a%s%d.hex\t\t\t  0ms\r\n"
                         "1\tfirst line\t\t  2ms\t  2ms\r\n"
                         "2\tlone\t\t\t  2ms\r\n"
                         "3\t" +
                         std::string(259, 'y') +
                         "\t\t\t  2ms\r\n"
                         "4\t41 00\tA.\t\t  2ms\r\n");
}

TEST_F(TraceSaveTest, FailureNamesTheFile) {
  diag::TraceRing ring;
  // The folder in this path is not created, so the file cannot be opened and the error must
  // contain the full path.
  const std::string missing = folder.file("no-such-folder/trace.xls");
  const std::optional<std::string> error = diag::saveTrace(ring, missing, "title");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(missing), std::string::npos) << *error;
}

}  // namespace
