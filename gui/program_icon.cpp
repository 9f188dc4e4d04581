#include "gui/program_icon.h"

#include <QDir>

// The icons are a resource of the static library snx_gui, whose object the
// linker drops unless something names it: this does, for every program that
// shows the icon. Q_INIT_RESOURCE declares a function of the global namespace.
static void registerIconResource() {
  Q_INIT_RESOURCE(resources);
}

namespace gui {

QIcon programIcon() {
  [[maybe_unused]] static const bool registered = (registerIconResource(), true);
  // Every size drawn is one file; Qt reads each file's size itself.
  QIcon icon;
  const QDir folder(":/tavrel/icons");
  for (const QString& name : folder.entryList({"tavrel-*.png"}, QDir::Files))
    icon.addFile(folder.filePath(name));
  return icon;
}

}  // namespace gui
