/*
 * Marks symbols for export when BLOCKRUNNER_LIBRARY is defined, otherwise for import.
 */
#pragma once

#include <QtGlobal>

#if defined(BLOCKRUNNER_LIBRARY)
#define BLOCKRUNNER_EXPORT Q_DECL_EXPORT
#else
#define BLOCKRUNNER_EXPORT Q_DECL_IMPORT
#endif
