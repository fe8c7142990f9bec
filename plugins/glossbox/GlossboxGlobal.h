/*
 * Exports the plug-in's symbols while it is built, imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(GLOSSBOX_LIBRARY)
#define GLOSSBOX_EXPORT Q_DECL_EXPORT
#else
#define GLOSSBOX_EXPORT Q_DECL_IMPORT
#endif
