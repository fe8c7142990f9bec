// Pictures of an opened document arrive on demand and from background
// workers: geometry at once, pixels when needed, saves without re-decoding,
// re-hashing or re-encoding what did not change.

#include "TestMain.h"

#include "ImageTestSupport.h"
#include "TestFixtures.h"

#include "framework/DocumentPictures.h"
#include "framework/FramedRecord.h"
#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/ZipUtil.h"
#include "kvobjects/ImageObject.h"

#include <QDir>
#include <QGraphicsScene>
#include <QPainter>
#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace imgtest;

namespace lazypics {

// Tests below address page index 2 and picture index 1 directly, so neither number can be lowered
// without changing them.
constexpr int kPages = 3;
constexpr int kPerPage = 2;

// Distinct small pictures: the pattern with a page- and place-dependent blue.
QImage sample(int page, int index)
{
    // Sizes differ as well as colours: page 0, index 0 gives 20 x 12 and page 2, index 1 gives 23
    // x 16. A picture delivered to the wrong object therefore fails a size check before any pixel
    // is compared.
    QImage image = patternImage(20 + index * 3, 12 + page * 2);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (image.pixel(x, y) & 0xFFFFFF00u) | quint32(page * 40 + index * 9));
    return image;
}

// QImage comparison also looks at the format, so both sides are brought to ARGB32 before they are
// compared.
QImage asArgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Gives null for objects of another class, which is how picturesOn leaves them out.
CImageObject *asPicture(CKVRootObject *obj)
{
    return dynamic_cast<CImageObject *>(obj);
}

// Keeps the page's own object order, so index i here matches the i-th picture that writeDocument
// added.
QList<CImageObject *> picturesOn(IKvPage *page)
{
    QList<CImageObject *> out;
    for (CKVRootObject *obj : page->getAllObjects())
        if (CImageObject *picture = asPicture(obj))
            out.append(picture);
    return out;
}

// "res/<key>.png" entry name → bytes of an archive (or of an unpacked folder's "res").
QMap<QString, QByteArray> resources(const QString &archive)
{
    // The unpacked files vanish with this directory at the end of the function, so their bytes are
    // read into the map before returning.
    QTemporaryDir out;
    QMap<QString, QByteArray> found;
    QStringList names;
    // A failed listing or extraction gives an empty map, which the size checks of the callers turn
    // into a test failure.
    if (!zipGetFileList(names, archive) || !zipExtractFile(out.path(), archive, QMap<QString, bool>()))
        return found;
    for (const QString &name : names) {
        // Only pictures and page thumbnails are kept; other entries of the archive are not part of
        // the comparison.
        if (!name.startsWith(QLatin1String("res/")) && !name.startsWith(QLatin1String("thumbs/")))
            continue;
        QFile file(out.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            found.insert(name, file.readAll());
    }
    return found;
}

class PicturesFixture : public PictureFixture
{
public:
    // The hold on the workers is static and outlives a test. A failed QVERIFY returns at once, so
    // lifting the hold in the destructor keeps it from reaching the next test.
    ~PicturesFixture() { CDocumentPictures::setWorkersHeld(false); }

    // A document of kPages pages × kPerPage pictures saved at `path`; the
    // pictures by page.
    QList<QList<QImage>> writeDocument(const QString &path, QList<QImage> *renders = nullptr)
    {
        // Filled page by page, so all.at(p).at(i) is picture i of page p. It is emptied when the
        // save fails, and callers check for that.
        QList<QList<QImage>> all;
        IDocument *doc = GetFramework()->newDocument(0, QString());
        doc->setSize(QSizeF(64, 48));
        for (int p = 0; p < kPages; ++p) {
            // A new document already has its first page, so only the later ones are created.
            IKvPage *page = p == 0 ? doc->getPage(0) : doc->createPage(0);
            QList<QImage> pictures;
            for (int i = 0; i < kPerPage; ++i) {
                pictures.append(sample(p, i));
                CKVRootObject *obj = GetFramework()->createImageObject(OT_IMAGE, pictures.last(), -1, true, page);
                page->addObject(obj, QPointF(i * 10, i * 5), false, false);
            }
            all.append(pictures);
            // Rendered while the pictures are still the ones just made in memory, which gives a
            // reference that owes nothing to loading.
            if (renders)
                renders->append(page->renderImage(true, true));
        }
        if (doc->save(path) != 1)
            all.clear();
        GetFramework()->closeDocument(doc);
        return all;
    }

    // Loads into a fresh document and returns null when the load fails; detailOut is written only
    // on success. The caller closes the document.
    IDocument *open(const QString &path, int *detailOut = nullptr)
    {
        IDocument *doc = GetFramework()->newDocument(0, QString());
        int detail = -1;
        QImageEx picture;
        if (!doc->load(path, true, false, detail, false, picture))
            return nullptr;
        if (detailOut)
            *detailOut = detail;
        return doc;
    }
};

// The data tables carry these values as int, since an enum would need a metatype declaration to be
// a QTest column.
enum Edit { DeleteUndo, Duplicate, CopyToOtherDocument, Effect };
enum Damage { Missing, NotPng, TooLarge, Truncated, BadPixelData };
enum Inserted { PngFile, JpegFile, TurnedJpegFile, PngChangedAfter };

} // namespace lazypics

