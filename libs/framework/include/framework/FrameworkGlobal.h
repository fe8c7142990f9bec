/*
 * Exports marked symbols where FRAMEWORK_LIBRARY is defined and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(FRAMEWORK_LIBRARY)
#define FRAMEWORK_EXPORT Q_DECL_EXPORT
#else
#define FRAMEWORK_EXPORT Q_DECL_IMPORT
#endif
