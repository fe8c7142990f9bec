#pragma once

#include "framework/FrameworkGlobal.h"
#include "framework/KVRootObject.h"
#include "framework/PageBgProp.h"

#include <QBrush>
#include <QGraphicsTextItem>
#include <QJsonObject>

#include <memory>

class CBaseObjectPrivate;

// An object's other parameters (saved as "other"): values by name, with the
// names asked for on every pass of a program (its text, its variables' names
// and owners, its clones' origins) and the layer name held beside the map, so
// asking for them searches no texts. Every change goes through here, so what
// is held is always what the map holds. A clone's marks (its parent and
// origin), set on a copy whose map has none, are held apart from the map:
// the copy's map stays shared with its original's, and the whole map adds
// them where it is asked for.
class FRAMEWORK_EXPORT CObjectParams
{
public:
    CObjectParams() = default;
    CObjectParams(const QVariantMap &map) { assign(map); }
    CObjectParams(const CObjectParams &other);
    CObjectParams &operator=(const CObjectParams &other);
    CObjectParams &operator=(const QVariantMap &map)
    {
        assign(map);
        return *this;
    }
    operator QVariantMap() const { return map(); }
    QVariantMap map() const;
    // The map without the marks held apart: for readers of other names only.
    const QVariantMap &unmarked() const { return m_map; }

    QVariant value(const QString &key, const QVariant &fallback = QVariant()) const;
    bool contains(const QString &key) const;
    void insert(const QString &key, const QVariant &value);
    int remove(const QString &key);

    // The place of a name held beside the map; -1 for the others.
    static int heldPlace(const QString &key);
    static QString heldName(int place);

private:
    void assign(const QVariantMap &map);

    static constexpr int kHeld = 7;
    QVariantMap m_map;
    QVariant m_held[kHeld];
    quint8 m_present = 0; // a bit per held name the params have
    quint8 m_apart = 0;   // of those, the ones m_map does not have
};

// Base class of every drawing object: a QGraphicsTextItem (so kinds may carry
// signals, slots and rich text) and a CKVRootObject. It holds the state all
// kinds share and the default of every page-object operation; a kind overrides
// only what it needs and calls the base version first where it extends it.
//
// Rules for kinds: save() calls SaveBaseData() first and load() LoadBaseData()
// first; after load()/loadJson() call updateAfterObjRectChanged(item, true) and
// setAfterLoad(true); never delete another object and never store another
// object's pointer in a stream (store its GUID); check stream status and bound
// every count read.
class FRAMEWORK_EXPORT CBaseObject : public QGraphicsTextItem, public CKVRootObject
{
    Q_OBJECT

public:
    // kind >= 0 becomes the subtype; isNew false = the object counts as finished.
    explicit CBaseObject(int kind = -1, bool isNew = false, QGraphicsItem *parent = nullptr);
    ~CBaseObject() override;

    // --- QGraphicsItem side ---------------------------------------------------
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    // The body (shape) and, while shown, the handles around it take the mouse.
    bool contains(const QPointF &point) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // 65536 + GetType().
    int type() const override;

    // --- CKVRootObject side, most overridden first ----------------------------
    bool addTrackingPoint(int x, int y) override;
    void OnQPainterDraw(QPainter *painter) override;
    void onCreateFinished(bool finished) override;
    bool canDo(int op) override;
    void setMyPen(const QPen &pen, bool undo) override;
    void Release() override;
    void setMirror(bool mirror, bool undo) override;
    void setFlip(bool flip, bool undo) override;
    void setSize(const QSizeF &size, bool undo, bool notify) override;
    void SavePropertyForPlayback(QDataStream &stream) override;
    void LoadPropertyForPlayback(QDataStream &stream) override;
    bool isSupportProperty(int id) override;
    bool GetSpecialProperty(int id, QDataStream &stream) override;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CKVRootObject::SetSpecialProperty;
    bool DoPlaybackActionEx(int action, QDataStream &stream) override;
    bool getAllAttributes(QVariantMap &attributes) override;
    bool setAllAttributes(const QVariantMap &attributes, bool final) override;
    // One override serves both faces: the scene's event and the framework's call.
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    bool saveJson(QJsonObject &json) override;
    bool loadJson(const QJsonObject &json) override;
    // A new object of this kind, on this object's page, holding what saving
    // this object and loading the record would give it, made without the
    // record (a program's clones are made many times a second). Null when the
    // kind has no such copy: callers then go through the record.
    virtual CBaseObject *copyAsRecorded();
    bool getImageCache(QImage &out, const QRectF &rect, int flags, double scale) override;
    QPainterPath getMotionPath() override;
    void regenMotionPath() override;
    void regenRegionShape(QGraphicsItem *item) override;

