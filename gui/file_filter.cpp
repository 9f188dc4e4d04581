/*
 * Splits the filter at its bars and joins the names with ";;", as Qt expects.
 */
#include "gui/file_filter.h"

#include <QStringList>

namespace gui {

QString toQtFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
  QStringList names;
  // Odd positions hold the patterns.
  for (qsizetype i = 0; i < parts.size(); i += 2) names << parts[i];
  return names.join(";;");
}

}  // namespace gui
