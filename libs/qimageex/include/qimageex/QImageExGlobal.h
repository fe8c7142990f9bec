/*
 * Exports the library's public symbols while it is built, imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(QIMAGEEX_LIBRARY)
#define QIMAGEEX_EXPORT Q_DECL_EXPORT
#else
#define QIMAGEEX_EXPORT Q_DECL_IMPORT
#endif
