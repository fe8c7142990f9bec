#pragma once

#include "svgobj/SvgDocument.h"
#include "svgobj/svgobj_export.h"

#include <QPainterPath>
#include <QVariantMap>

class CSVGObj;
class QDataStream;
class QGraphicsSceneMouseEvent;
class QKeyEvent;
class QPainter;

// The drawing behind an SVG object: one document for the object's life, its
// record part and its painting. Subclasses add behaviour (the page object's
// element editing); the base draws the document stretched onto the object.
//
// Record part: quint32 magic 0x5A535647, quint16 major 1, quint16 minor 0,
// QByteArray the document as a record (UTF-8, at most 32 MiB), QVariantMap extra
// (reserved; keys read from newer files are written back).
class SVGOBJ_EXPORT CSVGBase
{
public:
    static constexpr quint32 kMagic = 0x5A535647;
    static constexpr quint16 kMajor = 1;
    static constexpr quint16 kMinor = 0;

    CSVGBase(CSVGObj *owner, bool apparatusAttributes = true);
    virtual ~CSVGBase();
    CSVGBase(const CSVGBase &) = delete;
    CSVGBase &operator=(const CSVGBase &) = delete;

    // The document is reloaded in place; false (document unchanged) on a stream
    // error, bad magic, a newer major version or a document that does not parse.
    virtual bool save(QDataStream &stream);
    virtual bool load(QDataStream &stream);

    // The viewBox stretched onto target; flags bit 0 draws control points.
    virtual void paint(QPainter *painter, const QRectF &target);
    virtual void paintEx(QPainter *painter, const QRectF &target, int flags);

    // Input the apparatus takes (true) or leaves to the object (false).
    virtual bool mousePressEvent(QGraphicsSceneMouseEvent *event);
    virtual bool mouseMoveEvent(QGraphicsSceneMouseEvent *event);
    virtual bool mouseReleaseEvent(QGraphicsSceneMouseEvent *event);
    virtual bool mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event);
    virtual bool keyPressEvent(QKeyEvent *event);

    virtual bool GetAttribute(int id, QDataStream &stream);
    virtual bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo);
    virtual bool getAllAttributes(QVariantMap &attributes);
    virtual bool setAllAttributes(const QVariantMap &attributes, bool final);

    // The document's intrinsic size (what a new object takes).
    virtual QSizeF getDefaultSVGSize() const;
    // Document coordinates: the viewBox rectangle unless a subclass knows better.
    virtual QPainterPath getOutlinePath() const;
    virtual void updateOutlineRegion();

    QZoSvgTinyDocument *document() const { return m_pSvgDoc; }
    CSVGObj *owner() const { return m_pOwner; }
    QVariantMap extra() const { return m_extra; }
    void setExtra(const QVariantMap &extra) { m_extra = extra; }

protected:
    CSVGObj *m_pOwner;
    QZoSvgTinyDocument *m_pSvgDoc;
    QPainterPath *m_pOutlinePath = nullptr;
    QVariantMap m_extra;
    bool m_apparatusAttributes;
};
