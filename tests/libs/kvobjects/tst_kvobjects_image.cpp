/*
 * Checks picture objects: making them from images and files, storing them as records, copying them
 * directly, answering histogram queries and painting. The helpers build either a live object with
 * a position, opacity and metadata, or a record payload put together by hand so that single fields
 * can be spoilt. Record tests send an object through FramedRecordIO to bytes and back, with a
 * page, where the pixels sit in the document's image store, or without one, where they are
 * embedded as PNG. A direct copy is held to the same standard: its record must equal the one a
 * save of the original gives. Objects a test creates are released by that test.
 */
#include "TestMain.h"

#include "ImageTestSupport.h"
#include "TestFixtures.h"

#include "framework/BoundedStream.h"
#include "framework/FramedRecord.h"
#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "kvobjects/ImageObject.h"

#include <QColorSpace>
#include <QGraphicsScene>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace imgtest;

namespace {

// Plain ints carry these through the test table, hence the casts in the rows.
enum Source { FromImage, FromImageEx, FromPngFile };

// Flat index into an int32 buffer -> expected value.
using Counts = QMap<int, int>;

// QImage comparison also looks at the pixel format, so both sides are brought to one format before
// their pixels are compared.
QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Null both for a null object and for one of another class, such as a placeholder, so
// QVERIFY(picture(obj)) checks creation and kind at once.
CImageObject *picture(CKVRootObject *obj)
{
    return dynamic_cast<CImageObject *>(obj);
}

// A picture with every extra a source can bring.
QImageEx pictureWithExtras()
{
    QImageEx image(patternImage(24, 16));
    image.setIccProfile(QColorSpace(QColorSpace::SRgb).iccProfile());
    image.setCmyk(true);
    // Extra bytes follow the EXIF block on purpose. The tests compare the whole array, so storage
    // that kept just the part it understands would fail.
    image.setExifData(exifWithOrientation(1) + QByteArray("<x:xmpmeta>kept</x:xmpmeta>"));
    return image;
}

// The picture of `source` at (12, 34), 40 % opaque, named as a layer.
CKVRootObject *placedPicture(const QImageEx &source, IKvPage *page)
{
    // The page is passed for creation but addObject() is not called, so the caller holds the
    // reference and has to release it. A failed creation comes back as null.
    CKVRootObject *obj = GetFramework()->createImageObject(OT_IMAGE, source, -1, true, page);
    if (obj) {
        obj->setPos(QPointF(12, 34));
        obj->setOpacity(40);
        obj->setOtherParams(QStringLiteral("object_name"), QStringLiteral("Layer 1"));
    }
    return obj;
}

// An image record's payload assembled field by field.
QByteArray imagePayload(const QByteArray &sourceRef, const QByteArray &currentRef = QByteArray(),
                        const QVariantMap &details = QVariantMap(), quint16 version = 1)
{
    // An untouched object supplies the base data, so the damage a test puts into the later fields
    // is the only thing wrong with the payload.
    CImageObject writer;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // Reader and writer must agree on the stream version, since it decides how QVariantMap and
    // other Qt types are laid out.
    out.setVersion(QDataStream::Qt_5_15);
    writer.SaveBaseData(out);
    // The order is the format: a 16-bit version, two length-prefixed byte arrays, then the map.
    // The parameter is quint16 so that the version takes exactly two bytes.
    out << version << sourceRef << currentRef << details;
    return payload;
}

// A reference to pixels held in the record itself: form byte 2, then the bytes with a 32-bit
// length in front. "GIF89a" thus becomes 1 + 4 + 6 = 11 bytes. The content is not checked here,
// which lets callers pass bytes that are no PNG.
QByteArray embeddedRef(const QByteArray &png)
{
    QByteArray ref;
    QDataStream out(&ref, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << quint8(2) << png;
    return ref;
}

// The fixed GUID gives the header a known value, which the placeholder test later compares with
// the header written back.
FramedRecord imageRecord(const QByteArray &payload)
{
    FramedRecord record;
    record.header.type = OT_IMAGE;
    record.header.guid = QStringLiteral("0b6f4a52-3c1e-4a8f-9d37-5e2f1a6c7b80");
    record.payload = payload;
    return record;
}

} // namespace

// Slots ending in _data fill the table for the slot of the same name, which Qt Test then runs once
// per row. Objects are made anew for each run, so no row depends on another.
class TestKvImageObject : public QObject
{
    Q_OBJECT

private slots:
    void madeFromEachSource_data();
    void madeFromEachSource();
    void unreadableFilesMakeNothing_data();
    void unreadableFilesMakeNothing();
    void fileOrientationIsAppliedAndExifKept();
    void recordRoundTrip_data();
    void recordRoundTrip();
    void copyAsRecordedIsTheLoadedRecord_data();
    void copyAsRecordedIsTheLoadedRecord();
    void copyFollowsTheOriginalsChanges_data();
    void copyFollowsTheOriginalsChanges();
    void damagedRecordStaysAPlaceholder_data();
    void damagedRecordStaysAPlaceholder();
    void embeddedPicturesShareTheReadsBudget();
    void histogramQueries_data();
    void histogramQueries();
    void paintsWithOpacityAndMirror_data();
    void paintsWithOpacityAndMirror();
};

void TestKvImageObject::madeFromEachSource_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("onPage");
    QTest::newRow("QImage") << int(FromImage) << false;
    QTest::newRow("QImageEx on a page") << int(FromImageEx) << true;
    QTest::newRow("PNG file") << int(FromPngFile) << false;
}

