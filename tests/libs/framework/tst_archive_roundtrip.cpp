/*
 * Builds documents in memory through the framework, saves them as archives, loads each into a
 * second document and checks that the two agree. A test first sets up the framework fixture and
 * installs object creators on its callback, since the framework turns to that callback for
 * objects. The shared comparison looks at zip entries, object records and rendered pixels, then
 * saves the loaded copy again, so that a loss showing only on rewriting is caught too. Clones are
 * tested apart, as they live on the page but must not reach the file.
 */
#include "ArchiveTestSupport.h"
#include "ObjectTestKind.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "archive/MainStreamCodec.h"
#include "archive/NativeArchiveReader.h"

#include "framework/FramedRecord.h"
#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <QProcess>
#include <QtTest>

using fwtest::TestShapeObject;
using namespace archivetest;

namespace {

// Pictures, shapes and (through the framework) groups; everything else has no
// creator and comes back as a placeholder.
void makeRealKinds(fwtest::RecordingCallback &callback)
{
    // Both hooks have to accept the same types. A type handled in one and missing in the other
    // could be built in the test but not read back, or the reverse.
    callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
        if (type == OT_IMAGE)
            return createObject_image(0, int(kind), isNew, page);
        return type == TestShapeObject::kType ? new TestShapeObject(int(kind)) : nullptr;
    };
    // This hook has no isNew parameter, so the picture branch passes false: the object stands for
    // a stored one, not a fresh one.
    callback.streamCreator = [](int type, unsigned kind, IKvPage *page) -> CKVRootObject * {
        if (type == OT_IMAGE)
            return createObject_image(0, int(kind), false, page);
        return type == TestShapeObject::kType ? new TestShapeObject(int(kind)) : nullptr;
    };
}

QList<QImage> pageRenders(IDocument *doc)
{
    // The renders keep the page order, so index i in two such lists means the same page. The
    // comparison below depends on that.
    QList<QImage> renders;
    for (IKvPage *page : doc->pages())
        renders.append(page->renderImage(true, true));
    return renders;
}

QImage blanked(QImage image, const QRectF &area)
{
    // The image came in by value, so painting detaches this copy and the caller's picture stays as
    // it was.
    QPainter painter(&image);
    // Source mode writes the transparent colour over the pixels. With the default SourceOver mode,
    // a transparent fill would leave them unchanged.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Its frame's antialiasing reaches a pixel past the rectangle.
    painter.fillRect(area.toAlignedRect().adjusted(-2, -2, 2, 2), Qt::transparent);
    return image;
}

QByteArray mainStream(const QString &path)
{
    // The archive is decoded and its data part encoded again, so two files are compared by what
    // their main stream holds and not by the bytes of the zip container.
    CNativeArchiveContent content;
    int detail = 0;
    CNativeArchiveReader::read(path, content, detail);
    return CMainStreamCodec::encode(content.data);
}

CKVRootObject *addPicture(IKvPage *page, const QImage &picture, const QPointF &pos)
{
    CKVRootObject *obj = GetFramework()->createImageObject(OT_IMAGE, picture, -1, true, page);
    // A page that refuses the object has not taken it over, so it is released here. Callers get
    // null for this case as well as for a kind that could not be made, and need only one check.
    if (obj && !page->addObject(obj, pos, false, false)) {
        obj->Release();
        return nullptr;
    }
    return obj;
}

} // namespace

// A document of several pages with pictures, groups, hidden and locked objects
// and a placeholder: saved, read by independent tools, reopened and compared
// record by record and pixel by pixel.
class ArchiveRoundTripTest : public QObject
{
    Q_OBJECT

