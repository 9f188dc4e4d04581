// The device control wrapper: its three outcomes with their trace lines, and
// the orderly close of device and watcher.
#include "devio/cwdm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diag/text_format.h"
#include "trace_lines.h"

namespace {

using devio::cWDM;
using devio::DeviceControl;
using devio_test::traceLines;
using testing::ElementsAreArray;

// Stands in for a device: begin() answers with the preset outcome and waitForCompletion() with the
// preset count, so a test picks the path through the wrapper. The code list is not owned and may
// be null; when given, it must outlive the device.
class ScriptedDevice final : public DeviceControl {
 public:
  ScriptedDevice(Outcome outcome, uint32_t pendingCount, std::vector<uint32_t>* codes)
      : outcome_(outcome), pendingCount_(pendingCount), codes_(codes) {}

  Outcome begin(uint32_t controlCode, std::span<uint8_t> output) override {
    if (codes_ != nullptr) codes_->push_back(controlCode);
    // Kept so that a test can check that the wrapper passes on the full length of the caller's
    // buffer.
    outputSize_ = output.size();
    return outcome_;
  }
  uint32_t waitForCompletion() override { return pendingCount_; }

  std::size_t outputSize_ = 0;

 private:
  Outcome outcome_;
  uint32_t pendingCount_;
  std::vector<uint32_t>* codes_;
};

// The lines of one request, "T" standing for the thread identifier.
std::vector<std::string> withThread(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  // The thread identifier is known only at run time, so the expected lines carry a placeholder
  // that is filled in here.
  const std::string thread = std::to_string(devio::currentThreadId());
  for (std::string line : lines) {
    // The match is on "=T]", not on a bare T, so other capital letters in a line stay untouched.
    // Only the T at at + 1 is replaced; the text at that place then reads like "=123]", which no
    // longer matches, so the search moves on and the loop ends.
    for (std::size_t at = line.find("=T]"); at != std::string::npos; at = line.find("=T]", at)) {
      line.replace(at + 1, 1, thread);
    }
    out.push_back(line);
  }
  return out;
}

// One scripted outcome together with the answer, byte count and complete trace it must produce.
struct ControlCase {
  const char* name;
  DeviceControl::Outcome outcome;
  bool expectedResult;
  uint32_t expectedCount;
  std::vector<std::string> expectedLines;
};

void PrintTo(const ControlCase& controlCase, std::ostream* out) {
  *out << controlCase.name;
}

class DeviceIoControl : public testing::TestWithParam<ControlCase> {};

const std::string kPrefix = "WDM::sf_DeviceIoControl()[Thread=T]: ";

TEST_P(DeviceIoControl, AnswersAndTracesEachOutcome) {
  diag::TraceRing trace;
  cWDM wdm;
  wdm.traceList = &trace;
  // The pending count 7 differs from the 3 of the completed outcome, so the resulting count shows
  // its source: 3 from begin(), 7 from waitForCompletion(), 0 after a failure.
  ScriptedDevice device(GetParam().outcome, 7, nullptr);
  uint32_t count = 0;
  uint8_t output[4] = {};
  EXPECT_EQ(wdm.sf_DeviceIoControl(&device, 0x222000, output, sizeof output, &count),
            GetParam().expectedResult);
  EXPECT_EQ(count, GetParam().expectedCount);
  EXPECT_EQ(device.outputSize_, 4u);
  // The match covers order and number of lines, so an extra or missing trace line fails as well.
  EXPECT_THAT(traceLines(trace), ElementsAreArray(withThread(GetParam().expectedLines)));
  // The destructor runs Close(), which traces; with the ring detached, those lines stay out of it.
  wdm.traceList = nullptr;
}

// An outcome holds the start state, the byte count and the error code. Pending and failed share
// the trace up to GetLastError(); then pending passes through 2-1 and 2-2 with bRet still 1, while
// failed goes through 3 and shows bRet=0 from 4 on. Completed skips from the call straight to 5.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DeviceIoControl,
    testing::Values(
        ControlCase{"completed",
                    {DeviceControl::Start::Completed, 3, 0},
                    true,
                    3,
                    {"--------------------", kPrefix + "start", kPrefix + "call DeviceIoControl()",
                     kPrefix + "call DeviceIoControl() return TRUE", "^^^^^^^^^^",
                     kPrefix + "5 bRet=1", kPrefix + "end", "--------------------"}},
        ControlCase{
            "pending",
            {DeviceControl::Start::Pending, 0, DeviceControl::kPending},
            true,
            7,
            {"--------------------", kPrefix + "start", kPrefix + "call DeviceIoControl()",
             kPrefix + "call DeviceIoControl() return FALSE", "^^^^^^^^^^", kPrefix + "1 bRet=1",
             kPrefix + "GetLastError()=" + std::to_string(DeviceControl::kPending), "^^^^^^^^^^",
             kPrefix + "2-1 bRet=1: before call GetOverlappedResult()",
             kPrefix + "2-2 bRet=1: after call GetOverlappedResult()", kPrefix + "4 bRet=1",
             kPrefix + "5 bRet=1", kPrefix + "end", "--------------------"}},
        ControlCase{
            "failed",
            {DeviceControl::Start::Failed, 0, 5},
            false,
            0,
            {"--------------------", kPrefix + "start", kPrefix + "call DeviceIoControl()",
             kPrefix + "call DeviceIoControl() return FALSE", "^^^^^^^^^^", kPrefix + "1 bRet=1",
             kPrefix + "GetLastError()=5", "^^^^^^^^^^", kPrefix + "3 bRet=1", kPrefix + "4 bRet=0",
             kPrefix + "5 bRet=0", kPrefix + "end", "--------------------"}}),
    [](const testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

// With no device the request still answers true, and the trace goes from start to end without a
// call line. The null output and null count are part of the case.
TEST(DeviceIoControlWithoutDevice, OnlyTracesAndAnswersTrue) {
  diag::TraceRing trace;
  cWDM wdm;
  wdm.traceList = &trace;
  EXPECT_TRUE(wdm.sf_DeviceIoControl(nullptr, 0x222000, nullptr, 0, nullptr));
  EXPECT_THAT(traceLines(trace),
              ElementsAreArray(withThread({"--------------------", kPrefix + "start",
                                           kPrefix + "end", "--------------------"})));
  wdm.traceList = nullptr;
}

// The enter line is expected twice: once from the explicit Close() and once from the Close() in
// the destructor. The inner scope ends the wrapper's life before the trace is read.
TEST(WdmClose, WithoutDeviceWritesOneLine) {
  diag::TraceRing trace;
  {
    cWDM wdm;
    wdm.traceList = &trace;
    wdm.Close();
  }
  const std::string enter =
      diag::formatText("Enter WDM::Close(), Thread id = %d", devio::currentThreadId());
  EXPECT_THAT(traceLines(trace),
              ElementsAreArray({enter, std::string("WDM::~cWDM(): call this->Close()"), enter}));
}

TEST(WdmClose, ReleasesTheWatcherAndTheDevice) {
  diag::TraceRing trace;
  // Declared before the wrapper and outside the device, so the recorded codes can still be read
  // after Close() has destroyed the device.
  std::vector<uint32_t> codes;
  cWDM wdm;
  auto device = std::make_unique<ScriptedDevice>(
      DeviceControl::Outcome{DeviceControl::Start::Completed, 2, 0}, 0, &codes);
  ScriptedDevice* deviceView = device.get();
  wdm.m_hDeviceUSB = std::move(device);
  int watcherRounds = 0;
  // The watcher loops until its run flag turns false. The counter merely gives the loop a body;
  // the test thread does not read it.
  wdm.startWatcher([&watcherRounds](const std::atomic<bool>& run) {
    while (run) ++watcherRounds;
  });
  ASSERT_TRUE(wdm.bThreadRun);
  // Attached after the watcher has started, so the line count below covers Close() alone.
  wdm.traceList = &trace;

  wdm.Close();

  EXPECT_FALSE(wdm.gThread.joinable());
  EXPECT_FALSE(wdm.bThreadRun);
  EXPECT_EQ(wdm.m_hDeviceUSB, nullptr);
  EXPECT_THAT(codes, ElementsAreArray({cWDM::kReleaseWatcherCode}));
  (void)deviceView;
  const std::vector<std::string> lines = traceLines(trace);
  ASSERT_EQ(lines.size(), 2u + 8u + 5u);
  EXPECT_EQ(lines[0],
            diag::formatText("Enter WDM::Close(), Thread id = %d", devio::currentThreadId()));
  EXPECT_EQ(lines[1], "WDM::Close(), Wait until the thread terminates.");
  EXPECT_THAT(std::vector<std::string>(lines.begin() + 11, lines.end()),
              ElementsAreArray({std::string("WDM::Close(): Reset bThreadRun = FALSE"),
                                std::string("WDM::Close(): Release gThread"),
                                std::string("WDM::Close(): Release m_hDeviceUSB"),
                                std::string("WDM::Close() Complete")}));
  EXPECT_TRUE(lines[10].starts_with("WDM::Close(), Thread id = ")) << lines[10];
  EXPECT_NE(lines[10], lines[0].substr(6)) << "the watcher's own identifier";
  wdm.traceList = nullptr;
}

}  // namespace
