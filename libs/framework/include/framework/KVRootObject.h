#pragma once

#include "framework/FrameworkGlobal.h"
#include "framework/ObjectTypes.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class CKVRootObject;
class CPageBgProp;
class CUndoRedo;
class IDocument;
class IKvPage;
class ILocalize;
class QDataStream;
class QGraphicsItem;
class QGraphicsSceneMouseEvent;
class QImageEx;
class QKeyEvent;
class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

// The program's focus-blur handles, kept in its own little-endian layout.
// A point whose x and y are both 32767 has no handle.
struct FocusBlurHandleRecord
{
    qint32 points[16];
    quint8 frameworkFlag;
    quint8 reserved[27];
    qint32 shape;
    double values[7];
};
static_assert(sizeof(FocusBlurHandleRecord) == 152, "layout shared with the program");

// The plain fields of CObjectData (copied member by member).
struct CObjectDataValues
{
    // Raw EXIF block of the source picture; keep exifDataSize == exifData.size().
    QByteArray exifData;
    qint32 exifDataSize = 0;

    // EXIF display fields, read and written by the program's EXIF code.
    quint32 isoSpeed = 0;
    qint32 focalLength = 0;
    quint32 focalLengthNum = 0, focalLengthDen = 0;
    double fNumber = 0;
    quint32 fNumberNum = 0, fNumberDen = 0;
    double exposureTime = 0;
    quint32 exposureTimeNum = 0, exposureTimeDen = 0;
    QString title, subject;
    quint32 rating = 0;
    QString keywords, comment, artist, copyright, software, createDate, dateAcquired, imageUniqueId;
    qint32 dpiX = 0, dpiY = 0, bitDepth = 0;
    quint32 compression = 0, resolutionUnit = 0, colorSpace = 0;
    QString compressedBits, make, model, owner, lensMake, lensModel, exposureCompensation;
    double maxAperture = 0;
    quint32 maxApertureNum = 0, maxApertureDen = 0;
    qint32 meteringMode = 0;
    quint32 flash = 0;
    QString xmpText;

    bool stretchMode = false;
    QString stretchModeName = QStringLiteral("FREE");
    QString transformTool;
    QPainterPath motionPath;
    int motionState = 0;          // 5 = path being drawn
    QImage blurPreviewCache;      // not saved
    quint8 noWarp = 0;            // non-zero: the image cannot be warped
    qint32 warpRows = 0;
    qint32 warpCols = 0;
    qint32 warpGridChanged = 0;
};

// Per-object side record (CKVRootObject::getObjectData, never null). Only the
// EXIF block and display fields, the stretch mode, the transform tool, the
// motion path, the no-warp mark and the warp grid are saved with the object.
class FRAMEWORK_EXPORT CObjectData : public CObjectDataValues
{
public:
    CObjectData() = default;
    CObjectData(const CObjectData &other);
    CObjectData &operator=(const CObjectData &other);
    ~CObjectData();

    // The saved fields as the "objectData" map of base data, and back. Reading
    // takes the keys it knows (a wrong type, a damaged motion path or a count
    // beyond the data answers false and changes nothing) and hands the others
    // to `unknown`, so a newer writer's fields survive a re-save.
    QVariantMap toSavedMap() const;
    bool fromSavedMap(const QVariantMap &map, QVariantMap *unknown = nullptr);
    // The saved fields of `other` onto this record, as fromSavedMap(other's
    // toSavedMap()) puts them, without the map (false: refused, nothing changed).
    bool copySavedFields(const CObjectData &other);

    // The focus-blur handle slot: null until the program stores a record made
    // with new; owned (deleted here) and copied with the record.
    FocusBlurHandleRecord *focusBlur = nullptr;
};

// An object's record of one mask kind (CKVRootObject::getMaskItem). Density is
// the mask's strength 0-255, feather its softening radius in pixels.
struct MaskItem
{
    CKVRootObject *mask = nullptr;   // null while no mask is attached
    bool inverted = false;
    double density = 255.0;
    double feather = 0.0;
    bool enabled = true;
};

