#pragma once

#include "framework/IKvPage.h"

#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CDocument;
class CMaskObject;
class CPagePrivate;
class CPageChannels;
class CWbUndoCmd;
class QGraphicsSceneMouseEvent;
class QPainter;
class QUndoCommand;

// A page of a CDocument: a CKVPageScene with the page objects, the tables that
// find them by key and GUID, the selection in selection order and the page's
// own undo stack. Owned by its document; closing it clears the stack first and
// then releases the objects.
//
// Implementation files by concern: Page.cpp (identity, geometry, properties,
// background, lifetime), PageObjects.cpp (adding, removing, stacking, tables),
// PageSelection.cpp, PageNotices.cpp (the notice queue), PageInput.cpp (press
// creation, key nudge), PageRender.cpp (pictures of the content),
// PageEditing.cpp, PageSelectionObject.cpp, PageMasks.cpp, PageChannels.cpp and
// PageProgram.cpp (block-program services).
class CPage final : public IKvPage
{
public:
    CPage(CDocument *document, const QSizeF &size);
    ~CPage() override;

    CPage(const CPage &) = delete;
    CPage &operator=(const CPage &) = delete;

    CDocument *document() const;

    // --- model steps replayed by the page's commands (no undo, no notices) ------
    // Where an object sits: its container (empty key = the page itself) and its
    // index among the container's children, back to front (-1 = on top).
    struct Placement
    {
        QString containerKey;
        int index = -1;
    };
    // The children order of one container.
    struct Arrangement
    {
        QString containerKey;
        QStringList childKeys;
    };

    // Every named property, as saved with the page.
    QVariantMap namedProperties() const;
    // A loaded page keeps the GUID it was saved with; any other text is ignored.
    void setGuid(const QString &guid);

    // Index -1 in the page for an object that is not on this page.
    Placement placementOf(CKVRootObject *obj);
    // Puts an object that lies on no scene at `placement` and registers it and
    // its descendants; an unknown container means the page. On top of the
    // page's objects it takes constant time, and so on top of a group's while
    // a PlacingBatch lives.
    void placeObject(CKVRootObject *obj, const Placement &placement);
    // Many objects placed in a row (a load): the children order of each group
    // they go into is kept here rather than read back for every placement.
    class PlacingBatch
    {
    public:
        explicit PlacingBatch(CPage *page);
        ~PlacingBatch();
        PlacingBatch(const PlacingBatch &) = delete;
        PlacingBatch &operator=(const PlacingBatch &) = delete;

    private:
        CPage *m_page;
    };
    // Takes an object (with its descendants) off the scene, the tables and the
    // selection. The caller owns it afterwards.
    void detachObject(CKVRootObject *obj);
    Arrangement arrangementOf(const QString &containerKey);
    void applyArrangement(const Arrangement &arrangement);
    // An object of this page (any depth, masks included) by key; null otherwise.
    bool isOnPage(CKVRootObject *obj);

    // --- notices ------------------------------------------------------------------
    // Notices are queued while the page changes and sent once the change is
    // complete: at the end of the page operation, or when the page's undo stack
    // reports its new index after an undo or redo.
    void queueObjectAdded(CKVRootObject *obj);
    void queueObjectRemoved(CKVRootObject *obj);
    void queueLayerListChanged();
    void queueGeometryChanged(CKVRootObject *obj, bool positionOnly);

    // Holds the queue while it lives. A Batch (a page operation) sends what is
    // queued when the outermost hold ends; a Command (a step running inside the
    // undo stack) never sends: its notices leave once the stack has finished
    // the step and reports its new index, so a sink that pushes again never
    // re-enters a push in progress.
    class NoticeHold
    {
    public:
        enum Kind { Batch, Command };
        NoticeHold(CPage *page, Kind kind);
        ~NoticeHold();
        NoticeHold(const NoticeHold &) = delete;
        NoticeHold &operator=(const NoticeHold &) = delete;

    private:
        CPage *m_page;
        Kind m_kind;
    };

