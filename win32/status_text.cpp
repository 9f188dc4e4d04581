/*
 * Keeps the text, colours and height of one static control and paints them when its owner passes
 * on WM_DRAWITEM. apply and setFontHeight change that state and force a repaint, which comes back
 * through the owner into draw, where fittedFont picks the size.
 */
#include "win32/status_text.h"

#include "platform/windows/windows_text.h"

namespace winui {
namespace {

COLORREF colourOf(app::Rgb colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

HFONT statusFont(int pixels) {
  // A negative height asks for the height of the characters themselves, without the internal
  // leading a positive one would include.
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     FIXED_PITCH | FF_MODERN, L"Courier New");
}

}  // namespace

StatusText::StatusText(HWND control, bool wordWrap)
    : control_(control),
      wordWrap_(wordWrap),
      background_(GetSysColor(COLOR_BTNFACE)),
      textColour_(GetSysColor(COLOR_WINDOWTEXT)) {}

StatusText::~StatusText() {
  if (font_ != nullptr) DeleteObject(font_);
}

// Fields the look leaves unset keep their earlier values, so a look can change the colour alone.
void StatusText::apply(const app::StatusLook& look, const std::string* text) {
  if (look.background) background_ = colourOf(*look.background);
  if (look.text) textColour_ = colourOf(*look.text);
  if (look.fontHeight) fontHeight_ = *look.fontHeight;
  const std::string* shown = text != nullptr ? text : (look.caption ? &*look.caption : nullptr);
  if (shown != nullptr) {
    text_ = platform::utf8ToWide(*shown);
    centred_ = !wordWrap_;
    SetWindowTextW(control_, text_.c_str());
  }
  repaint();
}

void StatusText::setFontHeight(int pixels) {
  fontHeight_ = pixels;
  repaint();
}

void StatusText::repaint() const {
  InvalidateRect(control_, nullptr, TRUE);
  // InvalidateRect only marks the area; UpdateWindow has it painted now, even if the thread does
  // not return to its message loop soon.
  UpdateWindow(control_);
}

HFONT StatusText::fittedFont(HDC context, const RECT& client) const {
  const UINT wrap = wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE;
  int pixels = fontHeight_;
  // A clipped prompt or verdict says less than a smaller one.
  for (;; --pixels) {
    // The last font is kept between draws and replaced only when the size differs. It is never
    // selected into a context at this point, so it can be deleted.
    if (font_ == nullptr || fontPixels_ != pixels) {
      if (font_ != nullptr) DeleteObject(font_);
      font_ = statusFont(pixels);
      fontPixels_ = pixels;
    }
    // The smallest size is taken without measuring, which ends the loop even for text that can't
    // fit.
    if (pixels <= app::kSmallestFontPixels) break;
    RECT needed = client;
    const HGDIOBJ before = SelectObject(context, font_);
    DrawTextW(context, text_.c_str(), static_cast<int>(text_.size()), &needed,
              DT_CALCRECT | DT_NOPREFIX | DT_LEFT | wrap);
    SelectObject(context, before);
    // A wrapped text is also checked for width, as one long word can stick out of its line.
    const bool fits = needed.right - needed.left <= client.right - client.left &&
                      (!wordWrap_ || needed.bottom - needed.top <= client.bottom - client.top);
    if (fits) break;
  }
  return font_;
}

void StatusText::draw(HDC context, const RECT& client) const {
  const HBRUSH brush = CreateSolidBrush(background_);
  FillRect(context, &client, brush);
  DeleteObject(brush);
  if (text_.empty()) return;
  const HGDIOBJ before = SelectObject(context, fittedFont(context, client));
  SetBkMode(context, TRANSPARENT);
  SetTextColor(context, textColour_);
  const UINT wrap = wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE;
  RECT measured = client;
  DrawTextW(context, text_.c_str(), static_cast<int>(text_.size()), &measured,
            DT_CALCRECT | DT_NOPREFIX | DT_LEFT | wrap);
  // Centred vertically by hand; a control lower than its text draws from its top.
  const int height = measured.bottom - measured.top;
  RECT area = client;
  // With a client height of 40 and a text height of 18, top is 11, and the area runs from 11 to
  // 30.
  const int top = (client.bottom - client.top - height) / 2;
  if (top > 0) {
    area.top = client.top + top;
    area.bottom = area.top + height + 1;
  }
  // No prefix: "&" is drawn as it is.
  DrawTextW(context, text_.c_str(), static_cast<int>(text_.size()), &area,
            DT_NOPREFIX | DT_TOP | (centred_ ? DT_CENTER : DT_LEFT) | wrap);
  SelectObject(context, before);
}

}  // namespace winui