// The branches differ in the C++ type of their second argument, and that selects the
// createImageObject overload. The checks after them are shared, so the sources must agree on size,
// pixels and previews; only the source path and the metadata differ.
void TestKvImageObject::madeFromEachSource()
{
    QFETCH(int, source);
    QFETCH(bool, onPage);
    PictureFixture fixture;
    IFramework *fw = GetFramework();
    IKvPage *page = onPage ? fw->newDocument(0, QString())->getPage(0) : nullptr;
    const QImage pixels = patternImage(30, 20);
    vmctest::TempFolder folder;
    const QString path = folder.write(QStringLiteral("p.png"), encoded(pixels, "png"));

    CKVRootObject *obj = nullptr;
    if (source == FromImage)
        obj = fw->createImageObject(OT_IMAGE, pixels, -1, true, page);
    else if (source == FromImageEx)
        obj = fw->createImageObject(OT_IMAGE, pictureWithExtras(), -1, true, page);
    else
        obj = fw->createImageObject(OT_IMAGE, path, -1, true, page);
    QVERIFY(picture(obj));
    // The QImageEx row uses the 24 by 16 picture with extras, the others the 30 by 20 pattern, so
    // the size checks follow the source.
    const QImage expected = source == FromImageEx ? pictureWithExtras() : pixels;
    QCOMPARE(obj->GetType(), int(OT_IMAGE));
    QCOMPARE(obj->getSize(), QSizeF(expected.size()));
    QCOMPARE(obj->getImageSize(), expected.size());
    QCOMPARE(argb(obj->getImage()), argb(expected));
    QCOMPARE(argb(obj->getImageByName(QStringLiteral("original"))), argb(expected));
    QVERIFY(!obj->isEmpty());
    QCOMPARE(obj->getBelongPage(), page);
    // Unprocessed copies and previews fit the box asked for, aspect kept.
    QCOMPARE(obj->getImageBySpecialProperty(12, 12, true, 0, QByteArray()).size(), QSize(12, 8));
    // Both test pictures are 3:2, so a box of 12 by 12 gives 12 by 8 for either: 20 * 12 / 30 = 8
    // and 16 * 12 / 24 = 8.
    QCOMPARE(obj->getPreviewImage(12, 12, true, 0).size(), QSize(12, 8));
    // Only an object read from a file remembers a path; for pixels handed over in memory it is
    // empty.
    QCOMPARE(picture(obj)->sourcePath(), source == FromPngFile ? path : QString());
    if (source == FromImageEx) {
        QCOMPARE(picture(obj)->sourceImage().getIccProfile(), pictureWithExtras().getIccProfile());
        QVERIFY(picture(obj)->sourceImage().isCmyk());
        QCOMPARE(obj->getObjectData()->exifData, pictureWithExtras().getExifData());
        // The size is kept apart from the array, so the two have to be changed together.
        QCOMPARE(obj->getObjectData()->exifDataSize, obj->getObjectData()->exifData.size());
    }
    obj->Release();
}

