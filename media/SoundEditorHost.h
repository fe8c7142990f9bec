#pragma once

#include <QString>

// What the sound editor asks of the main window (media/ may not include it).
class ISoundEditorHost
{
public:
    // Opens the recording dialog (false) or the cutting dialog (true) over the window.
    virtual void openSoundDialog(bool cutting) = 0;
    // Inserts a saved recording as a new sound object.
    virtual void insertRecordedSound(const QString &path, const QString &displayName) = 0;
    // Tells the user why a sound could not be saved.
    virtual void showSoundError(const QString &title, const QString &text) = 0;

protected:
    virtual ~ISoundEditorHost() = default;
};
