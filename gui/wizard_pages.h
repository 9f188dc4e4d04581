// The wizard pages (dialogs 130 to 132) as Qt child windows, created in the
// wizard's frame with the main window laid out around it. What is shown when
// is decided by app::Wizard.
#pragma once

#include <QLabel>
#include <QWidget>
#include <map>

#include "app/main_dialog/main_window_view.h"
#include "app/dialog_templates/wizard_layout.h"
#include "gui/dialog_units.h"

namespace gui {

// A page: a child window without caption, its template's controls, the OK
// and Cancel buttons hidden and disabled. Opaque, so that the main window's
// controls beneath it do not show through.
class WizardPageDlg : public QWidget {
 public:
  QLabel* text(int control) const;
  QWidget* control(int id) const;

 protected:
  WizardPageDlg(QWidget& parent, const QFont& font, int dialog);
  // A text control's text from the string table.
  void setTextFromString(int control, int string);

 private:
  std::map<int, QWidget*> controls_;
};

// Each page overrides only its initialisation: filling its texts, once, as
// it is created as a window.
class CWelcomeDlg final : public WizardPageDlg {
 public:
  CWelcomeDlg(QWidget& parent, const QFont& font);

 private:
  void OnInitDialog();
};

class CACWarningDlg final : public WizardPageDlg {
 public:
  CACWarningDlg(QWidget& parent, const QFont& font);

 private:
  void OnInitDialog();
};

class CContinueDlg final : public WizardPageDlg {
 public:
  CContinueDlg(QWidget& parent, const QFont& font);

 private:
  void OnInitDialog();
};

class WizardPages final {
 public:
  // `window` is the main window with its numbered `controls`; `updatePage`
  // the update page it hosts.
  WizardPages(QWidget& window, const std::map<int, QWidget*>& controls, QWidget& updatePage);

  // The three pages as hidden child windows in a frame that fits them, each
  // filling its texts as it is created, and the main window laid out around
  // that frame (buttons 1 and 2 below the pages).
  void createWizardPages();
  // Shows `page` and hides the others; the update page is not one of these.
  void showOnly(app::WizardPage page);

  // The page of a dialog number; nullptr until the pages are created.
  WizardPageDlg* page(int dialog) const;

 private:
  QWidget& window_;
  const std::map<int, QWidget*>& controls_;
  QWidget& updatePage_;
  std::map<int, WizardPageDlg*> pages_;
};

}  // namespace gui
