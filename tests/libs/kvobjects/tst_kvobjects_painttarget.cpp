#include "TestMain.h"
#include "ImageTestSupport.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/ObjectTypes.h"
#include "framework/UndoRedo.h"
#include "kvobjects/ImageObject.h"

#include <kvpainter/testing/RecordingController.h>

#include <QPainter>
#include <QtTest>

using namespace imgtest;

// The picture's side of painting, with a recording engine: what it hands the
// engine, and what it does with a finished stroke.
class TestKvObjectsPaintTarget : public QObject
{
    Q_OBJECT

private slots:
    void specialProperties_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("engineAnswer");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("call");
        // An attach passes the engine's answer on, so the same id 1101 gives true or false with
        // engineAnswer. For 1104 the engine would say yes, so the false must come from the picture
        // itself.
        QTest::newRow("1101 attaches") << 1101 << true << true << "attachTarget";
        QTest::newRow("1101 refused by the engine") << 1101 << false << false << "attachTarget";
        QTest::newRow("1103 resumes") << 1103 << true << true << "attachTarget";
        QTest::newRow("1102 ends") << 1102 << true << true << "detachTarget";
        QTest::newRow("1104 has nothing to try") << 1104 << true << false << "";
    }

    // Runs one row on a fresh picture. An empty call column means that no attachTarget may have
    // been recorded.
    void specialProperties()
    {
        QFETCH(int, id);
        QFETCH(bool, engineAnswer);
        QFETCH(bool, answer);
        QFETCH(QString, call);
        PictureFixture fixture;
        RecordingController engine;
        engine.attachResult = engineAnswer;
        GetFramework()->setBrushController(&engine);
        // RGB32 on purpose: the format check below then proves a conversion to ARGB32.
        QImage pixels(8, 6, QImage::Format_RGB32);
        pixels.fill(Qt::red);
        auto *picture = static_cast<CImageObject *>(GetFramework()->createImageObject(OT_IMAGE, pixels));
        QCOMPARE(picture->SetSpecialProperty(id, QByteArray(), false), answer);
        if (call.isEmpty())
            QVERIFY(!engine.callNames().contains(QStringLiteral("attachTarget")));
        else
            QVERIFY(engine.callNames().contains(call));
        // The row refused by the engine comes through here too, so the image is converted and
        // available even when the attach fails.
        if (call == QLatin1String("attachTarget")) {
            // Painted in place as 32-bit pixels with alpha; the picture looks the same.
            QCOMPARE(picture->paintTargetImage()->format(), QImage::Format_ARGB32);
            QCOMPARE(picture->paintTargetImage()->pixelColor(3, 3), QColor(Qt::red));
            QVERIFY(picture->paintTargetItem() == static_cast<QGraphicsObject *>(picture));
        }
        // Going away lets go of the engine.
        engine.calls.clear();
        // The recorded calls were emptied first because the 1102 row has already logged a
        // detachTarget; the one found next can only come from this release.
        picture->Release();
        QVERIFY(engine.callNames().contains(QStringLiteral("detachTarget")));
        GetFramework()->setBrushController(nullptr);
    }

    // Image pixels map onto the shown picture: its size, mirror and flip.
    void imageToItem_data()
    {
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<bool>("flip");
        QTest::addColumn<QPointF>("item");
        // A 20 x 15 image shown at 200 x 150 scales by 10, so pixel (2, 1.5) lands on (20, 15).
        // Mirrored, x becomes 200 - 20 = 180; flipped, y becomes 150 - 15 = 135.
        QTest::newRow("plain") << false << false << QPointF(20, 15);
        QTest::newRow("mirrored") << true << false << QPointF(180, 15);
        QTest::newRow("flipped") << false << true << QPointF(20, 135);
    }

    void imageToItem()
    {
        QFETCH(bool, mirror);
        QFETCH(bool, flip);
        QFETCH(QPointF, item);
        PictureFixture fixture;
        QImage pixels(20, 15, QImage::Format_ARGB32);
        pixels.fill(Qt::white);
        CKVRootObject *picture = GetFramework()->createImageObject(OT_IMAGE, pixels);
        picture->setSize(QSizeF(200, 150), false, false);
        if (mirror)
            picture->setMirror(true, false);
        if (flip)
            picture->setFlip(true, false);
        const QRectF rect = picture->getClientRect();
        const QPointF mapped = static_cast<CImageObject *>(picture)->paintTargetImageToItem().map(QPointF(2, 1.5));
        // Measured from the client rect's corner, so the expected points hold wherever that rect
        // starts.
        QCOMPARE(mapped - rect.topLeft(), item);
        picture->Release();
    }

    // A finished stroke is one undo step: undo writes the tiles back, redo
    // the painted ones; the first redo of the push changes nothing.
    void strokeIsOneUndoStep()
    {
        PictureFixture fixture;
        RecordingController engine;
        engine.attachResult = true;
        GetFramework()->setBrushController(&engine);
        IDocument *doc = GetFramework()->newDocument(0, QString());
        IKvPage *page = doc->getPage(0);
        // Undo, redo and the step count below go through the active stack, so it has to be this
        // page's.
        CUndoRedo::GetInstance()->setActiveStack(page->undoStack());
        QImage pixels(100, 80, QImage::Format_ARGB32);
        pixels.fill(Qt::white);
        auto *picture = static_cast<CImageObject *>(GetFramework()->createImageObject(OT_IMAGE, pixels, -1, true, page));
        QVERIFY(page->addObject(picture, QPointF(0, 0), false, false));
        QVERIFY(picture->SetSpecialProperty(1101, QByteArray(), false));
        // QImage shares its data until written to, so the painting below detaches the live image
        // and leaves this copy as it was.
        const QImage before = *picture->paintTargetImage();

        // What the engine does: backs up a tile, paints, reports.
        KvStrokeRecord record;
        record.bounds = QRect(0, 0, 64, 64);
        // The tile is copied before any painting; afterwards its old pixels could not be had from
        // the image.
        record.before.append({record.bounds, picture->paintTargetImage()->copy(record.bounds)});
        {
            QPainter painter(picture->paintTargetImage());
            // The fill stays inside the 64 x 64 tile, so putting that one tile back is enough to
            // restore the whole 100 x 80 image.
            painter.fillRect(QRect(10, 10, 20, 5), Qt::blue);
        }
        const QImage painted = *picture->paintTargetImage();
        const int steps = CUndoRedo::GetInstance()->count();
        picture->paintTargetStrokeDone(std::move(record));
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        QCOMPARE(picture->getImage(), painted);
        // Property 231 follows the engine's busy flag: false when idle, true while busy.
        QCOMPARE(picture->getActionProperty(231).toBool(), false);
        engine.busy = true;
        QCOMPARE(picture->getActionProperty(231).toBool(), true);
        engine.busy = false;

        CUndoRedo::GetInstance()->undo();
        QCOMPARE(picture->getImage(), before);
        CUndoRedo::GetInstance()->redo();
        QCOMPARE(picture->getImage(), painted);

        // The painted pixels are what a record of the picture carries.
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            QVERIFY(picture->save(out));
        }
        // This second picture is never added to the page, so the test releases it itself.
        auto *copy = static_cast<CImageObject *>(createObject_image(0, -1, false, page));
        QDataStream in(bytes);
        QVERIFY(copy->load(in));
        QCOMPARE(copy->getImage().convertToFormat(QImage::Format_ARGB32), painted);
        copy->Release();
        GetFramework()->setBrushController(nullptr);
        GetFramework()->closeDocument(doc);
    }
};

VMC_TEST_CLASS(TestKvObjectsPaintTarget)

#include "tst_kvobjects_painttarget.moc"
