// Pictures of the Windows station's windows for the README: the program is
// started in each state an operator meets and its window copied off the
// screen into a BMP file (scripts/screenshots.sh makes PNG files of them).
// Usage: station_window_pictures.exe FOLDER
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialog_templates/control_ids.h"
#include "station_process.h"
#include "temporary_folder.h"

namespace {

using win32test::StationProcess;

// The window as it is on the screen, 24 bits a pixel, bottom-up rows.
bool savePicture(HWND window, const std::string& path) {
  // Give the last changes time to be painted.
  Sleep(500);
  // This is the outer rectangle, title bar and frame included, in screen coordinates, which are
  // also the coordinates of the screen's device context copied from below.
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  // A positive height makes the bitmap bottom-up, the row order BMP files use, so its memory can
  // be written out as it is.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  // The pixels at bits belong to the bitmap and go with it, so they are written to the file before
  // DeleteObject.
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ before = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // GDI may still hold the copy in its batch; flushing puts the pixels in memory before they are
  // read directly.
  GdiFlush();
  // Rows are padded to a multiple of four bytes: a width of 101 needs 303, and (303 + 3) & ~3
  // gives 304.
  const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
  const BITMAPFILEHEADER file{
      0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) + imageBytes,
      0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), imageBytes);
  // A bitmap cannot be deleted while it is selected into a device context, so the earlier one goes
  // back first.
  SelectObject(memory, before);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // The stream remembers a failed open or write, so one test here covers them all.
  return static_cast<bool>(out);
}

std::string settings(const std::string& settingLines) {
  return "[SETTING]\nChipName=SN8F2251\n" + settingLines +
         "[TestItem]\nFW_Update=1\n";
}

StationProcess start(const test_support::TemporaryFolder& folder, const std::string& settingLines) {
  return win32test::startSimulatedStation(folder, settings(settingLines));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: station_window_pictures FOLDER\n");
    return 64;
  }
  const std::string folder = argv[1];
  // Each picture is attempted even after an earlier one failed, because &= does not short-circuit;
  // one failure is enough for exit status 1.
  bool saved = true;
  {
    // Declared before the station, so the station is destroyed before the folder its settings are
    // in.
    test_support::TemporaryFolder settingsFolder;
    StationProcess station = start(settingsFolder, "");
    saved &= savePicture(station.window(), folder + "/windows-station-idle.bmp");
    station.press(VK_SPACE);
    StationProcess::waitUntil(
        [&] { return station.controlText(app::control::kResultBanner) == "PASS"; });
    saved &= savePicture(station.window(), folder + "/windows-station-pass.bmp");
    station.press(VK_F8);
    HWND trace = nullptr;
    StationProcess::waitUntil(
        [&] { return (trace = station.windowTitled("Debug Window")) != nullptr; });
    // A trace window that never appeared counts as a failed picture, and savePicture is not called
    // with a null handle.
    saved &= trace != nullptr && savePicture(trace, folder + "/windows-trace-window.bmp");
  }
  {
    test_support::TemporaryFolder settingsFolder;
    StationProcess station = start(settingsFolder, "Wizard=1\n");
    saved &= savePicture(station.window(), folder + "/windows-wizard-welcome.bmp");
  }
  return saved ? 0 : 1;
}
