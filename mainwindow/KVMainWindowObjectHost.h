/*
 * Gives the page-object controllers access to the main window through seven interfaces, all
 * answered by one class that holds nothing but the window pointer. Calls go on to the window or to
 * the controllers in its private part, and answers come straight back. Panel records travel in two
 * ways: a caller edits a returned reference and then calls the matching changed method, or it
 * publishes a finished map, which signals by itself. Warp and painter work has to be settled
 * through the methods here before the document is changed or objects are deleted.
 */
#pragma once

#include "objects/ArtTextHost.h"
#include "objects/MaskHost.h"
#include "objects/ObjectOpsHost.h"
#include "objects/ObjectParamsHost.h"
#include "objects/PageObjectServicesHost.h"
#include "objects/ShapeHost.h"
#include "objects/TextObjectHost.h"

class CKVMainWindow;

// The window's side of the page-object controllers (objects/): its page,
// selection, panel records, tools and messages.
class CKVMainWindowObjectHost : public IArtTextHost, public IShapeHost, public IObjectParamsHost,
                                public ITextObjectHost,
                                public IMaskHost,
                                public IObjectOpsHost,
                                public IPageObjectServicesHost
{
public:
    explicit CKVMainWindowObjectHost(CKVMainWindow *window);

    // ---- shared ----
    IFramework *framework() override;
    // One override answers each base interface that declares the same function, so a change in its
    // behaviour reaches all the controllers that use it.
    IKvPage *currentPage() override;
    CKVRootObject *selectedObject() override;
    QVariantMap userOperRecord() override;
    // Returns false when the object refuses the attributes, in which case there is no undo step
    // either.
    bool setAttributesUndoable(CKVRootObject *obj, const QVariantMap &attributes, const QVariantMap &old) override;

    // ---- art text ----
    bool selectionIsSvg() override;
    void enterSelectOperation() override;
    void showSelectTool() override;
    void afterToolChanged(int operation) override;
    void adoptFramework(IFramework *framework) override;
    QPointF nextInsertPoint() override;
    void publishShadowRecord(const QVariantMap &record) override;
    void publishArtTextRecord(const QVariantMap &record) override;
    void refreshArtTextRecord() override;
    void refreshTextRecord() override;
    void updateTextLayerName(CKVRootObject *obj, bool editing) override;
    void showNotice(const QString &title, const QString &text) override;
    int showMsgBox(const QString &title, const QString &text, int buttons, int icon) override;

    // ---- shapes ----
    QVariantMap &shapeRecord() override;
    void shapeRecordChanged() override;
    void rememberUserRecord(const QVariantMap &changes) override;
    QVariantMap colorInfo() override;
    bool bezierPenActive() override;
    bool selectSmartPen() override;
    void startPolygonSelection() override;
    void setObjectFill(int fillType, const QVariantMap &params) override;
    void followShapePen(const QVariantMap &pen) override;

    // ---- the panels' records ----
    QVariantMap &textRecord() override;
    QVariantMap &artTextRecord() override;
    QVariantMap &shadowRecord() override;
    // The changed methods carry no data. Listeners have to read the record themselves, so finish
    // all edits before calling.
    void textRecordChanged() override;
    void artTextRecordChanged() override;
    void shadowRecordChanged() override;
    void objectSwitched(bool shadowOn) override;

    // ---- text commands ----
    CKVRootObject *svgRootObject() override;
    void focusCanvas() override;
    // Also a live reference, but unlike the panel records it has no changed method: writing to it
    // notifies nobody.
    QVariantMap &textEditSnapshot() override;
    void publishTextRecord(const QVariantMap &record) override;
    void leaveTextTool() override;

    // ---- masks ----
    CKVRootObject *findObjectById(const QString &id) override;
    void closeDialog(const QString &qmlName) override;
    // Check the result of the three warp methods that return bool before touching the document;
    // false means the warp could not be finished.
    bool leaveWarpForMask() override;
    void closeWarpIfOn() override;
    // The answer is a button code, not a bool.
    int askYesNo(const QString &title, const QString &text) override;
    void refreshLayerList() override;
    void showOnlineAnimation() override;
    void startOnlineCutout() override;
    void startSkySplit() override;
    void maskEditDisplayModeChanged(int index) override;
    void setCanvasMaskEditMode(QGraphicsView *view, bool on) override;

    // ---- object operations ----
    CKVRootObject *findObjectByKey(const QString &key) override;
    void publishSelectionInfo(const QVariantMap &info) override;
    void userRecordChanged() override;
    void turnOffMagneticPreview() override;
    void notifyObjectPosition(CKVRootObject *obj) override;
    void mergeSelectedObjects() override;
    void lockSelectedObjects() override;
    void objectAdded(CKVRootObject *obj) override;
    void objectListChanged(CKVRootObject *obj) override;
    void updateLayerOrChannelItem(CKVRootObject *obj, int maskFlag) override;
    void showFontNotFound(const QStringList &families) override;
    void setShortcutsEnabled(bool on) override;
    void chooseTool(Tool tool) override;
    bool selectOrStrawToolActive() override;
    void setToolCursor(const QString &name) override;
    void activateImageEditing(bool on) override;
    void cutCanvas(int xOffset, int yOffset, double widthScale, double heightScale, int width, int height) override;
    void hideCutter() override;
    // Meant to be asked before setActivePainter and painterActivated, which do not repeat the
    // check.
    bool canActivatePainter() override;
    bool eraseMode() override;
    void setActivePainter(CKVRootObject *obj) override;
    void painterActivated() override;
    void exitPainter() override;
    void showCloneBrushWarning() override;
    void convertSelectionToImage() override;

    // ---- page object services ----
    CKVRootObject *currentObject() override;
    // Must be paired with recordLayersAfterCommand around the same change.
    void recordLayersBeforeCommand() override;
    void recordLayersAfterCommand() override;
    void groupSelectedLayers(int selectedCount, bool shortcut) override;
    void groupAIGCLayers(int selectedCount, bool shortcut) override;
    bool leaveWarpBeforeGrouping() override;
    bool finishWarpBeforeDocumentChange() override;
    bool mergeSelectedLayers() override;
    void lockSelectedLayers() override;
    void cacheObjectListIndexes() override;
    CKVRootObject *activePainter() override;
    // Call before the objects are deleted, while the active painter still exists and can be
    // finished.
    void settlePainterBeforeDelete() override;
    void applyToolParams(CKVRootObject *obj, const QVariantMap &params) override;
    void programObjectsDeleted(const QList<CKVRootObject *> &objects) override;
    void setCreatingImage(bool creating) override;
    bool hasVisibleDialog() override;
    int showMessage(const QString &title, const QString &text, const QString &buttons,
                    const QString &icon) override;

private:
    // Not owned. Used without a null check throughout, so the window must be valid and outlive
    // each call made through this host.
    CKVMainWindow *m_window;
};