    // Pushes one of the page's own commands on this page's stack: through the
    // undo facade when the stack is the active one (groups, history notices),
    // directly otherwise, so a command never lands on another page's stack.
    // Names it with the document's pending command name; a layer-changing
    // command is bracketed by the layer selection saver.
    void pushCommand(QUndoCommand *cmd, bool changesLayers = true);

    // --- masks (PageMasks.cpp) ---------------------------------------------------------
    // A mask joins or leaves the page's tables with its body.
    void registerMask(CKVRootObject *mask);
    void unregisterMask(CKVRootObject *mask);
    // A mask that left a body of this page goes with the objects released next
    // turn, or with the page, unless a body takes it again before.
    void releaseMaskIfUnplaced(CMaskObject *mask);
    // The layer a clip mask is clipped by: the nearest one below it among its
    // siblings that is no clip mask itself; null when there is none.
    CKVRootObject *clipSourceOf(CKVRootObject *obj);

    // --- input from the scene -------------------------------------------------------
    // A left press under a creating tool: makes the tool's object at the press
    // point, adds it (one undo step) and hands it the press. true = handled.
    bool createAtPress(QGraphicsSceneMouseEvent *event);
    // The release that ends a creation drag: lets the object go.
    void endCreationDrag();
    // Pointer input for the selection tool's shapes; true when the selection object took it.
    bool routeSelectionInput(QGraphicsSceneMouseEvent *event);
    // Arrow keys for the selection tool's region; true when it took the key.
    bool routeSelectionKey(QKeyEvent *event, bool press);
    // The selection object while the selection tool is current and it holds a region.
    CKVRootObject *selectionHandleObject();
    void dropSelectionObject();
    // The object being created by a press, or null.
    CKVRootObject *creatingObject();

    // --- block engines (PageProgram.cpp) ----------------------------------------------
    // Engines follow "vpjson": the page's named property for the page engine, each
    // object's other param for its engine. Made when the text becomes non-empty,
    // reloaded when it changes, destroyed when it empties, the object leaves the
    // page or the page closes.
    void syncPageEngine();
    void syncObjectEngine(CKVRootObject *obj);
    // The object and its descendants (masks aside).
    void syncObjectEngines(CKVRootObject *obj);
    // The engine of an object of this page, or null.
    QObject *objectEngine(CKVRootObject *obj);
    // The page engine first, then the objects' engines in page order.
    QList<QObject *> engines();
    // Every engine stops its scripts and goes idle.
    void stopEngines();
    // A stop of all programs: the scene tells its listeners.
    void emitStopSignals();

    // --- IKvPage: identity, geometry, properties -------------------------------------
    QString getGuid() override;
    IDocument *getDocument() override;
    QGraphicsScene *getScene() override;
    QRectF getRect() override;
    void setRect(const QRectF &rect) override;
    QSizeF getSize() override;
    void setSceneRect(const QRectF &rect) override;
    QPointF getCenterPoint() override;
    void setCenterPoint(const QPointF &centre) override;
    QVariant getNamedProperty(const QString &key) override;
    void setNamedProperty(const QString &key, const QVariant &value) override;
    void prepare() override;
    void updateLayerOrder() override;
    void updateThumbnails() override;
    void setCompositeImage(const QImage &image) override;
    void refresh() override;
    QUndoStack *undoStack() override;
    void setLayerSelectionSaver(ILayerSelectionSaver *saver) override;

