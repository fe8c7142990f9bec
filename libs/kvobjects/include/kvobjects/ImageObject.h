#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <framework/BaseObject.h>
#include <kvpainter/IKvPaintTarget.h>
#include <qimageex/QImageEx.h>

#include <QPolygonF>

#include <memory>

struct ImageEffect;

// The picture object (type 3): a pixel layer. It keeps the source pixels
// ("original", with the ICC profile, CMYK origin, EXIF and layer record they
// came with) apart from the current pixels, which effects replace, so nothing
// of the source is lost by editing or by a save. Its client rectangle starts at
// the picture's size; a resized picture resamples when painted, never in memory.
//
// Record (after base data): quint16 version 1, QByteArray source pixels,
// QByteArray current pixels (empty = the source), QVariantMap source details.
// Pixels travel as a reference into the document's image store when the object
// lies on a page of a document (the archive keeps the pixels as resources), and
// as embedded PNG bytes otherwise (clipboard without a document, tests).
class KVOBJECTS_EXPORT CImageObject : public CBaseObject, public IKvPaintTarget
{
    Q_OBJECT

public:
    // Pictures whose pixels would take more bytes than this (32-bit pixels) are refused.
    static constexpr qint64 kMaxPixelBytes = qint64(1) << 31;

    explicit CImageObject(int kind = -1, bool isNew = false);
    ~CImageObject() override;

    // The source picture with what travelled with it (ICC, CMYK flag, EXIF, layer record).
    QImageEx sourceImage() const;
    // Image format the source was read in ("jpeg", "png", ...; empty when made from pixels).
    QString sourceFormat() const;
    QString sourcePath() const;

    void OnQPainterDraw(QPainter *painter) override;
    bool GetSpecialProperty(int id, QDataStream &stream) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    // The pixels are shared, not written and read again; pixels not written
    // for this document yet are written first, as save() writes them. Null
    // while pixels are still awaited or when they did not decode.
    CBaseObject *copyAsRecorded() override;

    QString getLocalDisplayInfo(const QString &key, ILocalize *localize) override;
    bool isEmpty() override;
    QSize getImageSize() override;

    QImage getImage() override;
    QImage getImageByName(const QString &name, void *out = nullptr, int outSize = 0) override;
    QImage getImageBySpecialProperty(QImage &out, int w, int h, bool keepAspect, int id,
                                     const QByteArray &bytes) override;
    using CBaseObject::getImageBySpecialProperty;
    bool getPreviewImage(QImage &out, int w, int h, bool keepAspect, int flags) override;
    using CBaseObject::getPreviewImage;
    // A QImageEx passed as the QImage keeps its ICC profile, CMYK flag, EXIF and layer record.
    bool loadFromImage(const QImage &image) override;
    // Reads the file with its EXIF orientation applied; refuses pictures over kMaxPixelBytes.
    bool loadFromFile(const QString &path) override;

    // Image-effect commands (special property 202): "preview" computes on any
    // thread and shows without committing; "confirm" and "" commit as one undo
    // step of the page; "cancel" drops the previews. "stopimgprocess" [bool]
    // stops (true) or again allows (false) computations, from any thread;
    // "imgprocessrunning" answers whether one runs now.
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    QVariant execCommand(const QString &name, const QVariantList &args = QVariantList()) override;

