/*
 * Checks masks from creation to reopening: pictures and shapes become pixel and vector masks of a
 * body, and are then inverted, moved, copied, baked in, edited or undone. Most tests build a
 * fixture, register creators with makeKinds, open a current document, add pictures and then read
 * single alpha values from a fresh render of the page. Others leave the page out and work on a
 * CMaskObject directly, for feathering and for its stream form. Undo is checked both by counting
 * steps and by looking at what a step brings back.
 */
#include "ObjectTestKind.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "MaskObject.h"
#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <QProcess>
#include <QUndoStack>
#include <QtTest>

using fwtest::TestShapeObject;

namespace {

// Two routes make objects: creator for those made at run time, streamCreator for those read back
// from a document. Any type other than the image and the test shape gives null on both.
void makeKinds(fwtest::RecordingCallback &callback)
{
    callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
        if (type == OT_IMAGE)
            return createObject_image(0, int(kind), isNew, page);
        return type == TestShapeObject::kType ? new TestShapeObject(int(kind)) : nullptr;
    };
    // This route has no isNew argument, so images get false: what comes from a stream already
    // existed.
    callback.streamCreator = [](int type, unsigned kind, IKvPage *page) -> CKVRootObject * {
        if (type == OT_IMAGE)
            return createObject_image(0, int(kind), false, page);
        return type == TestShapeObject::kType ? new TestShapeObject(int(kind)) : nullptr;
    };
}

// Returns null if the picture can't be made or the page refuses it. Otherwise the object is on the
// page, and callers don't release it.
CKVRootObject *addPicture(IKvPage *page, const QImage &picture, const QPointF &pos, bool undo = false)
{
    CKVRootObject *obj = GetFramework()->createImageObject(OT_IMAGE, picture, -1, true, page);
    if (obj && !page->addObject(obj, pos, undo, false)) {
        // A refused object belongs to no page, so it has to be released here.
        obj->Release();
        return nullptr;
    }
    return obj;
}

QImage filled(const QSize &size, const QColor &colour)
{
    // The format has an alpha channel, so a transparent fill stays transparent.
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// A grey ramp from black on the left to white on the right.
QImage ramp(const QSize &size)
{
    QImage picture(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Integer steps that reach both ends exactly: at width 64, x = 0 gives 0, x = 32 gives
            // 129 and x = 63 gives 255. The width must be at least 2, or this divides by zero.
            const int v = x * 255 / (size.width() - 1);
            picture.setPixel(x, y, qRgb(v, v, v));
        }
    }
    return picture;
}

// A new document, current so that undo groups gather its page's steps.
IKvPage *currentPage()
{
    IDocument *doc = GetFramework()->newDocument(0, QString());
    GetFramework()->setCurrentDocument(doc);
    return doc->getCurrentPage();
}

// One element as QPainterPath numbers them: 0 moves, 1 draws a line, 2 opens a curve with its
// first control point, and 3 carries the curve's two remaining points.
struct PathElement
{
    qint32 type;
    double x, y;
};

// A path in the stream form, with whatever count, elements, subpath start and fill rule are given.
QByteArray pathBytes(quint32 count, const QList<PathElement> &elements, qint32 subpathStart, qint32 fillRule)
{
    // An element takes 20 bytes, between a 4-byte count and 8 bytes of trailer, so five elements
    // make 112 bytes.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The same version has to be set wherever these bytes are compared with, or put into, a saved
    // record.
    out.setVersion(QDataStream::Qt_5_15);
    // Written as given and not taken from the list's size, which lets a caller claim more elements
    // than follow.
    out << count;
    for (const PathElement &e : elements)
        out << e.type << e.x << e.y;
    out << subpathStart << fillRule;
    return bytes;
}

int alphaAt(IKvPage *page, const QPoint &at)
{
    // Renders the page anew at each call, so the value reflects whatever was changed just before.
    return qAlpha(page->renderImage(false, true).pixel(at));
}

} // namespace

