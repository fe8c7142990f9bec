#pragma once

#include "framework/FrameworkGlobal.h"
#include "framework/PageBgProp.h"

#include <qimageex/QImageEx.h>

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class CKVRootObject;
class IDocument;
class ILayerSelectionSaver;
class QDataStream;
class QGraphicsItem;
class QGraphicsScene;
class QKeyEvent;
class QObject;
class QUndoStack;

// Colour-channel visibility of a page (IKvPage::getChannelInfo).
class CZoPageChannalInfo
{
public:
    // no: 1-4 C, M, Y, K; 5-7 R, G, B.
    virtual void setChannalVisible(int no, bool visible, const QString &reserved) = 0;

protected:
    virtual ~CZoPageChannalInfo() = default;
};

// One page of a document: a CKVPageScene holding the page objects, the page's
// undo stack, selection, masks, channels and block-program services. Owned by
// its document; callers never delete it. GUI thread only.
class IKvPage
{
public:
    // --- identity, geometry, properties ---------------------------------------
    // Brace-less, saved.
    virtual QString getGuid() = 0;
    QString pageGUID() { return getGuid(); }
    virtual IDocument *getDocument() = 0;
    // A CKVPageScene.
    virtual QGraphicsScene *getScene() = 0;
    QGraphicsScene *scene() { return getScene(); }
    // (0, 0, w, h)
    virtual QRectF getRect() = 0;
    virtual void setRect(const QRectF &rect) = 0;
    virtual QSizeF getSize() = 0;
    // Default (-w, -h, 3w, 3h).
    virtual void setSceneRect(const QRectF &rect) = 0;
    // The view centre remembered for the page.
    virtual QPointF getCenterPoint() = 0;
    virtual void setCenterPoint(const QPointF &centre) = 0;
    // Saved: "pageDpi", "vpjson", "seedKey" (PageKey).
    virtual QVariant getNamedProperty(const QString &key) = 0;
    virtual void setNamedProperty(const QString &key, const QVariant &value) = 0;
    // Once after a new document's first page is set up.
    virtual void prepare() = 0;
    // The two refreshes after an import: stacking indexes, layer thumbnails.
    virtual void updateLayerOrder() = 0;
    virtual void updateThumbnails() = 0;
    // An imported composite kept as the cached render until the next change.
    virtual void setCompositeImage(const QImage &image) = 0;
    virtual void refresh() = 0;
    // For reading only; push through CUndoRedo::push.
    virtual QUndoStack *undoStack() = 0;
    // Null detaches.
    virtual void setLayerSelectionSaver(ILayerSelectionSaver *saver) = 0;

