#pragma once

#include <QObject>

class IDocumentCloseHost;

// Closing the window: every changed document is offered for saving, then the
// window's document state is taken apart in a fixed order. The window's close
// event and quitWindow forward here.
class CDocumentCloseController : public QObject
{
    Q_OBJECT

public:
    explicit CDocumentCloseController(IDocumentCloseHost &host, QObject *parent = nullptr);

    // The close event's answer: true when the window may close (taken apart
    // then), false when it stays open (a Cancel, a failed save, or a close
    // already being decided).
    bool closeWindow();
    // Programs stop, a stroke in progress ends, then the window closes.
    bool quitWindow();
    // A close is being decided (a second request meanwhile is ignored).
    static bool isClosing();

private:
    IDocumentCloseHost &m_host;
};