    // --- IKvPage: objects and stacking ------------------------------------------------
    bool addObject(CKVRootObject *obj, const QPointF &topLeft, bool undo = true,
                   bool select = true) override;
    bool insertObject(int position, CKVRootObject *target, CKVRootObject *obj, bool undo,
                      bool select, bool notify) override;
    bool removeObject(CKVRootObject *obj, bool undo) override;
    bool removeObjects(const QList<CKVRootObject *> &objs, bool undo) override;
    void deleteObjects(const QList<CKVRootObject *> &objs) override;
    void afterDelete(const QList<CKVRootObject *> &objs) override;
    bool replaceObject(CKVRootObject *newObj, CKVRootObject *oldObj, int flags = 0xFFFF) override;
    QList<CKVRootObject *> getAllObjects(bool topLevelOnly = false, bool topFirst = false) override;
    // The variable displays on the page at any depth, by object id (in no order).
    const QHash<qint64, CKVRootObject *> &variableDisplays() const;
    QList<CKVRootObject *> objects() override;
    QList<CKVRootObject *> getObjectsNewestFirst() override;
    QList<CKVRootObject *> getBrotherObjects(CKVRootObject *obj) override;
    CKVRootObject *objectByGUID(const QString &guid) override;
    CKVRootObject *findObjectByKey(const QString &key) override;
    QList<CKVRootObject *> objectsAt(const QPointF &scenePos) override;
    bool moveObjectsInStack(CKVRootObject *parent, CKVRootObject *anchor,
                            const QList<CKVRootObject *> &objs, bool undo, const QString &undoName,
                            bool notify) override;
    void bringToFront(QGraphicsItem *item) override;
    void sendToBack(QGraphicsItem *item) override;
    CKVRootObject *createGroup(CKVRootObject *parent, CKVRootObject *anchor,
                               const QString &name) override;
    CKVRootObject *createEmptyGroup(const QString &name) override;
    CKVRootObject *getInsertTarget() override;
    void getInsertTarget(int &position, CKVRootObject *&target) override;
    void setInsertTarget(CKVRootObject *container, CKVRootObject *anchor) override;
    bool placeAtInsertTarget(CKVRootObject *obj, bool undo, bool select, bool notify) override;
    void setCurrentLayer(CKVRootObject *obj) override;
    CKVRootObject *getCurrentLayer() override;
    bool align(CKVRootObject *ref, const QString &mode) override;
    bool align(CKVRootObject *ref, int mode) override;
    bool multiAlign(const QString &mode, CKVRootObject *ref) override;
    bool scale(CKVRootObject *obj, int mode, double value) override;
    bool canMerge(const QList<CKVRootObject *> &objs) override;
    bool merge(const QList<CKVRootObject *> &objs, const QList<QGraphicsItem *> &items, int flags,
               bool includeLayerStyles, CKVRootObject *&out, bool undo) override;
    CKVRootObject *rasterise(const QList<CKVRootObject *> &objs, int flags, bool undo) override;
    bool convertToImage(const QList<CKVRootObject *> &objs, const QList<QGraphicsItem *> &items,
                        int flags, bool b, CKVRootObject *&out, bool undo) override;
    CKVRootObject *createBlankImage(const QColor &colour, const QString &name, bool undo,
                                    bool select) override;
    bool fill(bool isPage, const QString &action, const QVariantMap &record) override;
    bool objectFill(CKVRootObject *obj, const QString &action, const QVariantMap &record) override;

    // --- IKvPage: selection -----------------------------------------------------------
    QList<CKVRootObject *> getSelectedObjects() override;
    void getSelection(QList<CKVRootObject *> &objs, QList<QGraphicsItem *> &items) override;
    void selectObject(CKVRootObject *obj, bool add = false) override;
    void selectAll() override;
    void clearSelection() override;
    void setSelectedRect(double x, double y, double w, double h, bool final) override;
    CKVRootObject *getSelectionObject() override;
    QRect getSelectionRect() override;
    bool hasSelectionRegion() override;
    QImage getSelectionMask() override;
    void setSelectionHighlight(bool on, int mode, const QColor &colour) override;
    void getSelectionHighlight(bool &on, int &mode, QColor &colour) override;
    void onSelectionToolWithoutSelection() override;

