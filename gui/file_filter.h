// File chooser filters as the window logic writes them
// ("hex file (*.hex)|*.hex|All (*.*)|*.*||") turned into Qt's form.
#pragma once

#include <QString>
#include <string>

namespace gui {

// Qt filters by the patterns in a name's parentheses, so the names are kept
// and the separate pattern fields dropped.
QString toQtFilter(const std::string& filter);

}  // namespace gui