    // Three 640 × 480 pages; the first picture appears twice (one resource).
    IDocument *makeDocument()
    {
        IFramework *fw = GetFramework();
        // A new document already has one page, so the two createPage calls bring it to three, with
        // indexes 0 to 2.
        IDocument *doc = fw->newDocument(0, QString());
        doc->setSize(QSizeF(640, 480));
        doc->setDpi(200);
        doc->createPage(0);
        doc->createPage(0);
        const QImage first = gradientImage(64, 48, Qt::red, Qt::yellow);
        // Both pictures are used twice: the first on pages 1 and 3, the second on pages 1 and 2.
        // Four picture objects therefore have to end up as two resources.
        const QImage second = gradientImage(120, 90, Qt::blue, Qt::green);

        IKvPage *one = doc->getPage(0);
        CPageBgProp fill;
        fill.m_bPageBackground = true;
        // The preview check in saveReopenCompare expects this very colour, 0x33, 0x66, 0x99, at a
        // spot that no object covers. Change both together.
        fill.setData(1, {{QStringLiteral("color"), QStringLiteral("#336699")}});
        one->setBackground(fill);
        if (!addPicture(one, first, QPointF(10, 10)))
            return nullptr;
        CKVRootObject *hidden = addPicture(one, second, QPointF(200, 100));
        if (!hidden)
            return nullptr;
        // Visibility, lock, rotation and opacity are set to values other than the defaults, so
        // that a state dropped on saving shows up as a difference.
        hidden->setVisible(false, false);
        auto *locked = new TestShapeObject;
        locked->label = QStringLiteral("locked");
        one->addObject(locked, QPointF(300, 300), false, false);
        locked->setLocked(true, false, false);
        // makeRealKinds has no branch for this type, so the object turns into a placeholder on
        // loading. It goes in last and is expected at index 3 of the page.
        one->addObject(new fwtest::FakeObject(OT_FIRE), QPointF(5, 400), false, false);

        IKvPage *two = doc->getPage(1);
        CKVRootObject *turned = addPicture(two, second, QPointF(50, 60));
        if (!turned)
            return nullptr;
        // The pivot (60, 45) is the centre of the 120 × 90 picture, given in the object's own
        // coordinates.
        turned->setRotate(30, QPointF(60, 45), false);
        turned->setOpacity(60);

        if (!addPicture(doc->getPage(2), first, QPointF(400, 300)))
            return nullptr;
        return doc;
    }

    void saveReopenCompare(IDocument *doc, int expectedDetail)
    {
        // The test macros leave the enclosing function with a plain return when a check fails, so
        // this helper has to return void.
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("round.qwd"));
        QCOMPARE(doc->save(path), 1);

        const QStringList names = zipNames(path);
        // The order of the first two entries is part of the format and is checked by position.
        // value() gives an empty string for a short list where at() would assert.
        QCOMPARE(names.value(0), QStringLiteral("None"));
        QCOMPARE(names.value(1), QStringLiteral("format.json"));
        QVERIFY(names.contains(QStringLiteral("kestrova.main")));
        QVERIFY(names.contains(QStringLiteral("preview_01.jpg")));
        // Entry names count pages from 1, while getPage counts from 0.
        for (int i = 1; i <= doc->getPageCount(); ++i)
            QVERIFY(names.contains(QStringLiteral("thumbs/page_%1.jpg").arg(i)));
        QCOMPARE(identifyEntry(path, QStringLiteral("preview_01.jpg"), folder.path()), QStringLiteral("JPEG 640 480"));
        // The thumbnail keeps the 4:3 shape of the page: 640 × 0.4 is 256 and 480 × 0.4 is 192.
        QCOMPARE(identifyEntry(path, QStringLiteral("thumbs/page_2.jpg"), folder.path()), QStringLiteral("JPEG 256 192"));