    // --- IKvPage: rendering -----------------------------------------------------------
    QImageEx render(const QRectF &rect, const QColor &background, int flags) override;
    QImage renderImage(bool withBackground, bool highQuality) override;
    bool renderInto(QImage &target, const QColor &background, int flags, bool smooth,
                    const QRectF &source) override;
    QImage renderObjects(const QColor &background, int flags, const QList<CKVRootObject *> &objs,
                         const QList<QGraphicsItem *> &items, QRect &outRect, bool b) override;
    QImage renderSelection(const QColor &background, bool nonPng,
                           const QList<CKVRootObject *> &objs,
                           const QList<QGraphicsItem *> &items) override;
    QImage objectImage(CKVRootObject *obj, bool asDrawn, bool withStyles) override;
    QImage thumbnail(int w, int h, bool keepAspect) override;
    QImage thumbnail(const QSize &size, bool highQuality) override;
    // The JPEG thumbnail of the file the page was read from (kept as bytes).
    void setFileThumbnail(const QByteArray &jpeg);
    // Those bytes while they still show the page: its undo stack stands where
    // the load left it, and either the document is unmodified or the page's
    // pictures are still being decoded (nothing could have changed them).
    // Empty otherwise.
    QByteArray currentFileThumbnail();
    // True while pictures of the page are still being decoded.
    bool hasPicturesPending();
    QColor getColorAt(const QPoint &scenePos) override;
    void notifyColorPickStart() override;

    // --- IKvPage: background, cutter, slices, editing object, painter -----------------
    void setBackground(const CPageBgProp &background) override;
    CPageBgProp getBackground() override;
    bool setBackgroundImage(const QString &path) override;
    bool getBackgroundImage(QImage &out) override;
    CKVRootObject *getCutterObject() override;
    void setCutterObject(CKVRootObject *cutter) override;
    bool isCutterVisible() override;
    void setCutterVisible(bool visible) override;
    CKVRootObject *getSliceObject() override;
    void setSliceObject(CKVRootObject *slice) override;
    void setEditingObject(CKVRootObject *obj, bool b) override;
    CKVRootObject *getEditingObject() override;
    void preparePainterLayer(IDocument *doc) override;
    void updatePainterRect(const QRect &rect) override;
    void beginHandDrag() override;
    void endHandDrag() override;
    bool keyNudgePress(QKeyEvent *event, bool b) override;
    bool keyNudgeRelease(QKeyEvent *event, bool b) override;
    void setFeedbackState(bool resizing, bool rotating, bool moving, CKVRootObject *obj) override;
    void getFeedbackState(bool &resizing, bool &rotating, bool &moving,
                          CKVRootObject *&obj) override;
    CKVRootObject *getHandleSubstitute() override;

    // --- IKvPage: masks and clip masks ------------------------------------------------
    CKVRootObject *createMask(CKVRootObject *body, const QString &kind) override;
    bool addMaskImage(CKVRootObject *body, const QString &path) override;
    bool maskImage(CKVRootObject *body, bool invert, QImage &out, QRect &rect) override;
    bool canBeClipMask(CKVRootObject *obj) override;
    bool makeClipMask(CKVRootObject *obj, bool undo) override;
    bool releaseClipMask(CKVRootObject *obj) override;
    QList<CKVRootObject *> clipMaskSet(CKVRootObject *source) override;
    bool mayBeClip(CKVRootObject *obj) override;
    void beginMaskEdit(CKVRootObject *mask, int row) override;
    CKVRootObject *currentMaskEdit() override;
    void endMaskEdit() override;
    void editMaskParams(const QVariantMap &params) override;
    QList<CKVRootObject *> linkedObjects(CKVRootObject *obj, bool b) override;