    // --- objects and stacking -------------------------------------------------
    virtual bool addObject(CKVRootObject *obj, const QPointF &topLeft, bool undo = true,
                           bool select = true) = 0;
    // position/target as getInsertTarget(position, target) gave them.
    virtual bool insertObject(int position, CKVRootObject *target, CKVRootObject *obj, bool undo,
                              bool select, bool notify) = 0;
    virtual bool removeObject(CKVRootObject *obj, bool undo) = 0;
    virtual bool removeObjects(const QList<CKVRootObject *> &objs, bool undo) = 0;
    virtual void deleteObjects(const QList<CKVRootObject *> &objs) = 0;
    virtual void afterDelete(const QList<CKVRootObject *> &objs) = 0;
    // flags: bit 0 geometry, 1 masks, 2 other params, 3 program.
    virtual bool replaceObject(CKVRootObject *newObj, CKVRootObject *oldObj, int flags = 0xFFFF) = 0;
    virtual QList<CKVRootObject *> getAllObjects(bool topLevelOnly = false, bool topFirst = false) = 0;
    // Top-level objects, back to front.
    virtual QList<CKVRootObject *> objects() = 0;
    virtual QList<CKVRootObject *> getObjectsNewestFirst() = 0;
    QList<CKVRootObject *> getObjectList(int = 0, int = 0) { return getObjectsNewestFirst(); }
    virtual QList<CKVRootObject *> getBrotherObjects(CKVRootObject *obj) = 0;
    virtual CKVRootObject *objectByGUID(const QString &guid) = 0;
    CKVRootObject *findObjectByGuid(const QString &guid) { return objectByGUID(guid); }
    // key = CKVRootObject::getObjectKey(); masks included.
    virtual CKVRootObject *findObjectByKey(const QString &key) = 0;
    CKVRootObject *findObjectById(const QString &key) { return findObjectByKey(key); }
    // Top first.
    virtual QList<CKVRootObject *> objectsAt(const QPointF &scenePos) = 0;
    virtual bool moveObjectsInStack(CKVRootObject *parent, CKVRootObject *anchor,
                                    const QList<CKVRootObject *> &objs, bool undo,
                                    const QString &undoName, bool notify) = 0;
    bool moveObjects(CKVRootObject *parent, CKVRootObject *anchor, const QList<CKVRootObject *> &objs,
                     bool undo, const QString &undoName, bool notify)
    {
        return moveObjectsInStack(parent, anchor, objs, undo, undoName, notify);
    }
    // No undo (block programs).
    virtual void bringToFront(QGraphicsItem *item) = 0;
    virtual void sendToBack(QGraphicsItem *item) = 0;
    virtual CKVRootObject *createGroup(CKVRootObject *parent, CKVRootObject *anchor,
                                       const QString &name) = 0;
    virtual CKVRootObject *createEmptyGroup(const QString &name) = 0;
    virtual CKVRootObject *getInsertTarget() = 0;
    virtual void getInsertTarget(int &position, CKVRootObject *&target) = 0;
    virtual void setInsertTarget(CKVRootObject *container, CKVRootObject *anchor) = 0;
    virtual bool placeAtInsertTarget(CKVRootObject *obj, bool undo, bool select, bool notify) = 0;
    virtual void setCurrentLayer(CKVRootObject *obj) = 0;
    virtual CKVRootObject *getCurrentLayer() = 0;
    // mode "left", "hcenter", "right", "top", "vcenter", "bottom", "horizontal", "vertical".
    virtual bool align(CKVRootObject *ref, const QString &mode) = 0;
    // mode 0-8: left, hcenter, right, top, vcenter, bottom, page centre, horizontal, vertical.
    virtual bool align(CKVRootObject *ref, int mode) = 0;
    virtual bool multiAlign(const QString &mode, CKVRootObject *ref) = 0;
    // mode 0 natural size, 1 fit page, 2 cover page, 3 percent.
    virtual bool scale(CKVRootObject *obj, int mode, double value) = 0;
    virtual bool canMerge(const QList<CKVRootObject *> &objs) = 0;
    virtual bool merge(const QList<CKVRootObject *> &objs, const QList<QGraphicsItem *> &items,
                       int flags, bool includeLayerStyles, CKVRootObject *&out, bool undo) = 0;
    virtual CKVRootObject *rasterise(const QList<CKVRootObject *> &objs, int flags, bool undo) = 0;
    virtual bool convertToImage(const QList<CKVRootObject *> &objs, const QList<QGraphicsItem *> &items,
                                int flags, bool b, CKVRootObject *&out, bool undo) = 0;
    virtual CKVRootObject *createBlankImage(const QColor &colour, const QString &name, bool undo,
                                            bool select) = 0;
    // action "preview"/"confirm"/"cancel"; record = CPageBgProp::setData keys plus "fill_type".
    virtual bool fill(bool isPage, const QString &action, const QVariantMap &record) = 0;
    virtual bool objectFill(CKVRootObject *obj, const QString &action, const QVariantMap &record) = 0;

    // --- selection ------------------------------------------------------------
    // In selection order; the first is every command's target.
    virtual QList<CKVRootObject *> getSelectedObjects() = 0;
    QList<CKVRootObject *> selectedObjects() { return getSelectedObjects(); }
    virtual void getSelection(QList<CKVRootObject *> &objs, QList<QGraphicsItem *> &items) = 0;
    virtual void selectObject(CKVRootObject *obj, bool add = false) = 0;
    virtual void selectAll() = 0;
    virtual void clearSelection() = 0;
    virtual void setSelectedRect(double x, double y, double w, double h, bool final) = 0;
    // The page's marquee; null until the selection tool ran on the page.
    virtual CKVRootObject *getSelectionObject() = 0;
    virtual QRect getSelectionRect() = 0;
    virtual bool hasSelectionRegion() = 0;
    // Grayscale8, page-sized; null without a region.
    virtual QImage getSelectionMask() = 0;
    virtual void setSelectionHighlight(bool on, int mode, const QColor &colour) = 0;
    virtual void getSelectionHighlight(bool &on, int &mode, QColor &colour) = 0;
    virtual void onSelectionToolWithoutSelection() = 0;