void TestKvImageObject::unreadableFilesMakeNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not a picture") << QByteArray("plain text, no picture");
    // At four bytes a pixel, 50000 * 50000 comes to 10,000,000,000 bytes. The loader has to refuse
    // such a header.
    QTest::newRow("claims more than 2^31 bytes") << pngClaiming(50000, 50000);
    QTest::newRow("missing") << QByteArray();
}

void TestKvImageObject::unreadableFilesMakeNothing()
{
    QFETCH(QByteArray, content);
    PictureFixture fixture;
    vmctest::TempFolder folder;
    // An empty content column means that no file is written at all, so a row cannot use it to
    // stand for an existing file of zero bytes.
    const QString path = content.isEmpty() ? folder.file(QStringLiteral("none.png"))
                                           : folder.write(QStringLiteral("bad.png"), content);
    QVERIFY(GetFramework()->createImageObject(OT_IMAGE, path) == nullptr);
    // The factory's object was released again, not leaked or handed out.
    CImageObject probe;
    // The same file read without the framework: a failed load returns false and leaves the object
    // empty, with no half-read state.
    QVERIFY(!probe.loadFromFile(path));
    QVERIFY(probe.isEmpty());
}

// Reading turns the pixels and then has to reset the tag. With the 6 left in place, whoever reads
// the block later would turn the picture a second time. JPEG is lossy, so the turn is checked by
// size and not by pixels.
void TestKvImageObject::fileOrientationIsAppliedAndExifKept()
{
    PictureFixture fixture;
    vmctest::TempFolder folder;
    QImage upright(40, 20, QImage::Format_RGB32);
    upright.fill(Qt::darkCyan);
    // Orientation 6: the stored pixels are shown turned 90 degrees clockwise.
    const QString path = folder.write(QStringLiteral("turned.jpg"), jpegWithExif(upright, exifWithOrientation(6)));
    // An outside reader confirms that the test file really carries orientation 6. Where the tool
    // is not installed this check is left out and the rest still runs.
    if (!QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty()) {
        QProcess identify;
        identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%[EXIF:Orientation]"), path});
        QVERIFY(identify.waitForFinished(60000));
        QCOMPARE(identify.readAllStandardOutput().trimmed(), QByteArray("6"));
    }

    CKVRootObject *obj = GetFramework()->createImageObject(OT_IMAGE, path);
    QVERIFY(picture(obj));
    // Stored as 40 by 20, so a quarter turn swaps the sides to 20 by 40.
    QCOMPARE(obj->getImageSize(), QSize(20, 40));
    QCOMPARE(picture(obj)->sourceFormat(), QStringLiteral("jpeg"));
    // The block is kept, marked upright since its pixels now are.
    QCOMPARE(obj->getObjectData()->exifData, exifWithOrientation(1));
    obj->Release();
}

void TestKvImageObject::recordRoundTrip_data()
{
    QTest::addColumn<bool>("inDocument");
    QTest::newRow("embedded (no document)") << false;
    QTest::newRow("document image store") << true;
}

