#pragma once

#include <QCursor>
#include <QJsonObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QVector>

class CKVRootObject;
class QGraphicsView;
class QMenu;
class QPointF;
class QMouseEvent;
class QWidget;

// What the subsystems below the main window may ask of it. `CKVMainWindow`
// implements it and hands itself to whoever needs it (the application instance,
// the start-up thread, the layer list), so none of them includes mainwindow/.
// The destructor is protected and non-virtual: the window is never deleted
// through this type.
class IKVMainWindow
{
public:
    // The window as a widget: parent of dialogs, and the object whose
    // destruction a holder watches (through a QPointer<QWidget>).
    virtual QWidget *windowWidget() = 0;
    // Closes the QML page `qmlName` of the dialog host, if it is open.
    virtual void closeDialog(const QString &qmlName, const QVariantMap &results) = 0;
    // Results of the online image services, relayed by the application instance.
    virtual void onImageProcessResult(int nType, int nCode, const QString &strFilePath, const QString &strUrl) = 0;
    virtual void onImageUserProcessResult(int nType, int nCode, const QJsonObject &result) = 0;
    // What the layer panel must know before it offers to delete layers: the
    // mask type being edited (-1 none), a running perspective warp or warp mode.
    virtual int layerMaskType() const = 0;
    virtual bool isPerspectiveWarp() const = 0;
    virtual bool isWarpMode() const = 0;
    // The layer panel's delete flag, which QML reads through the window.
    virtual void setDelEnabled(bool enabled) = 0;
    // A progress page is up: the canvas takes no press meanwhile.
    virtual bool isProgressDialogVisible() const = 0;

    // What the canvas view asks while it routes input: a live filter preview
    // is up (and follows the view after a zoom or scroll through
    // refreshFilterPreview), Space holds the temporary hand, and the row of a
    // page object in the layer list (-1 when it has none). A window that
    // shows no canvas answers the neutral values.
    virtual bool getFilterState() const { return false; }
    virtual void refreshFilterPreview() {}
    virtual bool getSpacePressed() const { return false; }
    virtual int indexOfLayer(CKVRootObject *obj) const
    {
        Q_UNUSED(obj)
        return -1;
    }
    // What the canvas context menus show: the layer count, a flag of the
    // layer list ("enableClipMask", "clipMaskChecked", "enableMerge",
    // "enableExportImage"), a running block program, and the shortcut suffix
    // " ( keys )" of a function (empty without one).
    virtual int layerCount() const { return 0; }
    virtual bool layerFlag(const QString &name) const
    {
        Q_UNUSED(name)
        return false;
    }
    virtual bool isProgramRunning() const { return false; }
    virtual QString shortcutSuffix(const QString &function) const
    {
        Q_UNUSED(function)
        return QString();
    }
    // The layer panel's row menu for the current selection, parented to
    // `parent` (the caller styles, shows and deletes it), and the canvas menu's
    // submenu of the layers under a scene point. A window without layers
    // builds neither.
    virtual QMenu *createLayerMenu(QWidget *parent)
    {
        Q_UNUSED(parent)
        return nullptr;
    }
    virtual void addLayerChooser(QMenu *menu, const QPointF &scenePoint)
    {
        Q_UNUSED(menu)
        Q_UNUSED(scenePoint)
    }

