#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVariantMap>

class IKvPage;
class QWidget;

// What the slice tool asks of the window: the page, the cursor, the view's
// zoom and pointer, the current tool, and its dialogs.
class ISliceObjectHost
{
public:
    virtual IKvPage *currentPage() = 0;
    virtual void setToolCursor(const QString &name, int angle) = 0;
    // The canvas cursor by its registered name.
    virtual void setCustomCursor(const QString &name) = 0;
    // Screen pixels per page pixel of the current view, above 0.
    virtual float viewZoom() = 0;
    virtual bool isSliceTool() = 0;
    // The global pointer mapped into the current view's scene.
    virtual QPointF cursorScenePos() = 0;
    virtual float objectWidthRatio() = 0;
    // The folder of the slice cursors and badges, ending in a separator.
    virtual QString sliceSkinFolder() = 0;
    virtual void showSliceDialog(const QString &name) = 0;
    // The window's message box (0 answers OK or Yes) and its QML message page.
    virtual int showMessage(const QString &title, const QString &text, const QString &buttons,
                            const QString &icon) = 0;
    virtual void showQmlMessage(const QString &title, const QString &text, const QString &type) = 0;
    // The current page drawn into one picture.
    virtual QImage currentPageImage() = 0;
    // The bytes of the RGB working-space profile of that name.
    virtual QByteArray iccProfile(const QString &name) = 0;
    // The current document's guides; false without a document.
    virtual bool guides(QList<QVariantMap> &out) = 0;
    // The folder of the common skin, ending in a separator.
    virtual QString commonSkinFolder() = 0;
    virtual QWidget *windowWidget() = 0;

protected:
    virtual ~ISliceObjectHost() = default;
};