// Pixel and vector masks, clip masks and mask editing on a page.
class PageMasksTest : public QObject
{
    Q_OBJECT

private slots:
    void pictureDraggedOntoLayerBecomesItsMaskAndUndoes()
    {
        fwtest::FrameworkFixture fixture;
        makeKinds(fixture.callback);
        IKvPage *page = currentPage();
        CKVRootObject *body = addPicture(page, filled(QSize(40, 20), Qt::red), QPointF(0, 0));
        QImage half = filled(QSize(40, 20), Qt::black);
        // The temporary painter ends with the statement, so the image is no longer being painted
        // on when it is handed over.
        QPainter(&half).fillRect(0, 0, 20, 20, Qt::white);
        CKVRootObject *source = addPicture(page, half, QPointF(0, 0));
        // Counted after both pictures are in place, so that the difference below is the mask's
        // own.
        const int steps = page->undoStack()->count();

        QVERIFY(body->addMaskObject(source, false, true));
        CKVRootObject *mask = body->getMaskObject(MASK_PIXEL);
        QVERIFY(mask && mask->isMaskObject());
        QCOMPARE(mask->bodyObject(), body);
        // The source has left the object list, and the mask isn't in it either: it is reached
        // through its body or, as the next check shows, by key.
        QCOMPARE(page->getAllObjects(), QList<CKVRootObject *>{body});
        QCOMPARE(page->findObjectByKey(mask->getObjectKey()), mask);
        // White shows the body, black hides it.
        QCOMPARE(alphaAt(page, QPoint(5, 10)), 255);
        // x = 5 lies in the white half of the mask, and x = 35 in the black half that starts at
        // 20.
        QCOMPARE(alphaAt(page, QPoint(35, 10)), 0);
        // One step: the layer comes back and the mask goes.
        QCOMPARE(page->undoStack()->count(), steps + 1);
        page->undoStack()->undo();
        QVERIFY(!body->getMaskObject(MASK_PIXEL));
        QCOMPARE(page->getAllObjects().size(), 2);
        QCOMPARE(alphaAt(page, QPoint(35, 10)), 255);
        // Redo has to rebuild the mask as well as its effect, so both are checked again.
        page->undoStack()->redo();
        QVERIFY(body->getMaskObject(MASK_PIXEL));
        QCOMPARE(alphaAt(page, QPoint(35, 10)), 0);
    }