        IDocument *reopened = GetFramework()->newDocument(0, QString());
        // Starting at -1 makes sure that a load which leaves the value alone cannot match the
        // expected detail.
        int detail = -1;
        QImageEx picture;
        QVERIFY(reopened->load(path, true, false, detail, false, picture));
        QCOMPARE(detail, expectedDetail);
        QCOMPARE(reopened->getPageCount(), doc->getPageCount());
        QCOMPARE(objectRecords(reopened), objectRecords(doc));
        const QList<QImage> before = pageRenders(doc);
        const QList<QImage> after = pageRenders(reopened);
        // The page counts were found equal above, so each index of the first list is valid in the
        // second one too.
        for (int i = 0; i < before.size(); ++i) {
            // A placeholder shows where a kind could not be made; the rest is the same to the pixel.
            QImage original = before.at(i);
            QImage copy = after.at(i);
            // Only the loaded copy holds placeholders, so its objects decide what to blank. The
            // same area is cleared in both images, which leaves the rest of the page under exact
            // comparison.
            for (CKVRootObject *obj : reopened->getPage(i)->objects()) {
                if (FramedRecordIO::isPlaceholder(obj)) {
                    // The client rectangle is in the item's own coordinates. Mapping it to the
                    // scene takes in position and rotation and gives the area within the page
                    // render.
                    const QRectF area = obj->GetGraphicsItemPtr()->mapRectToScene(obj->getClientRect());
                    original = blanked(original, area);
                    copy = blanked(copy, area);
                }
            }
            QCOMPARE(copy, original);
        }

        // The preview of page 1 is the page as rendered.
        QImage preview;
        QVERIFY(getBrumellePreviewImage(preview, path));
        QCOMPARE(preview.size(), QSize(640, 480));
        // The point (600, 20) lies to the right of the pictures on page 1, so it shows plain
        // background.
        const QColor fill = preview.pixelColor(600, 20);
        // The preview is a JPEG and loses a little colour accuracy, so each channel may be off by
        // up to 7.
        QVERIFY(qAbs(fill.red() - 0x33) < 8 && qAbs(fill.green() - 0x66) < 8 && qAbs(fill.blue() - 0x99) < 8);

        // A second save writes the same document stream, object records included.
        const QString again = folder.file(QStringLiteral("again.qwd"));
        QCOMPARE(reopened->save(again), 1);
        // Equal streams show that loading lost nothing the writer knows about and that encoding
        // gives the same result from a loaded document as from a built one.
        QCOMPARE(mainStream(again), mainStream(path));
        QCOMPARE(zipNames(again), names);
    }