// The page-object interface. Every page object is a CBaseObject; the
// operations here are the contract callers rely on, and each has its default in
// CBaseObject. A qualified call of the root level (CKVRootObject::setSize(...))
// behaves exactly as the CBaseObject default. Owned by its page; destroyed only
// through Release().
//
// Declaration order is the slot order: first the operations drawing objects
// override most, in that order, then the rest by group.
class FRAMEWORK_EXPORT CKVRootObject
{
protected:
    CKVRootObject() = default;
    virtual ~CKVRootObject();
    CKVRootObject(const CKVRootObject &) = delete;
    CKVRootObject &operator=(const CKVRootObject &) = delete;

public:
    // --- most overridden, in slot order -----------------------------------
    virtual bool addTrackingPoint(int x, int y) = 0;
    virtual void OnQPainterDraw(QPainter *painter) = 0;
    virtual void onCreateFinished(bool finished) = 0;
    virtual bool canDo(int op) = 0;
    virtual void setMyPen(const QPen &pen, bool undo) = 0;
    virtual void Release() = 0;
    virtual void setMirror(bool mirror, bool undo) = 0;
    virtual void setFlip(bool flip, bool undo) = 0;
    virtual void setSize(const QSizeF &size, bool undo, bool notify) = 0;
    virtual void SavePropertyForPlayback(QDataStream &stream) = 0;
    virtual void LoadPropertyForPlayback(QDataStream &stream) = 0;
    virtual bool isSupportProperty(int id) = 0;
    virtual bool GetSpecialProperty(int id, QDataStream &stream) = 0;
    virtual bool SetSpecialProperty(int id, QDataStream &stream, bool flag) = 0;
    virtual bool DoPlaybackActionEx(int action, QDataStream &stream) = 0;
    virtual bool getAllAttributes(QVariantMap &attributes) = 0;
    virtual bool setAllAttributes(const QVariantMap &attributes, bool final) = 0;
    virtual void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) = 0;
    virtual void mousePressEvent(QGraphicsSceneMouseEvent *event) = 0;
    virtual void mouseMoveEvent(QGraphicsSceneMouseEvent *event) = 0;
    virtual void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) = 0;
    virtual bool save(QDataStream &stream) = 0;
    virtual bool load(QDataStream &stream) = 0;
    virtual bool saveJson(QJsonObject &json) = 0;
    virtual bool loadJson(const QJsonObject &json) = 0;
    virtual bool getImageCache(QImage &out, const QRectF &rect, int flags, double scale) = 0;
    virtual QPainterPath getMotionPath() = 0;
    virtual void regenMotionPath() = 0;
    virtual void regenRegionShape(QGraphicsItem *item) = 0;

    // --- identity and lifetime ----------------------------------------------
    virtual int GetType() const = 0;
    virtual int GetSubType() const = 0;
    virtual void SetSubType(int subType) = 0;
    virtual QString getObjName() const = 0;
    virtual void setObjName(const QString &name) = 0;
    // Persistent identity: brace-less lower-case UUID text.
    virtual QString getObjectGUID() = 0;
    virtual void setObjectGUID(const QString &guid) = 0;
    // Process-unique serial given at construction; never saved.
    virtual qint64 getObjId() const = 0;
    virtual void setObjId(qint64 id) = 0;
    // The only object key the framework and the objects accept or hand out.
    QString getObjectKey() const { return QString::number(getObjId()); }
    virtual QGraphicsItem *GetGraphicsItemPtr() = 0;
    // key "typename": the localised kind name.
    virtual QString getLocalDisplayInfo(const QString &key, ILocalize *localize) = 0;
    // The object's mutable action/attribute id list (SupportedAction).
    virtual QList<int> &supportedActions() = 0;

    // --- page, tree and state -----------------------------------------------
    virtual IKvPage *getBelongPage() = 0;
    IKvPage *GetPage() { return getBelongPage(); }
    virtual void setBelongPage(IKvPage *page) = 0;
    virtual IDocument *getDocument() = 0;
    // The holding group, or null.
    virtual CKVRootObject *parentObject() = 0;
    virtual void setParentObject(CKVRootObject *parent, bool undo) = 0;
    // mode 0 direct children front to back; 2 all descendants depth-first back
    // to front; 3 direct children back to front. Masks are never included.
    virtual QList<CKVRootObject *> getChildObjects(int mode) = 0;
    virtual bool isVisible() = 0;
    virtual void setVisible(bool visible, bool undo) = 0;
    virtual bool isShowContent() = 0;
    virtual void setShowContent(bool show, bool undo, bool notify, bool update) = 0;
    // false when an ancestor hides its content.
    virtual bool groupShowContent() = 0;
    virtual bool isLocked() = 0;
    virtual void setLocked(bool locked, bool undo, bool notify) = 0;
    virtual bool groupLocked() = 0;
    virtual bool isEmpty() = 0;
    virtual bool isPreview() = 0;
    virtual bool isCreateFinished() = 0;
    virtual bool isChannelObject() = 0;
    virtual bool isMaskObject() = 0;
    // A mask's body; the object itself otherwise.
    virtual CKVRootObject *bodyObject() = 0;
    virtual bool isClipMask() = 0;
    // Selects on its page without clearing others; flags bit 0 = notify.
    virtual void doSelected(bool select, int flags) = 0;
    virtual bool motionCanBePath() = 0;

    // --- geometry (scene units = page pixels) -------------------------------
    virtual QPointF getPos() = 0;
    virtual void setPos(const QPointF &pos, bool undo = false) = 0;
    virtual QSizeF getSize() = 0;
    virtual QRectF getClientRect() = 0;
    virtual QPainterPath getClientPath() = 0;
    // The bounding rectangle of the item's shape mapped to the scene, as
    // mapToScene(shape()).boundingRect() gives it (the same bits), or an empty
    // rectangle without an item.
    virtual QRectF getShapeSceneBounds() = 0;
    virtual QSize getImageSize() = 0;
    virtual double getRotate() = 0;
    virtual void setRotate(double degrees, const QPointF &pivot = QPointF(), bool undo = false) = 0;
    virtual void rotateObj(double degrees, bool aboutCentre) = 0;
    // The rotated client rectangle in scene coordinates.
    virtual QPolygonF getRotateObjPos() = 0;
    virtual void setCenterPos(const QPointF &centre, const QSizeF &size, double angle,
                              bool undo = false) = 0;
    void setCenterPos(const QPointF &centre, const QSizeF &size) { setCenterPos(centre, size, 0, false); }
    virtual void translate(const QPointF &delta, bool undo) = 0;
    virtual double getZorder() = 0;
    virtual void setZorder(double z, int a, int b) = 0;
    virtual bool isMirror() = 0;
    virtual bool isFlip() = 0;
    virtual int getOpacityEx() = 0;
    // A preview until final.
    virtual void setOpacityEx(int percent, bool final) = 0;
    // No undo.
    virtual void setOpacity(int percent) = 0;
    virtual void setHandlesDisable(int action, bool disable) = 0;
    virtual void setShowHandles(QGraphicsItem *item, bool show, bool update) = 0;
    virtual void updataHandlePosition() = 0;
    virtual int HitTestHandle(const QPointF &itemPos) = 0;
    virtual bool CheckHitTestHandlers(const QPointF &scenePos, CObjAction::ACT_Def &action) = 0;
    virtual bool isActionResize() = 0;
    virtual int getCurrentAction() = 0;
    virtual QString getCurrentCursor(const QPointF &itemPos, Qt::KeyboardModifiers modifiers) = 0;
    QString getCurrentCursor(Qt::KeyboardModifiers modifiers, const QPointF &itemPos)
    {
        return getCurrentCursor(itemPos, modifiers);
    }
    virtual void update() = 0;
    virtual void updateEx(const QRectF &rect) = 0;
    virtual void updateAfterObjRectChanged(QGraphicsItem *item, bool b = true) = 0;
    virtual void recalHandlePosData() = 0;

    // --- block-program properties (saved) -----------------------------------
    virtual int getVPRotateType() = 0;
    virtual void setVPRotateType(int type) = 0;
    virtual double getVPRotateDegree() = 0;
    virtual void setVPRotateDegree(double degrees) = 0;
    virtual QString getVPResizeAlign() = 0;
    virtual void setVPResizeAlign(const QString &anchor) = 0;
    virtual bool isVPDraggable() = 0;
    virtual void setVPDraggable(bool draggable) = 0;
    // "vpHideTalkThink", "stopimgprocess" [bool] (any thread), "motionFreshPath" [guids].
    virtual QVariant execCommand(const QString &name, const QVariantList &args = QVariantList()) = 0;

    // --- parameters, attributes, properties ---------------------------------
    virtual QVariantMap getOtherParams() = 0;
    virtual QVariant getOtherParams(const QString &key) = 0;
    // No undo.
    virtual void setOtherParams(const QString &key, const QVariant &value) = 0;
    // Merges the map's keys; undo true = one undo step.
    virtual void setOtherParams(const QVariantMap &params, bool undo) = 0;
    // Numbered attributes (AttributeId). Unknown ids answer false and read nothing.
    virtual bool GetAttribute(int id, QDataStream &stream) = 0;
    virtual bool SetAttribute(int id, QDataStream &stream, bool record, bool undo = true) = 0;
    bool SetSpecialProperty(int id, const QByteArray &bytes, bool flag);
    // id 202 + short-form effect command: a processed copy fitting w x h; the object is unchanged.
    virtual QImage getImageBySpecialProperty(QImage &out, int w, int h, bool keepAspect, int id,
                                             const QByteArray &bytes) = 0;
    QImage getImageBySpecialProperty(int w, int h, bool keepAspect, int id, const QByteArray &bytes)
    {
        QImage out;
        return getImageBySpecialProperty(out, w, h, keepAspect, id, bytes);
    }
    virtual bool GetSettingJson(QString &out) = 0;
    virtual bool SetSettingJson(const QString &json, bool record, bool undo) = 0;
    // Settings JSON → id → value text (strings as they are, booleans "true"/"false",
    // numbers in shortest decimal). false for text that is not a settings report.
    static bool ParseSettingJson(const QString &json, QMap<QString, QString> &out);
    virtual QString getMotionJson() = 0;
    virtual void setMotionJson(const QString &json, bool undo) = 0;
    // Not saved.
    virtual void setTempValue(const QString &key, const QVariant &value) = 0;
    virtual QVariant getTempValue(const QString &key) = 0;
    virtual bool setActionProperty(int id, const QVariant &value = QVariant(), int flag = 0) = 0;
    virtual bool setActionProperty(int id, QDataStream *stream, int flag) = 0;
    virtual QVariant getActionProperty(int id, int a = 0, int b = 0) = 0;
    virtual CObjectData *getObjectData() = 0;
    virtual void showToolPanel(const QStringList &panels) = 0;

    // --- images and content -------------------------------------------------
    virtual QImage getImage() = 0;
    // A too small outSize writes nothing and answers a null image.
    virtual QImage getImageByName(const QString &name, void *out = nullptr, int outSize = 0) = 0;
    virtual bool getPreviewImage(QImage &out, int w, int h, bool keepAspect, int flags) = 0;
    QImage getPreviewImage(int w, int h, bool keepAspect, int flags)
    {
        QImage out;
        getPreviewImage(out, w, h, keepAspect, flags);
        return out;
    }
    virtual bool loadFromFile(const QString &path) = 0;
    virtual bool loadFromImage(const QImage &image) = 0;
    virtual bool getObjectSelectionBouding(QImageEx &out, QRect &rect) = 0;
    bool getObjectSelectionBouding(QImage &out, QRect &rect);

    // --- masks (MaskKind; bit form maskKindBit) -----------------------------
    virtual CKVRootObject *getMaskObject(int kind) = 0;
    virtual int getMaskType() = 0;
    // Writable record of the kind; null for kinds the object does not take.
    virtual MaskItem *getMaskItem(int kind) = 0;
    virtual bool addMaskObject(CKVRootObject *mask, bool replace, bool undo) = 0;
    virtual bool deleteMaskObject(int kind) = 0;
    virtual bool removeMaskObject(int kind, bool undo) = 0;
    virtual bool addMaskImage(const QImage &mask, bool a, bool b, const QRectF &rect, double density,
                              bool inverted, bool undo) = 0;
    virtual void enableMaskObject(int kind) = 0;
    virtual void setEnableMaskObject(int kind, bool enable, bool undo) = 0;
    virtual void invertMaskObject(int kind) = 0;
    virtual void setInvertMaskObject(int kind, bool invert, bool undo) = 0;
    virtual int maskSelectState() = 0;
    virtual void setMaskSelectState(int bits, bool notify) = 0;
    virtual bool maskToAlphaChannel(int bits) = 0;

    // --- layer style ----------------------------------------------------------
    virtual void initLayerStyle() = 0;
    virtual void clearLayerEffectCache(int flags) = 0;

    // --- storage and playback -------------------------------------------------
    virtual bool SaveBaseData(QDataStream &stream, QGraphicsItem *item = nullptr) = 0;
    virtual bool LoadBaseData(QDataStream &stream, QGraphicsItem *item = nullptr) = 0;
    bool SaveBaseData(QGraphicsItem *item, QDataStream &stream) { return SaveBaseData(stream, item); }
    bool LoadBaseData(QGraphicsItem *item, QDataStream &stream) { return LoadBaseData(stream, item); }
    virtual bool SaveJsonBaseData(QJsonObject &json) = 0;
    virtual bool LoadJsonBaseData(const QJsonObject &json) = 0;
    virtual void RecordAction(int action, const QByteArray &bytes) = 0;
    virtual void setAfterLoad(bool afterLoad) = 0;
    virtual bool isAfterLoad() = 0;

    // --- painting and input -------------------------------------------------
    virtual void paint(QGraphicsItem *item, QPainter *painter, const QStyleOptionGraphicsItem *option,
                       QWidget *widget) = 0;
    virtual void beginPaint() = 0;
    virtual void endPaint() = 0;
    // True while rendered by IKvPage::render: no handles, no previews.
    virtual bool isPaintIntoImage() = 0;
    virtual void keyPressEvent(QKeyEvent *event) = 0;
    virtual void keyReleaseEvent(QKeyEvent *event) = 0;
    virtual void clearPointList() = 0;
    virtual void PopupObjectMenu(const QPoint &screenPos) = 0;
    virtual void updateRectChanged() = 0;
    virtual QPen getMyPen() = 0;
    virtual int getMyPenWidth() = 0;
    virtual void setMyPenColor(const QColor &color) = 0;
    virtual void setMyPenWidth(int width) = 0;
    virtual CPageBgProp &fillProperty() = 0;
    // The process-wide undo facade.
    virtual CUndoRedo *undoStack() = 0;
};

// Framework-made kinds (the object factory calls these for 8 and 1010).
// kind: effect kind (EffectLayer_Type) or -1 for the effect layer.
FRAMEWORK_EXPORT CKVRootObject *createObject_EffectLayer(int reserved, int kind, bool isNew);
FRAMEWORK_EXPORT CKVRootObject *createObject_group(int reserved, int kind, bool isNew);
