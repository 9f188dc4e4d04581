// The debug window as an engineer meets it, offscreen: the trace list showing
// the ring's cells, its refresh, the double clicks that save and clear, and
// the rectangle kept across a close and a new start.
#include "gui/debug_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <thread>

#include "app/program_folder.h"
#include "diag/product_version.h"
#include "diag/trace.h"
#include "gui/main_window.h"
#include "temporary_folder.h"
#include "tests/gui/serve_events.h"
#include "tests/gui/trace_window.h"

namespace {

using diag::TraceColumn;

using guitest::processEventsUntil;

using guitest::TraceWindow;

// Drives the debug window through its trace ring, its list and Qt events. Lines appended to the
// ring reach the list through the window's refresh, so the tests run the event loop until the
// awaited rows appear instead of reading at once. Cells are read as display text from the list's
// model. The last test goes through the station window, which stores the rectangle on closing and
// gives it to the debug window of the next station window.
class DebugWindow : public ::testing::Test {
 protected:
  // Members are built before this body runs and destroyed after the destructor's body, so folder_
  // exists at both calls.
  DebugWindow() { app::setProgramFolder(folder_.path()); }
  ~DebugWindow() override { app::setProgramFolder(""); }

  QString cell(gui::DebugDlg& window, int row, TraceColumn column) {
    const gui::TraceListModel& model = window.list().traceModel();
    return model.data(model.index(row, static_cast<int>(column)), Qt::DisplayRole).toString();
  }
  int rows(gui::DebugDlg& window) { return window.list().traceModel().rowCount(); }