// The original stays alive while its record is read back, so copy and original share a GUID for a
// while. The PNG signature serves as the sign of embedded pixels: the payload must contain it
// without a document and must not contain it with one.
void TestKvImageObject::recordRoundTrip()
{
    QFETCH(bool, inDocument);
    PictureFixture fixture;
    IKvPage *page = inDocument ? GetFramework()->newDocument(0, QString())->getPage(0) : nullptr;
    const QImageEx source = pictureWithExtras();
    CKVRootObject *obj = placedPicture(source, page);
    QVERIFY(obj);

    const QByteArray bytes = FramedRecordIO::objectBytes(obj);
    QVERIFY(!bytes.isEmpty());
    FramedRecord record;
    QCOMPARE(FramedRecordIO::fromBytes(bytes, record), FramedReadResult::Ok);
    // In a document the record names the pixels; they are not in it.
    QCOMPARE(!record.payload.contains(QByteArray("\x89PNG", 4)), inDocument);

    QString error;
    // The page is needed when the record holds only a key, since the pixels are then found through
    // its document. Without a document it is null and the embedded bytes have to be enough.
    CKVRootObject *copy = FramedRecordIO::createObject(record, page, &error);
    QVERIFY2(picture(copy), qPrintable(error));
    QCOMPARE(argb(copy->getImage()), argb(source));
    QCOMPARE(copy->getObjectGUID(), obj->getObjectGUID());
    QCOMPARE(copy->getPos(), QPointF(12, 34));
    QCOMPARE(copy->getOpacityEx(), 40);
    QCOMPARE(copy->getObjectData()->exifData, source.getExifData());
    QCOMPARE(picture(copy)->sourceImage().getIccProfile(), source.getIccProfile());
    QCOMPARE(picture(copy)->sourceImage().getExifData(), source.getExifData());
    QVERIFY(picture(copy)->sourceImage().isCmyk());
    // Saved again unchanged: byte for byte the same record.
    QCOMPARE(FramedRecordIO::objectBytes(copy), bytes);
    copy->Release();
    obj->Release();
}

// Both flags matter: the store decides where the pixels go, and an earlier save decides whether
// they have already been written when the copy is made.
void TestKvImageObject::copyAsRecordedIsTheLoadedRecord_data()
{
    QTest::addColumn<bool>("inDocument");
    QTest::addColumn<bool>("savedFirst");
    QTest::newRow("embedded, never saved") << false << false;
    QTest::newRow("embedded, saved before") << false << true;
    QTest::newRow("document image store, never saved") << true << false;
    QTest::newRow("document image store, saved before") << true << true;
}

// The direct copy (a program's clones) is the object a save and a load make:
// the same record, pixels and extras.
void TestKvImageObject::copyAsRecordedIsTheLoadedRecord()
{
    QFETCH(bool, inDocument);
    QFETCH(bool, savedFirst);
    PictureFixture fixture;
    IKvPage *page = inDocument ? GetFramework()->newDocument(0, QString())->getPage(0) : nullptr;
    CKVRootObject *obj = placedPicture(pictureWithExtras(), page);
    QVERIFY(picture(obj));
    obj->setRotate(30);
    obj->setObjName(QStringLiteral("Sprite"));
    // The moment this is filled depends on savedFirst. In the unsaved rows the original is
    // serialised only after the copy exists, so copyAsRecorded() cannot lean on work an earlier
    // save has done.
    QByteArray bytes;
    if (savedFirst)
        bytes = FramedRecordIO::objectBytes(obj);
    // Pixels never written yet are written as a save writes them: still a direct copy.
    CBaseObject *copy = picture(obj)->copyAsRecorded();
    QVERIFY(picture(copy));
    if (!savedFirst)
        bytes = FramedRecordIO::objectBytes(obj);

    FramedRecord record;
    QCOMPARE(FramedRecordIO::fromBytes(bytes, record), FramedReadResult::Ok);
    CKVRootObject *loaded = FramedRecordIO::createObject(record, page);
    QVERIFY(picture(loaded));
    QCOMPARE(copy->getBelongPage(), page);
    // Compared with the original's record first and then with that of the loaded object, so a
    // difference shows which of the two ways strayed.
    QCOMPARE(FramedRecordIO::objectBytes(copy), bytes);
    QCOMPARE(FramedRecordIO::objectBytes(copy), FramedRecordIO::objectBytes(loaded));
    QCOMPARE(argb(copy->getImage()), argb(loaded->getImage()));
    QCOMPARE(copy->getPos(), loaded->getPos());
    QCOMPARE(copy->getRotate(), loaded->getRotate());
    QCOMPARE(copy->boundingRect(), loaded->GetGraphicsItemPtr()->boundingRect());
    const QImageEx copied = picture(copy)->sourceImage();
    const QImageEx read = picture(loaded)->sourceImage();
    QCOMPARE(copied.getIccProfile(), read.getIccProfile());
    QCOMPARE(copied.getExifData(), read.getExifData());
    QCOMPARE(copied.isCmyk(), read.isCmyk());
    // Same record, different object: the id must be new even though what is stored is equal, or
    // the copy could not be told from its original.
    QVERIFY(copy->getObjId() != obj->getObjId());
    copy->Release();
    loaded->Release();
    obj->Release();
}

