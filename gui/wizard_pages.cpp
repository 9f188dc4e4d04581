/*
 * Builds the wizard's pages from dialog templates and fits the main window around them. Each
 * page's constructor creates its controls through the shared base class and then fills its labels
 * from the string table. createWizardPages has to run before showOnly has anything to show, since
 * showOnly skips pages that do not exist yet. Both do their work on the window's thread and return
 * once it is done. Page lookups are plain map searches in the calling thread.
 */
#include "gui/wizard_pages.h"

#include <QPushButton>

#include "app/wizard/wizard_strings.h"
#include "gui/control_factory.h"
#include "app/dialog_templates/control_ids.h"
#include "gui/dialog_templates.h"
#include "gui/window_thread.h"

namespace gui {
namespace {

namespace control = app::control;
namespace page = app::wizard_page;
namespace texts = app::wizard_control;
namespace strings = app::wizard_string;

using app::kWizardExit;
using app::kWizardFrame;
using app::kWizardNext;
using app::kWizardStatusLine;
using app::kWizardUpdatePage;
using app::kWizardWindowHeight;
using app::kWizardWindowWidth;

constexpr int kPageOk = 1;
constexpr int kPageCancel = 2;

}  // namespace

// The dialog number must be one that wizardPageTemplate knows, because its result is dereferenced
// at once. The page takes its size from the template here; its position is set later by
// createWizardPages.
WizardPageDlg::WizardPageDlg(QWidget& parent, const QFont& font, int dialog) : QWidget(&parent) {
  setObjectName(QString("page%1").arg(dialog));
  setFont(font);
  setAutoFillBackground(true);
  const DialogUnits units(font);
  const DialogTemplate& layout = *wizardPageTemplate(dialog);
  resize(units.toPixels(layout.widthUnits, layout.heightUnits));
  controls_ = createControls(*this, layout, units);
  controls_.at(kPageOk)->setEnabled(false);
  controls_.at(kPageCancel)->setEnabled(false);
  // A static control breaks its lines at words.
  for (const auto& [id, widget] : controls_) {
    // The cast gives null for buttons and other widgets, so only labels are set to wrap.
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setWordWrap(true);
  }
}

QWidget* WizardPageDlg::control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

// Returns nullptr both for an unknown id and for a control that is not a label.
QLabel* WizardPageDlg::text(int id) const {
  return qobject_cast<QLabel*>(control(id));
}

// The id must name a label of this page's template, since the result of text() is used unchecked.
void WizardPageDlg::setTextFromString(int id, int string) {
  text(id)->setText(QString::fromStdString(app::LoadString(string)));
}

CWelcomeDlg::CWelcomeDlg(QWidget& parent, const QFont& font)
    : WizardPageDlg(parent, font, page::kWelcome) {
  // Runs after the base constructor has created the controls, which the text lookups depend on.
  OnInitDialog();
}

void CWelcomeDlg::OnInitDialog() {
  setTextFromString(texts::kWelcomeTitle, strings::kWelcomeTitle);
  setTextFromString(texts::kWelcomeText, strings::kWelcomeText);
}

CACWarningDlg::CACWarningDlg(QWidget& parent, const QFont& font)
    : WizardPageDlg(parent, font, page::kAcWarning) {
  OnInitDialog();
}

void CACWarningDlg::OnInitDialog() {
  setTextFromString(texts::kAcWarningText, strings::kAcWarningText);
}

CContinueDlg::CContinueDlg(QWidget& parent, const QFont& font)
    : WizardPageDlg(parent, font, page::kContinue) {
  OnInitDialog();
}

void CContinueDlg::OnInitDialog() {
  setTextFromString(texts::kContinueText, strings::kContinueText);
}

WizardPages::WizardPages(QWidget& window, const std::map<int, QWidget*>& controls,
                         QWidget& updatePage)
    : window_(window), controls_(controls), updatePage_(updatePage) {}

void WizardPages::createWizardPages() {
  runOnWindowThread(&window_, [this] {
    // A repeated call changes nothing: the existing pages stay and the layout is not applied
    // again.
    if (!pages_.empty()) return;
    const QFont font = window_.font();
    const DialogUnits units(font);
    // The main window is the Qt parent and deletes the pages; the map only refers to them.
    pages_[page::kWelcome] = new CWelcomeDlg(window_, font);
    pages_[page::kAcWarning] = new CACWarningDlg(window_, font);
    pages_[page::kContinue] = new CContinueDlg(window_, font);
    for (const auto& [dialog, wizardPage] : pages_) {
      wizardPage->move(units.toPixels(kWizardFrame).topLeft());
      wizardPage->hide();
    }
    window_.setFixedSize(units.toPixels(kWizardWindowWidth, kWizardWindowHeight));
    updatePage_.setGeometry(units.toPixels(kWizardUpdatePage));
    // at() throws if the main window lacks one of these controls, so the map must be filled before
    // this call.
    controls_.at(control::kStationStatus)->setGeometry(units.toPixels(kWizardStatusLine));
    auto* next = static_cast<QPushButton*>(controls_.at(control::kNext));
    auto* exit = static_cast<QPushButton*>(controls_.at(control::kExit));
    next->setGeometry(units.toPixels(kWizardNext));
    exit->setGeometry(units.toPixels(kWizardExit));
    // Drawn as the default button: the session makes Enter press it.
    next->setDefault(true);
    // The pages were created after the buttons and so stack above them; raising keeps the buttons
    // visible and clickable where they would overlap.
    next->raise();
    exit->raise();
  });
}

void WizardPages::showOnly(app::WizardPage shown) {
  const std::pair<int, app::WizardPage> pages[] = {{page::kWelcome, app::WizardPage::Welcome},
                                                   {page::kAcWarning, app::WizardPage::AcWarning},
                                                   {page::kContinue, app::WizardPage::Continue}};
  // The local table may be captured by reference because the call blocks until the lambda has
  // finished.
  runOnWindowThread(&window_, [this, &pages, shown] {
    for (const auto& [dialog, wizardPage] : pages) {
      if (WizardPageDlg* window = page(dialog)) window->setVisible(wizardPage == shown);
    }
  });
}

WizardPageDlg* WizardPages::page(int dialog) const {
  const auto found = pages_.find(dialog);
  return found == pages_.end() ? nullptr : found->second;
}

}  // namespace gui
