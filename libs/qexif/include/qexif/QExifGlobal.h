/*
 * Makes QEXIF_EXPORT export where QEXIF_LIBRARY is defined and import elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(QEXIF_LIBRARY)
#define QEXIF_EXPORT Q_DECL_EXPORT
#else
#define QEXIF_EXPORT Q_DECL_IMPORT
#endif
