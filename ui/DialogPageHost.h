#pragma once

#include "ui/DialogPageTable.h"

#include <QSize>
#include <QString>

class QObject;
class QQmlContext;
class QQmlEngine;
class QQuickImageProvider;

// What the page controller (ui/DialogPageController.h) asks of the window:
// the context and picture providers only the window's subsystems can give a
// page, and what a page's opening and closing switches in them.
class IDialogPageHost
{
public:
    // A new page's engine before anything is published in it.
    virtual void prepareEngine(QQmlEngine *engine) = 0;
    // What every page gets in its context.
    virtual void publishCommonContext(QQmlContext *context) = 0;
    // One item of the page's row of the context table.
    virtual void publishContextItem(DialogContextItem item, const QString &qmlName, QQmlContext *context) = 0;
    // The online material models of a kind; null when none of that kind exists.
    virtual QObject *materialListModel(const QString &kind) const = 0;
    virtual QObject *materialItemModel(const QString &kind) const = 0;
    // The "CodeImg" provider of a new page's engine, and a picture provider of
    // the page's own that the window updates while the page is up (the engine
    // owns both).
    virtual QQuickImageProvider *newCodeImageProvider() = 0;
    virtual QQuickImageProvider *newPictureProvider() = 0;
    // The levels page has its picture provider.
    virtual void colorLevelPageOpened() = 0;
    virtual void setShortcutsEnabled(bool enabled) = 0;
    // The browse page and the batch pages start with no picture chosen.
    virtual void resetBatchImageIndex() = 0;
    // The running batch job, if any, stops (the batch page closed).
    virtual void stopBatchJob() = 0;
    // The effect filters draw their on-canvas handles while their dialog is up.
    virtual void setFilterUiShown(bool shown) = 0;
    // The browse page's picture viewer, over the work area left of the right panel.
    virtual void showPictureViewer() = 0;
    virtual void hidePictureViewer() = 0;
    // A colour-space page closed: settings changed on it are saved when saveChanges.
    virtual void endColorSpacePage(bool saveChanges) = 0;
    // 1 on the edit page.
    virtual int mainPageIndex() const = 0;
    // The current canvas view again, if the browse page hid it.
    virtual void showHiddenCanvasView() = 0;
    // The area pages open over (the window's size) and whether it is maximised.
    virtual QSize pageAreaSize() const = 0;
    virtual bool isMaximized() const = 0;
    // Switches to the eyedropper for the colour page opened from a tool; eyedropper
    // is true for the colours that pick from the canvas.
    virtual void startEyedropperTool(const QString &opkey, bool eyedropper) = 0;

protected:
    virtual ~IDialogPageHost() = default;
};
