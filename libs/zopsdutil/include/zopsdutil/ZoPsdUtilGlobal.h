/*
 * Switches the export macro between exporting and importing symbols, depending on
 * ZOPSDUTIL_LIBRARY.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(ZOPSDUTIL_LIBRARY)
#define ZOPSDUTIL_EXPORT Q_DECL_EXPORT
#else
#define ZOPSDUTIL_EXPORT Q_DECL_IMPORT
#endif
