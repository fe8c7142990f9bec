#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IFramework;
class IKvPage;

// What the page's delete, group, merge and lock commands and the object
// queries reach in the main window: the page, the layer list, the painter of
// the canvas, the program objects and the user's answers (objects/ may not
// include the window, the canvas or the layer list).
class IPageObjectServicesHost
{
public:
    virtual IFramework *framework() = 0;
    virtual IKvPage *currentPage() = 0;
    // The object the latest selection change made current.
    virtual CKVRootObject *currentObject() = 0;
    virtual CKVRootObject *findObjectById(const QString &id) = 0;

    // ---- the layer list ----
    // The layer selection before and after a command.
    virtual void recordLayersBeforeCommand() = 0;
    virtual void recordLayersAfterCommand() = 0;
    virtual void groupSelectedLayers(int selectedCount, bool shortcut) = 0;
    // The selected layers become an AI painting group.
    virtual void groupAIGCLayers(int selectedCount, bool shortcut) = 0;
    // A picture warp in progress ends before grouping; false when it must
    // stay (the canvas is being moved with Space).
    virtual bool leaveWarpBeforeGrouping() = 0;
    // A running warp ends before the layers change; false while the canvas
    // is being moved with Space (the command then does nothing).
    virtual bool finishWarpBeforeDocumentChange() = 0;
    virtual bool mergeSelectedLayers() = 0;
    virtual void lockSelectedLayers() = 0;
    virtual void refreshLayerList() = 0;
    // The layer panel remembers its first and last visible rows.
    virtual void cacheObjectListIndexes() = 0;

    // ---- the painter of the canvas ----
    // The canvas view's active painter object, or null.
    virtual CKVRootObject *activePainter() = 0;
    // Before a delete: unless the brush engine is busy, the active painter
    // finishes and the engine lets go of the view.
    virtual void settlePainterBeforeDelete() = 0;
    // Hands tool parameters to an object (the window's applyToolParams):
    // {"type": "select", "action": "delete"} makes a picture clear the pixels
    // under the page's marquee.
    virtual void applyToolParams(CKVRootObject *obj, const QVariantMap &params) = 0;

    // ---- the rest of the window ----
    // The visual programs forget objects that go.
    virtual void programObjectsDeleted(const QList<CKVRootObject *> &objects) = 0;
    // Set while the page adds or removes objects, so the selection reaction
    // skips part of its work.
    virtual void setCreatingImage(bool creating) = 0;
    virtual bool hasVisibleDialog() = 0;
    // 0 is the first button (Yes).
    virtual int showMessage(const QString &title, const QString &text, const QString &buttons,
                            const QString &icon) = 0;

protected:
    virtual ~IPageObjectServicesHost() = default;
};
