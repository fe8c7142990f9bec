#pragma once

#include <QObject>

class QWidget;

// Operations on several selected objects at once; it reaches the current page
// through the main window. The operations come with the page-object commands.
//
// Seam `CObjectManager`, for page objects: offers no operation on several selected objects.
class CObjectManager : public QObject
{
    Q_OBJECT

public:
    explicit CObjectManager(QWidget *window);
    QWidget *mainWindow() const { return m_window; }

private:
    QWidget *m_window;
};
