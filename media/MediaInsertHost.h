#pragma once

#include <QPointF>
#include <QString>

class IFramework;
class IKvPage;
class QGraphicsView;

// What media insertion asks of the main window (media/ may not include the
// window or the insert placement of objects/).
class IMediaInsertHost
{
public:
    // The framework the window holds; null before it exists.
    virtual IFramework *framework() = 0;
    virtual IKvPage *currentPage() = 0;
    // The canvas view in use; null without a document.
    virtual QGraphicsView *currentView() = 0;
    // The cascading insert point of inserted objects.
    virtual QPointF nextInsertPoint() = 0;
    // The folder the open dialogs start in, and remembering the folder of a file.
    virtual QString appSaveDir() = 0;
    virtual void setAppSaveDir(const QString &filePath) = 0;
    // The open-file dialog over the window; empty when cancelled.
    virtual QString askOpenFileName(const QString &title, const QString &folder, const QString &filter) = 0;
    virtual void afterToolChanged(int operation) = 0;
    virtual void showQmlMessage(const QString &title, const QString &text, const QString &type,
                                bool silentAnswer) = 0;

protected:
    virtual ~IMediaInsertHost() = default;
};
