// A scan as a scanner types it: with and without its Enter suffix, too short
// or too long, never cut.
#include "station/barcode_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using station::BarcodeScan;
using Outcome = BarcodeScan::Outcome;

// Types `keys` one character at a time; "\n" stands for Enter.
BarcodeScan::Step typeKeys(BarcodeScan& scan, const std::string& keys) {
  BarcodeScan::Step last;
  for (const char key : keys) {
    const BarcodeScan::Step step = key == '\n' ? scan.enter() : scan.type(std::string(1, key));
    // Keeps the last step that decided something, so an ignored Enter after a complete scan does
    // not hide the result.
    if (step.outcome != Outcome::Ignored && step.outcome != Outcome::Typing) last = step;
  }
  return last;
}

TEST(BarcodeScan, AScanOfTheLengthIsCompleteWithOrWithoutItsSuffix) {
  for (const std::string keys : {"SN0000000001", "SN0000000001\n"}) {
    SCOPED_TRACE(keys);
    BarcodeScan scan(12);
    const BarcodeScan::Step step = typeKeys(scan, keys);
    EXPECT_EQ(step.outcome, Outcome::Complete);
    EXPECT_EQ(step.barcode, "SN0000000001");
    // A complete scan stays in checking until checkAnswered(), whose true result means that the
    // scan still stands and which empties the field.
    EXPECT_TRUE(scan.checking());
    EXPECT_TRUE(scan.checkAnswered()) << "the suffix does not make the scan longer";
    EXPECT_EQ(scan.text(), "");
  }
}

TEST(BarcodeScan, AShortScanEndedByEnterIsRefusedAndTheNextScanStartsClean) {
  BarcodeScan scan(12);
  const BarcodeScan::Step refused = typeKeys(scan, "SN123\n");
  EXPECT_EQ(refused.outcome, Outcome::Refused);
  EXPECT_NE(refused.notice.find("\"SN123\""), std::string::npos);
  EXPECT_NE(refused.notice.find("5 characters"), std::string::npos);
  // The notice names the setting that holds the expected length, in exactly this spelling.
  EXPECT_NE(refused.notice.find("BardcodeLength"), std::string::npos);
  EXPECT_EQ(scan.text(), "");

  const BarcodeScan::Step next = typeKeys(scan, "SN0000000002\n");
  EXPECT_EQ(next.outcome, Outcome::Complete);
  EXPECT_EQ(next.barcode, "SN0000000002");
}

TEST(BarcodeScan, ALongerScanIsRefusedWholeNeverCut) {
  for (const std::string keys : {"SN00000000012345", "SN00000000012345\n"}) {
    SCOPED_TRACE(keys);
    BarcodeScan scan(12);
    // The twelfth of the 16 characters completes the scan and the other four arrive while its
    // check is pending. The overrun therefore shows in checkAnswered(), not in the step.
    typeKeys(scan, keys);
    EXPECT_FALSE(scan.checkAnswered())
        << "the check of the first 12 characters must not clear the unit";
    EXPECT_EQ(scan.text(), "");
    // This scan comes without Enter, so characters left over from the long one would complete it
    // early with a wrong barcode.
    EXPECT_EQ(typeKeys(scan, "SN0000000003").barcode, "SN0000000003") << "the next scan is whole";
  }
}

TEST(BarcodeScan, CharactersTypedTogetherAndWideCharactersCount) {
  BarcodeScan scan(4);
  EXPECT_EQ(scan.type("AB").outcome, Outcome::Typing);
  EXPECT_EQ(scan.text(), "AB");
  const BarcodeScan::Step step = scan.type("C\xC3\xA9");  // "Cé": four characters, five bytes
  EXPECT_EQ(step.outcome, Outcome::Complete);
  EXPECT_EQ(step.barcode, "ABC\xC3\xA9");

  BarcodeScan pasted(4);
  // The step still says Complete although five characters came in one call, so a caller must wait
  // for checkAnswered() before it relies on the barcode.
  EXPECT_EQ(pasted.type("ABCDE").outcome, Outcome::Complete);
  EXPECT_FALSE(pasted.checkAnswered()) << "a fifth character in the same burst makes it too long";
}

TEST(BarcodeScan, EnterOnAnEmptyFieldDoesNothing) {
  BarcodeScan scan(12);
  // Enter alone must not count as a scan of no characters, which would be refused as too short.
  EXPECT_EQ(scan.enter().outcome, Outcome::Ignored);
}

}  // namespace
