/*
 * Marks symbols as exported where KVOBJECTS_LIBRARY is defined, as imported otherwise.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(KVOBJECTS_LIBRARY)
#define KVOBJECTS_EXPORT Q_DECL_EXPORT
#else
#define KVOBJECTS_EXPORT Q_DECL_IMPORT
#endif