    // Brush strokes land in the current pixels while the brush engine holds
    // the picture (special properties 1101 attach, 1103 resume, 1102 end, 1104
    // answers false; action property 231: a stroke of the engine is on this
    // picture). One undo step per stroke; a view repaints only what changed.
    QVariant getActionProperty(int id, int a = 0, int b = 0) override;
    // Action property 246 (two bools, kept for the tools that pass them): a
    // turned picture takes the turn into its pixels and stands upright where it
    // was drawn, as one undo step (ImageObjectRotation.cpp).
    bool setActionProperty(int id, QDataStream *stream, int flag) override;
    using CBaseObject::setActionProperty;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // The selection frame and handles, or the free warp's grid while it is shown.
    void paint(QGraphicsItem *item, QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;
    QGraphicsObject *paintTargetItem() override;
    QImage *paintTargetImage() override;
    QTransform paintTargetImageToItem() override;
    void paintTargetChanged(const QRect &imageRect) override;
    void paintTargetStrokeDone(KvStrokeRecord &&record) override;
    void paintTargetDetached() override;
    // Writes tiles of pixels into the current pixels (undo and redo of a stroke).
    void writePaintedTiles(const QVector<KvTileBackup> &tiles);

    // Perspective warp: special property 224 [int32 1 or 2] starts it or
    // changes its stage; 227 sets [bool] redo (true) or undo (false) of one
    // corner move and gets [bool canUndo, bool canRedo]; 228 gets [bool] the
    // corners can be applied. Image-effect command 111 ends it ("confirm"
    // applies the corners as one undo step, "cancel" drops them). While it
    // runs, drags on the corner handles move the corners.
    bool isPerspectiveWarpRunning() const;
    // Where the picture's corners go, in picture pixels (empty when no warp runs).
    QPolygonF perspectiveCorners() const;
    // The free warp (while the framework's "warp_state" is "show") and the
    // control points (while "control_warp_state" is "show") of a selected
    // picture: the grid and the points are drawn on it and dragged; the free
    // warp's bend becomes one undo step of the page when the grid closes
    // (execCommand "free_warp_closed"; with the argument false, a cancel, it
    // is dropped), the control points live in the
    // framework's tool-parameter block and report through notifications 309/310.
    bool isFreeWarpShown() const;
    QVector<QPointF> freeWarpNodes() const;
    int HitTestHandle(const QPointF &itemPos) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // The object copyAsRecorded() makes (its identity comes with the copy).
    CImageObject(int kind, Copying copying);
    void init();
    friend class ImageEffectStep;
    // Special property 202: the rest of the stream is one image-effect command (full form).
    bool setImageEffectProperty(QDataStream &stream);
    // Special property 203, the tool parameters (a map): {"type": "select",
    // "action": "delete"} clears the pixels under the page's marquee; the
    // others go to the base object.
    bool setToolParams(QDataStream &stream, bool flag);
    bool clearSelectedPixels();
    bool applyImageEffect(const QByteArray &command);
    bool previewImageEffect(const ImageEffect &effect);
    bool commitImageEffect(const ImageEffect &effect);
    QImage imageEffectThumbnail(int w, int h, bool keepAspect, const QByteArray &command);
    // Shows the latest preview computed on a worker thread (posted by name).
    Q_INVOKABLE void showComputedPreview();
    // Undo and redo of a committed effect.
    void restoreEffectPixels(const QImage &pixels, bool isSource);
    // Stops a running computation and waits for it (destruction).
    void stopImageEffects();
    // Special properties 1101 to 1104 of the brush engine.
    bool setPainterProperty(int id);
    // The perspective warp (ImageObjectWarp.cpp).
    bool setPerspectiveProperty(int id, QDataStream &stream);
    bool getPerspectiveProperty(int id, QDataStream &stream);
    static bool isPerspectiveEndCommand(const QByteArray &command, QString &action);
    bool endPerspectiveWarp(const QString &action);
    bool drawPerspectiveWarp(QPainter *painter);
    int perspectiveCornerAt(const QPointF &itemPos);
    // True when the warp took the event.
    bool perspectiveMouse(QGraphicsSceneMouseEvent *event);
    // The free warp and the control points (ImageObjectGridWarp.cpp).
    bool syncFreeWarp();
    void updateFreeWarpPreview();
    bool drawFreeWarp(QPainter *painter);
    void drawFreeWarpGrid(QPainter *painter);
    void drawControlPoints(QPainter *painter);
    int freeWarpNodeAt(const QPointF &itemPos);
    int controlPointAt(const QPointF &itemPos);
    bool warpMouse(QGraphicsSceneMouseEvent *event);
    // keep: the bend becomes one undo step; else it is dropped.
    bool endFreeWarp(bool keep = true);
    // The on-canvas editors of focus blur and the G'MIC painter (ImageObjectEffectHandles.cpp).
    void drawEffectHandles(QPainter *painter);
    bool effectHandleMouse(QGraphicsSceneMouseEvent *event);

    // Returns once pixels still being decoded are here (or known damaged).
    void needPixels();
    // Stops waiting for pixels and waits for those the object now refers to.
    void registerWaits();

    struct Private;
    std::unique_ptr<Private> d;
};