    // --- rendering --------------------------------------------------------------
    // flags bit 0 skip the background fill, bit 1 include hidden-content objects.
    virtual QImageEx render(const QRectF &rect, const QColor &background, int flags) = 0;
    virtual QImage renderImage(bool withBackground, bool highQuality) = 0;
    virtual bool renderInto(QImage &target, const QColor &background, int flags, bool smooth,
                            const QRectF &source) = 0;
    virtual QImage renderObjects(const QColor &background, int flags,
                                 const QList<CKVRootObject *> &objs,
                                 const QList<QGraphicsItem *> &items, QRect &outRect, bool b) = 0;
    virtual QImage renderSelection(const QColor &background, bool nonPng,
                                   const QList<CKVRootObject *> &objs,
                                   const QList<QGraphicsItem *> &items) = 0;
    virtual QImage objectImage(CKVRootObject *obj, bool asDrawn, bool withStyles) = 0;
    virtual QImage thumbnail(int w, int h, bool keepAspect) = 0;
    virtual QImage thumbnail(const QSize &size, bool highQuality) = 0;
    virtual QColor getColorAt(const QPoint &scenePos) = 0;
    virtual void notifyColorPickStart() = 0;

    // --- background, cutter, slices, editing object, painter --------------------
    // Not undoable (IFramework::setPageBackground is).
    virtual void setBackground(const CPageBgProp &background) = 0;
    virtual CPageBgProp getBackground() = 0;
    virtual bool setBackgroundImage(const QString &path) = 0;
    virtual bool getBackgroundImage(QImage &out) = 0;
    virtual CKVRootObject *getCutterObject() = 0;
    // The page takes ownership; null deletes the current one.
    virtual void setCutterObject(CKVRootObject *cutter) = 0;
    virtual bool isCutterVisible() = 0;
    virtual void setCutterVisible(bool visible) = 0;
    virtual CKVRootObject *getSliceObject() = 0;
    virtual void setSliceObject(CKVRootObject *slice) = 0;
    virtual void setEditingObject(CKVRootObject *obj, bool b) = 0;
    virtual CKVRootObject *getEditingObject() = 0;
    virtual void preparePainterLayer(IDocument *doc) = 0;
    virtual void updatePainterRect(const QRect &rect) = 0;
    virtual void beginHandDrag() = 0;
    virtual void endHandDrag() = 0;
    virtual bool keyNudgePress(QKeyEvent *event, bool b) = 0;
    virtual bool keyNudgeRelease(QKeyEvent *event, bool b) = 0;
    virtual void setFeedbackState(bool resizing, bool rotating, bool moving, CKVRootObject *obj) = 0;
    virtual void getFeedbackState(bool &resizing, bool &rotating, bool &moving,
                                  CKVRootObject *&obj) = 0;
    virtual CKVRootObject *getHandleSubstitute() = 0;

    // --- masks and clip masks -----------------------------------------------------
    // kind "blank" or "homomorphic".
    virtual CKVRootObject *createMask(CKVRootObject *body, const QString &kind) = 0;
    virtual bool addMaskImage(CKVRootObject *body, const QString &path) = 0;
    virtual bool maskImage(CKVRootObject *body, bool invert, QImage &out, QRect &rect) = 0;
    virtual bool canBeClipMask(CKVRootObject *obj) = 0;
    virtual bool makeClipMask(CKVRootObject *obj, bool undo) = 0;
    virtual bool releaseClipMask(CKVRootObject *obj) = 0;
    virtual QList<CKVRootObject *> clipMaskSet(CKVRootObject *source) = 0;
    virtual bool mayBeClip(CKVRootObject *obj) = 0;
    virtual void beginMaskEdit(CKVRootObject *mask, int row) = 0;
    virtual CKVRootObject *currentMaskEdit() = 0;
    virtual void endMaskEdit() = 0;
    // "mask_show_body", "mask_invert", "mask_show_mode".
    virtual void editMaskParams(const QVariantMap &params) = 0;
    virtual QList<CKVRootObject *> linkedObjects(CKVRootObject *obj, bool b) = 0;

