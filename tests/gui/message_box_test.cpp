// Message boxes show what a service answered as it is: never as markup.
#include "gui/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

TEST(MessageBox, ShowsMarkupAsPlainText) {
  const app::MessageBoxRequest request{"SFC", "<h1 style='color:green'>PASS</h1>",
                                       app::MessageIcon::Question, app::MessageButtons::Ok};
  // Starts as RichText, so the check for PlainText fails if the timer never found a box.
  Qt::TextFormat shownAs = Qt::RichText;
  QString shownText;
  // Queued before execMessageBox blocks, so it runs in the box's own event loop and accepts the
  // box, which lets the call return.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shownAs = box->textFormat();
      shownText = box->text();
      box->accept();
    }
  });
  gui::execMessageBox(nullptr, request);
  EXPECT_EQ(shownAs, Qt::PlainText);
  EXPECT_EQ(shownText.toStdString(), request.text);
}

}  // namespace
