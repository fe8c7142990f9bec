#pragma once

#include <QString>

// What text to speech asks of the main window (media/ may not include it).
class ITextToSpeechHost
{
public:
    // Inserts a saved speech file into the current page as a sound object
    // titled `title`, leaving the remembered folder as it is.
    virtual void insertSpokenSound(const QString &path, const QString &title) = 0;
    // Closes the text-to-speech dialog.
    virtual void closeSpeechDialog() = 0;

protected:
    virtual ~ITextToSpeechHost() = default;
};
