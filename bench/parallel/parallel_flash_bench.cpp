// Gang programming: the wall time of `tavrel-isp flash --parallel` over N
// simulated keyboards against one keyboard's flash, both on the real clock
// (the protocol's waits as on hardware). Aim: N = 4 at most 1.2 times one.
//
//   parallel_flash_bench [CHIP [KEYBOARDS [ROUNDS]]]     (default SN8F2251 4 2)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sim/demo_image.h"

namespace {

// Times whole child processes, so a figure covers process start and exit as well as the flashing.
// The main function writes one demo image and one configuration to /tmp, then in each round builds
// two argument lists that differ only in the gang options. It hands them to runSeconds one after
// the other, so the two cases do not compete for the machine.
double runSeconds(std::vector<std::string> arguments) {
  // These pointers borrow the strings of the by-value parameter, which must stay unchanged until
  // execv has read them.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  // execv finds the end of the list by this null pointer.
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    // The PASS lines would go between the figures.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // An exit code exists only after a normal exit; a child killed by a signal is printed as -1.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the flash failed (status %d)\n",
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return -1;
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string chip = argc > 1 ? argv[1] : "SN8F2251";
  const int keyboards = argc > 2 ? std::stoi(argv[2]) : 4;
  const int rounds = argc > 3 ? std::stoi(argv[3]) : 2;

  std::string error;
  const auto image = sim::makeDemoImage({chip, 1, 0, std::nullopt, std::nullopt}, error);
  if (!image) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Only a name prefix, no directory is created; the process id keeps benches running at once
  // apart.
  const std::string folder = "/tmp/parallel-flash-bench-" + std::to_string(::getpid());
  const std::string imagePath = folder + "-" + image->suggestedFileName;
  const std::string config = folder + "-Config.ini";
  std::ofstream(imagePath, std::ios::binary)
      .write(reinterpret_cast<const char*>(image->file.data()),
             static_cast<std::streamsize>(image->file.size()));
  // Opening for writing creates the file empty, so both cases get a configuration without a single
  // setting.
  std::ofstream(config).close();

  const std::vector<std::string> common = {TAVREL_ISP_PATH, "flash",   "--config", config,
                                           "--simulate",    "--quiet", "--chip",   chip};
  std::printf("%s, %d keyboards, %d rounds (wall seconds)\n", chip.c_str(), keyboards, rounds);
  for (int round = 1; round <= rounds; ++round) {
    std::vector<std::string> one = common;
    one.push_back(imagePath);
    std::vector<std::string> gang = common;
    gang.insert(gang.end(),
                {"--sim", "keyboards=" + std::to_string(keyboards), "--parallel", imagePath});
    const double single = runSeconds(one);
    const double parallel = runSeconds(gang);
    // For example, 10.00 s for one and 11.50 s for four print 1.150, within the aim; flashing four
    // in turn would come near 4.
    std::printf("round %d: one keyboard %.2f s, %d in parallel %.2f s, ratio %.3f\n", round, single,
                keyboards, parallel, parallel / single);
  }
  std::remove(imagePath.c_str());
  std::remove(config.c_str());
  return 0;
}
