#pragma once

#include "kvobjects/KvObjectsGlobal.h"
#include "kvobjects/SvgPathSteps.h"

#include <svgobj/SVGObj.h>

#include <QPointer>
#include <QVariantMap>

#include <memory>

class QZoSvgNode;
class QZoSvgTinyDocument;
struct SvgBezierPath;
class CSvgPenTool;
class CSvgNodeEditor;

// The outline query of the shape and pen-path objects: `io` is a read-write
// stream over a buffer holding the object's key (QString). For an SVG object on
// the current page it is rewound and receives QList<QPointF>: the visible
// drawn elements as one fill polygon in scene coordinates. Other ids, unknown
// keys, other kinds and empty outlines answer false and write nothing.
KVOBJECTS_EXPORT bool kvsvgobj_GetDefaultSpecialProperty(int id, QDataStream &io);

// The SVG page object (type 11500): a drawing loaded from a file (subtype
// 13006), a shape of the shape tool (13002) or a Bezier path of the pen
// (13001). Its elements are selected, moved and restyled through the element
// maps; paths are drawn with the pen and changed with the node editor in
// sessions whose fine steps stay private until the session ends as one step.
class KVOBJECTS_EXPORT CKVSvgObj : public CSVGObj
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxFileBytes = qint64(32) << 20;
    static constexpr int kMaxSide = 16384;
    static constexpr int kMaxOutlinePoints = 1000000;

    explicit CKVSvgObj(int kind = -1, bool isNew = false, int shapeType = 0);
    ~CKVSvgObj() override;

    QZoSvgTinyDocument *svgDocument() const;
    int activeAction() const { return m_action; }
    int shapeType() const { return m_shapeType; }
    QZoSvgNode *selectedElement() const;

    // `text` is a path, or "path,docWidth,docHeight[,fromType]" read from the
    // right so that paths may hold commas. False (object unchanged, notice 3)
    // when the file is missing, too large, compressed or no SVG.
    bool loadFromFile(const QString &text) override;
    static bool parseFileSpec(const QString &text, QString *path, int *docWidth, int *docHeight, QString *fromType);

    // The visible drawn elements in scene coordinates (the outline query).
    QPainterPath sceneOutline() const;

    // Element selection by a point in item coordinates; false when none is hit.
    bool selectElementAt(const QPointF &itemPos);
    void clearElementSelection(bool notify);

    // Pen and node gestures in item coordinates.
    void penPress(const QPointF &itemPos, bool alt = false);
    void penMove(const QPointF &itemPos);
    void penRelease();
    // Ends a drawing or node session: one step when the drawing changed.
    void endSession(bool drop);

    void OnQPainterDraw(QPainter *painter) override;
    bool GetAttribute(int id, QDataStream &stream) override;
    bool SetAttribute(int id, QDataStream &stream, bool record, bool undo = true) override;
    bool getAllAttributes(QVariantMap &attributes) override;
    bool setAllAttributes(const QVariantMap &attributes, bool final) override;
    bool canDo(int op) override;
    bool isEmpty() override;
    bool motionCanBePath() override;
    QPainterPath getMotionPath() override;
    void onCreateFinished(bool finished) override;
    QString getLocalDisplayInfo(const QString &key, ILocalize *localize) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

protected:
    void createSVG(int type, bool bLoad) override;

private:
    // Creation.
    void beginShape(const QPointF &itemPos);
    void dragShape(const QPointF &itemPos, bool square);
    void finishShape();
    void regenerateShape(QZoSvgNode *node);
    void styleNewElement(QZoSvgNode *node) const;
    // Sessions.
    void beginSession(int action);
    QZoSvgNode *editedPath();
    void syncEditedPath();
    void recordFineStep();
    bool sessionStep(bool redo);
    void fitCanvasToContent();
    // Element maps.
    QVariantMap elementMap(QZoSvgNode *node) const;
    bool applyElementMap(QZoSvgNode *node, const QVariantMap &map);
    bool applyElementBox(QZoSvgNode *node, const QVariantMap &map);
    bool setPictureFill(QZoSvgNode *node, int index, const QVariant &image);
    bool editElements(const QVariantMap &map, int recordType);
    void noticeElement(bool undo);
    void elementNotice(int type, const QVariantMap &map) const;
    void notify(int code, int param, int extra = 0);
    // Commands of attribute 6.
    bool runEditCommand(int command);
    bool copyElements();
    bool pasteElements();
    bool deleteElements();
    bool exportTo(const QString &path) const;
    bool convertToPath();
    // Geometry.
    void setCanvas(const QRectF &itemRect, const QRectF &viewBox);
    QList<QZoSvgNode *> drawableElements() const;

    // Adopts a text or art text that is on no page as a child (attribute 3).
    bool adoptTextChild(QDataStream &stream);

    int m_shapeType = 0;
    int m_action = 0;
    // The art-text child that panel changes (attribute 10004) reach.
    QString m_activeTextKey;
    bool m_decorations = false;
    bool m_penToolCurrent = false;
    QZoSvgNode *m_selected = nullptr;   // a node of the document (tombstone-safe)

    // Creation drag.
    bool m_creating = false;
    QPointF m_pressItem;
    QPolygonF m_tracked;

    // Element drag.
    bool m_dragging = false;
    QPointF m_dragLastDoc;
    QByteArray m_dragBefore;

    // Sessions.
    std::unique_ptr<SvgBezierPath> m_bezier;
    std::unique_ptr<CSvgPenTool> m_penTool;
    std::unique_ptr<CSvgNodeEditor> m_nodes;
    QZoSvgNode *m_editedPath = nullptr;
    QByteArray m_sessionBefore;
    CSvgPathSteps m_fineSteps;
    bool m_penPressPending = false;

    // Element map previews.
    QByteArray m_previewBefore;
};