void TestKvImageObject::copyFollowsTheOriginalsChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("inDocument");
    // Thirteen changes in two kinds of storage make 26 rows. A new change needs its name here and
    // a branch in the test.
    for (const bool inDocument : {false, true}) {
        const char *where = inDocument ? " (document image store)" : " (embedded)";
        for (const char *change : {"moved", "resized", "turned", "costume", "opacity", "hidden", "other param", "mirrored",
                                   "renamed", "pen", "locked", "motion", "unknown keys"})
            QTest::newRow(qPrintable(QLatin1String(change) + QLatin1String(where))) << QString::fromLatin1(change)
                                                                                   << inDocument;
    }
}

// A copy made after the original changed (as a program's next clone is)
// carries the original's state as it is then, as its record does.
void TestKvImageObject::copyFollowsTheOriginalsChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, inDocument);
    PictureFixture fixture;
    IKvPage *page = inDocument ? GetFramework()->newDocument(0, QString())->getPage(0) : nullptr;
    CKVRootObject *obj = placedPicture(pictureWithExtras(), page);
    QVERIFY(picture(obj));
    // A copy is taken before the change so that anything copyAsRecorded() keeps from one call to
    // the next is already filled. State left over from this call would show up in the second copy.
    // Its bytes are saved first because the object is released before the change.
    CBaseObject *first = picture(obj)->copyAsRecorded();
    QVERIFY(first);
    const QByteArray firstBytes = FramedRecordIO::objectBytes(first);
    first->Release();

    // Its size, 10 by 30, differs from the original's 24 by 16, so old pixels cannot be mistaken
    // for the new ones.
    const QImage costume = patternImage(10, 30);
    if (change == QLatin1String("moved"))
        obj->setPos(QPointF(-70, 250.5));
    else if (change == QLatin1String("resized"))
        obj->setSize(QSizeF(48, 8), false, false);
    else if (change == QLatin1String("turned"))
        obj->setRotate(75);
    else if (change == QLatin1String("costume"))
        QVERIFY(obj->loadFromImage(costume));
    else if (change == QLatin1String("opacity"))
        obj->setOpacity(85);
    else if (change == QLatin1String("hidden"))
        obj->setVisible(false, false);
    else if (change == QLatin1String("other param"))
        obj->setOtherParams(QStringLiteral("vp_costume"), QStringLiteral("second"));
    else if (change == QLatin1String("mirrored"))
        obj->setMirror(true, false);
    else if (change == QLatin1String("renamed"))
        obj->setObjName(QStringLiteral("Sprite 2"));
    else if (change == QLatin1String("pen"))
        obj->setMyPen(QPen(Qt::blue, 3), false);
    else if (change == QLatin1String("locked"))
        obj->setLocked(true, false, false);
    else if (change == QLatin1String("motion"))
        obj->setMotionJson(QStringLiteral("{\"steps\":3}"), false);
    else {
        // A newer writer's keys, of the base data and of the object data, go with the copy.
        const QVariantMap fields{{QStringLiteral("futureKey"), 5},
                                 {QStringLiteral("objectData"), QVariantMap{{QStringLiteral("futureField"), true}}}};
        // The base data is built by hand because the unknown keys have to arrive as a reader would
        // meet them: the map is serialised into a blob, and the blob then goes behind a 16-bit
        // version 1 with its own length prefix. One unknown key sits at the top and one inside
        // objectData, so both levels are tested.
        QByteArray blob;
        QDataStream fieldsOut(&blob, QIODevice::WriteOnly);
        fieldsOut.setVersion(QDataStream::Qt_5_15);
        fieldsOut << fields;
        QByteArray base;
        QDataStream baseOut(&base, QIODevice::WriteOnly);
        baseOut.setVersion(QDataStream::Qt_5_15);
        baseOut << quint16(1) << blob;
        QDataStream in(base);
        in.setVersion(QDataStream::Qt_5_15);
        // Loaded into the existing object, which from then on has to write the unknown keys back.
        QVERIFY(picture(obj)->LoadBaseData(in));
    }

    CBaseObject *copy = picture(obj)->copyAsRecorded();
    QVERIFY(picture(copy));
    const QByteArray bytes = FramedRecordIO::objectBytes(obj);
    // Guards the test itself: if a change did not reach the record, the comparisons below would
    // hold without proving anything.
    QVERIFY(bytes != firstBytes);
    QCOMPARE(FramedRecordIO::objectBytes(copy), bytes);
    FramedRecord record;
    QCOMPARE(FramedRecordIO::fromBytes(bytes, record), FramedReadResult::Ok);
    CKVRootObject *loaded = FramedRecordIO::createObject(record, page);
    QVERIFY(picture(loaded));
    QCOMPARE(FramedRecordIO::objectBytes(copy), FramedRecordIO::objectBytes(loaded));
    // From here the copy is compared with the live original, not with its record, so a property
    // the record left out would be noticed too.
    QCOMPARE(copy->getPos(), obj->getPos());
    QCOMPARE(copy->getSize(), obj->getSize());
    QCOMPARE(copy->getRotate(), obj->getRotate());
    QCOMPARE(copy->getOpacityEx(), obj->getOpacityEx());
    QCOMPARE(copy->isVisible(), obj->isVisible());
    QCOMPARE(copy->isMirror(), obj->isMirror());
    QCOMPARE(copy->getOtherParams(), obj->getOtherParams());
    QCOMPARE(copy->getObjName(), obj->getObjName());
    QCOMPARE(copy->getMyPen(), obj->getMyPen());
    QCOMPARE(copy->isLocked(), obj->isLocked());
    QCOMPARE(copy->getMotionJson(), obj->getMotionJson());
    QCOMPARE(argb(copy->getImage()), argb(obj->getImage()));
    QCOMPARE(argb(copy->getImage()), argb(loaded->getImage()));
    // The other image checks compare objects with one another and would pass if none of them had
    // taken the new picture; this one compares with the picture itself.
    if (change == QLatin1String("costume"))
        QCOMPARE(argb(copy->getImage()), argb(costume));
    copy->Release();
    loaded->Release();
    obj->Release();
}

