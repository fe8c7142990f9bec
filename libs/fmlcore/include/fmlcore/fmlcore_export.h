/*
 * Exports the library's public symbols while it is built and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(FMLCORE_LIBRARY)
#define FMLCORE_EXPORT Q_DECL_EXPORT
#else
#define FMLCORE_EXPORT Q_DECL_IMPORT
#endif
