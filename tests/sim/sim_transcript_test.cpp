// The transcript of transfers, the session snapshot and their JSON form.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "sim_host.h"

namespace sim_test {
namespace {

// Checks what the simulated backend keeps of a run and how that record travels to disk and back.
// The host's sends and fetches land in the backend's transcript, session() gathers transcript and
// keyboard state into one value, and the JSON and file functions turn that value into text and
// back, where equality shows that nothing was lost. The last two tests need no keyboard and so use
// no fixture; they give the readers unusable paths and malformed text and look for the cause in
// the error.
class SimTranscript : public SimFixture {};

TEST_F(SimTranscript, RecordsEveryTransferWithClockTimeDirectionAndBytes) {
  Host host = attach(sim::KeyboardConfig::forSeries(0));
  clock_.advance(platform::milliseconds(7));
  host.send(entryRequest());
  // An exchange counts as two transfers, a Set at 7 ms and a Get after the 10 ms wait. With the
  // entry request before it and the ignored command after it, that makes four.
  host.exchange(request(0x01), 10);
  host.send(Bytes(9, 0));  // a command with a bad header is taken and ignored
  const auto transfers = backend_.transcript().transfers();
  ASSERT_EQ(transfers.size(), 4u);
  const std::string path = backend_.ispPath(0);
  EXPECT_EQ(transfers[0], (sim::TransferRecord{7'000'000, path, sim::TransferDirection::Set,
                                               concat({0x00}, entryRequest()), true}));
  EXPECT_EQ(transfers[1].timeNs, 7'000'000);
  EXPECT_EQ(transfers[2].timeNs, 17'000'000);
  EXPECT_EQ(transfers[2].direction, sim::TransferDirection::Get);
  // The recorded bytes start with the report number 0x00, which Host::fetch() strips from what it
  // returns.
  EXPECT_EQ(transfers[2].bytes, (Bytes{0x00, 0x01, 0xAA, 0x55, 0x00, 0x00, 0x01, 0x00, 0x00}));
  EXPECT_TRUE(transfers[3].accepted);
}

TEST_F(SimTranscript, FailedTransfersAreRecordedAsNotAccepted) {
  Host host = attach(sim::KeyboardConfig::forSeries(0));
  EXPECT_FALSE(host.fetch());  // user mode: no answer
  const auto transfers = backend_.transcript().transfers();
  ASSERT_EQ(transfers.size(), 1u);
  EXPECT_FALSE(transfers[0].accepted);
  // The host passed in a zeroed buffer, yet a refused fetch records no bytes at all.
  EXPECT_TRUE(transfers[0].bytes.empty());
}

TEST_F(SimTranscript, SessionSurvivesItsJsonForm) {
  sim::KeyboardConfig config = sim::KeyboardConfig::forSeries(9);
  config.extraInterfaces = {{9, 0}};
  Host host = attach(config);
  host.send(entryRequest());
  // request() fills bytes 0 to 7 with the code, the header, the sub-index and start address 0. The
  // block count belongs in byte 8, so 0x40 is appended behind them.
  host.send(concat(request(0x04, 0, {0, 0, 0, 0}), {0x40}));
  host.fetch();  // early: the erase is still running
  host.send(request(0x07));
  backend_.keyboard(0).unplug();
  // Recorded by hand to get quotes and a backslash into a path; the JSON writer must escape both
  // for the text to parse again.
  backend_.transcript().record("path with \"quotes\"\\", sim::TransferDirection::Get, {}, false);

  const sim::Session session = backend_.session();
  ASSERT_EQ(session.devices.size(), 1u);
  EXPECT_EQ(session.devices[0].earlyFetches.size(), 1u);
  EXPECT_TRUE(session.devices[0].unplugged);
  EXPECT_EQ(session.devices[0].programMemory.size(), 0x10000u);
  std::string error;
  const auto back = sim::sessionFromJson(sim::sessionToJson(session), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, session);
}

TEST_F(SimTranscript, SessionFileRoundTripsAndBadFilesAreNamed) {
  attach(sim::KeyboardConfig::forSeries(0)).send(entryRequest());
  const auto folder = std::filesystem::path(::testing::TempDir()) / "sim-transcript-test";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "run.json").string();
  std::string error;
  ASSERT_TRUE(sim::writeSessionFile(file, backend_.session(), error)) << error;
  const auto read = sim::readSessionFile(file, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, backend_.session());

