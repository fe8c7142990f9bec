#pragma once

// A drawing kind for the object tests: a rectangle painted red on its left
// half and blue on its right half, with fields of its own (a label and a point
// list) saved after the base data as real kinds do.

#include "FakeCallbacks.h"

#include "framework/BoundedStream.h"
#include "framework/IFramework.h"
#include "framework/UndoRedo.h"

#include <QCoreApplication>
#include <QPainter>

namespace fwtest {

class TestShapeObject : public FakeObject
{
public:
    static constexpr int kType = OT_MATH_TOOL;

    explicit TestShapeObject(int kind = -1, QGraphicsItem *parent = nullptr)
        : FakeObject(kType, kind, false, parent)
    {
        setRect(QRectF(0, 0, 100, 50));
    }

    QString label;
    QList<QPointF> points;

    void setRect(const QRectF &rect)
    {
        prepareGeometryChange();
        m_objRect = rect;
        updateAfterObjRectChanged(this, true);
    }
    QRectF rect() const { return m_objRect; }
    // The client rectangle's corners in scene coordinates.
    QRectF sceneRect() const { return mapToScene(m_objRect).boundingRect(); }

    void OnQPainterDraw(QPainter *painter) override
    {
        QRectF left = m_objRect;
        left.setWidth(m_objRect.width() / 2);
        painter->fillRect(left, Qt::red);
        painter->fillRect(left.translated(left.width(), 0), Qt::blue);
    }

    bool save(QDataStream &stream) override
    {
        if (!SaveBaseData(stream))
            return false;
        stream << label << qint32(points.size());
        for (const QPointF &point : qAsConst(points))
            stream << point;
        return stream.status() == QDataStream::Ok;
    }

    bool load(QDataStream &stream) override
    {
        if (!LoadBaseData(stream))
            return false;
        QString readLabel;
        qint32 count = 0;
        if (!BoundedStream::readString(stream, readLabel))
            return false;
        stream >> count;
        if (stream.status() != QDataStream::Ok || count < 0
            || !BoundedStream::checkCount(stream, quint64(count), 16))
            return false;
        QList<QPointF> readPoints;
        for (qint32 i = 0; i < count; ++i) {
            QPointF point;
            stream >> point;
            if (stream.status() != QDataStream::Ok || !qIsFinite(point.x()) || !qIsFinite(point.y()))
                return false;
            readPoints.append(point);
        }
        label = readLabel;
        points = readPoints;
        updateAfterObjRectChanged(this, true);
        setAfterLoad(true);
        return true;
    }
};

// A factory that makes TestShapeObject records and nothing else.
inline void makeTestShapes(RecordingCallback &callback)
{
    callback.streamCreator = [](int type, unsigned kind, IKvPage *) -> CKVRootObject * {
        return type == TestShapeObject::kType ? new TestShapeObject(int(kind)) : nullptr;
    };
}

// The framework with a recording sink and factory, for one test function.
class FrameworkFixture
{
public:
    FrameworkFixture()
    {
        CreateFramework(0);
        GetFramework()->setNotifySink(&sink);
        GetFramework()->setObjectCallback(&callback);
        makeTestShapes(callback);
        CUndoRedo::GetInstance()->clear();
    }
    ~FrameworkFixture()
    {
        // Objects the framework lets go of on the next turn of the event loop
        // (masks that left their layers) go before the framework does.
        QCoreApplication::processEvents();
        CUndoRedo::GetInstance()->clear();
        GetFramework()->setNotifySink(nullptr);
        GetFramework()->setObjectCallback(nullptr);
        ReleaseFramework();
    }
    FrameworkFixture(const FrameworkFixture &) = delete;
    FrameworkFixture &operator=(const FrameworkFixture &) = delete;

    RecordingNotify sink;
    RecordingCallback callback;
};

} // namespace fwtest
