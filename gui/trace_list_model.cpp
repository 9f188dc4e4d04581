/*
 * Stands between the table view and the trace ring: setRowCount() tells the view how many rows
 * there are, and data() fetches a cell's text from the ring when the view asks for it.
 */
#include "gui/trace_list_model.h"

namespace gui {

TraceListModel::TraceListModel(const diag::TraceRing& ring, QObject* parent)
    : QAbstractTableModel(parent), ring_(ring) {}

void TraceListModel::setRowCount(int rows) {
  if (rows > rows_) {
    // The view must hear of the change before and after rows_ moves, and the last row named is
    // inclusive: going from 3 rows to 5 inserts rows 3 to 4.
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  } else if (rows < rows_) {
    beginRemoveRows({}, rows, rows_ - 1);
    rows_ = rows;
    endRemoveRows();
  }
  // Sent even when the count is unchanged, as the texts behind the same rows may differ. With no
  // rows there is no last cell to name.
  if (rows_ > 0) Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

int TraceListModel::rowCount(const QModelIndex& parent) const {
  // Cells have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : rows_;
}

int TraceListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(diag::kTraceColumnCount);
}

QVariant TraceListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return QString::fromStdString(
      ring_.cellText(index.row(), static_cast<diag::TraceColumn>(index.column())));
}

QVariant TraceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 ||
      section >= static_cast<int>(diag::kTraceColumnCount)) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    const std::string_view title = diag::kTraceColumnTitles[static_cast<std::size_t>(section)];
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
  }
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

}  // namespace gui
