/*
 * Exports marked symbols while ZOZADA_LIBRARY is defined and imports them otherwise.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(ZOZADA_LIBRARY)
#define ZOZADA_EXPORT Q_DECL_EXPORT
#else
#define ZOZADA_EXPORT Q_DECL_IMPORT
#endif
