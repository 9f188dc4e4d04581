// CStaticEx paints itself: checked on the pixels of a grabbed control.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QImage>
#include <thread>

#include "gui/status_text_control.h"

namespace {

const QColor kYellow(255, 255, 0);
const QColor kBlack(0, 0, 0);

class StatusTextControl : public ::testing::Test {
 protected:
  StatusTextControl() {
    control_.resize(200, 60);
    control_.setBackgroundColour(kYellow);
    control_.setTextColour(kBlack);
  }
  QImage grab() { return control_.grab().toImage(); }

  // The columns and rows that hold text-coloured pixels.
  QRect inkBounds() {
    const QImage image = grab();
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (QColor(image.pixel(x, y)).lightness() < 128) bounds |= QRect(x, y, 1, 1);
      }
    }
    return bounds;
  }

  gui::CStaticEx control_;
};

TEST_F(StatusTextControl, WithoutTextShowsOnlyTheBackground) {
  const QImage image = grab();
  EXPECT_EQ(QColor(image.pixel(0, 0)), kYellow);
  EXPECT_EQ(QColor(image.pixel(100, 30)), kYellow);
  EXPECT_EQ(QColor(image.pixel(199, 59)), kYellow);
  EXPECT_TRUE(inkBounds().isNull());
}

TEST_F(StatusTextControl, CentresOneLineAndDrawsAnAmpersandAsItIs) {
  control_.setFontHeight(20);
  control_.setText("A&B");
  const QRect ink = inkBounds();
  ASSERT_FALSE(ink.isNull());
  // Three glyphs of a monospace face: about three advances wide, centred.
  const int advance = QFontMetrics(control_.textFont()).horizontalAdvance('M');
  EXPECT_GT(ink.width(), 2 * advance);
  EXPECT_NEAR(ink.center().x(), 100, advance / 2 + 1);
  EXPECT_NEAR(ink.center().y(), 30, 4);
}

TEST_F(StatusTextControl, ALowControlDrawsFromItsTop) {
  control_.resize(200, 12);
  control_.setFontHeight(40);
  control_.setText("X");
  const QRect ink = inkBounds();
  ASSERT_FALSE(ink.isNull());
  // The glyph stands where it would at the control's top, not above it.
  const QFontMetrics metrics(control_.textFont());
  EXPECT_NEAR(ink.top(), metrics.ascent() + metrics.tightBoundingRect("X").top(), 1);
}

TEST_F(StatusTextControl, AFontHeightKeepsTheFace) {
  const QString face = QFontInfo(control_.textFont()).family();
  control_.setFontHeight(80);
  EXPECT_EQ(control_.textFont().pixelSize(), 80);
  EXPECT_EQ(QFontInfo(control_.textFont()).family(), face);
  EXPECT_TRUE(QFontInfo(control_.textFont()).fixedPitch());
}

TEST_F(StatusTextControl, AChangeFromAnotherThreadIsPaintedWhenTheCallReturns) {
  control_.show();
  std::thread runThread([this] { control_.setText("PASS"); });
  // The window thread serves the blocking call while the run thread waits.
  while (control_.text() != "PASS") QCoreApplication::processEvents();
  runThread.join();
  EXPECT_FALSE(inkBounds().isNull());
}

}  // namespace
