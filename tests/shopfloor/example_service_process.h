// The example service under tools/ as a child process on a port the system
// picks, stopped when the object goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace shopfloortest {

class ExampleServiceProcess {
 public:
  // Starts the service writing rows to `csvPath`, with `moreArguments` after
  // the usual ones. Throws, with what the service said instead, when it does
  // not say where it listens.
  explicit ExampleServiceProcess(const std::string& csvPath,
                                 const std::vector<std::string>& moreArguments = {});
  ~ExampleServiceProcess();
  ExampleServiceProcess(const ExampleServiceProcess&) = delete;
  ExampleServiceProcess& operator=(const ExampleServiceProcess&) = delete;

  // "http://127.0.0.1:<port>"
  const std::string& url() const { return url_; }
  int port() const;

 private:
  void stop();

  pid_t pid_ = -1;
  int output_ = -1;
  std::string url_;
};

}  // namespace shopfloortest