    // --- identity and lifetime ------------------------------------------------
    int GetType() const override;
    int GetSubType() const override;
    void SetSubType(int subType) override;
    QString getObjName() const override;
    void setObjName(const QString &name) override;
    QString getObjectGUID() override;
    void setObjectGUID(const QString &guid) override;
    // A new identity of its own, made in the spelling kept (as setObjectGUID
    // of a new identity leaves it).
    void takeNewObjectGUID();
    qint64 getObjId() const override;
    void setObjId(qint64 id) override;
    QGraphicsItem *GetGraphicsItemPtr() override;
    QString getLocalDisplayInfo(const QString &key, ILocalize *localize) override;
    QList<int> &supportedActions() override;

    // --- page, tree and state -------------------------------------------------
    IKvPage *getBelongPage() override;
    void setBelongPage(IKvPage *page) override;
    IDocument *getDocument() override;
    CKVRootObject *parentObject() override;
    void setParentObject(CKVRootObject *parent, bool undo) override;
    QList<CKVRootObject *> getChildObjects(int mode) override;
    bool isVisible() override;
    void setVisible(bool visible, bool undo) override;
    using QGraphicsTextItem::setVisible;
    bool isShowContent() override;
    void setShowContent(bool show, bool undo, bool notify, bool update) override;
    bool groupShowContent() override;
    bool isLocked() override;
    void setLocked(bool locked, bool undo, bool notify) override;
    bool groupLocked() override;
    bool isEmpty() override;
    bool isPreview() override;
    bool isCreateFinished() override;
    bool isChannelObject() override;
    bool isMaskObject() override;
    CKVRootObject *bodyObject() override;
    bool isClipMask() override;
    void doSelected(bool select, int flags) override;
    bool motionCanBePath() override;

    // --- geometry -------------------------------------------------------------
    QPointF getPos() override;
    void setPos(const QPointF &pos, bool undo = false) override;
    void setPos(qreal x, qreal y) { QGraphicsTextItem::setPos(x, y); }
    QSizeF getSize() override;
    QRectF getClientRect() override;
    QPainterPath getClientPath() override;
    QRectF getShapeSceneBounds() override;
    // The bounds of the shape mapped by `toScene` instead of the item's scene
    // transform (where a move about to be made puts it).
    QRectF shapeBoundsUnder(const QTransform &toScene) const;
    QSize getImageSize() override;
    double getRotate() override;
    void setRotate(double degrees, const QPointF &pivot = QPointF(), bool undo = false) override;
    void rotateObj(double degrees, bool aboutCentre) override;
    QPolygonF getRotateObjPos() override;
    void setCenterPos(const QPointF &centre, const QSizeF &size, double angle,
                      bool undo = false) override;
    using CKVRootObject::setCenterPos;
    void translate(const QPointF &delta, bool undo) override;
    double getZorder() override;
    void setZorder(double z, int a, int b) override;
    bool isMirror() override;
    bool isFlip() override;
    int getOpacityEx() override;
    void setOpacityEx(int percent, bool final) override;
    void setOpacity(int percent) override;
    using QGraphicsTextItem::setOpacity;
    void setHandlesDisable(int action, bool disable) override;
    void setShowHandles(QGraphicsItem *item, bool show, bool update) override;
    void updataHandlePosition() override;
    int HitTestHandle(const QPointF &itemPos) override;
    bool CheckHitTestHandlers(const QPointF &scenePos, CObjAction::ACT_Def &action) override;
    bool isActionResize() override;
    int getCurrentAction() override;
    QString getCurrentCursor(const QPointF &itemPos, Qt::KeyboardModifiers modifiers) override;
    using CKVRootObject::getCurrentCursor;
    void update() override;
    void update(const QRectF &rect);
    void update(qreal x, qreal y, qreal w, qreal h) { update(QRectF(x, y, w, h)); }
    void updateEx(const QRectF &rect) override;
    // Grows with every redraw the object asks for (its update calls): drawings made
    // of it can tell whether it may have changed since.
    quint64 contentSerial() const;
    void updateAfterObjRectChanged(QGraphicsItem *item, bool b = true) override;
    void recalHandlePosData() override;