    // What the shared widgets (rulers, eyedroppers, curves, tool palette) ask.
    // The canvas view of the current document; null without one.
    virtual QGraphicsView *currentDrawView() const { return nullptr; }
    // Where the canvas view lies, in `widget`'s coordinates, and its size;
    // false when there is none.
    virtual bool calcViewGeometryForWidget(QWidget *widget, QRect &viewRect, QSize &viewSize)
    {
        Q_UNUSED(widget)
        Q_UNUSED(viewRect)
        Q_UNUSED(viewSize)
        return false;
    }
    // Guides dragged out of the rulers, on the current document: the new
    // guide's id (-1, and nothing done, without a document); a move to the
    // scene point the event's local position holds; removal.
    virtual int addRulerGuide(int direction, int position, int unit)
    {
        Q_UNUSED(direction)
        Q_UNUSED(position)
        Q_UNUSED(unit)
        return -1;
    }
    virtual void moveRulerGuide(int id, QMouseEvent *event)
    {
        Q_UNUSED(id)
        Q_UNUSED(event)
    }
    virtual void releaseRulerGuide(int id) { Q_UNUSED(id) }
    // The histograms of the current image, five channels of 256 counts
    // (composite first), and whether the document is CMYK; false when none.
    virtual bool getHistoGramValue(QVector<QVector<int>> &histograms, bool &isCmyk)
    {
        Q_UNUSED(histograms)
        Q_UNUSED(isCmyk)
        return false;
    }
    // Five 256-entry tone tables for the curves adjustment ("preview",
    // "confirm" or "cancel"); closeQmlName is the page to close afterwards.
    virtual void doImageCurve(const QVector<QByteArray> &tables, const QString &action,
                              const QString &closeQmlName)
    {
        Q_UNUSED(tables)
        Q_UNUSED(action)
        Q_UNUSED(closeQmlName)
    }
    // The current document's colour space: 0 RGB, 1 CMYK.
    virtual int getDocColorSpace() const { return 0; }
    // A named canvas cursor ("moveshape", "addanchor", ...); the arrow when unknown.
    virtual QCursor getCursor(const QString &name) const
    {
        Q_UNUSED(name)
        return QCursor(Qt::ArrowCursor);
    }
    // The active tool's type number (-1 without a tool controller), and
    // whether the selected adjustment layer lets a tool type work on it.
    virtual int activeToolType() const { return -1; }
    virtual bool adjustLayerWhetherSupportTools(const QString &toolType)
    {
        Q_UNUSED(toolType)
        return true;
    }

    // What the block programs report: programs started (the window takes the
    // select tool and freezes the view's scrolling) and stopped (it restores
    // both), a program edit was stored (the current document is modified),
    // and which object a script started alone belongs to (null for the page).
    virtual void vpProgramStarted() {}
    virtual void vpProgramStopped() {}
    virtual void setCurrentModify(bool modified) { Q_UNUSED(modified) }
    virtual CKVRootObject *getSelectedObject() { return nullptr; }
    // The window's message box (buttons and icon as the message box widget
    // numbers them; answers 0 Yes/OK, 1 No, 2 Cancel), the folder files are
    // saved to, and a file chosen by the user ("" when cancelled). A window
    // without them answers Cancel, "" and "".
    virtual int showMsgBox(const QString &title, const QString &text, int buttons, int icon)
    {
        Q_UNUSED(title) Q_UNUSED(text) Q_UNUSED(buttons) Q_UNUSED(icon)
        return 2;
    }
    virtual QString getAppSaveDir() { return QString(); }
    virtual QString curDirectory() const { return QString(); }
    virtual QString chooseFileName(bool save, const QString &caption, const QString &folder,
                                   const QString &filter)
    {
        Q_UNUSED(save) Q_UNUSED(caption) Q_UNUSED(folder) Q_UNUSED(filter)
        return QString();
    }
    // Pushes one undo step that sets `after` among the object's other parameters
    // (kind 3: "effectlayer_params", re-drawn) and `before` on undo; false when none was pushed.
    virtual bool pushOtherParamCommand(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before,
                                       int kind)
    {
        Q_UNUSED(obj)
        Q_UNUSED(after)
        Q_UNUSED(before)
        Q_UNUSED(kind)
        return false;
    }
    // The layer list draws the object's row picture again (its look changed).
    virtual void updateLayerThumbnail(CKVRootObject *obj) { Q_UNUSED(obj) }

protected:
    ~IKVMainWindow() = default;
};
