// The trace window paired with its logic, as a desktop session pairs them,
// for tests and benchmarks that need the window alone.
#pragma once

#include <functional>

#include "app/debug_window/debug_window.h"
#include "app/program_folder.h"
#include "app/settings.h"
#include "gui/debug_window.h"
#include "gui/window_thread.h"

namespace guitest {

struct TraceWindow {
  TraceWindow(diag::TraceRing& ring, QWidget* parent)
      : window(ring, parent),
        logic(ring, window, app::settingsPath(),
              [this](std::function<void()> task) { gui::postToWindow(&window, std::move(task)); }) {
    window.attach(&logic);
    logic.OnInitDialog(app::readDebugWindowRect());
  }
  ~TraceWindow() { window.attach(nullptr); }
  TraceWindow(const TraceWindow&) = delete;
  TraceWindow& operator=(const TraceWindow&) = delete;

  gui::DebugDlg window;
  app::DebugWindow logic;
};

}  // namespace guitest
