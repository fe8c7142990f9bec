#pragma once

#include <QString>

class IKVMainWindow;

// Writes the current page of the current document as a Photoshop document.
// The layered writer is not built yet: savePsd writes nothing and answers
// false, so the caller tells the user the file was not saved.
class CPsdSaveHelper
{
public:
    explicit CPsdSaveHelper(IKVMainWindow *window);

    bool savePsd(const QString &path);

private:
    IKVMainWindow *m_window = nullptr;
};