using namespace lazypics;

// Every test builds its own fixture and temporary directory, so none depends on the order they run
// in. Most hold the workers before opening, which makes the decode counts exact, and release them
// when background delivery is what is being checked.
class TestPicturesOnDemand : public QObject
{
    Q_OBJECT

private slots:
    void openDecodesNothingUntilNeeded();
    void saveRightAfterOpenKeepsEverything();
    void editsOnPendingPictures_data();
    void editsOnPendingPictures();
    void closingWhileDecoding_data();
    void closingWhileDecoding();
    void damagedResources_data();
    void damagedResources();
    void insertedFilesKeepTheirBytes_data();
    void insertedFilesKeepTheirBytes();
    void pagePanelUsesFileThumbnails();
    void viewShowsAStandInUntilThePictureArrives();
    void pendingPicturesSurviveTheFileGoing();
    void eachDocumentKeepsItsOwnPictures();
};

void TestPicturesOnDemand::openDecodesNothingUntilNeeded()
{
    PicturesFixture fixture;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qwd"));
    QList<QImage> renders;
    const QList<QList<QImage>> sources = fixture.writeDocument(path, &renders);
    QCOMPARE(sources.size(), kPages);

    // With the workers held, any rise in the decode count must come from a call made on this
    // thread.
    CDocumentPictures::setWorkersHeld(true);
    const qint64 decodedBefore = CDocumentPictures::decodeCount();
    IDocument *doc = fixture.open(path);
    QVERIFY(doc);
    // The counters run across documents and tests, so only differences from the value taken before
    // the open mean anything.
    QCOMPARE(CDocumentPictures::decodeCount(), decodedBefore);
    CDocumentPictures *pictures = CDocumentPictures::of(doc);
    QCOMPARE(pictures->pendingCount(), kPages * kPerPage);
    // Geometry and keys are right before any pixel exists.
    for (int p = 0; p < kPages; ++p) {
        const QList<CImageObject *> objs = picturesOn(doc->getPage(p));
        QCOMPARE(objs.size(), kPerPage);
        for (int i = 0; i < kPerPage; ++i) {
            // These sizes come without a decode, as the unchanged count after the loop shows. A
            // pending picture also must not count as empty, or callers would treat it as having no
            // image.
            QCOMPARE(objs.at(i)->getImageSize(), sources.at(p).at(i).size());
            QCOMPARE(objs.at(i)->getClientRect().size(), QSizeF(sources.at(p).at(i).size()));
            QVERIFY(!objs.at(i)->isEmpty());
        }
    }
    QCOMPARE(CDocumentPictures::decodeCount(), decodedBefore);

    // Rendering page 3 decodes its pictures only, and shows what an eager load showed.
    QCOMPARE(doc->getPage(2)->renderImage(true, true), renders.at(2));
    // Page index 2 holds two pictures, so the count rises by 2 and 3 * 2 - 2 = 4 stay pending.
    QCOMPARE(CDocumentPictures::decodeCount(), decodedBefore + kPerPage);
    QCOMPARE(pictures->pendingCount(), (kPages - 1) * kPerPage);

    CDocumentPictures::setWorkersHeld(false);
    // Released workers deliver through the event loop, which the QTRY macro keeps running while it
    // waits.
    QTRY_COMPARE_WITH_TIMEOUT(pictures->pendingCount(), 0, 30000);
    for (int p = 0; p < kPages; ++p) {
        const QList<CImageObject *> objs = picturesOn(doc->getPage(p));
        for (int i = 0; i < kPerPage; ++i)
            QCOMPARE(asArgb(objs.at(i)->getImage()), asArgb(sources.at(p).at(i)));
    }
    // Six in all: two from the render and four from the workers. A higher number would mean a
    // picture was decoded twice, for instance by the getImage calls just above.
    QCOMPARE(CDocumentPictures::decodeCount(), decodedBefore + kPages * kPerPage);
    GetFramework()->closeDocument(doc);
}

