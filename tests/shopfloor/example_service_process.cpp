#include "tests/shopfloor/example_service_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace shopfloortest {

ExampleServiceProcess::ExampleServiceProcess(const std::string& csvPath,
                                             const std::vector<std::string>& moreArguments) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Nothing of the test's own: a service left behind by a test that died
  // must not hold the test runner's output open, which it waits on.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  std::vector<std::string> arguments{"python3",  SHOPFLOOR_SERVICE_SCRIPT,
                                     "--port",   "0",
                                     "--csv",    csvPath,
                                     "--refuse", "BAD0001",
                                     "--model",  "K1-US"};
  arguments.insert(arguments.end(), moreArguments.begin(), moreArguments.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  output_ = pipeEnds[0];
  if (spawned != 0) {
    pid_ = -1;
    stop();
    throw std::runtime_error("cannot start python3");
  }
  // The first line names the address: "shop-floor service on http://127.0.0.1:PORT, ..."
  std::string line;
  char byte = 0;
  while (::read(output_, &byte, 1) == 1 && byte != '\n') line += byte;
  const std::size_t start = line.find("http://");
  if (start == std::string::npos) {
    stop();
    throw std::runtime_error("the example service did not start: " + line);
  }
  url_ = line.substr(start, line.find(',', start) - start);
}

ExampleServiceProcess::~ExampleServiceProcess() {
  stop();
}

int ExampleServiceProcess::port() const {
  return std::stoi(url_.substr(url_.rfind(':') + 1));
}

void ExampleServiceProcess::stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // Kept open until now so the service's request log never meets a closed pipe.
  if (output_ >= 0) ::close(output_);
}

}  // namespace shopfloortest