  test_support::TemporaryFolder folder_;
  diag::TraceRing ring_;
};

TEST_F(DebugWindow, ShowsTheRingsCellsInWhiteOnTealOnceItIsShown) {
  TraceWindow trace(ring_, nullptr);
  gui::DebugDlg& window = trace.window;
  // Forty bytes at sixteen to a row make three rows, the last holding the eight bytes 20 to 27
  // hex; the message makes the fourth.
  uint8_t bytes[40];
  for (uint8_t i = 0; i < sizeof bytes; ++i) bytes[i] = i;
  ring_.appendDump(0, bytes, sizeof bytes);
  // The percent signs would be altered or lost if the message were ever used as a format string.
  ring_.appendMessage(0, "100% done: %s stays as written");
  QApplication::processEvents();
  EXPECT_EQ(rows(window), 0) << "nothing refreshes a hidden window";

  window.show();
  processEventsUntil([&] { return rows(window) == 4; });
  EXPECT_EQ(cell(window, 0, TraceColumn::Number), "0");
  EXPECT_EQ(cell(window, 0, TraceColumn::Data),
            "00 01 02 03  04 05 06 07  08 09 0A 0B  0C 0D 0E 0F");
  // Bytes 00 to 0F are control characters, and each is shown as a dot.
  EXPECT_EQ(cell(window, 0, TraceColumn::Description), "................");
  EXPECT_EQ(cell(window, 0, TraceColumn::Delta), "");
  EXPECT_FALSE(cell(window, 0, TraceColumn::Timer).isEmpty());
  for (const int continuation : {1, 2}) {
    for (const TraceColumn column : {TraceColumn::Number, TraceColumn::Delta, TraceColumn::Timer}) {
      EXPECT_EQ(cell(window, continuation, column), "") << continuation;
    }
  }
  EXPECT_EQ(cell(window, 2, TraceColumn::Data), "20 21 22 23  24 25 26 27");
  // Continuation lines use up numbers without showing them: the dump took 0, 1 and 2.
  EXPECT_EQ(cell(window, 3, TraceColumn::Number), "3");
  EXPECT_EQ(cell(window, 3, TraceColumn::Data), "100% done: %s stays as written");

  // A full ring: row 0 is the oldest line (here the dump's last line), the
  // last row the newest, and the list sits at the bottom.
  for (int line = 4; line <= 10001; ++line) ring_.appendMessage(0, "line");
  processEventsUntil([&] { return cell(window, 9999, TraceColumn::Number) == "10001"; });
  EXPECT_EQ(rows(window), 10000);
  EXPECT_EQ(cell(window, 0, TraceColumn::Data), "20 21 22 23  24 25 26 27");
  EXPECT_EQ(cell(window, 0, TraceColumn::Number), "");
  EXPECT_EQ(cell(window, 1, TraceColumn::Number), "3");
  const QScrollBar* scroll = window.list().verticalScrollBar();
  EXPECT_EQ(scroll->value(), scroll->maximum());

  const gui::xListCtrl& list = window.list();
  EXPECT_EQ(window.windowTitle(), "Debug Window");
  EXPECT_EQ(window.objectName(), "dialog133");
  EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
  const QHeaderView* header = list.horizontalHeader();
  const QStringList titles = {"No.", "Data", "Description", "Delta", "Timer"};
  int widths = 0;
  for (int column = 0; column < 5; ++column) {
    const QString title = list.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(title, titles[column]);
    EXPECT_GT(header->sectionSize(column), header->fontMetrics().horizontalAdvance(title)) << column;
    if (column != 1) {
      EXPECT_GE(header->sectionSize(column), gui::kTraceColumnWidths[column]) << column;
    }
    widths += header->sectionSize(column);
  }
  // No column clips a value it shows; the Data column takes what is left.
  EXPECT_GT(header->sectionSize(4), list.fontMetrics().horizontalAdvance("999.9mn"));
  EXPECT_EQ(widths, list.viewport()->width()) << "nothing hides past the right edge";
  // Growth is measured on the viewport rather than taken as the 200 pixels asked for, so the check
  // holds whatever width the window really gets.
  const int dataBefore = header->sectionSize(1);
  const int visibleBefore = list.viewport()->width();
  window.resize(window.width() + 200, window.height());
  QApplication::processEvents();
  EXPECT_EQ(header->sectionSize(1) - dataBefore, list.viewport()->width() - visibleBefore)
      << "a wider window widens the Data column";
  EXPECT_EQ(list.palette().color(QPalette::Text), QColor(255, 255, 255));
  EXPECT_EQ(list.palette().color(QPalette::Base), QColor(0, 128, 128));
  // QFontInfo tells which font was really matched, while list.font() is only the request; a
  // fixed-pitch request could still end in a proportional font.
  EXPECT_TRUE(QFontInfo(list.font()).fixedPitch());
  EXPECT_EQ(list.font().pointSize(), 10);
  EXPECT_EQ(
      list.viewport()->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, list.viewport()),
      1000);
  EXPECT_EQ(list.geometry(), window.rect()) << "the list fills the window";
}