void TestPicturesOnDemand::saveRightAfterOpenKeepsEverything()
{
    PicturesFixture fixture;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qwd"));
    QVERIFY(!fixture.writeDocument(path).isEmpty());

    CDocumentPictures::setWorkersHeld(true);
    IDocument *doc = fixture.open(path);
    QVERIFY(doc);
    // The three counters are read after the open, so they measure the save alone.
    const qint64 decoded = CDocumentPictures::decodeCount();
    const qint64 hashed = ImageKeys::hashCount();
    const qint64 encoded = CDocumentPictures::encodeCount();
    const QString again = dir.filePath(QStringLiteral("again.qwd"));
    QCOMPARE(doc->save(again), 1);
    QCOMPARE(CDocumentPictures::decodeCount(), decoded);
    QCOMPARE(ImageKeys::hashCount(), hashed);
    QCOMPARE(CDocumentPictures::encodeCount(), encoded);
    // Resources and page thumbnails go out byte for byte as they came.
    const QMap<QString, QByteArray> before = resources(path);
    // Six pictures and three page thumbnails make nine entries. Checking the number first keeps
    // two empty maps from passing as equal.
    QCOMPARE(before.size(), kPages * kPerPage + kPages);
    QCOMPARE(resources(again), before);
    GetFramework()->closeDocument(doc);
}

// Each row edits a picture whose pixels have not arrived yet and expects the right pixels in the
// end.
void TestPicturesOnDemand::editsOnPendingPictures_data()
{
    QTest::addColumn<int>("edit");
    QTest::newRow("delete, undo") << int(DeleteUndo);
    QTest::newRow("duplicate") << int(Duplicate);
    QTest::newRow("copy to another document") << int(CopyToOtherDocument);
    QTest::newRow("effect") << int(Effect);
}