    // A body that leaves the page takes its mask out of the page's tables,
    // and leaves the objects beside it; undone, both are found again.
    void removedBodyTakesItsMask_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::newRow("without undo") << false;
        QTest::newRow("as an undo step") << true;
    }

    void removedBodyTakesItsMask()
    {
        QFETCH(bool, undo);
        fwtest::FrameworkFixture fixture;
        makeKinds(fixture.callback);
        IKvPage *page = currentPage();
        // Placed at x = 50, clear of the 40-wide body, to show that removal touches the tables for
        // the body and its mask and nothing else.
        CKVRootObject *beside = addPicture(page, filled(QSize(10, 10), Qt::blue), QPointF(50, 0));
        CKVRootObject *body = addPicture(page, filled(QSize(40, 20), Qt::red), QPointF(0, 0));
        CKVRootObject *source = addPicture(page, filled(QSize(40, 20), Qt::white), QPointF(0, 0));
        QVERIFY(body->addMaskObject(source, false, false));
        CKVRootObject *mask = body->getMaskObject(MASK_PIXEL);
        QVERIFY(mask);
        // Copied as strings before the removal, because without an undo step nothing keeps the two
        // objects alive for the lookups that follow.
        const QString maskKey = mask->getObjectKey();
        const QString maskGuid = mask->getObjectGUID();
        const QString bodyKey = body->getObjectKey();
        QVERIFY(page->removeObject(body, undo));
        QVERIFY(page->findObjectByKey(bodyKey) == nullptr);
        QVERIFY(page->findObjectByKey(maskKey) == nullptr);
        QVERIFY(page->findObjectByGuid(maskGuid) == nullptr);
        QCOMPARE(page->findObjectByKey(beside->getObjectKey()), beside);
        QCOMPARE(page->findObjectByGuid(beside->getObjectGUID()), beside);
        if (!undo)
            return;
        page->undoStack()->undo();
        // The lookups have to give the very same pointers: undo puts the removed objects back and
        // doesn't build new ones.
        QCOMPARE(page->findObjectByKey(bodyKey), body);
        QCOMPARE(page->findObjectByKey(maskKey), mask);
        QCOMPARE(page->findObjectByGuid(maskGuid), mask);
    }

    void shapeBecomesVectorMaskAndMovesToAnotherLayer()
    {
        fwtest::FrameworkFixture fixture;
        makeKinds(fixture.callback);
        IKvPage *page = currentPage();
        CKVRootObject *first = addPicture(page, filled(QSize(100, 100), Qt::green), QPointF(0, 0));
        CKVRootObject *second = addPicture(page, filled(QSize(100, 100), Qt::blue), QPointF(200, 0));
        auto *shape = new TestShapeObject;
        // Covers the left half of the 100-wide picture, so x = 25 is inside the outline and x = 75
        // outside it.
        shape->setRect(QRectF(0, 0, 50, 100));
        page->addObject(shape, QPointF(0, 0), false, false);
        QVERIFY(first->addMaskObject(shape, false, true));
        CKVRootObject *vector = first->getMaskObject(MASK_VECTOR);
        QVERIFY(vector);
        // The source's type decides the mask's kind: a shape ends up under MASK_VECTOR, where a
        // picture went under MASK_PIXEL.
        QCOMPARE(vector->GetType(), int(OT_VECTOR_MASK));
        QCOMPARE(alphaAt(page, QPoint(25, 50)), 255);
        QCOMPARE(alphaAt(page, QPoint(75, 50)), 0);
        // A replace is needed once the kind is taken.
        auto *other = new TestShapeObject;
        page->addObject(other, QPointF(0, 0), false, false);
        // The second argument is false here, and the body already holds a vector mask, so the call
        // has to fail and leave that mask in place.
        QVERIFY(!first->addMaskObject(other, false, true));

        // Taken from the first layer and given to the second, as one step.
        GetFramework()->beginUndoGroup(QStringLiteral("IDS_LABEL_ADD_MASK"));
        // The mask is taken off before it is given away. Its pointer stays usable in between
        // because an unplaced mask isn't released until the next turn of the event loop.
        QVERIFY(first->deleteMaskObject(MASK_VECTOR));
        QVERIFY(second->addMaskObject(vector, true, true));
        GetFramework()->endUndoGroup();
        QVERIFY(!first->getMaskObject(MASK_VECTOR));
        QCOMPARE(second->getMaskObject(MASK_VECTOR), vector);
        QCOMPARE(alphaAt(page, QPoint(75, 50)), 255);
        // x = 275 is 75 inside the second picture, which starts at 200: the outline now counts
        // from its new body.
        QCOMPARE(alphaAt(page, QPoint(275, 50)), 0);
        page->undoStack()->undo();
        // A single undo has to reverse both halves of the group, giving the mask back to the first
        // picture and taking it from the second.
        QVERIFY(first->getMaskObject(MASK_VECTOR));
        QVERIFY(!second->getMaskObject(MASK_VECTOR));
    }

    // A mask that left its body is released next turn unless a body took it
    // again meanwhile; one still waiting for its turn goes with its page.
    void unplacedMasksAreReleased()
    {
        fwtest::FrameworkFixture fixture;
        makeKinds(fixture.callback);
        IKvPage *page = currentPage();
        CKVRootObject *first = addPicture(page, filled(QSize(40, 20), Qt::red), QPointF(0, 0));
        CKVRootObject *second = addPicture(page, filled(QSize(40, 20), Qt::blue), QPointF(100, 0));
        const QImage white = filled(QSize(40, 20), Qt::white);
        QVERIFY(first->addMaskImage(white, false, false, QRectF(), 0, false, true));
        // A QPointer turns null when its object is destroyed, which lets the test watch a release
        // without touching freed memory.
        QPointer<CMaskObject> replaced = dynamic_cast<CMaskObject *>(first->getMaskObject(MASK_PIXEL));
        // The second image pushes the first mask out of its place, so the first is now without a
        // body and due for release.
        QVERIFY(first->addMaskImage(white, false, false, QRectF(), 0, false, true));
        QPointer<CMaskObject> handedOn = dynamic_cast<CMaskObject *>(first->getMaskObject(MASK_PIXEL));
        QVERIFY(replaced && handedOn && replaced != handedOn);
        QVERIFY(first->deleteMaskObject(MASK_PIXEL));
        // No events run between taking the mask off and placing it again, so its release is still
        // pending when the second body takes it.
        QVERIFY(second->addMaskObject(handedOn, true, true));
        // Runs the event loop, so the pending releases get their turn. That the other mask is
        // still there afterwards shows that its new body saved it.
        QTRY_VERIFY(replaced.isNull());
        QVERIFY(handedOn);
        QCOMPARE(second->getMaskObject(MASK_PIXEL), static_cast<CKVRootObject *>(handedOn.data()));

        // Removed, and the document closed in the same turn.
        QVERIFY(second->deleteMaskObject(MASK_PIXEL));
        QVERIFY(handedOn);
        QVERIFY(GetFramework()->closeDocument(GetFramework()->getCurrentDocument()));
        QVERIFY(handedOn.isNull());
    }

    void replacementTakesCopiesOfTheMasks_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("copied");
        // Bit 0x2 stands for the masks: 0xFFFF contains it, and 0xFFFF & ~0x2 is 0xFFFD, the same
        // set without it.
        QTest::newRow("every part") << 0xFFFF << true;
        QTest::newRow("masks only") << 0x2 << true;
        QTest::newRow("all but the masks") << (0xFFFF & ~0x2) << false;
    }

    // An object that replaces another takes copies of its masks, in the state
    // they were in; the replaced object keeps its own until it leaves.
    void replacementTakesCopiesOfTheMasks()
    {
        QFETCH(int, flags);
        QFETCH(bool, copied);
        fwtest::FrameworkFixture fixture;
        makeKinds(fixture.callback);
        IKvPage *page = currentPage();
        CKVRootObject *old = addPicture(page, filled(QSize(100, 100), Qt::green), QPointF(0, 0));
        QVERIFY(page->createMask(old, QStringLiteral("blank")));
        auto *outline = new TestShapeObject;
        outline->setRect(QRectF(0, 0, 50, 100));
        page->addObject(outline, QPointF(0, 0), false, false);
        QVERIFY(old->addMaskObject(outline, false, true));
        // A state that differs from a new mask's, so a copy that took the picture but not its
        // state would be noticed.
        old->setInvertMaskObject(MASK_PIXEL, true, false);
        CKVRootObject *oldPixel = old->getMaskObject(MASK_PIXEL);
        CKVRootObject *oldVector = old->getMaskObject(MASK_VECTOR);
        QVERIFY(oldPixel && oldVector);

        CKVRootObject *replacement = GetFramework()->createImageObject(OT_IMAGE, filled(QSize(100, 100), Qt::blue),
                                                                       -1, true, page);
        // Masks are copied while the replacement isn't on the page yet; adding it afterwards is
        // what has to enter them in the page's tables.
        QVERIFY(page->replaceObject(replacement, old, flags));
        QVERIFY(page->addObject(replacement, QPointF(0, 0), true, false));
        // Recorded separately from the addition, so the single undo at the end brings the old
        // object back and leaves the replacement where it is.
        page->removeObject(old, true);
        if (!copied) {
            QVERIFY(!replacement->getMaskObject(MASK_PIXEL));
            QVERIFY(!replacement->getMaskObject(MASK_VECTOR));
            return;
        }
        for (int kind : {int(MASK_PIXEL), int(MASK_VECTOR)}) {
            CKVRootObject *mask = replacement->getMaskObject(kind);
            CKVRootObject *original = kind == MASK_PIXEL ? oldPixel : oldVector;
            QVERIFY(mask);
            // A shared mask would have two bodies, so the copy must be another object with its own
            // GUID, and both lookups must find it.
            QVERIFY(mask != original);
            QCOMPARE(mask->bodyObject(), replacement);
            QVERIFY(mask->getObjectGUID() != original->getObjectGUID());
            QCOMPARE(page->findObjectByKey(mask->getObjectKey()), mask);
            QCOMPARE(page->findObjectByGuid(mask->getObjectGUID()), mask);
        }
        QVERIFY(replacement->getMaskItem(MASK_PIXEL)->inverted);
        // The inverted blank pixel mask hides the whole replacement.
        QCOMPARE(alphaAt(page, QPoint(25, 50)), 0);
        // Undoing the removal brings the old object back with its own masks.
        page->undoStack()->undo();
        // The old object comes back with the same mask pointer it had before, not with a copy.
        QCOMPARE(old->getMaskObject(MASK_PIXEL), oldPixel);
        QCOMPARE(page->findObjectByKey(oldPixel->getObjectKey()), oldPixel);
    }

    void enableInvertAndSelectState()
    {
        fwtest::FrameworkFixture fixture;
        makeKinds(fixture.callback);
        IKvPage *page = currentPage();
        CKVRootObject *body = addPicture(page, filled(QSize(40, 20), Qt::red), QPointF(0, 0));
        QVERIFY(page->createMask(body, QStringLiteral("blank")));
        QCOMPARE(alphaAt(page, QPoint(5, 5)), 255);
        // Kept and read again after each change, so it has to go on pointing at the body's live
        // record. It isn't used once the mask is removed.
        MaskItem *record = body->getMaskItem(MASK_PIXEL);
        QVERIFY(record && record->enabled && !record->inverted);

        body->setInvertMaskObject(MASK_PIXEL, true, true);
        QVERIFY(record->inverted);
        QCOMPARE(alphaAt(page, QPoint(5, 5)), 0);
        // Flips the current state, whereas setInvertMaskObject is told which state to set.
        body->invertMaskObject(MASK_PIXEL);
        QVERIFY(!record->inverted);
        // Disabling and inverting are recorded as two steps. The two undos below take back the
        // inversion first and then the disabling.
        body->setEnableMaskObject(MASK_PIXEL, false, true);
        body->setInvertMaskObject(MASK_PIXEL, true, true);
        // Out of force, an inverted mask hides nothing.
        QCOMPARE(alphaAt(page, QPoint(5, 5)), 255);
        page->undoStack()->undo();
        page->undoStack()->undo();
        QVERIFY(record->enabled);

        const int rows = fixture.sink.log.count(QStringLiteral("notify"));
        body->setMaskSelectState(MASK_SELECT_PIXEL_MASK, true);
        QCOMPARE(body->maskSelectState(), int(MASK_SELECT_PIXEL_MASK));
        // Exactly one more notice: selecting a mask redraws its layer row and reports nothing
        // else.
        QCOMPARE(fixture.sink.log.count(QStringLiteral("notify")), rows + 1);
        QCOMPARE(fixture.sink.log.last(QStringLiteral("notify")).value(0).toInt(), int(NC_LAYER_ROW));

        QVERIFY(body->removeMaskObject(MASK_PIXEL, false));
        QVERIFY(!body->getMaskObject(MASK_PIXEL));
        // The selection pointed at the mask, so removing the mask has to move it back to the body.
        QCOMPARE(body->maskSelectState(), int(MASK_SELECT_BODY));
        page->undoStack()->undo();
        QVERIFY(body->getMaskObject(MASK_PIXEL));
    }

    void homomorphicMaskFollowsTheAlpha()
    {
        fwtest::FrameworkFixture fixture;
        makeKinds(fixture.callback);
        IKvPage *page = currentPage();
        QImage picture = filled(QSize(20, 10), Qt::transparent);
        // Opaque from x = 0 to 10 and transparent beyond, so the mask has to turn out white on the
        // left and black on the right.
        QPainter(&picture).fillRect(0, 0, 10, 10, Qt::red);
        CKVRootObject *body = addPicture(page, picture, QPointF(0, 0));
        QVERIFY(page->createMask(body, QStringLiteral("homomorphic")));
        // An unknown kind yields null, and the mask made just before stays, since its picture is
        // read next.
        QVERIFY(!page->createMask(body, QStringLiteral("other")));
        const QImage grey = body->getMaskObject(MASK_PIXEL)->getImage();
        QCOMPARE(qGray(grey.pixel(5, 5)), 255);
        QCOMPARE(qGray(grey.pixel(15, 5)), 0);
    }

    // Baking a grey mask into an opaque picture gives the alpha an outside tool gives.
    void applyMaskMatchesCopyOpacity()
    {
        fwtest::FrameworkFixture fixture;
        makeKinds(fixture.callback);
        IKvPage *page = currentPage();
        vmctest::TempFolder folder;
        const QImage picture = filled(QSize(64, 8), QColor(200, 100, 50));
        // At 64 pixels wide the ramp rises by about 4 per column, from 0 to 255, so a single row
        // samples the whole range of alpha.
        const QImage grey = ramp(QSize(64, 8));
        QVERIFY(picture.save(folder.file(QStringLiteral("p.png"))));
        QVERIFY(grey.convertToFormat(QImage::Format_Grayscale8).save(folder.file(QStringLiteral("g.png"))));
        // Blocks until the tool ends. If convert can't be started or crashes, the result is
        // negative and the next check fails, so the tool has to be installed. The PNG32 prefix
        // makes it write an alpha channel.
        const int code = QProcess::execute(QStringLiteral("convert"),
                                           {folder.file(QStringLiteral("p.png")), folder.file(QStringLiteral("g.png")),
                                            QStringLiteral("-alpha"), QStringLiteral("off"), QStringLiteral("-compose"),
                                            QStringLiteral("CopyOpacity"), QStringLiteral("-composite"),
                                            QStringLiteral("PNG32:") + folder.file(QStringLiteral("out.png"))});
        QCOMPARE(code, 0);
        const QImage expected = QImage(folder.file(QStringLiteral("out.png"))).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(expected.size(), picture.size());

        // The same picture and the same grey file go in on this side, so any difference comes from
        // the baking.
        CKVRootObject *body = addPicture(page, picture, QPointF(0, 0));
        QVERIFY(page->addMaskImage(body, folder.file(QStringLiteral("g.png"))));
        const int steps = page->undoStack()->count();
        // Takes a set of kinds as bits, hence maskKindBit and not the bare kind.
        QVERIFY(body->maskToAlphaChannel(maskKindBit(MASK_PIXEL)));
        QVERIFY(!body->getMaskObject(MASK_PIXEL));
        const QImage baked = body->getImage().convertToFormat(QImage::Format_ARGB32);
        // One row is enough because the ramp is the same in all of them. The tolerance of 1 allows
        // for different rounding in the two programs.
        for (int x = 0; x < 64; ++x)
            QVERIFY2(qAbs(qAlpha(baked.pixel(x, 4)) - qAlpha(expected.pixel(x, 4))) <= 1, qPrintable(QString::number(x)));
        // One step brings the mask and the opaque pixels back.
        QCOMPARE(page->undoStack()->count(), steps + 1);
        page->undoStack()->undo();
        QVERIFY(body->getMaskObject(MASK_PIXEL));
        // Column 0 is black in the ramp, so its baked alpha was 0; finding 255 shows that the
        // pixels were restored along with the mask.
        QCOMPARE(qAlpha(body->getImage().pixel(0, 4)), 255);
    }

    // The feather kept with a mask softens its edge where the mask is drawn,
    // measured in the body's units whatever the picture's scale.
    void featherSoftensTheMaskEdge_data()
    {
        QTest::addColumn<double>("feather");
        // Output pixels for each body unit.
        QTest::addColumn<int>("scale");
        QTest::newRow("no feather: sharp") << 0.0 << 1;
        QTest::newRow("feather 4") << 4.0 << 1;
        QTest::newRow("feather 4, picture twice the size") << 4.0 << 2;
        // A comparison with NaN is false, so this row expects the sharp edge, just like a feather
        // of 0.
        QTest::newRow("not a number: sharp") << qQNaN() << 1;
    }

    void featherSoftensTheMaskEdge()
    {
        QFETCH(double, feather);
        QFETCH(int, scale);
        QImage grey(40, 10, QImage::Format_Grayscale8);
        grey.fill(0);
        QPainter(&grey).fillRect(0, 0, 20, 10, Qt::white);
        // On the stack and without a page or body: coverage needs just the picture, its rectangle
        // and the state passed in.
        CMaskObject mask(MASK_PIXEL);
        const QRectF rect(0, 0, 40, 10);
        mask.setPicture(grey, rect);
        MaskItem state;
        state.feather = feather;
        // The rectangle is in body units and the size in pixels. At scale 2 the same 40 by 10
        // units fill 80 by 20 pixels.
        const QImage out = mask.coverage(rect, QSize(40 * scale, 10 * scale), state);
        const int y = 5 * scale;
        // The last white pixel before the edge at 20 units: 19 at scale 1, 39 at scale 2. The
        // first black one is 20 or 40.
        const int inside = qGray(out.pixel(19 * scale + scale - 1, y));
        const int outside = qGray(out.pixel(20 * scale, y));
        const bool soft = feather > 0;
        // The bounds of 128 keep the middle of the blur on the original edge: a feather that only
        // grew or only shrank the mask would fail on one side.
        QVERIFY2(soft ? (inside > 128 && inside < 255) : inside == 255, qPrintable(QString::number(inside)));
        QVERIFY2(soft ? (outside > 0 && outside < 128) : outside == 0, qPrintable(QString::number(outside)));
        // Beyond the feather's reach the mask stays as it was.
        QCOMPARE(qGray(out.pixel(10 * scale, y)), 255);
        // Both probes lie 10 units from the edge, well past a feather of 4, while the last check,
        // 3 units outside, falls within it at either scale.
        QCOMPARE(qGray(out.pixel(30 * scale, y)), 0);
        // The softening reaches as far in body units at either scale.
        if (soft)
            QVERIFY(qGray(out.pixel((20 + 3) * scale, y)) > 0);
    }

    void clipMaskDrawsOnlyOverItsSource()
    {
        fwtest::FrameworkFixture fixture;
        makeKinds(fixture.callback);
        IKvPage *page = currentPage();
        CKVRootObject *source = addPicture(page, filled(QSize(20, 20), Qt::red), QPointF(0, 0));
        CKVRootObject *clipped = addPicture(page, filled(QSize(60, 20), Qt::blue), QPointF(0, 0));
        // The picture added first has nothing below it to be clipped by, so it is refused, while
        // the one above it is accepted.
        QVERIFY(!page->canBeClipMask(source));
        QVERIFY(page->canBeClipMask(clipped));
        QVERIFY(page->makeClipMask(clipped, true));
        QVERIFY(clipped->isClipMask());
        QVERIFY(source->getOtherParams(QStringLiteral("clipmasksource_enable")).toBool());
        // The source can list what it clips, so the relation is readable from both sides.
        QCOMPARE(page->clipMaskSet(source), QList<CKVRootObject *>{clipped});
        const QImage render = page->renderImage(false, true);
        QCOMPARE(QColor(render.pixel(10, 10)), QColor(Qt::blue));
        // The blue picture reaches to 60 but its source ends at 20, so x = 40 is empty until the
        // clip is released.
        QCOMPARE(qAlpha(render.pixel(40, 10)), 0);
        QVERIFY(page->releaseClipMask(clipped));
        QVERIFY(!clipped->isClipMask());
        QVERIFY(!source->getOtherParams(QStringLiteral("clipmasksource_enable")).toBool());
        QCOMPARE(qAlpha(page->renderImage(false, true).pixel(40, 10)), 255);
        // Releasing is the latest step, so a single undo clips the picture again.
        page->undoStack()->undo();
        QVERIFY(clipped->isClipMask());
    }

    // A vector mask's record (from a document, or an undo snapshot) whose path
    // claims more elements than it holds, or elements that make no path, is
    // refused before anything is reserved for them.
    void hostilePathsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("path");
        // A well-formed path: a move, one curve with its three points, and a line. The damaged
        // rows below change one thing in it or use a shorter list with a single fault.
        const QList<PathElement> curve{{0, 0, 0}, {2, 5, 0}, {3, 10, 5}, {3, 10, 10}, {1, 0, 10}};
        // At 20 bytes an element this count would ask for about 43 GB, so a reader that reserved
        // first would fail before reading anything.
        QTest::newRow("2^31 elements") << pathBytes(0x7fffffff, curve, 4, Qt::WindingFill);
        // Five elements are present. A sixth would be read from the trailer and whatever follows
        // the path in the record.
        QTest::newRow("more elements than bytes") << pathBytes(6, curve, 4, Qt::WindingFill);
        // Stored as 4294967291, which becomes negative again if it is read as a signed number.
        QTest::newRow("negative count") << pathBytes(quint32(-5), curve, 4, Qt::WindingFill);
        QTest::newRow("curve without its control points")
            << pathBytes(3, {{0, 0, 0}, {2, 5, 0}, {1, 0, 10}}, 0, Qt::WindingFill);
        QTest::newRow("control point alone") << pathBytes(2, {{0, 0, 0}, {3, 5, 0}}, 0, Qt::WindingFill);
        QTest::newRow("line before any move") << pathBytes(2, {{1, 0, 0}, {1, 5, 0}}, 0, Qt::WindingFill);
        QTest::newRow("unknown element") << pathBytes(2, {{0, 0, 0}, {7, 5, 0}}, 0, Qt::WindingFill);
        // Five elements have indexes 0 to 4, so 5 is the first value out of range.
        QTest::newRow("subpath start past the end") << pathBytes(5, curve, 5, Qt::WindingFill);
        QTest::newRow("unknown fill rule") << pathBytes(5, curve, 0, 9);
        QTest::newRow("point not finite")
            << pathBytes(2, {{0, 0, 0}, {1, qInf(), 0}}, 0, Qt::WindingFill);
    }

    void hostilePathsAreRefused()
    {
        QFETCH(QByteArray, path);
        fwtest::FrameworkFixture fixture;
        // The same outline as the curve rows, built through QPainterPath: cubicTo stores one
        // element of type 2 and two of type 3.
        QPainterPath honest;
        honest.moveTo(0, 0);
        honest.cubicTo(5, 0, 10, 5, 10, 10);
        honest.lineTo(0, 10);
        auto *mask = new CMaskObject(MASK_VECTOR);
        mask->setPath(honest, QRectF(0, 0, 10, 10));
        QByteArray record;
        {
            // The inner scope ends the stream before the record is searched and changed.
            QDataStream out(&record, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            QVERIFY(mask->save(out));
        }
        mask->Release();
        // Rebuilds the bytes that the path should have been saved as, with the subpath starting at
        // 0 and a new path's default odd-even fill.
        const QByteArray written = pathBytes(5, {{0, 0, 0}, {2, 5, 0}, {3, 10, 5}, {3, 10, 10}, {1, 0, 10}}, 0,
                                             Qt::OddEvenFill);
        const int at = record.indexOf(written);
        // Proves that the helper writes the path as the mask does. If it didn't, indexOf would
        // give -1 and there would be nothing to swap.
        QVERIFY(at > 0);
        auto *back = new CMaskObject(MASK_VECTOR);
        {
            QDataStream in(record);
            in.setVersion(QDataStream::Qt_5_15);
            QVERIFY(back->load(in));
        }
        // Control run: the untouched record loads and gives the same path, so a refusal further
        // down is due to the swapped bytes.
        QCOMPARE(back->path(), honest);
        back->Release();
        // The new path may be shorter or longer; the rest of the record simply moves along behind
        // it.
        record.replace(at, written.size(), path);
        auto *target = new CMaskObject(MASK_VECTOR);
        QDataStream in(record);
        in.setVersion(QDataStream::Qt_5_15);
        // The results are stored and the mask released before anything is checked, because a
        // failing QVERIFY returns at once and would leak it.
        const bool loaded = target->load(in);
        const bool empty = target->path().isEmpty();
        target->Release();
        QVERIFY(!loaded);
        // A refused load must not leave part of a path behind.
        QVERIFY(empty);
    }

    void masksAndClipFlagsSurviveSaveAndReopen()
    {
        fwtest::FrameworkFixture fixture;
        makeKinds(fixture.callback);
        IKvPage *page = currentPage();
        CKVRootObject *body = addPicture(page, filled(QSize(40, 20), Qt::red), QPointF(0, 0));
        CKVRootObject *top = addPicture(page, filled(QSize(40, 20), Qt::blue), QPointF(0, 0));
        QVERIFY(page->createMask(body, QStringLiteral("blank")));
        // Inverted so that the saved state differs from a new mask's and has to come from the
        // file.
        body->setInvertMaskObject(MASK_PIXEL, true, false);
        QVERIFY(page->makeClipMask(top, false));
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("masks.qwd"));
        QCOMPARE(page->getDocument()->save(path), 1);

        // A second document beside the first, which stays open, so the checks go through the
        // reopened one's own page.
        IDocument *reopened = GetFramework()->newDocument(0, QString());
        int detail = -1;
        QImageEx preview;
        QVERIFY(reopened->load(path, true, false, detail, false, preview));
        const QList<CKVRootObject *> objs = reopened->getCurrentPage()->getAllObjects();
        QCOMPARE(objs.size(), 2);
        // The objects come back in their old order: index 0 is the masked body, index 1 the
        // picture clipped to it.
        CKVRootObject *mask = objs.at(0)->getMaskObject(MASK_PIXEL);
        QVERIFY(mask);
        QCOMPARE(mask->bodyObject(), objs.at(0));
        QVERIFY(objs.at(0)->getMaskItem(MASK_PIXEL)->inverted);
        QVERIFY(objs.at(1)->isClipMask());
        // The source's side of the clip is kept as well, so the relation is complete after
        // loading.
        QVERIFY(objs.at(0)->getOtherParams(QStringLiteral("clipmasksource_enable")).toBool());
    }

    void maskEditingNotifiesBeginAndEnd()
    {
        fwtest::FrameworkFixture fixture;
        makeKinds(fixture.callback);
        IKvPage *page = currentPage();
        CKVRootObject *body = addPicture(page, filled(QSize(40, 20), Qt::red), QPointF(0, 0));
        CKVRootObject *mask = page->createMask(body, QStringLiteral("blank"));
        QVERIFY(mask);
        // A body is passed where a mask is expected, and no editing session may start from it.
        page->beginMaskEdit(body, 0); // not a mask: ignored
        QVERIFY(!page->currentMaskEdit());
        page->beginMaskEdit(mask, 0);
        QCOMPARE(page->currentMaskEdit(), mask);
        // The notice names the event first and then the mask's kind, in the numbering that the
        // select state uses.
        QCOMPARE(fixture.sink.log.last(QStringLiteral("notify")),
                 (QVariantList{int(NC_MASK_EDIT), int(MASK_EDIT_BEGIN), int(MASK_SELECT_PIXEL_MASK)}));
        page->editMaskParams({{QStringLiteral("mask_show_mode"), 1}});
        page->endMaskEdit();
        QVERIFY(!page->currentMaskEdit());
        QCOMPARE(fixture.sink.log.last(QStringLiteral("notify")).value(1).toInt(), int(MASK_EDIT_END));
        const int count = fixture.sink.log.count(QStringLiteral("notify"));
        page->endMaskEdit();
        // Ending twice is harmless: with no session open, the second call sends no notice.
        QCOMPARE(fixture.sink.log.count(QStringLiteral("notify")), count);
        // A removed mask ends its editing.
        page->beginMaskEdit(mask, 0);
        QVERIFY(body->removeMaskObject(MASK_PIXEL, false));
        // The page must not go on editing a mask that its body no longer holds.
        QVERIFY(!page->currentMaskEdit());
    }
};

VMC_TEST_CLASS(PageMasksTest)
#include "tst_page_masks.moc"
