// CDIRuriveDlg: the update page (dialog 129) as a child of the main window,
// placed in the frame of control 1000. Its logic is app::UpdatePage.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <map>

#include "app/update_page/update_page_view.h"

namespace gui {

class CDIRuriveDlg final : public QWidget, public app::UpdatePageView {
 public:
  // `font` is the dialog font its template is measured in.
  CDIRuriveDlg(QWidget& parent, const QFont& font);

  // Called when the poll timer (id 1) expires.
  void setTimerHandler(std::function<void()> handler) { timerHandler_ = std::move(handler); }

  void setProgress(int percent) override;
  void setStatusText(const std::string& text) override;
  void showPage(bool shown) override;
  void arm(int periodMs) override;
  void kill() override;

  QProgressBar& progressBar() const { return *progress_; }
  QString statusText() const { return status_->text(); }

 private:
  std::map<int, QWidget*> controls_;
  QProgressBar* progress_ = nullptr;
  QLabel* status_ = nullptr;
  QTimer pollTimer_;
  std::function<void()> timerHandler_;
};

}  // namespace gui