void TestPicturesOnDemand::editsOnPendingPictures()
{
    QFETCH(int, edit);
    PicturesFixture fixture;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qwd"));
    const QList<QList<QImage>> sources = fixture.writeDocument(path);
    QVERIFY(!sources.isEmpty());
    // The edited picture is the first on page index 1, 20 x 14 pixels.
    const QImage expected = asArgb(sources.at(1).at(0));

    // The hold guarantees that the picture is still pending when the edit reaches it.
    CDocumentPictures::setWorkersHeld(true);
    IDocument *doc = fixture.open(path);
    QVERIFY(doc);
    IKvPage *page = doc->getPage(1);
    CImageObject *obj = picturesOn(page).value(0);
    QVERIFY(obj);
    CImageObject *result = obj;
    IDocument *other = nullptr;
    switch (edit) {
    case DeleteUndo:
        // The object leaves the page but lives on for the undo step, so obj stays a valid pointer.
        QVERIFY(page->removeObject(obj, true));
        CDocumentPictures::setWorkersHeld(false);
        // The decode finishes while the object is off the page; the undo must then bring back the
        // same object, with its pixels.
        QTRY_COMPARE_WITH_TIMEOUT(CDocumentPictures::of(doc)->pendingCount(), 0, 30000);
        page->undoStack()->undo();
        QVERIFY(picturesOn(page).contains(obj));
        break;
    case Duplicate:
    // Both copies share this path and differ only in the target page.
    case CopyToOtherDocument: {
        IKvPage *target = page;
        if (edit == CopyToOtherDocument) {
            other = GetFramework()->newDocument(0, QString());
            target = other->getPage(0);
        }
        QVERIFY(GetFramework()->copyObjects({obj}));
        QList<CKVRootObject *> pasted;
        QCOMPARE(GetFramework()->pasteObjects(target, QPointF(30, 30), pasted), 1);
        result = asPicture(pasted.value(0));
        QVERIFY(result && result != obj);
        // The size of the copy is right while its source is still undecoded.
        QCOMPARE(result->getImageSize(), expected.size());
        CDocumentPictures::setWorkersHeld(false);
        break;
    }
    case Effect: {
        // Asking for the image decodes it here at once, without waiting for the held workers.
        QImage inverted = obj->getImage();
        QCOMPARE(asArgb(inverted), expected);
        inverted.invertPixels();
        // The new pixels replace the pending ones. The workers are released only afterwards, so a
        // late delivery of the old pixels would show up in the saved file.
        QVERIFY(obj->loadFromImage(inverted));
        CDocumentPictures::setWorkersHeld(false);
        const QString saved = dir.filePath(QStringLiteral("effect.qwd"));
        QCOMPARE(doc->save(saved), 1);
        GetFramework()->closeDocument(doc);
        // doc now means the reopened file, and obj went with the document just closed.
        doc = fixture.open(saved);
        QVERIFY(doc);
        result = picturesOn(doc->getPage(1)).value(0);
        QVERIFY(result);
        QImage want = expected;
        want.invertPixels();
        QCOMPARE(asArgb(result->getImage()), want);
        GetFramework()->closeDocument(doc);
        // Returns early because the common checks below use obj, which no longer exists in this
        // case.
        return;
    }
    }
    // A copy in another document is counted as pending there, so both documents are waited for.
    QTRY_COMPARE_WITH_TIMEOUT(CDocumentPictures::of(doc)->pendingCount(), 0, 30000);
    if (other)
        QTRY_COMPARE_WITH_TIMEOUT(CDocumentPictures::of(other)->pendingCount(), 0, 30000);
    QCOMPARE(asArgb(result->getImage()), expected);
    // The source has to keep its own pixels too, whatever was done with the copy.
    QCOMPARE(asArgb(obj->getImage()), expected);
    if (other)
        GetFramework()->closeDocument(other);
    GetFramework()->closeDocument(doc);
}

void TestPicturesOnDemand::closingWhileDecoding_data()
{
    QTest::addColumn<bool>("wholeFramework");
    QTest::newRow("document") << false;
    QTest::newRow("framework") << true;
}

