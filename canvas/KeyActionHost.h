#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

class CKVRootObject;

// The commands the shortcut actions and the fixed keys run, each one of the
// window's own or of a subsystem it holds. The ones that answer bool belong
// to subsystems that may not be there yet: false when the command did not run.
class IKeyActionHost
{
public:
    virtual ~IKeyActionHost() = default;

    // Edit and undo.
    virtual void undo() = 0;
    virtual void redo() = 0;
    // The sound editor's undo buttons follow its stack again.
    virtual void refreshSoundUndoRedoStatus() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void deleteObj() = 0;
    virtual void doDeleteObj() = 0;
    virtual void doMergeRotationAttribute() = 0;

    // View, rulers and guides.
    virtual void changeViewZoom(int index, bool fromToolbar) = 0;
    // The zoom-table index of the actual size.
    virtual int zoomNormalIndex() const = 0;
    virtual void zoomByStep(bool zoomIn) = 0;
    virtual void toggleRuler() = 0;
    virtual void clearGuides() = 0;
    virtual void toggleGuidesHidden() = 0;
    virtual void toggleGuidesLocked() = 0;
    virtual void createGuideByDialog() = 0;

    // Selection, tools and painters.
    virtual bool setParamForImageSelect(const QVariantMap &params) = 0;
    virtual void invertCanvasSelection() = 0;
    virtual void setAction(int action) = 0;
    virtual void doSelect() = 0;
    virtual void notifyCurrentToolChanged(const QString &toolName) = 0;
    virtual void doActivateImageEditing(bool activate) = 0;
    // The selection-shape pop-up steps to its next shape of a kind.
    virtual void switchNextShape(const QString &kind) = 0;
    virtual void doSetCutterVisable(bool visible) = 0;
    // New objects go onto the page's add-object tab (false: the crop starts).
    virtual void setTabAddObject(bool add) = 0;
    // Hands tool parameters to a page object (the liquify tool's grab mode).
    virtual void applyToolParams(CKVRootObject *object, const QVariantMap &params) = 0;
    virtual void setParamForPainter(const QString &key, const QVariant &value) = 0;
    virtual void updateCacheParam(const QString &cacheKey, const QString &cacheSubKey, const QVariant &value) = 0;

    // Layers and objects.
    virtual void hideLayerByShortCut() = 0;
    virtual void mergeSelectedObjects() = 0;
    virtual void createGroupObject(int selectedCount) = 0;
    // A running picture warp ends before the layers change; false while the
    // canvas is being moved with Space (nothing more happens then).
    virtual bool finishWarpBeforeDocumentChange() = 0;
    // kind: 0 top, 1 up, 2 down, 3 bottom.
    virtual void arrangeObject(CKVRootObject *object, int kind) = 0;
    virtual void updateGroupRightAdjust() = 0;
    // A transparent image layer of the document's size.
    virtual void createBlankImage() = 0;

    // Adjustments.
    virtual void showColorLevelDialog() = 0;
    virtual void openObjectPhotoFunc(const QString &function) = 0;
    virtual void invertImage() = 0;
    virtual void decoloration() = 0;

    // Documents, dialogs and the window.
    // A modal dialog over the whole window.
    virtual void openEditDialog(const QString &qmlName, const QString &pageData) = 0;
    // The custom-mask dialog, from a fresh source picture.
    virtual void openCustomMaskDialog() = 0;
    // No perspective warp pending, or the user applied it.
    virtual bool confirmPendingPerspective() = 0;
    virtual void doSaveDocument() = 0;
    virtual void saveDocumentAs() = 0;
    virtual void doMenuSaveAsImageFile() = 0;
    virtual void closeWindow() = 0;
    // The partner web pages are tried again.
    virtual void connectToHostCorvathWebUrl() = 0;

    // The picture browser.
    virtual bool browse() = 0;
    virtual bool browseShortcutKeyZoom(const QString &zoomType) = 0;
    virtual bool forwardImage(int steps) = 0;
    virtual bool backImage(int steps) = 0;
    // The sound editor.
    virtual bool soundUndo() = 0;
    virtual bool soundRedo() = 0;
    virtual bool soundDeleteSelected() = 0;
    // Slices.
    virtual bool exportSlices() = 0;
};
