// The program's icon as the desktop shows it: linked into the program, drawn
// for every size the icon theme has, and on every window through the
// application, the About box's picture too.
#include "gui/program_icon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>

#include "gui/about_dialog.h"

namespace {

TEST(ProgramIcon, HoldsAPictureForEveryThemeSize) {
  const QIcon icon = gui::programIcon();
  ASSERT_FALSE(icon.isNull());
  const QList<QSize> sizes = icon.availableSizes();
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    EXPECT_TRUE(sizes.contains(QSize(side, side))) << side << " px is missing";
  }
}

TEST(ProgramIcon, IsOnEveryWindowAndInTheAboutBox) {
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  gui::CAboutDlg about(nullptr);
  EXPECT_FALSE(about.windowIcon().isNull());
  bool showsPicture = false;
  for (const QLabel* label : about.findChildren<QLabel*>())
    showsPicture |= !label->pixmap().isNull();
  EXPECT_TRUE(showsPicture) << "the About box's icon is blank";
}

// The compositor looks the window's icon up through the desktop entry the
// application names: a renamed entry would lose it.
TEST(ProgramIcon, NamesTheDesktopEntryItShips) {
  const QString entry =
      QStringLiteral(SNX_RES_DIR "/") + QGuiApplication::desktopFileName() + ".desktop";
  EXPECT_TRUE(QFileInfo::exists(entry)) << entry.toStdString();
}

}  // namespace
