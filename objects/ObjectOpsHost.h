#pragma once

#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IFramework;
class IKvPage;

// What the operations page objects and the framework ask for reach in the main
// window: its records, tools, cursors, painter, crops and messages (objects/
// may not include the window, the canvas, the warp or the layer list).
class IObjectOpsHost
{
public:
    virtual IFramework *framework() = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *selectedObject() = 0;
    virtual CKVRootObject *findObjectByKey(const QString &key) = 0;

    // ---- records and signals ----
    virtual QVariantMap &textRecord() = 0;
    virtual QVariantMap &artTextRecord() = 0;
    virtual void textRecordChanged() = 0;
    virtual void artTextRecordChanged() = 0;
    virtual void publishSelectionInfo(const QVariantMap &info) = 0;
    virtual QVariantMap userOperRecord() = 0;
    virtual void rememberUserRecord(const QVariantMap &changes) = 0;
    virtual void userRecordChanged() = 0;
    virtual void turnOffMagneticPreview() = 0;

    // ---- the window's other services ----
    virtual void notifyObjectPosition(CKVRootObject *obj) = 0;
    virtual void mergeSelectedObjects() = 0;
    virtual void lockSelectedObjects() = 0;
    // The object lists learn of a picture made from a selection, or of a
    // selection made from a picture.
    virtual void objectAdded(CKVRootObject *obj) = 0;
    virtual void objectListChanged(CKVRootObject *obj) = 0;
    virtual void updateLayerOrChannelItem(CKVRootObject *obj, int maskFlag) = 0;
    virtual void showFontNotFound(const QStringList &families) = 0;
    virtual void updateTextLayerName(CKVRootObject *obj, bool editing) = 0;
    virtual void setShortcutsEnabled(bool on) = 0;

    // ---- tools and cursors ----
    enum class Tool { Select, Text };
    virtual void chooseTool(Tool tool) = 0;
    // The select or the eyedropper tool is the current one.
    virtual bool selectOrStrawToolActive() = 0;
    virtual void setToolCursor(const QString &name) = 0;

    // ---- image editing, crops and the painter ----
    virtual void activateImageEditing(bool on) = 0;
    virtual void cutCanvas(int xOffset, int yOffset, double widthScale, double heightScale, int width,
                           int height) = 0;
    virtual void hideCutter() = 0;
    // The canvas view exists and has no active painter.
    virtual bool canActivatePainter() = 0;
    virtual bool eraseMode() = 0;
    // The view paints with obj; then the window's painter mode becomes 1 and QML is told.
    virtual void setActivePainter(CKVRootObject *obj) = 0;
    virtual void painterActivated() = 0;
    virtual void exitPainter() = 0;
    virtual void showCloneBrushWarning() = 0;
    virtual int showMsgBox(const QString &title, const QString &text, int buttons, int icon) = 0;
    // The selection became a picture at the user's wish: the current tool
    // (eraser pen or warp) goes on with it.
    virtual void convertSelectionToImage() = 0;

protected:
    virtual ~IObjectOpsHost() = default;
};
