#pragma once

#include <QObject>

class IKVMainWindow;

// Operations on several selected objects at once; it reaches the current page
// through the main window. The operations come with the page-object commands.
//
// Seam `CObjectManager`, for page objects: offers no operation on several selected objects.
class CObjectManager : public QObject
{
    Q_OBJECT

public:
    explicit CObjectManager(IKVMainWindow *window);
    IKVMainWindow *mainWindow() const { return m_window; }

private:
    IKVMainWindow *m_window;
};
