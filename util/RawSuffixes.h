#pragma once

#include <QString>
#include <QStringList>

// Camera RAW file suffixes, one table for the whole program.

// True when `suffix` names a camera RAW file that the RAW image plug-in
// develops (39 suffixes). Exact comparison: callers pass the suffix in lower case.
bool getFileTypeBySuffix(const QString &suffix);

// The RAW suffixes the picture folders list (29, lower case). Not the same set
// as getFileTypeBySuffix: mfw, iiq, dxo and arq are listed but not developed.
const QStringList &rawListingSuffixes();
