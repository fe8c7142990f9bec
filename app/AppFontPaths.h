#pragma once

#include <QStringList>

// The font files delivered with the program: every file below the
// installation's "fonts" folder whose suffix is one of the installation's
// font suffixes (setting "font.suffix", parts separated by ';', compared
// case-sensitively), in walk order. Empty when the folder is missing. The
// entry point registers them before the interface font is chosen.
QStringList getAppFontPaths();