void TestPicturesOnDemand::closingWhileDecoding()
{
    QFETCH(bool, wholeFramework);
    // Held by pointer so that the framework row can destroy the fixture in the middle of the test.
    auto fixture = std::make_unique<PicturesFixture>();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qwd"));
    QVERIFY(!fixture->writeDocument(path).isEmpty());

    // Held workers have taken pictures and wait before decoding them.
    CDocumentPictures::setWorkersHeld(true);
    IDocument *doc = fixture->open(path);
    QVERIFY(doc);
    // A QPointer turns null when its object is deleted, which is how the test sees that the close
    // really took the pictures away.
    QPointer<CDocumentPictures> pictures = CDocumentPictures::of(doc);
    QVERIFY(pictures);
    // One picture decoded here, one page viewed: the rest is mid-way.
    QVERIFY(!picturesOn(doc->getPage(0)).value(0)->getImage().isNull());
    QVERIFY(pictures->pendingCount() > 0);
    if (wholeFramework) {
        // The fixture's destructor lifts the hold before the base class is torn down, so workers
        // start moving again just as everything goes.
        fixture.reset();
    } else {
        GetFramework()->closeDocument(doc);
        // A plain processEvents call does not run deletions left by deleteLater here, so they are
        // sent explicitly before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(!pictures);
    // In the document row the workers wake only now, after the object they would deliver to has
    // gone.
    CDocumentPictures::setWorkersHeld(false);
    // Nothing is delivered after the close.
    QCoreApplication::processEvents();
}

// Damage that shows in the file's presence or header is refused at open; damage inside the pixel
// data comes out only at decode time.
void TestPicturesOnDemand::damagedResources_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<bool>("refusedAtOpen");
    QTest::newRow("missing") << int(Missing) << true;
    QTest::newRow("not PNG") << int(NotPng) << true;
    QTest::newRow("header over 2^31 bytes") << int(TooLarge) << true;
    QTest::newRow("truncated data") << int(Truncated) << false;
    QTest::newRow("damaged pixel data") << int(BadPixelData) << false;
}

void TestPicturesOnDemand::damagedResources()
{
    QFETCH(int, damage);
    QFETCH(bool, refusedAtOpen);
    PicturesFixture fixture;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qwd"));
    const QList<QList<QImage>> sources = fixture.writeDocument(path);
    QVERIFY(!sources.isEmpty());
    // The unpacked form: the same entries in a folder, one picture damaged.
    const QString folder = dir.filePath(QStringLiteral("unpacked"));
    QVERIFY(zipExtractFile(folder, path, QMap<QString, bool>()));
    // Sorted by name, so files.first() is the same entry when it is damaged and when it is looked
    // up again at the end.
    const QStringList files = QDir(folder + QStringLiteral("/res")).entryList({QStringLiteral("*.png")}, QDir::Files,
                                                                               QDir::Name);
    QCOMPARE(files.size(), kPages * kPerPage);
    const QString damagedName = folder + QStringLiteral("/res/") + files.first();
    QFile file(damagedName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    QByteArray bad;
    switch (damage) {
    case Missing:
        // Leaves bad empty, which later skips the writing step so the file stays gone.
        QVERIFY(QFile::remove(damagedName));
        break;
    case NotPng:
        // JPEG bytes under a .png name: the entry exists but its content is of the wrong kind.
        bad = encoded(patternImage(8, 8), "jpeg");
        break;
    case TooLarge:
        // At four bytes a pixel, 40000 x 40000 needs 6.4 billion bytes, well over the limit of
        // 2,147,483,648.
        bad = pngClaiming(40000, 40000);
        break;
    case Truncated:
        // Keeps everything up to the chunk type plus 8 bytes of its data. The header comes earlier
        // in the file, so the size can still be read at open.
        bad = good.left(good.indexOf("IDAT") + 12);
        break;
    case BadPixelData: {
        // The pixel data's bytes changed, its checksum made right again.
        const int at = good.indexOf("IDAT");
        bad = good;
        // Data starts at at + 4. The first two bytes are the zlib header and stay, so the eight
        // bytes changed are in the compressed stream itself.
        for (int i = at + 6; i < at + 14; ++i)
            bad[i] = char(0xA5);
        // A PNG chunk is a big-endian 4-byte length, a 4-byte type, the data and a 4-byte
        // checksum; the length sits just before the type.
        const quint32 length = quint32(quint8(good[at - 4])) << 24 | quint32(quint8(good[at - 3])) << 16
            | quint32(quint8(good[at - 2])) << 8 | quint8(good[at - 1]);
        const QByteArray chunk = bad.mid(at, int(length) + 4);
        // Replaces the whole chunk. With at = 37 and length = 100, the first 33 bytes stay, the
        // new chunk is built from the 100 data bytes, and the rest resumes at 37 + 4 + 100 + 4 =
        // 145, past the old checksum.
        bad = bad.left(at - 4) + pngChunk("IDAT", chunk.mid(4)) + bad.mid(at + 4 + int(length) + 4);
        break;
    }
    }
    if (!bad.isEmpty()) {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bad);
        file.close();
    }

    // The folder is opened in place of the archive; the document must load even with one picture
    // damaged.
    IDocument *doc = fixture.open(folder, nullptr);
    QVERIFY(doc);
    int placeholders = 0;
    QList<CImageObject *> all;
    for (int p = 0; p < kPages; ++p) {
        all += picturesOn(doc->getPage(p));
        // Counts the objects on the page that are not pictures. Only pictures were written, so
        // each one stands for a picture refused at open.
        placeholders += doc->getPage(p)->getAllObjects().size() - picturesOn(doc->getPage(p)).size();
    }
    QCOMPARE(placeholders, refusedAtOpen ? 1 : 0);
    // A picture that fails to decode must stop being pending as well, or this wait would run out.
    QTRY_COMPARE_WITH_TIMEOUT(CDocumentPictures::of(doc)->pendingCount(), 0, 30000);
    if (!refusedAtOpen) {
        // Found only when decoded: drawn hatched at its size, written back unchanged.
        int hatched = 0;
        for (CImageObject *obj : qAsConst(all)) {
            // After the wait, a null image means that the decode failed, not that it is still to
            // come.
            if (obj->getImage().isNull()) {
                ++hatched;
                QVERIFY(!obj->getImageSize().isEmpty());
                // Lines over a clear ground.
                QImage canvas(obj->getImageSize(), QImage::Format_ARGB32_Premultiplied);
                canvas.fill(Qt::transparent);
                QPainter painter(&canvas);
                // Moves the object's corner to the canvas origin, so a canvas of just the image's
                // size takes the whole drawing.
                painter.translate(-obj->getClientRect().topLeft());
                obj->OnQPainterDraw(&painter);
                painter.end();
                QSet<QRgb> colours;
                for (int y = 0; y < canvas.height(); ++y)
                    for (int x = 0; x < canvas.width(); ++x)
                        colours.insert(canvas.pixel(x, y));
                // Colour 0 is untouched transparent ground; a second colour shows that something
                // was drawn over it.
                QVERIFY(colours.contains(0));
                QVERIFY(colours.size() > 1);
            }
        }
        QCOMPARE(hatched, 1);
        const QString again = dir.filePath(QStringLiteral("again.qwd"));
        QCOMPARE(doc->save(again), 1);
        // The damaged bytes themselves are written back, so saving does not lose data that could
        // not be decoded.
        QCOMPARE(resources(again).value(QStringLiteral("res/") + files.first()), bad);
    }
    GetFramework()->closeDocument(doc);
}