void TestKvImageObject::damagedRecordStaysAPlaceholder_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("inDocument");

    const QByteArray goodRef = embeddedRef(encoded(patternImage(8, 8), "png"));
    // The intact payload that the rows start from. A row spoils one thing, so a refusal can be
    // traced to that.
    const QByteArray good = imagePayload(goodRef);
    QByteArray storeRef;
    {
        QDataStream out(&storeRef, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        // Form byte 1 marks a key into a document's image store: a 40-character string in place of
        // pixels. No picture is ever stored under this one.
        out << quint8(1) << QString(40, QLatin1Char('a'));
    }
    // The payload ends in two empty fields of four bytes each, currentRef's length and the map's
    // count. Cutting five bytes removes the count and the last byte of that length, so the stream
    // ends inside a field while the picture before it is still complete.
    QTest::newRow("truncated") << good.left(good.size() - 5) << false;
    // The fields are still laid out as in version 1, so the number alone has to cause the refusal.
    QTest::newRow("unknown version") << imagePayload(goodRef, {}, {}, 9) << false;
    QTest::newRow("claims more than 2^31 bytes") << imagePayload(embeddedRef(pngClaiming(50000, 50000))) << false;
    QTest::newRow("embedded bytes not PNG") << imagePayload(embeddedRef("GIF89a")) << false;
    // A lone byte 7, which is neither the store form 1 nor the embedded form 2.
    QTest::newRow("unknown pixel form") << imagePayload(QByteArray(1, '\x07')) << false;
    QTest::newRow("store key without document") << imagePayload(storeRef) << false;
    // Same bytes as the row above, but now there is a store to search. Having a document is not
    // enough, the key has to be found in it.
    QTest::newRow("store key the document lacks") << imagePayload(storeRef) << true;
    // The picture is good and only the icc entry is at fault, holding text. A bad detail turns the
    // whole record into a placeholder instead of being dropped quietly.
    QTest::newRow("detail of the wrong type")
        << imagePayload(goodRef, {}, {{QStringLiteral("icc"), QStringLiteral("text")}}) << false;
}