    // --- channels (handles are opaque id texts) -----------------------------------
    virtual QVariantList &channelList() = 0;
    virtual CZoPageChannalInfo *getChannelInfo() = 0;
    virtual bool getColorChannelImage(QImageEx &out, int flags, int no) = 0;
    // Answers the handle, "" on failure.
    virtual QString createChannelObject(const QImage &image, const QString &name, int indicate,
                                        const QColor &colour, int value) = 0;
    virtual CKVRootObject *addChannel(const QImage &image, const QString &name, int indicate,
                                      const QColor &colour, int value) = 0;
    virtual void channelUpdate(CKVRootObject *channel, bool b) = 0;
    virtual CKVRootObject *getChannelObject(const QString &handle) = 0;
    virtual void setChannelObjectVisible(CKVRootObject *channel, bool visible) = 0;
    virtual void setChannelObjectOptions(CKVRootObject *channel, const QString &name, int indicate,
                                         const QColor &colour, int value) = 0;
    // Null = none.
    virtual void selectChannelObject(CKVRootObject *channel, bool add, int flags) = 0;
    virtual void appendChannel(const QVariantMap &row) = 0;
    virtual void deleteSelectedChannels() = 0;
    virtual bool saveSelectionAsChannel(const QString &name) = 0;
    virtual int loadableChannelCount() = 0;
    virtual bool loadChannelAsSelection() = 0;
    virtual void commitChannelList(const QVariantList &rows, const QString &handle, bool undo,
                                   bool sameDoc, const QString &undoKey) = 0;
    virtual bool mergeSpotChannels() = 0;

    // --- block-program services -------------------------------------------------
    // The page engine, or null.
    virtual QObject *getEngine() = 0;
    // A receiver of a message: a hat, named as its engine names it (each
    // engine's receivers apart, where clones share their hats).
    virtual void registerReceiver(const QString &name, const QString &hatGuid) = 0;
    virtual void receiverFinished(const QString &name, const QString &hatGuid) = 0;
    // The receiver's engine leaves: it receives no more, and a message it was
    // still running waits for it no longer.
    virtual void unregisterReceiver(const QString &name, const QString &hatGuid) = 0;
    virtual bool checkMessageAllDone(const QString &name) = 0;
    virtual void directRunNotice(const QString &hatOrJson, bool &hasValue, QVariant &value) = 0;
    virtual void broadcast(const QString &name, bool wait) = 0;
    virtual void createClone(const QString &guid) = 0;
    virtual void deleteClone(const QString &guid) = 0;
    // As createClone() and deleteClone(), for an object the caller holds (its
    // GUID is not looked up again); one not on this page is left alone.
    virtual void createCloneOf(CKVRootObject *original) = 0;
    virtual void deleteCloneObject(CKVRootObject *clone) = 0;
    virtual bool touchColor(CKVRootObject *obj, const QColor &colour) = 0;
    virtual bool colorTouchColor(CKVRootObject *obj, const QColor &onObject,
                                 const QColor &onPage) = 0;
    // kind 0 variable, 1 list.
    virtual CKVRootObject *findDisplayObject(int kind, const QString &name, bool isPage,
                                             const QString &ownerGuid,
                                             const QString &cloneParentGuid) = 0;
    // Seconds since the page timer started, 2 decimals.
    virtual double timerElapsed() = 0;
    virtual void clearPen() = 0;
    virtual void stamp(CKVRootObject *obj) = 0;
    virtual bool beginTrail(CKVRootObject *obj, const QPointF &pos, double size,
                            const QColor &colour, const QString &type) = 0;
    virtual void extendTrail(CKVRootObject *obj, const QPointF &pos) = 0;
    virtual void endTrail(CKVRootObject *obj, const QPointF &pos) = 0;
    virtual void setPenColor(CKVRootObject *obj, const QColor &colour) = 0;
    // 1..1000
    virtual void setPenSize(CKVRootObject *obj, double size) = 0;
    // "", "normal", "pencil", "marker", "spray"; others are ignored.
    virtual void setPenType(CKVRootObject *obj, const QString &type) = 0;
    virtual void stopSounds() = 0;
    // code ProgramExportCode.
    virtual bool exportProgram(int code, QDataStream &stream) = 0;
    virtual void showEnter(bool forward) = 0;
    virtual void holdFrameClock(bool hold) = 0;
    virtual void frameStep() = 0;

protected:
    virtual ~IKvPage() = default;
};
