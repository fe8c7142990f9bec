/*
 * Marks public symbols as exported in the library's own build, imported elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(KVPAINTER_LIBRARY)
#define KVPAINTER_EXPORT Q_DECL_EXPORT
#else
#define KVPAINTER_EXPORT Q_DECL_IMPORT
#endif