    // --- IKvPage: channels --------------------------------------------------------------
    QVariantList &channelList() override;
    CZoPageChannalInfo *getChannelInfo() override;
    bool getColorChannelImage(QImageEx &out, int flags, int no) override;
    QString createChannelObject(const QImage &image, const QString &name, int indicate,
                                const QColor &colour, int value) override;
    CKVRootObject *addChannel(const QImage &image, const QString &name, int indicate,
                              const QColor &colour, int value) override;
    void channelUpdate(CKVRootObject *channel, bool b) override;
    CKVRootObject *getChannelObject(const QString &handle) override;
    void setChannelObjectVisible(CKVRootObject *channel, bool visible) override;
    void setChannelObjectOptions(CKVRootObject *channel, const QString &name, int indicate,
                                 const QColor &colour, int value) override;
    void selectChannelObject(CKVRootObject *channel, bool add, int flags) override;
    void appendChannel(const QVariantMap &row) override;
    void deleteSelectedChannels() override;
    bool saveSelectionAsChannel(const QString &name) override;
    int loadableChannelCount() override;
    bool loadChannelAsSelection() override;
    void commitChannelList(const QVariantList &rows, const QString &handle, bool undo,
                           bool sameDoc, const QString &undoKey) override;
    bool mergeSpotChannels() override;

    // --- IKvPage: block-program services ------------------------------------------------
    QObject *getEngine() override;
    void registerReceiver(const QString &name, const QString &hatGuid) override;
    void receiverFinished(const QString &name, const QString &hatGuid) override;
    void unregisterReceiver(const QString &name, const QString &hatGuid) override;
    bool checkMessageAllDone(const QString &name) override;
    void directRunNotice(const QString &hatOrJson, bool &hasValue, QVariant &value) override;
    void broadcast(const QString &name, bool wait) override;
    void createClone(const QString &guid) override;
    void deleteClone(const QString &guid) override;
    void createCloneOf(CKVRootObject *original) override;
    void deleteCloneObject(CKVRootObject *clone) override;
    bool touchColor(CKVRootObject *obj, const QColor &colour) override;
    bool colorTouchColor(CKVRootObject *obj, const QColor &onObject, const QColor &onPage) override;
    CKVRootObject *findDisplayObject(int kind, const QString &name, bool isPage,
                                     const QString &ownerGuid,
                                     const QString &cloneParentGuid) override;
    double timerElapsed() override;
    void clearPen() override;
    void stamp(CKVRootObject *obj) override;
    bool beginTrail(CKVRootObject *obj, const QPointF &pos, double size, const QColor &colour,
                    const QString &type) override;
    void extendTrail(CKVRootObject *obj, const QPointF &pos) override;
    void endTrail(CKVRootObject *obj, const QPointF &pos) override;
    void setPenColor(CKVRootObject *obj, const QColor &colour) override;
    void setPenSize(CKVRootObject *obj, double size) override;
    void setPenType(CKVRootObject *obj, const QString &type) override;
    void stopSounds() override;
    bool exportProgram(int code, QDataStream &stream) override;

    // The page's timer display (11304); made and added when missing and `create`.
    CKVRootObject *timerDisplay(bool create);
    // "start", "stop" or "reset" the page timer; other texts change nothing.
    void operateTimer(const QString &operation);
    // The clock page timers read, in milliseconds; an empty function restores the
    // steady clock.
    static void setProgramClock(std::function<qint64()> clock);
    // The pen layer's picture, page-sized; null before anything was drawn.
    QImage penImage() const;
    // Replaces the pen layer's picture (loading); a null image clears it.
    void setPenImage(const QImage &image);
    // Channels (PageChannels.cpp): objects and colour view, rows set by the
    // page's own channel steps, the drawn page's channel view, saving.
    CPageChannels *channels();
    bool isCmykPage() const;
    // The document's colour mode changed: the composite and colour rows become
    // the new mode's (all shown and selected), the spot and alpha rows stay.
    void colourModeChanged();
    void setChannelRows(const QVariantList &rows, int change, QVariantMap *appended);
    void applyChannelView(QImage &picture, const QRectF &source);
    void paintChannelView(QPainter *painter, const QRectF &exposed);
    void saveChannels(QVariantList &rows, QList<QByteArray> &records);
    void loadChannels(const QVariantList &rows, const QList<QByteArray> &records);
    // Clones a page holds at most; further requests are ignored.
    static constexpr int kMaxClones = 300;
    // Clones on the page now; all of them are removed when programs stop.
    int cloneCount();
    // Whether `obj` is a clone this page made, or lies in one.
    bool madeAsClone(CKVRootObject *obj);
    void removeClones();
    // Tells the page's engines that the scene's bounds changed (pop-ups follow).
    void sceneBoundsChanged();
    // Presentation: entering restarts the frame clock and, during a
    // show, starts the page's programs; a hold stops the clock and pauses the
    // playing videos, a step moves a held clock and them on by kFrameStepMs.
    void showEnter(bool forward) override;
    void holdFrameClock(bool hold) override;
    void frameStep() override;
    static constexpr qint64 kFrameStepMs = 40;
    // The frame clock in milliseconds since the page was last entered.
    qint64 frameClockMs() const;
    bool isFrameClockHeld() const;

private:
    friend class NoticeHold;

