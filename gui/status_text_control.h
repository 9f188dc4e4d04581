// CStaticEx: the coloured status text (banner, hint line, item boxes, USB
// indicator, the station's status line). It paints itself: a solid background
// and one centred line (or wrapped lines) in its own font and colour. Setters may be called from
// any thread; from another thread they return once the change is painted.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include "app/dialog_templates/station_looks.h"

namespace gui {

class CStaticEx : public QWidget {
 public:
  explicit CStaticEx(QWidget* parent = nullptr);

  void setText(const QString& text);
  void setTextColour(const QColor& colour);
  void setBackgroundColour(const QColor& colour);
  // The character height in pixels; the face and other attributes stay.
  void setFontHeight(int pixels);
  // Long texts (the station's notices) wrap into lines from the left instead
  // of one centred line that the control's edges cut.
  void setWordWrap(bool wrap);

  // The font the text is drawn in: the one set, or a smaller one down to
  // app::kSmallestFontPixels when the text would not fit the control otherwise.
  QFont fittedFont() const;

  QString text() const { return text_; }
  QColor textColour() const { return textColour_; }
  QColor backgroundColour() const { return background_; }
  const QFont& textFont() const { return font_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Stores a change and repaints, on the window thread.
  void change(const std::function<void()>& store);

  QFont font_;
  QColor background_;
  QColor textColour_;
  QString text_;
  Qt::Alignment alignment_ = Qt::AlignLeft;  // centred from the first text on
  bool wordWrap_ = false;
};

// "Courier New" at a character height of `pixels`; Liberation Mono, which has
// its metrics, where it is missing.
QFont statusFont(int pixels);

}  // namespace gui