TEST_F(DebugWindow, DoubleClickSavesRightDoubleClickClears) {
  // Declared before trace so that it outlives it: locals are destroyed in reverse order, and trace
  // is given its address. Its title begins the saved file's first line.
  QWidget station;
  station.setWindowTitle("Station 7");
  TraceWindow trace(ring_, &station);
  gui::DebugDlg& window = trace.window;
  window.show();
  QApplication::processEvents();

  // With no rows: the header line and the column line, replacing an older file unasked.
  const std::string path = folder_.file("trace.xls");
  test_support::writeBytes(path, "an older trace\r\n");
  QString proposed;
  // The file dialog is modal and holds up the double click until it is answered, so the answer is
  // queued first. The timer fires in the dialog's own event loop, where the dialog is the active
  // modal widget.
  QTimer::singleShot(0, [&] {
    auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(chooser, nullptr);
    // Taken before selectFile replaces the proposed name.
    proposed = chooser->selectedFiles().value(0);
    chooser->selectFile(QString::fromStdString(path));
    // accept is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(chooser, "accept");  // as the Save button does
  });
  QTest::mouseDClick(window.list().viewport(), Qt::LeftButton);
  EXPECT_TRUE(proposed.endsWith("/Debug Message.xls")) << proposed.toStdString();
  // The whole content is compared, so no byte of the older trace may be left behind.
  EXPECT_EQ(test_support::readBytes(path), "Station 7 " + diag::productVersionText() +
                                               "\r\nNo.\tData\tDescription\tDelta\tTimer\r\n");

  for (int line = 0; line < 5; ++line) ring_.appendMessage(0, "before");
  processEventsUntil([&] { return rows(window) == 5; });
  QTest::mouseDClick(window.list().viewport(), Qt::RightButton);
  // The test runs no event loop between the click and this count, so the rows must go within the
  // click itself and not at the next refresh.
  EXPECT_EQ(rows(window), 0) << "cleared at once";
  ring_.appendMessage(0, "after");
  processEventsUntil([&] { return rows(window) == 1; });
  // Numbering starts again from 0 after a clear, although five lines came before.
  EXPECT_EQ(cell(window, 0, TraceColumn::Number), "0");
  EXPECT_EQ(cell(window, 0, TraceColumn::Data), "after");
}

TEST_F(DebugWindow, TogglesAndIgnoresF1) {
  TraceWindow trace(ring_, nullptr);
  gui::DebugDlg& window = trace.window;
  trace.logic.toggleShown();
  EXPECT_TRUE(window.isVisible());
  // F1 is taken and ends there: it goes on to no other window.
  QKeyEvent help(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // sendEvent delivers at once and leaves ownership here, so the event can live on the stack and
  // its accepted flag be read afterwards.
  QApplication::sendEvent(&window.list(), &help);
  EXPECT_TRUE(help.isAccepted());
  // Anything the key press may have queued gets to run before the window is checked.
  QApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  trace.logic.toggleShown();
  EXPECT_TRUE(window.isHidden());
}

TEST_F(DebugWindow, KeepsItsRectangleAcrossACloseAndANewStart) {
  test_support::writeBytes(folder_.file("Config.ini"), "[SETTING]\nChipName=SN8F2251\n");
  // Empty until the callback runs, which tells a close that never reported an end from one that
  // did. It stands outside the block so that it outlives the window whose callback writes to it.
  std::optional<int> endedWith;
  {
    // The block destroys this station window before the next is built, so the second start does
    // not share a live window with the first.
    gui::CTavrelDlg station(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}),
                            [&](int code) { endedWith = code; });
    station.initialise();
    ASSERT_NE(station.debugWindow(), nullptr);
    // The defaults (542, 449, 740 x 315), moved wholly onto the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect opened = station.debugWindow()->geometry();
    EXPECT_EQ(opened.size(), QSize(740, 315).boundedTo(screen.size()));
    EXPECT_TRUE(screen.contains(opened)) << "on the screen";
    // QRect::right() is the last column inside, one less than left plus width. The default's edge
    // is 542 + 740 = 1282: a screen 1920 wide from 0 gives 1281, one 800 wide gives 799.
    EXPECT_EQ(opened.right(), std::min(542 + 740, screen.right() + 1) - 1) << "moved no further";
    station.debugWindow()->setGeometry(100, 120, 600, 300);
    station.close();  // Exit ends the process: the rectangle is stored before that
    EXPECT_EQ(endedWith, -1);
    // The stored form holds edges, not a size: 100 + 600 = 700 and 120 + 300 = 420. The second
    // start must turn them back into a width and height.
    EXPECT_EQ(app::readDebugWindowRect(), (app::WindowRect{100, 120, 700, 420}));
  }
  gui::CTavrelDlg station(app::desktopStart({"KorvelDIRuriveTool", {1, 0, 0, 2}}), [](int) {});
  station.initialise();
  EXPECT_EQ(station.debugWindow()->geometry(), QRect(100, 120, 600, 300));
}

}  // namespace
