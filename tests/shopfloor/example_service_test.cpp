// The example service under tools/ speaks what the client sends: a whole
// pre-run check and result report against it, rows landing in its CSV file.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/shopfloor/client_fixture.h"

extern char** environ;

namespace shopfloortest {
namespace {

// The example service as a child process on a port the system picks.
class ExampleService {
 public:
  explicit ExampleService(const std::string& csvPath) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string script = SHOPFLOOR_SERVICE_SCRIPT;
    std::vector<std::string> arguments{"python3", script,     "--port",  "0",       "--csv",
                                       csvPath,   "--refuse", "BAD0001", "--model", "K1-US"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    output_ = pipeEnds[0];
    if (spawned != 0) throw std::runtime_error("cannot start python3");
    // The first line names the address: "shop-floor service on http://127.0.0.1:PORT, ..."
    std::string line;
    char byte = 0;
    while (::read(output_, &byte, 1) == 1 && byte != '\n') line += byte;
    const std::size_t start = line.find("http://");
    if (start == std::string::npos)
      throw std::runtime_error("the example service did not start: " + line);
    url_ = line.substr(start, line.find(',', start) - start);
  }
  ~ExampleService() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    ::close(output_);  // kept open so the service's request log never meets a closed pipe
  }
  const std::string& url() const { return url_; }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string url_;
};

TEST_F(ClientTest, TheExampleServiceServesAWholeRun) {
  const std::string csv = folder.file("rows.csv");
  const ExampleService example(csv);
  auto client = makeClient(example.url());

  ASSERT_TRUE(client->Get_ModelNo_LineCode());
  EXPECT_EQ(client->modelNo(), "K1-US");
  EXPECT_EQ(client->lineCode(), "L7");
  ASSERT_TRUE(client->CheckStationPass());
  client->report("FAIL", 30);

  client->setBarcode("BAD0001");
  EXPECT_FALSE(client->CheckStationPass());
  ASSERT_EQ(view.messages().size(), 1u);
  EXPECT_TRUE(view.messages()[0].text.starts_with("Barcode BAD0001 is not cleared"))
      << view.messages()[0].text;

  const std::string rows = test_support::readBytes(csv);
  EXPECT_TRUE(rows.starts_with("TIME,PRODUCT,TABLE," + std::string(kColumns) + "\r\n")) << rows;
  EXPECT_NE(rows.find(",K1 keyboard & co. "
                      "50%+,FW_RESULT,K1-US,L7,ST01,P07,MC3,SN0000000001,FAIL,MT01,燒錄不良\r\n"),
            std::string::npos)
      << rows;
}

}  // namespace
}  // namespace shopfloortest