private slots:
    void picturesHiddenLockedAndPlaceholder()
    {
        fwtest::FrameworkFixture fixture;
        makeRealKinds(fixture.callback);
        IDocument *doc = makeDocument();
        if (!doc)
            QFAIL("the picture kind (type 3) could not be made");
        saveReopenCompare(doc, 2);

        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("state.qwd"));
        QCOMPARE(doc->save(path), 1);
        // Two distinct pictures: two resources, however often they appear.
        const QStringList resources = zipNames(path).filter(QStringLiteral("res/"));
        QCOMPARE(resources.size(), 2);

        IDocument *reopened = GetFramework()->newDocument(0, QString());
        int detail = -1;
        QImageEx picture;
        QVERIFY(reopened->load(path, true, false, detail, false, picture));
        const QList<CKVRootObject *> objs = reopened->getPage(0)->objects();
        // The order is the one in which makeDocument added them: picture, hidden picture, locked
        // shape, placeholder. The index checks below depend on it.
        QCOMPARE(objs.size(), 4);
        QCOMPARE(objs.at(0)->GetType(), int(OT_IMAGE));
        QVERIFY(!objs.at(1)->isVisible());
        QVERIFY(objs.at(2)->isLocked());
        QVERIFY(FramedRecordIO::isPlaceholder(objs.at(3)));
        QCOMPARE(reopened->getPage(1)->objects().constFirst()->getRotate(), 30.0);
    }

    void groupsRoundTrip()
    {
        fwtest::FrameworkFixture fixture;
        makeRealKinds(fixture.callback);
        IDocument *doc = makeDocument();
        if (!doc)
            QFAIL("the picture kind (type 3) could not be made");
        IKvPage *page = doc->getPage(1);
        // The result is a nested tree: the outer group holds the inner group and an object of the
        // page, and the inner group holds the new picture.
        CKVRootObject *group = page->createGroup(nullptr, nullptr, QStringLiteral("Group 1"));
        if (!group)
            QFAIL("groups (type 1010) could not be made");
        CKVRootObject *inner = page->createGroup(group, nullptr, QStringLiteral("Group 2"));
        QVERIFY(inner);
        CKVRootObject *member = addPicture(page, gradientImage(30, 30, Qt::black, Qt::white), QPointF(400, 50));
        QVERIFY(member);
        QVERIFY(page->moveObjectsInStack(inner, nullptr, {member}, false, QString(), false));
        // The list is read again at this point, after the earlier move has changed it.
        QVERIFY(page->moveObjectsInStack(group, nullptr, {page->objects().constFirst()}, false, QString(), false));
        // The opacity is set on the group and not on its members, so the pixel comparison also
        // covers how it carries over to nested objects.
        group->setOpacity(50);

        saveReopenCompare(doc, 2);
    }

    // Clones live while programs run: a save while they are on the page, and
    // one after they went, writes the objects without them.
    void clonesStayOutOfTheFile_data()
    {
        QTest::addColumn<bool>("deletedFirst");
        QTest::addColumn<bool>("grouped");
        QTest::newRow("clones on the page") << false << false;
        QTest::newRow("clones deleted") << true << false;
        QTest::newRow("clones of a group on the page") << false << true;
    }
    void clonesStayOutOfTheFile()
    {
        QFETCH(bool, deletedFirst);
        QFETCH(bool, grouped);
        fwtest::FrameworkFixture fixture;
        makeRealKinds(fixture.callback);
        IDocument *doc = GetFramework()->newDocument(0, QString());
        IKvPage *page = doc->getPage(0);
        CKVRootObject *original = addPicture(page, gradientImage(30, 30, Qt::red, Qt::blue), QPointF(20, 20));
        QVERIFY(original);
        if (grouped) {
            CKVRootObject *group = page->createGroup(nullptr, nullptr, QStringLiteral("Group 1"));
            QVERIFY(group);
            QVERIFY(page->moveObjectsInStack(group, nullptr, {original}, false, QString(), false));
            // From here on the group stands for the original: it is the one cloned, and the one
            // expected back from the file.
            original = group;
        }
        // The records are taken after grouping but before cloning, so they describe exactly what
        // the file should hold.
        const QList<QByteArray> records = objectRecords(doc).constFirst();
        page->createClone(original->getObjectGUID());
        // The list counts top-level objects: a group with its member is one entry, so one clone
        // makes two in the grouped row as well.
        QCOMPARE(page->objects().size(), 2);
        // This clones the clone, so the save also meets an object whose parent is itself a clone.
        page->createClone(page->objects().at(1)->getObjectGUID());
        QCOMPARE(page->objects().size(), 3);
        if (deletedFirst) {
            for (CKVRootObject *obj : page->objects()) {
                if (obj != original)
                    page->deleteClone(obj->getObjectGUID());
            }
            QCOMPARE(page->objects(), QList<CKVRootObject *>{original});
        }
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("clones.qwd"));
        QCOMPARE(doc->save(path), 1);
        IDocument *reopened = GetFramework()->newDocument(0, QString());
        int detail = -1;
        QImageEx picture;
        QVERIFY(reopened->load(path, true, false, detail, false, picture));
        const QList<CKVRootObject *> objs = reopened->getPage(0)->objects();
        QCOMPARE(objs.size(), 1);
        QCOMPARE(objs.first()->getObjectGUID(), original->getObjectGUID());
        QCOMPARE(objectRecords(reopened).constFirst(), records);
        // An empty parent value shows that the object kept in the file is the original and not one
        // of its clones.
        QVERIFY(objs.first()->getOtherParams(QStringLiteral("vpcloneparent")).toString().isEmpty());
        // Saving must leave the live page alone: the two clones are still there, unless the test
        // deleted them beforehand.
        QCOMPARE(page->objects().size(), deletedFirst ? 1 : 3);
    }
};

VMC_TEST_CLASS(ArchiveRoundTripTest)
#include "tst_archive_roundtrip.moc"
