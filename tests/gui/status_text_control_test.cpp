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

// The banner's prompt at 36 pixels, at the banner's width in the default
// font and at 125 % and 150 % of it: whole, shrunk no more than it must be.
TEST_F(StatusTextControl, ATextTooWideForTheControlIsDrawnSmallerNotClipped) {
  const QString prompt = "Press \"Space\" to Start";
  for (const int width : {286 * 6 / 4, 286 * 6 * 5 / 16, 286 * 6 * 6 / 16}) {
    control_.resize(width, 67);
    control_.setFontHeight(36);
    control_.setText(prompt);
    const QFont drawn = control_.fittedFont();
    const QFontMetrics metrics(drawn);
    EXPECT_LE(metrics.horizontalAdvance(prompt), width) << width;
    if (drawn.pixelSize() < 36) {
      QFont larger = drawn;
      larger.setPixelSize(drawn.pixelSize() + 1);
      EXPECT_GT(QFontMetrics(larger).horizontalAdvance(prompt), width) << width;
    }
    const QRect ink = inkBounds();
    EXPECT_GT(ink.left(), 0) << width;
    EXPECT_LT(ink.right(), width - 1) << width;
  }
  control_.resize(20, 67);
  control_.setText("A text far wider than any control could ever show");
  EXPECT_EQ(control_.fittedFont().pixelSize(), app::kSmallestFontPixels) << "the floor";
  control_.resize(400, 67);
  control_.setText("PASS");
  EXPECT_EQ(control_.fittedFont().pixelSize(), 36) << "a text that fits keeps its height";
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
