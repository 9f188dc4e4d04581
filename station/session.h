// One desktop session: everything the station's window decides. It owns the
// main window's logic, the update page, the wizard, the station (test runs,
// USB item, device watch, shop-floor client, results journal and outbox) and
// the trace window's logic, built here from one settings snapshot.
//
// A front end builds its three views, builds the session over them, calls
// start(), and forwards what the operator does as the commands below. What
// the station shows arrives through the views (app::MainWindowView,
// app::UpdatePageView, app::DebugWindowView); work the session defers runs
// through the post function it is given, on the window thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/debug_window/debug_window.h"
#include "app/main_dialog/main_dialog.h"
#include "app/main_dialog/main_window_view.h"
#include "app/update_page/update_page_view.h"
#include "app/wizard/wizard.h"
#include "station/station.h"

namespace station {

struct SessionViews {
  app::MainWindowView& window;
  app::UpdatePageView& updatePage;
  app::DebugWindowView& traceWindow;
};

// Where a key was pressed: the trace window shares the station's keys but
// types nothing into the barcode.
enum class KeySource { MainWindow, TraceWindow };

class Session {
 public:
  Session(SessionViews views, const app::DesktopStart& start, app::WindowThread windowThread);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The window's start-up: settings, layout, device watch, journal; then the
  // wizard's first page and the trace window's place.
  void start();

  // Commands, on the window thread.
  void flash();
  void select();
  void next();
  // Exit and the close box: ignored while an update runs; may ask first.
  void exit();
  void spaceButton();
  void checkButton();
  void checkFirmware();
  void enableShopFloorControl(bool enabled);
  // A key-down: its virtual key (0 for keys the station has no code for) and
  // the text it types. True when the session used it up.
  bool keyDown(uint32_t virtualKey, const std::string& text, KeySource source);
  // The update page's poll timer expired.
  void pollUpdate();
  // The simulated keyboards' cables, for a session started with --simulate:
  // all of them at once, or one (0-based; in gang mode keyboard k is on the
  // port of slot k + 1 at start-up).
  bool simulated() const { return simulation_.has_value(); }
  int simulatedKeyboards() const;
  void simulatePlug(bool pluggedIn);
  void simulatePlug(int keyboard, bool pluggedIn);

  // The trace window's own events go to its logic.
  app::DebugWindow& traceWindow() { return traceWindow_; }

  // Waits for a run and a barcode check still going (tests and shutdown).
  void waitForRuns();
  int32_t exitCode() const { return mainWindow_.exitCode(); }

  app::MainDialog& mainWindow() { return mainWindow_; }
  Station& station() { return station_; }
  app::Wizard& wizard() { return wizard_; }

 private:
  // The process ends without destroying its windows: the trace window's
  // place is stored first.
  void endProcess(int code);
  void storeTraceWindowPlace();
  void announcePlug(int keyboard, bool pluggedIn);

  app::WindowThread windowThread_;
  std::optional<app::SimulationSetup> simulation_;
  app::DebugWindow traceWindow_;
  app::MainDialog mainWindow_;
  Station station_;
  app::Wizard wizard_;
};

}  // namespace station
