#pragma once

#include <framework/UndoRedo.h>

#include <QByteArray>
#include <QPointF>
#include <QSizeF>
#include <QString>

class CKVRootObject;
class ICanvasAdjustHost;
class IKvPage;
class QDataStream;

// The twelve values a page adjustment records, in stream order.
struct PageAdjustRecord
{
    qint32 xOffset = 0;
    qint32 yOffset = 0;
    double xScale = 1.0;
    double yScale = 1.0;
    qint32 newWidth = 0;
    qint32 newHeight = 0;
    qint32 oldWidth = 0;
    qint32 oldHeight = 0;
    qint32 newResolution = 300;
    qint32 oldResolution = 300;
    qint32 referenceWidth = 100;
    qint32 referenceHeight = 100;

    QByteArray toBytes() const;
    // False when the bytes hold fewer than the twelve values.
    static bool fromBytes(const QByteArray &bytes, PageAdjustRecord &out);
};

// The SVG object kept in step with a page adjustment.
struct PageAdjustObjectGeometry
{
    CKVRootObject *object = nullptr;
    QSizeF size;
    QPointF centre;
    QPointF halfSize;
};

// A change of the page itself (image size, canvas size, canvas crop), with
// the slices, the selection and one SVG object kept in step. Pushing runs
// redo, which applies the change.
class CPageAdjustCommand : public CWbUndoCmd
{
public:
    enum Kind {
        ImageSize = 0,
        CanvasSize = 1,
        CanvasCrop = 2,
    };

    CPageAdjustCommand(ICanvasAdjustHost *host, int kind, const QByteArray &record, const QByteArray &slices,
                       QUndoCommand *parent = nullptr, const PageAdjustObjectGeometry *geometry = nullptr);
    ~CPageAdjustCommand() override;

    void undo() override;
    void redo() override;

    QByteArray selectionState() const { return m_selection; }
    int kind() const { return m_kind; }
    QByteArray record() const { return m_record; }

private:
    void applyGeometry(bool redo);

    ICanvasAdjustHost *m_host;
    int m_kind;
    QByteArray m_selection;
    QByteArray m_record;
    QByteArray m_slices;
    IKvPage *m_page = nullptr;
    bool m_hasGeometry = false;
    // The SVG object by key, looked up when used.
    QString m_geometryKey;
    QSizeF m_size;
    QPointF m_centre;
    QPointF m_halfSize;
};
