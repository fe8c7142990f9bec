#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

class CZoSliceObj;
class QWidget;

// What a slice object asks of the program around it: the view's zoom and the
// current tool, the cursor, the page, and where its news for the slice panels
// goes. The slicing controller answers it for the window; tests give a fake.
class ISliceHost
{
public:
    // Screen pixels per page pixel, above 0.
    virtual float zoom() = 0;
    // The slice tool is the current tool.
    virtual bool isSliceTool() = 0;
    virtual void setCustomCursor(const QString &name) = 0;
    // The pointer's place in scene coordinates (key handlers ask it).
    virtual QPointF cursorScenePos() = 0;
    // The current page's size; empty without a page.
    virtual QSizeF currentPageSize() = 0;
    // Screen width / 1920 (or / 1080 on a tall screen): label sizes follow it.
    virtual float objectWidthRatio() = 0;
    // The folder of the badge pictures, ending in a separator.
    virtual QString badgeFolder() = 0;
    // Opens a dialog of the slice tool over the window.
    virtual void showSliceDialog(const QString &name) = 0;
    // The current page's slice object, null without a page or slice object.
    virtual CZoSliceObj *currentSliceObject() = 0;
    // The window's message box: buttons "OK", "YESNO" ...; icon "INFO",
    // "WARNING", "QUESTION" ...; 0 answers OK or Yes.
    virtual int showMessage(const QString &title, const QString &text, const QString &buttons,
                            const QString &icon) = 0;
    // The window's QML message page (type "info": one confirm button).
    virtual void showQmlMessage(const QString &title, const QString &text, const QString &type) = 0;
    // The current page drawn into one picture; null without a page.
    virtual QImage currentPageImage() = 0;
    // The bytes of the RGB working-space profile of that name; empty when it is not installed.
    virtual QByteArray iccProfile(const QString &name) = 0;
    // The current document's guides as maps of "dir" (0 horizontal) and "pos";
    // false without a document.
    virtual bool guides(QList<QVariantMap> &out) = 0;
    // The folder of the common skin, ending in a separator.
    virtual QString commonSkinFolder() = 0;
    // The parent of the slice context menu; null without a window.
    virtual QWidget *menuParent() = 0;

    virtual void sliceSelectChanged() = 0;
    virtual void sliceInfoChanged() = 0;
    virtual void hasCutSliceChanged() = 0;
    virtual void showSliceChanged(bool show) = 0;
    virtual void showAutoSliceChanged(bool show) = 0;
    // The automatic-slice switch that new slice objects start with.
    virtual void setAutoSlice(bool show) = 0;

protected:
    virtual ~ISliceHost() = default;
};