// Failure here is not a null result: createObject() returns a placeholder and gives the reason in
// error. The comparison covers header and payload, so type and GUID have to survive along with the
// unread bytes.
void TestKvImageObject::damagedRecordStaysAPlaceholder()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, inDocument);
    PictureFixture fixture;
    IKvPage *page = inDocument ? GetFramework()->newDocument(0, QString())->getPage(0) : nullptr;
    const FramedRecord record = imageRecord(payload);
    QString error;
    CKVRootObject *obj = FramedRecordIO::createObject(record, page, &error);
    QVERIFY(FramedRecordIO::isPlaceholder(obj));
    QVERIFY(!error.isEmpty());
    // Nothing lost: the placeholder writes the record back as it came.
    FramedRecord kept;
    QCOMPARE(FramedRecordIO::fromBytes(FramedRecordIO::objectBytes(obj), kept), FramedReadResult::Ok);
    QCOMPARE(kept.payload, payload);
    QCOMPARE(kept.header, record.header);
    obj->Release();
}

// Pictures embedded in records are charged to the budget of the document or
// paste being read: a file of many of them cannot take more than it allows.
void TestKvImageObject::embeddedPicturesShareTheReadsBudget()
{
    PictureFixture fixture;
    const FramedRecord record = imageRecord(imagePayload(embeddedRef(encoded(patternImage(8, 8), "png"))));
    // Room for two pictures: one takes 8 * 8 * 4 = 256 bytes and the budget is 512, so the third
    // would bring it to 768. The budget is not passed to the calls below; it works by being alive
    // while they run, so it has to be created before them.
    BoundedStream::PictureBudget budget(8 * 8 * 4 * 2);
    QList<CKVRootObject *> made;
    for (int i = 0; i < 3; ++i)
        made.append(FramedRecordIO::createObject(record, nullptr));
    QVERIFY(!FramedRecordIO::isPlaceholder(made.at(0)));
    QVERIFY(!FramedRecordIO::isPlaceholder(made.at(1)));
    // The third record is as sound as the first two and fails on the budget alone. It still yields
    // an object, which is released with the others.
    QVERIFY(FramedRecordIO::isPlaceholder(made.at(2)));
    QVERIFY(budget.exceeded());
    for (CKVRootObject *obj : made)
        obj->Release();
}

void TestKvImageObject::histogramQueries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("outSize");
    QTest::addColumn<bool>("answers");
    // Flat index into the int32 buffer -> expected count.
    QTest::addColumn<Counts>("expected");

    // Pixels: black, black, white, red, and a transparent green that is not counted.
    const int red = qGray(qRgb(255, 0, 0));
    // For this query outSize is in bytes: 256 counters of four bytes make 1024. Red lands in bin
    // qGray = 255 * 11 / 32 = 87. Bin 1 is listed with 0 because empty bins must be written as
    // zero and not left as they were.
    QTest::newRow("luminance") << "original_histogram" << 1024 << true
                               << Counts{{0, 2}, {255, 1}, {red, 1}, {1, 0}};
    QTest::newRow("luminance, buffer too small") << "original_histogram" << 1020 << false << Counts{};
    // The histogram is followed by one more value at index 256, the threshold, so 257 * 4 = 1028
    // bytes are needed. For these pixels it is the grey value of red, 87.
    QTest::newRow("threshold") << "original_calDivideValue" << 1028 << true
                               << Counts{{0, 2}, {256, red}};
    QTest::newRow("threshold, buffer too small") << "original_calDivideValue" << 1024 << false << Counts{};
    // Here outSize is no byte count but selects the layout: 4 for RGB, 5 for CMYK. Channels start
    // at index 256, in blocks of 256. Red is 0 in the two black pixels and 255 in white and red; a
    // counted transparent pixel would raise 512 + 255 to 2.
    QTest::newRow("RGB channels") << "original_histogram_by_colorspace" << 4 << true
                                  << Counts{{256 + 0, 2}, {256 + 255, 2}, {512 + 0, 3},
                                                    {512 + 255, 1}, {768 + 0, 3}, {768 + 255, 1}};
    // Black goes wholly into the fourth channel, at 1024, so cyan is 0 in all four counted pixels.
    // Magenta is 255 only in the red one.
    QTest::newRow("CMYK channels") << "original_histogram_by_colorspace" << 5 << true
                                   << Counts{{256 + 0, 4}, {512 + 255, 1}, {512 + 0, 3},
                                                     {1024 + 255, 2}, {1024 + 0, 2}};
    QTest::newRow("three channels") << "original_histogram_by_colorspace" << 3 << false << Counts{};
    // The size is ample, so the name alone has to cause the refusal.
    QTest::newRow("unknown name") << "original_unknown" << 4096 << false << Counts{};
}

