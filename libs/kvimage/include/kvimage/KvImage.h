#pragma once

#include <QString>
#include <QtGlobal>

#if defined(KVIMAGE_LIBRARY)
#define KVIMAGE_EXPORT Q_DECL_EXPORT
#else
#define KVIMAGE_EXPORT Q_DECL_IMPORT
#endif

// Switches the local AI functions (cut-out) on; true when their models are
// installed. None are here, so it answers false.
KVIMAGE_EXPORT bool image_enable_ai();
// Switches the offline style transfer on and writes its data folder; true when
// it is installed. No style data ships here: the folder is cleared and the
// answer is false.
KVIMAGE_EXPORT bool image_enable_stylize(QString &folder);
