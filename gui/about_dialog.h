// CAboutDlg: the About box (dialog 100).
#pragma once

#include <QDialog>

namespace gui {

class CAboutDlg final : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent);
};

}  // namespace gui
