#pragma once

#include <QPointer>
#include <QVariantMap>

#include "media/KVPresentationWindow.h"

class CWindowRecordsController;
class IPresentationHost;

// The main window's page show: the settings page, shows of the window's range
// (in the window kept for them), the page bar's shows (in a window of their
// own) and the recorded show of the video export.
class CPresentationController
{
public:
    CPresentationController(IPresentationHost &host, CWindowRecordsController &records);
    ~CPresentationController();
    CPresentationController(const CPresentationController &) = delete;
    CPresentationController &operator=(const CPresentationController &) = delete;

    // Fits the range to the current document, then opens "KvPresentationSetup.qml".
    void setupPresentation();
    void startPresentation();
    void setupVideoExport();
    // Closes the export and settings pages, then records a show for the video.
    void videoExport(const QVariantMap &parameters);
    // The range From..To (To raised to From when below it), 1-based.
    void startPresentationShow(bool recordVideo, const QVariantMap &parameters);
    // The page bar's play: first..last, 0-based, in a window of its own.
    void playPages(int first, int last);
    // The kept window; null before the first show.
    CKVPresentationWindow *window() const { return m_window; }

private:
    CKVPresentationWindow *keptWindow();

    IPresentationHost &m_host;
    CWindowRecordsController &m_records;
    QPointer<CKVPresentationWindow> m_window;
};
