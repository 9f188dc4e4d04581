// The trace list's model: it stores no rows. It knows only the row count it
// was last told and asks the ring for each cell the view shows.
#pragma once

#include <QAbstractTableModel>

#include "diag/trace_ring.h"

namespace gui {

class TraceListModel final : public QAbstractTableModel {
 public:
  TraceListModel(const diag::TraceRing& ring, QObject* parent);

  // The refresh: rows are added or dropped at the end, and every shown cell
  // is asked for again (a full ring moves every line up by one row).
  void setRowCount(int rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const diag::TraceRing& ring_;
  int rows_ = 0;
};

}  // namespace gui
