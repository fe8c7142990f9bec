#pragma once

#include <QObject>
#include <QString>

class CKVRootObject;
class IObjectManagerHost;
class QWidget;

// Operations on several selected objects at once; it reaches the current page
// through the window's IObjectManagerHost.
class CObjectManager : public QObject
{
    Q_OBJECT

public:
    CObjectManager(IObjectManagerHost *host, QWidget *window);
    QWidget *mainWindow() const { return m_window; }

    // Aligns the current page's selected objects to their common bounds, or to
    // reference when given: "left", "hcenter", "right", "top", "vcenter",
    // "bottom"; "horizontal" and "vertical" distribute them. False without a
    // page or when the page refuses the alignment.
    bool alignObjects(CKVRootObject *reference, const QString &alignment);

private:
    IObjectManagerHost *m_host;
    QWidget *m_window;
};
