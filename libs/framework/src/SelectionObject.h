#pragma once

#include "framework/BaseObject.h"

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QTimer>

class CPage;
class IKvPaintTarget;
class QGraphicsSceneMouseEvent;
class QKeyEvent;

// The page's pixel selection (kind 900): a region kept as a Grayscale8 mask of
// the page's size (255 selected, 0 not) and drawn as marching ants. Shapes add
// to it with the pointer: "rect" and "ellipse" by a drag, "lasso" by a
// freehand drag, "polygon" by clicks (a click near the first point or a double
// click closes it), "magic" by a tolerance flood fill of the composed page, and
// "bucket" paints that flood fill into the picture under the pointer. Each new
// region is combined with the old one by the mode: "new", "add", "subtract",
// "intersect"; "all" selects the whole page. The further shapes of the pop-up
// ("square", "circular", "diamond", "star", "heart", "semicircle", "face") are
// dragged like the rectangle; "magnetic" is a lasso whose points snap to the
// strongest edge of the composed page near the pointer's path.
//
// Every change of the region is one step of the page's undo stack. The region
// moves by a drag inside it (the selected pixels of the active picture move
// along while Ctrl is held, or always after the "move" action with Ctrl) and
// by the arrow keys. The region can grow or shrink ("inflate_selection"), get
// a soft edge ("feather_selection"), crop the canvas ("canvs_crop"), and its
// pixels of the active picture can be cleared ("delete") or copied into a new
// picture ("duplicate"). The active picture is the first selected object when
// it takes pixels, else the topmost visible picture that meets the region.
class CSelectionObject : public CBaseObject
{
public:
    explicit CSelectionObject(CPage *page);
    ~CSelectionObject() override;

    // The region; null when nothing is selected.
    QImage mask() const { return m_mask; }
    QRect regionRect() const { return m_bounds; }
    bool hasRegion() const { return !m_mask.isNull(); }
    QString shapeKey() const { return m_shape; }
    QString mode() const { return m_mode; }
    int tolerance() const { return m_tolerance; }
    QColor fillColour() const { return m_fillColour; }

    // Combines a region (Grayscale8, page-sized) with the current one by the mode.
    void combine(const QImage &region);
    // Region from a closed polygon in scene coordinates; false (nothing changed)
    // for fewer than three points or any non-finite coordinate.
    bool selectPolygon(const QPolygonF &scenePoints);
    bool selectRect(const QRectF &sceneRect, bool ellipse);
    // Magic wand at a scene point; false when it lies off the page.
    bool selectSimilar(const QPointF &scenePos);
    // Paint bucket at a scene point: fills the flood region of the topmost
    // picture there, limited to the selection when there is one. One undo step.
    bool bucketFill(const QPointF &scenePos);
    void invert();
    void clearRegion();

    // Region operations, one undo step each; false (nothing changed) without a
    // region or with an unusable radius.
    static constexpr int kMaxRadius = 1000;
    // Grows (radius > 0) or shrinks (radius < 0) the region by whole pixels,
    // measured between pixel centres.
    bool inflate(int radius);
    // A soft edge: the region blurred by the radius (0 < radius <= kMaxRadius).
    bool feather(int radius);
    // Moves the region by whole page pixels; with pixels, the selected pixels
    // of the active picture move with it (one step for both).
    bool moveRegion(const QPoint &delta, bool pixels);
    // Asks the window to crop the canvas to the region's bounds ("canvasCrop");
    // true when the page took the new size. Undo sends "undoCrop".
    bool cropCanvas();
    // Clears the active picture's pixels inside the region.
    bool deletePixels();
    // Copies the active picture's pixels inside the region into a new picture
    // just above it; answers the new picture or null.
    CKVRootObject *duplicatePixels();
    // Arrow keys while the selection tool is current: move the region by 1 px
    // (10 with Shift; with Ctrl the pixels move along). A run of presses up to
    // the release is one step.
    bool handleKey(QKeyEvent *event, bool press);
    // The picture region operations work on; null when there is none.
    CKVRootObject *activePicture() const;

    // Sets the region without recording a step (undo, redo, saved states).
    void restoreRegion(const QImage &mask);

    // Pointer input while the selection tool is current; answers whether the
    // event was taken.
    bool handleMouse(QGraphicsSceneMouseEvent *event);

    // 40 over the region when a press there would move it, 41 when Ctrl is
    // held and its pixels would move along; else 0.
    int HitTestHandle(const QPointF &itemPos) override;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void OnQPainterDraw(QPainter *painter) override;
    bool isEmpty() override;
    bool canDo(int op) override;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    bool GetSpecialProperty(int id, QDataStream &stream) override;
    bool setActionProperty(int id, const QVariant &value = QVariant(), int flag = 0) override;
    bool setActionProperty(int id, QDataStream *stream, int flag) override;
    QVariant getActionProperty(int id, int a = 0, int b = 0) override;
    QImage getImageByName(const QString &name, void *out = nullptr, int outSize = 0) override;

    // Applies a tool-parameter map; false when it holds something unusable.
    // Reading special property 203 answers the last map taken.
    bool applyParams(const QVariantMap &params);

private:
    QSize pageSize() const;
    QPoint toPage(const QPointF &scenePos) const;
    void regionChanged();
    bool takeMode(const QVariant &value);
    // Replaces the region as one undo step named by textKey.
    void commitRegion(const QImage &mask, const char *textKey);
    // The region in the picture's own pixels (Grayscale8, the picture's size).
    QImage maskInPicture(IKvPaintTarget *target) const;
    // Drag moves.
    bool beginMove(const QPointF &scenePos, bool pixels);
    void updateMove(const QPointF &scenePos);
    void endMove();
    void showMoveOffset(const QPoint &delta);
    QPolygonF snapToEdges(const QPolygonF &scenePoints) const;

    CPage *m_page;
    QImage m_mask;
    // The highlight's tint over the region's bounds, made when first drawn
    // for a region and colour.
    QImage m_tint;
    QRgb m_tintColour = 0;
    QRect m_bounds;
    QPainterPath m_outline;        // page coordinates, for the ants
    QString m_shape = QStringLiteral("rect");
    QString m_mode = QStringLiteral("new");
    int m_tolerance = 32;
    QColor m_fillColour = Qt::black;
    QImage m_beforeRotation;       // the region kept across a canvas rotation
    QVariantMap m_lastParams;      // the last tool parameters taken (read back as 203)

    // The shape being drawn (scene coordinates).
    QPolygonF m_drawing;
    bool m_dragging = false;
    bool m_moveAction = false;     // after the "move" action a drag always moves

    // A move in progress (drag or a run of arrow keys).
    struct Move
    {
        bool active = false;
        bool pixels = false;
        bool byKeys = false;
        QPointF startScene;
        QPoint offset;
        QImage startMask;
        QString pictureKey;
        QImage pictureBefore;      // the picture's pixels when the move began
        QImage pictureMask;        // the region in the picture's pixels
        QImage pictureBase;        // with the selected pixels taken out
        QImage floating;           // the selected pixels alone
        QTransform pageToPicture;  // page pixel offsets -> picture pixel offsets
    } m_move;
    int m_antsPhase = 0;
    QTimer m_ants;
};