void TestKvImageObject::histogramQueries()
{
    QFETCH(QString, name);
    QFETCH(int, outSize);
    QFETCH(bool, answers);
    QFETCH(Counts, expected);
    QImage pixels(5, 1, QImage::Format_ARGB32);
    pixels.setPixel(0, 0, qRgba(0, 0, 0, 255));
    pixels.setPixel(1, 0, qRgba(0, 0, 0, 255));
    pixels.setPixel(2, 0, qRgba(255, 255, 255, 255));
    pixels.setPixel(3, 0, qRgba(255, 0, 0, 255));
    // Alpha 0 with a full green value. The format is not premultiplied, so the green stays in the
    // pixel and would be counted by code that ignored alpha.
    pixels.setPixel(4, 0, qRgba(0, 255, 0, 0));
    CImageObject obj;
    QVERIFY(obj.loadFromImage(pixels));

    // Sized for the largest layout, five blocks of 256, and one more. The fill of -1 cannot be a
    // count, so it shows which entries a query has written.
    QVector<qint32> buffer(5 * 256 + 1, -1);
    const QImage answer = obj.getImageByName(name, buffer.data(), outSize);
    QCOMPARE(!answer.isNull(), answers);
    if (!answers) {
        // A refused query must leave the caller's buffer untouched, not partly filled.
        QVERIFY(std::all_of(buffer.cbegin(), buffer.cend(), [](qint32 v) { return v == -1; }));
        return;
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(buffer.at(it.key()), it.value());
}

void TestKvImageObject::paintsWithOpacityAndMirror_data()
{
    QTest::addColumn<int>("opacity");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("as is") << 100 << false << QColor(255, 0, 0, 255);
    // Half of 255 is about 128 in alpha alone. The colour stays at 255 because the target format
    // is not premultiplied.
    QTest::newRow("half opacity") << 50 << false << QColor(255, 0, 0, 128);
    // The picture is red on the left and blue on the right. The sampled point is on the left, so
    // blue there proves the flip.
    QTest::newRow("mirrored") << 100 << true << QColor(0, 0, 255, 255);
}

void TestKvImageObject::paintsWithOpacityAndMirror()
{
    QFETCH(int, opacity);
    QFETCH(bool, mirror);
    QFETCH(QColor, expected);
    QImage pixels(2, 1, QImage::Format_ARGB32);
    pixels.setPixel(0, 0, qRgb(255, 0, 0));
    pixels.setPixel(1, 0, qRgb(0, 0, 255));
    auto *obj = new CImageObject;
    QVERIFY(obj->loadFromImage(pixels));
    // Shown larger than its pixels: resampled when painted.
    obj->setSize(QSizeF(20, 10), false, false);
    obj->setOpacity(opacity);
    obj->setMirror(mirror, false);
    QGraphicsScene scene;
    // The scene deletes the items it still holds when it is destroyed. Release() at the end runs
    // while the scene exists, so the object is given up before that.
    scene.addItem(obj);

    QImage out(20, 10, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    scene.render(&painter, QRectF(0, 0, 20, 10), QRectF(0, 0, 20, 10));
    painter.end();
    // Two pixels stretched to 20 units cover ten columns each. Column 2 is well away from the seam
    // at 10, where resampling may mix the colours, so red and blue can be compared exactly and
    // only alpha needs a margin.
    const QColor seen = out.pixelColor(2, 5);
    QCOMPARE(seen.red(), expected.red());
    QCOMPARE(seen.blue(), expected.blue());
    QVERIFY2(qAbs(seen.alpha() - expected.alpha()) <= 2, qPrintable(QString::number(seen.alpha())));
    obj->Release();
}

VMC_TEST_CLASS(TestKvImageObject)
#include "tst_kvobjects_image.moc"