    // --- block-program properties ---------------------------------------------
    int getVPRotateType() override;
    void setVPRotateType(int type) override;
    double getVPRotateDegree() override;
    void setVPRotateDegree(double degrees) override;
    QString getVPResizeAlign() override;
    void setVPResizeAlign(const QString &anchor) override;
    bool isVPDraggable() override;
    void setVPDraggable(bool draggable) override;
    QVariant execCommand(const QString &name, const QVariantList &args = QVariantList()) override;

    // --- parameters, attributes, properties -----------------------------------
    QVariantMap getOtherParams() override;
    QVariant getOtherParams(const QString &key) override;
    void setOtherParams(const QString &key, const QVariant &value) override;
    void setOtherParams(const QVariantMap &params, bool undo) override;
    bool GetAttribute(int id, QDataStream &stream) override;
    bool SetAttribute(int id, QDataStream &stream, bool record, bool undo = true) override;
    QImage getImageBySpecialProperty(QImage &out, int w, int h, bool keepAspect, int id,
                                     const QByteArray &bytes) override;
    using CKVRootObject::getImageBySpecialProperty;
    bool GetSettingJson(QString &out) override;
    bool SetSettingJson(const QString &json, bool record, bool undo) override;
    QString getMotionJson() override;
    void setMotionJson(const QString &json, bool undo) override;
    void setTempValue(const QString &key, const QVariant &value) override;
    QVariant getTempValue(const QString &key) override;
    bool setActionProperty(int id, const QVariant &value = QVariant(), int flag = 0) override;
    bool setActionProperty(int id, QDataStream *stream, int flag) override;
    QVariant getActionProperty(int id, int a = 0, int b = 0) override;
    CObjectData *getObjectData() override;
    void showToolPanel(const QStringList &panels) override;

    // Entries of a settings report (one "settings" row each).
    static QJsonObject GetSettingJsonInput(const QString &id, const QString &label,
                                           const QString &value, const QString &type,
                                           const QString &min, const QString &max,
                                           const QString &unitOrValidator);
    static QJsonObject GetSettingJsonColorPicker(const QString &id, const QString &label,
                                                 const QString &colour);
    static QJsonObject GetSettingJsonComboBox(const QString &id, const QString &label, int index,
                                              const QStringList &values,
                                              const QStringList &labelKeys);
    static QJsonObject GetSettingJsonSwitch(const QString &id, const QString &label, bool value);

    // --- images and content ---------------------------------------------------
    QImage getImage() override;
    QImage getImageByName(const QString &name, void *out = nullptr, int outSize = 0) override;
    bool getPreviewImage(QImage &out, int w, int h, bool keepAspect, int flags) override;
    using CKVRootObject::getPreviewImage;
    bool loadFromFile(const QString &path) override;
    bool loadFromImage(const QImage &image) override;
    bool getObjectSelectionBouding(QImageEx &out, QRect &rect) override;
    using CKVRootObject::getObjectSelectionBouding;

    // --- masks ----------------------------------------------------------------
    CKVRootObject *getMaskObject(int kind) override;
    int getMaskType() override;
    MaskItem *getMaskItem(int kind) override;
    bool addMaskObject(CKVRootObject *mask, bool replace, bool undo) override;
    bool deleteMaskObject(int kind) override;
    bool removeMaskObject(int kind, bool undo) override;
    bool addMaskImage(const QImage &mask, bool a, bool b, const QRectF &rect, double density,
                      bool inverted, bool undo) override;
    void enableMaskObject(int kind) override;
    void setEnableMaskObject(int kind, bool enable, bool undo) override;
    void invertMaskObject(int kind) override;
    void setInvertMaskObject(int kind, bool invert, bool undo) override;
    int maskSelectState() override;
    void setMaskSelectState(int bits, bool notify) override;
    bool maskToAlphaChannel(int bits) override;

    // --- layer style ----------------------------------------------------------
    void initLayerStyle() override;
    void clearLayerEffectCache(int flags) override;
    // The client rectangle grown by what the layer style draws outside it.
    QRectF styledClientRect();
    // While one lives, this thread draws layers without their layer styles
    // (a render asked for the content alone).
    class FRAMEWORK_EXPORT PlainLayers
    {
    public:
        PlainLayers();
        ~PlainLayers();
        PlainLayers(const PlainLayers &) = delete;
        PlainLayers &operator=(const PlainLayers &) = delete;

    private:
        bool m_before;
    };

