/*
 * Builds one gang-mode slot's panel from a dialog template and refreshes it from a slot's state.
 * The constructor looks the controls up by id once and keeps the pointers; display() then rewrites
 * them on each call.
 */
#include "gui/slot_panel.h"

#include <map>

#include "gui/control_factory.h"
#include "app/dialog_templates/control_ids.h"
#include "gui/station_looks.h"

namespace gui {
namespace {

namespace slot_control = app::slot_control;

// The cast is unchecked: Control must match the type the template creates for `id`. An id absent
// from the map throws std::out_of_range.
template <typename Control>
Control* controlOf(const std::map<int, QWidget*>& controls, int id) {
  return static_cast<Control*>(controls.at(id));
}

}  // namespace

SlotPanel::SlotPanel(QWidget& parent, const DialogUnits& units) : QFrame(&parent) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  const std::map<int, QWidget*> controls = createControls(*this, slotPanelTemplate(), units);
  header_ = controlOf<QLabel>(controls, slot_control::kHeader);
  headline_ = controlOf<CStaticEx>(controls, slot_control::kHeadline);
  progress_ = controlOf<QProgressBar>(controls, slot_control::kProgress);
  detail_ = controlOf<CStaticEx>(controls, slot_control::kDetail);
  barcode_ = controlOf<QLabel>(controls, slot_control::kBarcode);
  header_->setFont(slotHeaderFont(font()));
}

void SlotPanel::display(const app::SlotDisplay& slot) {
  const QString port =
      slot.port.empty() ? QStringLiteral("no keyboard yet") : QString::fromStdString(slot.port);
  // The port goes in last, so a percent sign in it is not taken for a marker. Slot 3 without a
  // port reads "Slot 3 · no keyboard yet".
  header_->setText(QStringLiteral("Slot %1 \u00B7 %2").arg(slot.number).arg(port));
  applyLook(*headline_, app::slotHeadlineLook(slot.state), &slot.headline);
  progress_->setValue(slot.progress);
  progress_->setVisible(slot.state == app::SlotState::Running);
  applyLook(*detail_, app::slotDetailLook(), &slot.detail);
  barcode_->setText(QString::fromStdString(slot.barcode));
  barcode_->setVisible(!slot.barcode.empty());
}

}  // namespace gui