    // The pen layer's picture, made page-sized when `create`; null otherwise.
    QImage *penPicture(bool create);
    void drawTrail(const QPointF &from, const QPointF &to, double size, const QColor &colour,
                   const QString &type);

    // Renders the object alone and the page without it over the object's box
    // (grown by `margin`), one pixel per page pixel, as ARGB32; false when the
    // object is not shown on this page.
    bool touchPictures(CKVRootObject *obj, int margin, QImage &own, QImage &others);

    // Registration in the key and GUID tables (the object and its descendants).
    void registerTree(CKVRootObject *obj);
    void unregisterTree(CKVRootObject *obj);
    // The children of a container, back to front; null = the page's top level.
    QList<CKVRootObject *> childrenOf(CKVRootObject *container);
    CKVRootObject *containerByKey(const QString &key);
    void restack(CKVRootObject *container, const QList<CKVRootObject *> &order);
    // placeObject's constant-time road: `obj` on top of its container's children
    // when that is where it goes and they are stacked by index; false otherwise.
    bool appendPlaced(CKVRootObject *obj, CKVRootObject *container, int index);
    // Adds with or without an undo step; the common road of every adding operation.
    bool addPlaced(CKVRootObject *obj, const Placement &placement, bool undo, bool select,
                   bool notify);
    Placement insertionPlacement();
    void releaseLater(CKVRootObject *obj);
    // Off the page without an undo step, told, released at the next turn.
    void removeNow(CKVRootObject *obj);
    void scheduleRelease();
    void dropObjectEngine(qint64 id);
    void dropAllEngines();
    // A clone's engine parked as the clone goes, or taken up by a new clone.
    void parkCloneEngine(CKVRootObject *clone);
    QObject *takeParkedEngine(CKVRootObject *clone, const QString &program);
    // Whether `obj` is a clone, and the object its chain stems from (empty
    // for no clone): as its params say, known for the clone in hand.
    bool isClone(CKVRootObject *obj);
    QString cloneOrigin(CKVRootObject *obj);
    void dropParkedEngines(const QString &origin);
    void releasePending();

    // Rendering (PageRender.cpp): the page's top-level objects as render roots,
    // a picture of `source` at `size`, and the painting both share.
    QSet<const QGraphicsItem *> contentRoots() const;
    QImage renderArea(const QRectF &source, const QColor &background, int flags, bool pageFill,
                      const QSet<const QGraphicsItem *> &roots, const QSize &size, bool smooth);
    void paintContent(QPainter &painter, const QRectF &target, const QRectF &source,
                      const QColor &background, int flags, bool pageFill,
                      const QSet<const QGraphicsItem *> &roots);
    // The whole page fitted into `box` (the imported composite while there is one).
    QImage fittedPicture(const QSize &box, bool keepAspect, bool smooth);

    void onSceneSelectionChanged();
    void onStackIndexChanged();
    void syncSelection();
    bool isSelectableNow(CKVRootObject *obj);
    void queueSelectionChanged();
    // Sends the queue when no hold is open; sendQueued sends it regardless.
    void flushNotices();
    void sendQueued();
    void sendLayerNotice(int slot, CKVRootObject *obj);

    std::unique_ptr<CPagePrivate> d;
};
