#pragma once

#include <QString>

// Writes the current page of the current document as a Photoshop document.
// The layered writer is not built yet: savePsd writes nothing and answers
// false, so the caller tells the user the file was not saved.
//
// Seam `CPsdSaveHelper::savePsd`, for Photoshop export: writes nothing and answers false; the
// window says "Saving as a PSD file is not available yet." and the document stays unsaved.
class CPsdSaveHelper
{
public:
    bool savePsd(const QString &path);
};
