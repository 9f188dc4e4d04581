/*
 * Sets up a table view as a plain list over the trace model, in fixed colours and a monospace
 * font, with rows of one height. The constructor settles the look and the starting widths; after
 * that viewportEvent() refits the Data column on each resize and shows the tool tip, while double
 * clicks go to the handlers the owner has set.
 */
#include "gui/trace_list_ctrl.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

#include "gui/station_looks.h"

namespace gui {
namespace {


// The tool tip waits a second, so that it does not cover the lines while the
// mouse only passes over them.
class ToolTipDelayStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override {
    // Only this one hint is changed; the others go on to the underlying style, so the list
    // otherwise looks as the platform draws it.
    if (hint == SH_ToolTip_WakeUpDelay) return kTraceToolTipDelayMs;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
};

}  // namespace

QFont traceListFont() {
  QFont font;
  font.setFamilies({"Courier New", "Liberation Mono", "DejaVu Sans Mono", "monospace"});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSize(10);
  return font;
}

QString traceListToolTip() {
  return QString::fromUtf8(
      "You can Double-Click Here to save DebugMessage.xls\n"
      "滑鼠雙擊此視窗可以儲存 DebugMessage.xls");
}

xListCtrl::xListCtrl(const diag::TraceRing& ring, QWidget* parent)
    : QTableView(parent), model_(ring, this) {
  setObjectName(QString("control%1").arg(kTraceListControl));
  setModel(&model_);
  setFont(traceListFont());
  QPalette colours = palette();
  // Both groups are set so that the list keeps its colours when its window loses the focus.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    colours.setColor(group, QPalette::Text, toQColor(app::kTraceText));
    colours.setColor(group, QPalette::Base, toQColor(app::kTraceBackground));
  }
  setPalette(colours);

  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Measured from the list's font, so it must come after setFont(). Fixed heights also spare the
  // view from measuring rows as they arrive.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
  QHeaderView* columns = horizontalHeader();
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  columns->setHighlightSections(false);
  columns->setStretchLastSection(false);
  // The widest value each column shows (the Data column is fitted to the window).
  const QString widest[diag::kTraceColumnCount] = {"10000", "", "................", "59.9sc",
                                                   "999.9mn"};
  const int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + 4;
  for (int column = 0; column < static_cast<int>(diag::kTraceColumnCount); ++column) {
    const QString heading = model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int needed = std::max(fontMetrics().horizontalAdvance(widest[column]),
                                columns->fontMetrics().horizontalAdvance(heading)) +
                       padding;
    // The planned width is a minimum: if it is 60 but the widest value or the heading needs 72
    // with its padding, the column gets 72 and nothing is cut.
    columns->resizeSection(column, std::max(kTraceColumnWidths[column], needed));
  }

  // The delay is asked of the widget under the mouse: the list's viewport.
  auto* style = new ToolTipDelayStyle;
  // A widget does not take over the style it is given, so the list becomes its parent and deletes
  // it.
  style->setParent(this);
  viewport()->setStyle(style);
}

void xListCtrl::ensureRowVisible(int row) {
  // A row the model has not been told of yet is ignored, so setRowCount() has to come before a
  // scroll to a new row.
  if (row >= model_.rowCount()) return;
  // The scroll range follows new rows only at the next layout pass; scrolling
  // before it would stop short of the new last row.
  updateGeometries();
  scrollTo(model_.index(row, 0), QAbstractItemView::EnsureVisible);
}

void xListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  const std::function<void()>* handler = nullptr;
  if (event->button() == Qt::LeftButton) handler = &onDoubleClick_;
  if (event->button() == Qt::RightButton) handler = &onRightDoubleClick_;
  // Other buttons, and a button whose handler was never set, keep the table's usual double-click
  // behaviour.
  if (handler == nullptr || !*handler) {
    QTableView::mouseDoubleClickEvent(event);
    return;
  }
  event->accept();
  (*handler)();
}

void xListCtrl::fitDataColumn() {
  constexpr int kData = static_cast<int>(diag::TraceColumn::Data);
  QHeaderView* columns = horizontalHeader();
  int others = 0;
  for (int column = 0; column < columns->count(); ++column) {
    if (column != kData) others += columns->sectionSize(column);
  }
  // The Data column takes what the others leave: with 700 pixels visible and 330 used, it gets
  // 370. Below its minimum width it stops shrinking, and the list scrolls sideways instead.
  columns->resizeSection(kData, std::max(kTraceDataMinimumWidth, viewport()->width() - others));
}

bool xListCtrl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    // The same tip serves the whole list, so the event ends here and the view never asks the model
    // for a tip for the cell.
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), traceListToolTip(),
                       viewport());
    return true;
  }
  // The viewport already has its new width when this event arrives, so the column is fitted first
  // and the table then lays itself out with the final widths.
  if (event->type() == QEvent::Resize) fitDataColumn();
  return QTableView::viewportEvent(event);
}

}  // namespace gui
