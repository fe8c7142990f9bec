#pragma once

#include "svgobj/svgobj_export.h"

#include <framework/BaseObject.h>

#include <QImage>

class CSVGBase;

// The framework object around an SVG drawing: it owns one drawing (its
// apparatus, made by the subclass through createSVG), paints it onto the client
// rectangle, maps between document and item coordinates and keeps the record.
//
// Record (after base data): quint16 version 1, qint32 apparatus type id (-1 when
// there is none), QByteArray the apparatus' own bytes. A type id that is not the
// current apparatus' keeps its bytes and writes them back unchanged.
class SVGOBJ_EXPORT CSVGObj : public CBaseObject
{
    Q_OBJECT

public:
    static constexpr quint16 kRecordVersion = 1;
    static constexpr qint64 kMaxApparatusBytes = qint64(40) << 20;

    explicit CSVGObj(int type = 0, bool bNew = false, QGraphicsItem *parent = nullptr);
    ~CSVGObj() override;

    CSVGBase *svgBase() const { return m_pSvgBase; }
    int svgTypeId() const { return m_svgTypeId; }

    QSizeF getDefaultSize() const;
    // Client size, top-left kept.
    void setSize2(const QSizeF &size, bool undo);
    // The region follows the apparatus' outline.
    void notifyOutlineRegionChanged();

    // Document <-> item coordinates through the viewBox (a zero side counts as 1),
    // with the mirror and flip the object is drawn with.
    QPointF docToItem(const QPointF &doc) const;
    QPointF itemToDoc(const QPointF &item) const;
    QTransform docToItemTransform() const;
    // The framework fill of the object, for apparatus that take it.
    QBrush fillBrush() const { return m_brush; }

    void OnQPainterDraw(QPainter *painter) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    bool saveJson(QJsonObject &json) override;
    bool loadJson(const QJsonObject &json) override;
    bool GetAttribute(int id, QDataStream &stream) override;
    bool SetAttribute(int id, QDataStream &stream, bool record, bool undo = true) override;
    bool getAllAttributes(QVariantMap &attributes) override;
    bool setAllAttributes(const QVariantMap &attributes, bool final) override;
    bool GetSpecialProperty(int id, QDataStream &stream) override;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    void SavePropertyForPlayback(QDataStream &stream) override;
    void LoadPropertyForPlayback(QDataStream &stream) override;
    bool DoPlaybackActionEx(int action, QDataStream &stream) override;
    void PopupObjectMenu(const QPoint &screenPos) override;
    // {"settings": the apparatus' entries}.
    bool GetSettingJson(QString &out) override;
    // With undo (and no undo or redo running): one step that restores the whole
    // record; without: the values only.
    bool SetSettingJson(const QString &json, bool record, bool undo) override;
    // A press on a control point is the apparatus' (action 10).
    bool CheckHitTestHandlers(const QPointF &scenePos, CObjAction::ACT_Def &action) override;
    QString getCurrentCursor(const QPointF &itemPos, Qt::KeyboardModifiers modifiers) override;
    using CBaseObject::getCurrentCursor;
    bool canDo(int op) override;
    bool isEmpty() override;
    void setSize(const QSizeF &size, bool undo, bool notify) override;
    void regenRegionShape(QGraphicsItem *item) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

protected:
    // Replaces the apparatus; the base deletes the current one and makes none.
    virtual void createSVG(int type, bool bLoad);
    // Takes ownership.
    void setSvgBase(CSVGBase *base, int typeId);

    CSVGBase *m_pSvgBase = nullptr;
    int m_svgTypeId = -1;

private:
    // Drawings of more than this many nodes are drawn from a picture kept per
    // document revision and device size.
    static constexpr int kCachedNodeCount = 500;
    bool drawFromCache(QPainter *painter);

    QImage m_renderCache;
    quint64 m_cacheRevision = 0;
    quint64 m_countRevision = 0;
    int m_nodeCount = 0;

    // Bytes of an apparatus type this object does not run, kept for writing back.
    QByteArray m_foreignBytes;
    int m_foreignTypeId = -1;
};
