/*
 * Runs one keyboard update in this process and reports it as lines on standard output.
 * slotWorkerMain parses the arguments, narrows the backends to one port and then alternates
 * between the timer and the controller's status check, until a finished or failed event sets the
 * flag or the timer returns false. Progress, status and warnings go out as the controller raises
 * them, trace lines once per turn. Device, checksum and result lines follow the loop, with the
 * result last. Meanwhile a detached thread takes the station's unplug command.
 */
#include "station/gang/slot_worker.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "app/keyboard_backends/keyboard_backends.h"
#include "app/settings.h"
#include "app/simulation/simulation_options.h"
#include "app/update/loop_poll_timer.h"
#include "diag/trace.h"
#include "diag/trace_follower.h"
#include "isp/snxisp.h"
#include "station/gang/worker_protocol.h"

namespace station {
namespace {

constexpr int kExitUsage = 64;

// Worker lines go out whole, from whichever thread reports.
class LineWriter {
 public:
  void write(WorkerEventKind kind, int number, std::string text = {}) {
    const std::string line = workerLine({kind, number, std::move(text)});
    const std::lock_guard<std::mutex> guard(lock_);
    // One write under the lock keeps lines from two threads apart. The flush is needed because
    // stdout into a pipe is buffered, and the station would otherwise see progress late.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }

 private:
  std::mutex lock_;
};

// Sends the trace lines written since the last call.
class TraceForwarder {
 public:
  explicit TraceForwarder(LineWriter& out) : out_(out) {}
  void forward() {
    for (const std::string& line : follower_.newLines(diag::processTrace()))
      out_.write(WorkerEventKind::Trace, 0, line);
  }

 private:
  LineWriter& out_;
  diag::TraceFollower follower_;
};

// Reads the station's commands from standard input for as long as the
// worker runs; the thread is left to the process's end, blocked in its read.
class StationListener {
 public:
  StationListener(app::KeyboardBackends& backends, std::string port)
      : state_(std::make_shared<State>()) {
    // The thread shares ownership of the state, not of this object, so it can outlive the listener
    // without touching freed memory. It uses the backends only under the lock and only while the
    // pointer is set.
    state_->backends = &backends;
    std::thread([state = state_, port = std::move(port)] {
      std::string line;
      while (std::getline(std::cin, line)) {
        if (parseStationLine(line) != StationCommand::Unplug) continue;
        const std::lock_guard<std::mutex> guard(state->lock);
        if (state->backends != nullptr) state->backends->unplugSimulated(port);
      }
    }).detach();
  }
  // Nothing the station says afterwards reaches the keyboards.
  ~StationListener() {
    // Taking the lock waits for an unplug in progress; after that the pointer is null and the
    // backends may be destroyed.
    const std::lock_guard<std::mutex> guard(state_->lock);
    state_->backends = nullptr;
  }
  StationListener(const StationListener&) = delete;
  StationListener& operator=(const StationListener&) = delete;

 private:
  struct State {
    std::mutex lock;
    app::KeyboardBackends* backends = nullptr;
  };
  std::shared_ptr<State> state_;
};

}  // namespace

int slotWorkerMain(int argc, char** argv) {
  std::string port;
  std::string settingsPath;
  app::UpdateTarget target;
  app::SimulationOptions simulation;
  CLI::App parser{"A gang slot's worker: updates the keyboard on one USB port."};
  parser.add_option("--port", port)->required();
  parser.add_option("--config", settingsPath)->required();
  parser.add_option("--chip", target.chipName);
  parser.add_option("--image", target.imagePath);
  parser.add_option("--vid", target.vendorId);
  parser.add_option("--pid", target.productId);
  // A period outside the range is a parse error: with 0 the worker exits with 64 and writes no
  // result line.
  parser.add_option("--poll-ms", target.pollPeriodMs)->check(CLI::Range(1, 60000));
  app::addSimulationOptions(parser, simulation);
  try {
    parser.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // A request for help also arrives as a ParseError, but its exit code is 0.
    return parser.exit(error) == 0 ? 0 : kExitUsage;
  }
  LineWriter out;
  target.password = app::readSettings(settingsPath).setting.ispPassword;
  app::KeyboardBackends backends;
  if (simulation.simulate) {
    std::string error;
    if (!backends.simulate(simulation, target.chipName, target.vendorId, target.productId, error)) {
      // The number 0 alone would read as a pass. The nonzero exit status makes the station count
      // the run as failed and show this text.
      out.write(WorkerEventKind::Result, 0, error);
      return kExitUsage;
    }
  }
  backends.narrowToPort(port);
  // Declared after the backends, so it is destroyed before them and cuts the thread off in time.
  const StationListener listener(backends, port);

  app::LoopPollTimer timer;
  bool ended = false;
  app::UpdateEvents events;
  events.finished = [&ended] { ended = true; };
  events.failed = [&ended] { ended = true; };
  // Starts below any real percent, so that a first 0 is sent too.
  int32_t shownPercent = -1;
  events.progress = [&out, &shownPercent](int32_t percent) {
    // The poll repeats a percent while a step takes long.
    if (percent != shownPercent) out.write(WorkerEventKind::Progress, percent);
    shownPercent = percent;
  };
  events.status = [&out](const std::string& text) { out.write(WorkerEventKind::Status, 0, text); };
  events.warning = [&out](const std::string& text) { out.write(WorkerEventKind::Trace, 0, text); };
  // The events hold references to the locals above, which therefore have to be declared before the
  // controller.
  app::UpdateController controller(std::move(events), timer);
  controller.setTarget(target);
  TraceForwarder trace(out);
  controller.OnUpdateFW();
  while (!ended && timer.expire(simulation.virtualClock)) {
    trace.forward();
    controller.CheckISPProcessStatus();
  }
  // The loop forwards before it polls, so what the last poll traced is still to be sent here.
  trace.forward();
  for (int32_t index = 0; index < SnxISP_GetRunDeviceCount(); ++index)
    out.write(WorkerEventKind::Device, 0, SnxISP_GetRunDevicePath(index));
  if (!controller.checksumText().empty())
    out.write(WorkerEventKind::Checksum, 0, controller.checksumText());
  const bool passed = controller.resultCode() == 0;
  // The station reads 0 as passed, so a failure for which the controller has no code is sent as
  // kFailedWithoutCode instead.
  const int code = passed                          ? 0
                   : controller.failureCode() != 0 ? controller.failureCode()
                                                   : kFailedWithoutCode;
  out.write(WorkerEventKind::Result, code, controller.failureText());
  return 0;
}

}  // namespace station