    // --- storage and playback -------------------------------------------------
    bool SaveBaseData(QDataStream &stream, QGraphicsItem *item = nullptr) override;
    bool LoadBaseData(QDataStream &stream, QGraphicsItem *item = nullptr) override;
    using CKVRootObject::SaveBaseData;
    using CKVRootObject::LoadBaseData;
    bool SaveJsonBaseData(QJsonObject &json) override;
    bool LoadJsonBaseData(const QJsonObject &json) override;
    void RecordAction(int action, const QByteArray &bytes) override;
    void setAfterLoad(bool afterLoad) override;
    bool isAfterLoad() override;

    // --- painting and input ---------------------------------------------------
    void paint(QGraphicsItem *item, QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;
    void beginPaint() override;
    void endPaint() override;
    bool isPaintIntoImage() override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool sceneEvent(QEvent *event) override;
    void clearPointList() override;
    void PopupObjectMenu(const QPoint &screenPos) override;
    void updateRectChanged() override;
    QPen getMyPen() override;
    int getMyPenWidth() override;
    void setMyPenColor(const QColor &color) override;
    void setMyPenWidth(int width) override;
    CPageBgProp &fillProperty() override;
    CUndoRedo *undoStack() override;

protected:
    // Whether shape() is the client rectangle (unless a region shape is set); a
    // kind that gives shape() another outline answers false.
    virtual bool shapeIsClientRect() const { return true; }
    // Each kind sets its ObjectType in its constructor.
    void setObjectType(int type);
    // On the canvas the content is cut at the page's edge; a kind that draws
    // handles of its own with its content lets them reach past the edge.
    void releasePageClip(QPainter *painter);
    // copyAsRecorded() of a kind: takes the base data of `other` as a load of
    // its record would, or answers false where that load would fail.
    bool copyBaseDataFrom(CBaseObject &other);
    // Constructs the object copyAsRecorded() makes: it draws no identity of its
    // own, copyBaseDataFrom() gives it the original's.
    struct Copying
    {
    };
    CBaseObject(Copying, int kind, bool isNew, QGraphicsItem *parent = nullptr);

    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    // State shared by the kinds (names fixed so kinds can share code).
    QList<QPointF *> m_pointList;            // owned; addTrackingPoint / clearPointList
    QPainterPath m_pointPath;
    QPen m_pen;
    QRectF m_objRect;                        // client rectangle, item coordinates
    QRectF m_drawRect;
    int m_handleOffsetX = 0;
    int m_handleOffsetY = 0;
    bool m_bCreateFinished = true;
    int m_nSubType = 0;
    bool m_bMirror = false;
    bool m_bFlip = false;
    QPainterPath *m_pRegionShape = nullptr;  // owned; replaced by regenRegionShape
    QPainterPath m_outlinePath;
    QPainterPath m_shapePath;
    QList<int> m_actionIds;                  // = supportedActions()
    bool m_bMotionPath = false;
    QMap<QString, CKVRootObject *> m_motionFollowers;  // by follower GUID
    CObjectData m_objectData;
    CObjectParams m_otherParams;
    bool m_bAfterLoad = false;
    QBrush m_brush;
    CPageBgProp m_fillProp;
    int m_updateMarginX = 0;
    int m_updateMarginY = 0;
    QRectF m_outerMarginRect;
    // Set by kinds that size themselves in their constructor: no creation drag.
    bool m_bNewObjectFinished = false;
    QString m_strObjName;

private:
    // Runs one of the text item's own handlers, which expect its text document
    // (made on first use).
    template<typename Handler>
    void textItemEvent(Handler &&handler)
    {
        document();
        handler();
    }
    // Cuts the painter at the page's edge while the object is drawn in a view.
    void clipToPage(QPainter *painter, const QWidget *widget);
    // Draws the content masked (its masks, its clip source) when it has any; false otherwise.
    bool paintMasked(QPainter *painter);
    // Draws the content with its layer style when one is in force; false otherwise.
    bool paintStyled(QPainter *painter);
    // Sets the painter to the layer's "org_opacity" and (where Qt composes it) "org_blendmode".
    void applyBlendOptions(QPainter *painter);
    // The state base data and object JSON carry, read whole before any of it is applied.
    // Its item's state and plain values (all a copy between live objects takes).
    struct BasePlain;
    struct BaseState;
    void captureBaseState(BasePlain &state, QGraphicsItem *item);
    void captureBaseState(BaseState &state, QGraphicsItem *item);
    // `held`, the fields held as they are, is null only for a copy (`state.copiedFrom`).
    void applyBaseState(const BasePlain &state, const BaseState *held, QGraphicsItem *item);
    void applyBaseState(const BaseState &state, QGraphicsItem *item);

    std::unique_ptr<CBaseObjectPrivate> m_priv;
};
