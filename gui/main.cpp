// KorvelDIRuriveTool: the desktop program.
#include "gui/tavrel_app.h"

int main(int argc, char** argv) { return gui::CTavrelApp().run(argc, argv); }