// Only an untouched PNG is stored with the file's own bytes. The other kinds are encoded once at
// save.
void TestPicturesOnDemand::insertedFilesKeepTheirBytes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("keptAsIs");
    QTest::newRow("PNG") << int(PngFile) << true;
    QTest::newRow("JPEG") << int(JpegFile) << false;
    QTest::newRow("turned JPEG") << int(TurnedJpegFile) << false;
    QTest::newRow("PNG changed after") << int(PngChangedAfter) << false;
}

void TestPicturesOnDemand::insertedFilesKeepTheirBytes()
{
    QFETCH(int, kind);
    QFETCH(bool, keptAsIs);
    PicturesFixture fixture;
    QTemporaryDir dir;
    // RGB32 has no alpha, so the same source serves PNG and JPEG alike.
    const QImage source = patternImage(30, 20).convertToFormat(QImage::Format_RGB32);
    const bool png = kind == PngFile || kind == PngChangedAfter;
    QByteArray bytes = png ? encoded(source, "png") : encoded(source, "jpeg");
    if (kind == TurnedJpegFile)
        bytes = jpegWithExif(source, exifWithOrientation(6));
    const QString picturePath = dir.filePath(png ? QStringLiteral("in.png") : QStringLiteral("in.jpg"));
    QFile file(picturePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    IDocument *doc = GetFramework()->newDocument(0, QString());
    CKVRootObject *obj = GetFramework()->createImageObject(OT_IMAGE, picturePath, -1, true, doc->getPage(0));
    QVERIFY(obj);
    QVERIFY(doc->getPage(0)->addObject(obj, QPointF(0, 0), false, false));
    // Taken from the object and not from source, since JPEG changes pixel values.
    QImage expected = asArgb(obj->getImage());
    if (kind == PngChangedAfter) {
        expected.invertPixels();
        // From here on the file's bytes no longer match the picture and must not be stored for it.
        QVERIFY(obj->loadFromImage(expected));
    }
    const qint64 encodedBefore = CDocumentPictures::encodeCount();
    const QString path = dir.filePath(QStringLiteral("doc.qwd"));
    QCOMPARE(doc->save(path), 1);
    // Exactly one encode for a picture that needs it, none for one kept as it came.
    QCOMPARE(CDocumentPictures::encodeCount() - encodedBefore, keptAsIs ? 0 : 1);
    GetFramework()->closeDocument(doc);
    const QMap<QString, QByteArray> stored = resources(path);
    // resources also returns page thumbnails, so the picture's entry is picked out by its prefix.
    const QStringList keys = stored.keys().filter(QStringLiteral("res/"));
    QCOMPARE(keys.size(), 1);
    // Compares the equality itself with keptAsIs, so a re-encoded picture must also differ from
    // the file's bytes.
    QCOMPARE(stored.value(keys.first()) == bytes, keptAsIs);

    IDocument *reopened = fixture.open(path);
    QVERIFY(reopened);
    CImageObject *picture = picturesOn(reopened->getPage(0)).value(0);
    QVERIFY(picture);
    QCOMPARE(asArgb(picture->getImage()), expected);
    GetFramework()->closeDocument(reopened);
}

void TestPicturesOnDemand::pagePanelUsesFileThumbnails()
{
    PicturesFixture fixture;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qwd"));
    QVERIFY(!fixture.writeDocument(path).isEmpty());
    CDocumentPictures::setWorkersHeld(true);
    IDocument *doc = fixture.open(path);
    QVERIFY(doc);
    const qint64 decoded = CDocumentPictures::decodeCount();
    // All three thumbnails are asked for while every picture is pending; the unchanged count
    // proves that they were not rendered from pictures.
    for (int p = 0; p < kPages; ++p)
        QVERIFY(!doc->getPage(p)->thumbnail(QSize(128, 128), true).isNull());
    QCOMPARE(CDocumentPictures::decodeCount(), decoded);
    // A changed page is rendered from its pictures (the removed one, kept for undo, included).
    IKvPage *page = doc->getPage(1);
    // Removing a picture makes the stored thumbnail out of date, so the next request has to render
    // the page.
    QVERIFY(page->removeObject(picturesOn(page).value(0), true));
    QVERIFY(!page->thumbnail(QSize(128, 128), true).isNull());
    QCOMPARE(CDocumentPictures::decodeCount(), decoded + kPerPage);
    GetFramework()->closeDocument(doc);
}

void TestPicturesOnDemand::viewShowsAStandInUntilThePictureArrives()
{
    PicturesFixture fixture;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qwd"));
    const QList<QList<QImage>> sources = fixture.writeDocument(path);
    QVERIFY(!sources.isEmpty());
    CDocumentPictures::setWorkersHeld(true);
    IDocument *doc = fixture.open(path);
    QVERIFY(doc);
    CImageObject *obj = picturesOn(doc->getPage(2)).value(1);
    QVERIFY(obj);
    // Premultiplied to match the canvas format, as the two are compared directly.
    const QImage expected = sources.at(2).at(1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Draws the object the way a view would, on a clear canvas of the picture's size. Used twice,
    // before and after the pixels arrive.
    const auto paintAsAView = [obj, &expected] {
        QImage canvas(expected.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.translate(-obj->getClientRect().topLeft());
        obj->OnQPainterDraw(&painter);
        return canvas;
    };
    const qint64 decoded = CDocumentPictures::decodeCount();
    // Unlike renderImage, which decodes what it needs, this drawing path must not decode: it shows
    // something else for the time being.
    const QImage standIn = paintAsAView();
    QCOMPARE(CDocumentPictures::decodeCount(), decoded);
    QVERIFY(standIn != expected);
    // Let go, the picture arrives and the object asks to be painted again.
    QSignalSpy repainted(doc->getPage(2)->getScene(), &QGraphicsScene::changed);
    CDocumentPictures::setWorkersHeld(false);
    QTRY_COMPARE_WITH_TIMEOUT(CDocumentPictures::of(doc)->pendingCount(), 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!repainted.isEmpty(), 30000);
    QCOMPARE(paintAsAView(), expected);
    GetFramework()->closeDocument(doc);
}

void TestPicturesOnDemand::pendingPicturesSurviveTheFileGoing()
{
    PicturesFixture fixture;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qwd"));
    const QList<QList<QImage>> sources = fixture.writeDocument(path);
    QVERIFY(!sources.isEmpty());
    CDocumentPictures::setWorkersHeld(true);
    IDocument *doc = fixture.open(path);
    QVERIFY(doc);
    // Saved over, then the file removed: the pictures still come.
    QCOMPARE(doc->save(path), 1);
    QVERIFY(QFile::remove(path));
    CDocumentPictures::setWorkersHeld(false);
    // Nothing is left at the path, so the decodes have to work from what the document itself still
    // holds.
    QTRY_COMPARE_WITH_TIMEOUT(CDocumentPictures::of(doc)->pendingCount(), 0, 30000);
    for (int p = 0; p < kPages; ++p) {
        const QList<CImageObject *> objs = picturesOn(doc->getPage(p));
        for (int i = 0; i < kPerPage; ++i)
            QCOMPARE(asArgb(objs.at(i)->getImage()), asArgb(sources.at(p).at(i)));
    }
    GetFramework()->closeDocument(doc);
}

// Asked in turn for two documents, each answers with its own pictures, the
// same each time; a document made after one closed gets pictures of its own.
void TestPicturesOnDemand::eachDocumentKeepsItsOwnPictures()
{
    PicturesFixture fixture;
    IDocument *first = GetFramework()->newDocument(0, QString());
    IDocument *second = GetFramework()->newDocument(0, QString());
    QPointer<CDocumentPictures> ofFirst = CDocumentPictures::of(first);
    QPointer<CDocumentPictures> ofSecond = CDocumentPictures::of(second);
    QVERIFY(ofFirst);
    QVERIFY(ofSecond);
    QVERIFY(ofFirst != ofSecond);
    // Going first, second, second and round again covers a change of document as well as the same
    // document asked twice running.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(CDocumentPictures::of(first), ofFirst.data());
        QCOMPARE(CDocumentPictures::of(second), ofSecond.data());
        QCOMPARE(CDocumentPictures::of(second), ofSecond.data());
    }
    // The last asked goes with its document.
    GetFramework()->closeDocument(second);
    // Runs the deferred deletion, after which ofSecond turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY_WITH_TIMEOUT(!ofSecond, 10000);
    // A new document can be given the memory address of the closed one, so a lookup that
    // remembered the old address could hand out stale pictures.
    IDocument *third = GetFramework()->newDocument(0, QString());
    CDocumentPictures *ofThird = CDocumentPictures::of(third);
    QVERIFY(ofThird);
    QVERIFY(ofThird != ofFirst.data());
    // Nothing was loaded into the third document, so nothing may be pending there.
    QCOMPARE(ofThird->pendingCount(), 0);
    QCOMPARE(CDocumentPictures::of(third), ofThird);
    // The first document's pictures are still the same object after another document has come and
    // one has gone.
    QCOMPARE(CDocumentPictures::of(first), ofFirst.data());
    GetFramework()->closeDocument(third);
    GetFramework()->closeDocument(first);
}

VMC_TEST_CLASS(TestPicturesOnDemand)
#include "tst_kvobjects_pictures.moc"
