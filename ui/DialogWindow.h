#pragma once

#include <QString>

class QQuickWidget;

// What the dialog host asks of the window that carries its pages: the parts
// of opening and closing a page that depend on the window's own subsystems.
class IDialogWindow
{
public:
    // A new page's view before its source is set: the engine, the context
    // properties and picture providers the page needs.
    virtual void preparePage(const QString &qmlName, QQuickWidget *view) = 0;
    // The page has been shown (new or again) with the caller's page data.
    virtual void pageShown(const QString &qmlName, const QString &callerData) = 0;
    // The page was closed or hidden; wasOpen is false when it was not up.
    virtual void pageClosed(const QString &qmlName, bool wasOpen) = 0;
    // Keyboard shortcuts go off while a widget message box is up.
    virtual void setShortcutsEnabled(bool enabled) = 0;
    // While the real-time AI runs, its pages do not count as dialogs.
    virtual bool realTimeAiRunning() = 0;
    // Applies (3) or cancels (0) the perspective warp the user was asked about.
    virtual void doPerspectiveWarp(int mode) = 0;

protected:
    virtual ~IDialogWindow() = default;
};
