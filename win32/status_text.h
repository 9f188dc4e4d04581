// The coloured status text (banner, hint line, item boxes, USB indicator, the
// station's status line) as an owner-drawn static control: a solid
// background and one centred line (or lines wrapped from the left) in
// "Courier New" at its own height and colour, shrunk down to the smallest
// height where the text would not fit. Its window text is the text shown, so
// other programs (and tests) read it as any static's.
#pragma once

#include <windows.h>

#include <string>

#include "app/dialog_templates/station_looks.h"

namespace winui {

class StatusText {
 public:
  StatusText(HWND control, bool wordWrap);
  ~StatusText();
  StatusText(const StatusText&) = delete;
  StatusText& operator=(const StatusText&) = delete;

  // Call on the window thread; the control is repainted before it returns.
  void apply(const app::StatusLook& look, const std::string* text = nullptr);
  void setFontHeight(int pixels);
  // WM_DRAWITEM of this control.
  void draw(HDC context, const RECT& client) const;

  HWND control() const { return control_; }

 private:
  HFONT fittedFont(HDC context, const RECT& client) const;
  void repaint() const;

  HWND control_;
  bool wordWrap_;
  COLORREF background_;
  COLORREF textColour_;
  int fontHeight_ = 16;
  std::wstring text_;
  bool centred_ = false;  // from the first text on, unless it wraps
  mutable HFONT font_ = nullptr;
  mutable int fontPixels_ = 0;
};

}  // namespace winui
