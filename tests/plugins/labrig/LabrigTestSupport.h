#pragma once

// The harness of the apparatus tests: a framework with a document and page, a
// sink that keeps the settings texts of notify 100, and drags of a control
// point through the object's own mouse handlers.

#include "FakeCallbacks.h"
#include "ObjectTestKind.h"

#include "plugins/labrig/LabrigExport.h"
#include "plugins/labrig/base/WBLabrig.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/UndoRedo.h>
#include <svgobj/SVGBase.h>
#include <svgobj/SvgNode.h>

#include "SvgTestSupport.h"

#include <QGraphicsSceneMouseEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace labrigtest {

// Keeps what notify 100 carried: (param, text, extra).
class SettingsSink : public fwtest::RecordingNotify
{
public:
    struct Notice
    {
        int param;
        QString text;
        int extra;
    };
    QList<Notice> notices;

    bool notify(int code, int param, void *data, int extra) override
    {
        if (code == 100)
            notices.append({param, data ? *static_cast<QString *>(data) : QString(), extra});
        return RecordingNotify::notify(code, param, data, extra);
    }
    // The (id, value) rows of one notice.
    static QList<QPair<QString, QString>> rows(const QString &text)
    {
        QList<QPair<QString, QString>> out;
        for (const QJsonValue &row : QJsonDocument::fromJson(text.toUtf8()).object().value("settings").toArray())
            out.append({row.toObject().value("id").toString(), row.toObject().value("value").toString()});
        return out;
    }
};

class Harness
{
public:
    Harness()
    {
        GetFramework()->setNotifySink(&sink);
        doc = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(doc);
        doc->setSize(QSizeF(1280, 720));
        page = doc->getCurrentPage();
        page->setRect(QRectF(0, 0, 1280, 720));
        CUndoRedo::GetInstance()->clear();
    }
    ~Harness()
    {
        GetFramework()->closeDocument(doc);
        GetFramework()->setNotifySink(&fixture.sink);
    }

    // A new apparatus object on the page (null when the factory makes none).
    CWBLabrig *make(int type, const QPointF &at = QPointF(200, 200))
    {
        auto *obj = static_cast<CWBLabrig *>(createObject_physical(0, type, true));
        if (obj)
            page->addObject(obj, at, false, false);
        sink.notices.clear();
        return obj;
    }

    static QPointF sceneOf(CWBLabrig *obj, const QPointF &doc)
    {
        return obj->mapToScene(obj->docToItem(doc));
    }

    static void send(CWBLabrig *obj, QEvent::Type type, const QPointF &scene)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        event.setScenePos(scene);
        event.setPos(obj->mapFromScene(scene));
        if (type == QEvent::GraphicsSceneMousePress)
            obj->mousePressEvent(&event);
        else if (type == QEvent::GraphicsSceneMouseMove)
            obj->mouseMoveEvent(&event);
        else
            obj->mouseReleaseEvent(&event);
    }

    // Press on control k, move the pointer by (dx, dy) document units in steps,
    // and release unless told otherwise.
    static void drag(CWBLabrig *obj, int k, const QPointF &by, bool release = true, int steps = 4)
    {
        QZoSvgNode *control = obj->svgBase()->document()->namedNode(QStringLiteral("control_%1").arg(k));
        if (!control)
            QFAIL("no such control point");
        const QPointF start = control->bounds().center();
        // The canvas moves under the pointer as it is fitted: steps go in scene units.
        const QPointF from = sceneOf(obj, start);
        const QPointF to = sceneOf(obj, start + by);
        send(obj, QEvent::GraphicsSceneMousePress, from);
        for (int i = 1; i <= steps; ++i)
            send(obj, QEvent::GraphicsSceneMouseMove, from + (to - from) * i / steps);
        if (release)
            send(obj, QEvent::GraphicsSceneMouseRelease, to);
    }

    static void escape(CWBLabrig *obj)
    {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        obj->keyPressEvent(&key);
    }

    static QZoSvgNode *node(CWBLabrig *obj, const QString &id)
    {
        return obj->svgBase()->document()->namedNode(id);
    }

    static double num(CWBLabrig *obj, const QString &id, const QString &name)
    {
        QZoSvgNode *n = node(obj, id);
        return n ? n->numAttribute(name) : qQNaN();
    }

    // The value GetSettingJson reports for a setting id.
    static QString setting(CWBLabrig *obj, const QString &id)
    {
        QString json;
        obj->GetSettingJson(json);
        for (const auto &row : SettingsSink::rows(json)) {
            if (row.first == id)
                return row.second;
        }
        return QStringLiteral("<none>");
    }

    static QString settingJson(const QString &id, const QString &value)
    {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"settings", QJsonArray{QJsonObject{{"id", id}, {"value", value}}}}})
                                     .toJson(QJsonDocument::Compact));
    }

    static QByteArray record(CKVRootObject *obj)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        obj->save(out);
        return bytes;
    }

    // The exported drawing drawn by rsvg-convert 512 wide and by our renderer
    // into the same size: the share of pixels that differ at a quarter of the
    // size (sub-pixel placement of thin lines, where the other reader rounds
    // the height, is not a difference of drawing); -1 when it cannot be drawn.
    static double exportOffShare(CWBLabrig *obj)
    {
        const QByteArray svg = obj->svgBase()->exportDrawing();
        QProcess rsvg;
        rsvg.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-w"), QStringLiteral("512"), QStringLiteral("-b"),
                                                   QStringLiteral("white"), QStringLiteral("-f"), QStringLiteral("png")});
        if (!rsvg.waitForStarted(30000))
            return -1;
        rsvg.write(svg);
        rsvg.closeWriteChannel();
        if (!rsvg.waitForFinished(60000) || rsvg.exitCode() != 0)
            return -1;
        const QImage theirs = QImage::fromData(rsvg.readAllStandardOutput(), "PNG");
        QZoSvgTinyDocument doc;
        if (theirs.isNull() || !doc.load(svg))
            return -1;
        QImage ours(theirs.size(), QImage::Format_ARGB32_Premultiplied);
        ours.fill(Qt::white);
        {
            QPainter painter(&ours);
            painter.setRenderHint(QPainter::Antialiasing, true);
            doc.render(&painter, QRectF(QPointF(0, 0), QSizeF(ours.size())));
        }
        const QSize small = theirs.size() / 4;
        return svgtest::offShare(ours.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                 theirs.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    // Strokes "<stem>_1", "<stem>_2", ... that exist.
    static int countOf(CWBLabrig *obj, const QString &stem)
    {
        int n = 0;
        while (node(obj, QStringLiteral("%1_%2").arg(stem).arg(n + 1)))
            ++n;
        return n;
    }

    fwtest::FrameworkFixture fixture;
    SettingsSink sink;
    IDocument *doc = nullptr;
    IKvPage *page = nullptr;
};

} // namespace labrigtest
