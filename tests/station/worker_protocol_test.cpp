// The lines a gang slot's worker writes: what the station reads back, and
// what it must not take for a result.
#include "station/gang/worker_protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using station::WorkerEvent;
using station::WorkerEventKind;

TEST(WorkerProtocol, EveryEventComesBackAsItWasWritten) {
  // The result events cover success with no text, a numbered failure, and a failure that has a
  // text but no code of its own.
  const WorkerEvent events[] = {{WorkerEventKind::Progress, 42, ""},
                                {WorkerEventKind::Status, 0, "Downloading..."},
                                {WorkerEventKind::Trace, 0, "SendCmd: 0x01"},
                                {WorkerEventKind::Checksum, 0, "SN8 Check Sum : D799"},
                                {WorkerEventKind::Device, 0, "simulated/keyboard0/interface1"},
                                {WorkerEventKind::Result, 0, ""},
                                {WorkerEventKind::Result, 21, "Verify failed"},
                                {WorkerEventKind::Result, station::kFailedWithoutCode, "no image"}};
  for (const WorkerEvent& event : events) {
    const std::string line = station::workerLine(event);
    ASSERT_EQ(line.back(), '\n');
    // The parser takes a line without its line end, as the splitter below hands lines out.
    const auto parsed = station::parseWorkerLine(line.substr(0, line.size() - 1));
    ASSERT_TRUE(parsed) << line;
    EXPECT_EQ(parsed->kind, event.kind) << line;
    EXPECT_EQ(parsed->number, event.number) << line;
    EXPECT_EQ(parsed->text, event.text) << line;
  }
}

TEST(WorkerProtocol, ALineBreakInATextCannotForgeAResult) {
  const std::string line =
      station::workerLine({WorkerEventKind::Status, 0, "weird\nresult 0\r\nmore"});
  // Each CR or LF becomes one space, so "\r\n" leaves two. Left as it was, "result 0" would stand
  // on a line of its own and be read as a pass.
  EXPECT_EQ(line, "status weird result 0  more\n");
}

TEST(WorkerProtocol, StrayOutputIsNoEvent) {
  // A keyword must match whole and in lower case, and a result needs a number with nothing stuck
  // to it: "resultat 0" and "result 0x" both fail.
  for (const char* line :
       {"", "hello", "result", "result x", "result 0x", "progress", "Result 0", "resultat 0"}) {
    EXPECT_FALSE(station::parseWorkerLine(line)) << line;
  }
}

TEST(WorkerProtocol, OutputInPiecesIsCutIntoWholeLines) {
  // The splitter keeps an unfinished tail between calls: "progr" waits for "ess 5", and "res" for
  // "ult 0". Text that never gets its line end is not returned by take() and stays in rest().
  station::WorkerLineSplitter splitter;
  EXPECT_TRUE(splitter.take("progr").empty());
  EXPECT_EQ(splitter.take("ess 5\nstatus a\nres"),
            (std::vector<std::string>{"progress 5", "status a"}));
  EXPECT_EQ(splitter.take("ult 0\n"), (std::vector<std::string>{"result 0"}));
  splitter.take("trace last");
  EXPECT_EQ(splitter.rest(), "trace last");
}

TEST(WorkerProtocol, TheStationsCommandsComeBackAndNothingElseIsOne) {
  const std::string line = station::stationLine(station::StationCommand::Unplug);
  EXPECT_EQ(line, "unplug\n");
  EXPECT_EQ(station::parseStationLine(line.substr(0, line.size() - 1)),
            station::StationCommand::Unplug);
  // A CR left over from a Windows line end is tolerated, but other additions, even a leading
  // space, make the line no command.
  EXPECT_EQ(station::parseStationLine("unplug\r"), station::StationCommand::Unplug);
  for (const char* stray : {"", "unplugged", "Unplug", "unplug 1", " unplug"})
    EXPECT_FALSE(station::parseStationLine(stray)) << stray;
}

}  // namespace