  EXPECT_FALSE(sim::writeSessionFile((folder / "missing" / "run.json").string(), *read, error));
  // Built with the platform's own separator, so that the search also matches where paths use
  // backslashes.
  const std::string missing = (std::filesystem::path("missing") / "run.json").string();
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_FALSE(sim::readSessionFile((folder / "absent.json").string(), error));
  EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
  // The temporary stream closes at the end of the statement, so the text is written before the
  // read. Format and version are accepted and the transfers are absent, so the error has to name
  // both the file and that field.
  std::ofstream(folder / "bad.json")
      << "{\"format\": \"simulated-keyboard-session\", \"version\": 1}";
  EXPECT_FALSE(sim::readSessionFile((folder / "bad.json").string(), error));
  EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
  EXPECT_NE(error.find("transfers"), std::string::npos) << error;
  std::filesystem::remove_all(folder);
}

#ifndef _WIN32
// Windows has no file modes, and a link there needs rights of its own.
TEST_F(SimTranscript, ARecordIsForTheUserAloneAndNeverWrittenThroughALink) {
  const auto folder = std::filesystem::path(::testing::TempDir()) / "sim-record-modes";
  // A run stopped by an ASSERT leaves its folder behind, and create_symlink throws if the link
  // already exists.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const sim::Session session = backend_.session();
  std::string error;

  const std::string existing = (folder / "existing.json").string();
  std::ofstream(existing) << "old";
  // chmod sets the mode whatever the umask is, so the file starts out readable by others and the
  // 0600 below must come from the write.
  ASSERT_EQ(::chmod(existing.c_str(), 0644), 0);
  ASSERT_TRUE(sim::writeSessionFile(existing, session, error)) << error;
  struct stat status {};
  ASSERT_EQ(::stat(existing.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  const std::filesystem::path victim = folder / "victim.txt";
  std::ofstream(victim) << "keep";
  std::filesystem::create_symlink(victim, folder / "planted.json");
  EXPECT_FALSE(sim::writeSessionFile((folder / "planted.json").string(), session, error));
  EXPECT_NE(error.find("planted.json\": it is a symbolic link"), std::string::npos) << error;
  // The refusal alone does not show that the link's target was left as it was, so its content is
  // read back too.
  std::ifstream kept(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
  std::filesystem::remove_all(folder);
}
#endif

TEST(SimSessionFile, OnlyARegularFileOfARecordsSizeIsRead) {
  const auto folder = std::filesystem::path(::testing::TempDir()) / "sim-record-reads";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Sparse: the size is there without the disk space or the memory.
  const std::string huge = (folder / "huge.json").string();
  std::ofstream(huge).close();
  // One byte past the limit is the smallest size that must be refused.
  std::filesystem::resize_file(huge, sim::kSessionFileLimit + 1);
  std::vector<std::pair<std::string, std::string>> cases = {
      {folder.string(), "it is not a regular file"},
      {huge, "is larger than a session record can be"},
  };
#ifndef _WIN32
  // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
  // reader that simply opened it would hang the test.
  const std::string fifo = (folder / "pipe.json").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({fifo, "it is not a regular file"});
#endif
  for (const auto& [path, reason] : cases) {
    std::string error;
    EXPECT_FALSE(sim::readSessionFile(path, error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
  std::filesystem::remove_all(folder);
}

TEST(SimSessionJson, MalformedTextIsRefusedWithTheField) {
  // Each pair is a text and a fragment its error must contain, from broken syntax over wrong
  // header values to single fields named by their path. 1e400 exceeds the range of a double, and
  // byte 57 is its last character counted from 1: 52 characters precede the number and it has
  // five. A report ID is one byte, so 256 is the first value too large.
  const std::pair<std::string, std::string> cases[] = {
      {"", "syntax error"},
      {"[1, 2", "unexpected end of input"},
      {"[1, 2]", "not a JSON object"},
      {"{\"format\": \"other\", \"version\": 1}", "format \"other\""},
      {"{\"format\": \"simulated-keyboard-session\", \"version\": 1.5}", "whole number"},
      {"{\"format\": \"simulated-keyboard-session\", \"version\": 1e400}",
       "number overflow parsing '1e400' at byte 57"},
      {"{\"format\": \"simulated-keyboard-session\", \"version\": 1, \"transfers\": "
       "[{\"time_ns\": 0, \"path\": \"p\", \"direction\": \"up\", \"accepted\": true, \"bytes\": "
       "\"00\"}], \"devices\": []}",
       "transfers[0].direction"},
      {"{\"format\": \"simulated-keyboard-session\", \"version\": 1, \"transfers\": "
       "[{\"time_ns\": 0, \"path\": \"p\", \"direction\": \"set\", \"accepted\": true, \"bytes\": "
       "\"0g\"}], \"devices\": []}",
       "transfers[0].bytes"},
      {"{\"format\": \"simulated-keyboard-session\", \"version\": 1, \"transfers\": [], "
       "\"devices\": [], "
       "\"interfaces\": [{\"path\": \"p\", \"vendor_id\": 3141, \"product_id\": 1, \"version\": 1, "
       "\"feature_report_length\": 9, \"feature_report_ids\": [256]}]}",
       "interfaces[0].feature_report_ids[0]"},
  };
  for (const auto& [text, reason] : cases) {
    // Fresh for each case, so that an earlier message cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(sim::sessionFromJson(text, error)) << text;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace sim_test
