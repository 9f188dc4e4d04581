/*
 * Keeps a text with its font, colours and alignment, and paints them without help from a style.
 * Setters pass their change to change(), which stores it and repaints on the window thread, so
 * painting never meets a half-made change. paintEvent() takes its font from fittedFont(), which
 * measures the text against the control's present size.
 */
#include "gui/status_text_control.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStringList>

#include "gui/window_thread.h"

namespace gui {

QFont statusFont(int pixels) {
  QFont font;
  font.setFamilies(QStringList() << "Courier New"
                                 << "Liberation Mono");
  font.setPixelSize(pixels);
  return font;
}

CStaticEx::CStaticEx(QWidget* parent)
    : QWidget(parent),
      font_(statusFont(16)),
      background_(palette().color(QPalette::Button)),
      textColour_(palette().color(QPalette::WindowText)) {}

void CStaticEx::change(const std::function<void()>& store) {
  runOnWindowThread(this, [this, &store] {
    store();
    // repaint() paints before it returns, where update() would only queue the painting; a setter's
    // promise to return after the change is painted rests on this.
    repaint();
  });
}

void CStaticEx::setText(const QString& text) {
  change([&] {
    text_ = text;
    alignment_ = wordWrap_ ? Qt::AlignLeft : Qt::AlignHCenter;
  });
}

void CStaticEx::setWordWrap(bool wrap) {
  change([&] {
    wordWrap_ = wrap;
    alignment_ = Qt::AlignLeft;
  });
}

void CStaticEx::setTextColour(const QColor& colour) {
  change([&] { textColour_ = colour; });
}

void CStaticEx::setBackgroundColour(const QColor& colour) {
  change([&] { background_ = colour; });
}

void CStaticEx::setFontHeight(int pixels) {
  change([&] { font_.setPixelSize(pixels); });
}

QFont CStaticEx::fittedFont() const {
  const QRect client = rect();
  const int wrap = wordWrap_ ? Qt::TextWordWrap : 0;
  // Shrinks a copy: font_ keeps the size that was set, so a shorter text or a larger control gets
  // it back.
  QFont font = font_;
  // A clipped prompt or verdict says less than a smaller one.
  while (font.pixelSize() > app::kSmallestFontPixels) {
    const QRect needed = QFontMetrics(font).boundingRect(client, Qt::AlignLeft | wrap, text_);
    // A single line has to fit in width only; wrapped lines also have to fit in height, as
    // narrower letters alone do not show that the last line is visible.
    if (needed.width() <= client.width() && (!wordWrap_ || needed.height() <= client.height())) break;
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

void CStaticEx::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect client = rect();
  painter.fillRect(client, background_);
  if (text_.isEmpty()) return;
  const QFont font = fittedFont();
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const int wrap = wordWrap_ ? Qt::TextWordWrap : 0;
  const QRect measured =
      metrics.boundingRect(client, Qt::AlignLeft | Qt::TextDontClip | wrap, text_);
  // Centred vertically by hand; a control lower than its text draws from its top.
  int top = (client.bottom() + 1 - measured.height() - client.top()) / 2;
  // In a control 40 pixels high, a text measured at 18 starts at (40 - 18) / 2 = 11.
  QRect textRect(0, top, client.width(), measured.height() + 1);
  if (top < 0) textRect = QRect(0, 0, client.width(), client.height());
  painter.setPen(textColour_);
  // No mnemonic flag: "&" is drawn as it is.
  painter.drawText(textRect, static_cast<int>(alignment_ | Qt::AlignTop) | wrap, text_);
}

}  // namespace gui
