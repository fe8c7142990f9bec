#pragma once

#include <QStringList>

// The extensions a file dialog's filter names in its brackets, each with its
// dot: "Images (*.png *.jpg)" gives .png and .jpg; a pattern that is no
// extension ("*") gives none, and so does a filter without brackets.
QStringList fileFilterExtensions(const QString &filter);
