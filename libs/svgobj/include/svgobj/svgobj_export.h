/*
 * Exports the library's classes while SVGOBJ_LIBRARY is defined, and imports them otherwise.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(SVGOBJ_LIBRARY)
#define SVGOBJ_EXPORT Q_DECL_EXPORT
#else
#define SVGOBJ_EXPORT Q_DECL_IMPORT
#endif
