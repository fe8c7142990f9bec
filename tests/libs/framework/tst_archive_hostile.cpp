// Hostile documents and pasted records: values that claim more than they
// hold, pictures that would take gigabytes, archives whose entries overlap or
// lie about their sizes, fills that name files of their own, and files whose
// records or pages would take quadratic time.

#include "ArchiveTestSupport.h"
#include "ObjectTestKind.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "Document.h"
#include "MaskObject.h"
#include "ObjectClipboard.h"
#include "ObjectTransfer.h"
#include "Page.h"
#include "archive/ArchiveImage.h"
#include "archive/DocumentArchive.h"
#include "archive/MainStreamCodec.h"
#include "archive/NativeArchiveReader.h"
#include "archive/NativeArchiveWriter.h"
#include "archive/ResourceKey.h"

#include "framework/BoundedStream.h"
#include "framework/PageBgProp.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QFont>
#include <QMimeData>
#include <QTest>
#include <QTimeZone>
#include <QtEndian>

#include <cstdio>
#include <limits>

#include <sys/stat.h>
#include <sys/types.h>

using namespace archivetest;

namespace {

// A variant is streamed as a type number, a null flag and then the value. The version matters
// because the layout of fonts and date-times depends on it, so writer and reader must use the same
// one.
QByteArray variantBytes(const QVariant &value, int version = QDataStream::Qt_5_15)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(version);
    out << value;
    return bytes;
}

// Bytes left over count as a failure, so a reader that stops too early is caught even if its value
// looks right.
bool readsBack(const QByteArray &bytes, QVariant &value, int version = QDataStream::Qt_5_15)
{
    QDataStream in(bytes);
    in.setVersion(version);
    return BoundedStream::readVariant(in, value) && in.atEnd();
}

// Besides building test input, this encodes single values so that they can be found and replaced
// inside a larger stream. That works because the same value in the same stream version always
// gives the same bytes.
QByteArray streamed(const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    write(out);
    return bytes;
}

// A date-time value in the stream form of a zone given by name.
QByteArray zonedDateTime(const QString &zone)
{
    // Written field by field because Qt would not construct a date-time in a zone it does not
    // know. The fields are type, null flag, Julian day 2460000 (24 February 2023), 3600000 ms
    // after midnight (01:00), time spec and zone name.
    return streamed([&](QDataStream &out) {
        out << quint32(QMetaType::QDateTime) << qint8(0) << qint64(2460000) << quint32(3600000)
            << qint8(Qt::TimeZone) << zone;
    });
}

QByteArray pngOf(int w, int h, QColor color = Qt::darkCyan)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return CArchiveImage::png(image);
}

// The key comes from the decoded ARGB32 pixels and not from the PNG bytes, so how the PNG was
// compressed does not matter. Test archives have to name their resources this way for the key to
// fit the picture.
QString keyOf(const QByteArray &png)
{
    QImage image;
    image.loadFromData(png, "PNG");
    return GetJsonUtil()->getImageKey(image.convertToFormat(QImage::Format_ARGB32));
}

// A document stream that names `keys` (in a document property) and has one empty page.
QByteArray streamNaming(const QStringList &keys)
{
    // Naming the keys matters because the reader drops resources that the document does not
    // mention; a test that wants a resource examined has to list it here. An empty list gives a
    // document without resources.
    CArchiveDocumentData data;
    data.header = {{QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                   {QStringLiteral("size"), QSizeF(400, 300)},
                   {QStringLiteral("properties"), QVariantMap{{QStringLiteral("stamps"), keys}}}};
    CArchivePageData page;
    page.header = {{QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                   {QStringLiteral("rect"), QRectF(0, 0, 400, 300)}};
    data.pages.append(page);
    return CMainStreamCodec::encode(data);
}

QString resourceName(const QString &key)
{
    return QStringLiteral("res/%1.png").arg(key);
}

// Rewrites fields of a zip: {"name": entry, "size": declared uncompressed size,
// in its local header and the central directory} or {"name": entry, "offsetOf": another entry whose local
// header it is then said to start at}.
bool patchZip(const QString &path, const QJsonArray &changes)
{
    // Walks the central directory by its PK 01 02 signature. A record is 46 bytes plus name, extra
    // field and comment; the uncompressed size is at byte 24 and the local header's offset at 42,
    // while the local header repeats the size at 22. The fields have 32 bits, so a claimed size
    // must stay below 4 GiB. CRC and compressed size are left alone, and an entry name the archive
    // lacks ends the script with an error.
    const QString script = QStringLiteral(
        "import json, struct, sys\n"
        "data = bytearray(open(sys.argv[1], 'rb').read())\n"
        "records, at = {}, 0\n"
        "while True:\n"
        "    at = data.find(b'PK\\x01\\x02', at)\n"
        "    if at < 0: break\n"
        "    n, m, k = struct.unpack_from('<HHH', data, at + 28)\n"
        "    records[data[at + 46:at + 46 + n].decode()] = at\n"
        "    at += 46 + n + m + k\n"
        "for change in json.loads(sys.argv[2]):\n"
        "    at = records[change['name']]\n"
        "    if 'size' in change:\n"
        "        struct.pack_into('<I', data, at + 24, change['size'])\n"
        "        local = struct.unpack_from('<I', data, at + 42)[0]\n"
        "        struct.pack_into('<I', data, local + 22, change['size'])\n"
        "    if 'offsetOf' in change:\n"
        "        struct.pack_into('<I', data, at + 42, struct.unpack_from('<I', data, records[change['offsetOf']] + 42)[0])\n"
        "open(sys.argv[1], 'wb').write(data)\n");
    return runPython(script, {path, QString::fromUtf8(QJsonDocument(changes).toJson(QJsonDocument::Compact))});
}

// Files below the temporary folder that a load left or made.
QStringList loadFiles()
{
    // Looks only at names that belong to loads, so other files that appear in the temporary folder
    // do not disturb a before-and-after comparison.
    return filesBelow(QDir::tempPath()).filter(QStringLiteral("kestrova-load-"));
}

// An archive of `data` alone, written by our own writer.
CNativeArchiveContent contentOf(const CArchiveDocumentData &data)
{
    // The resource store is created empty here, since a default content has none; the reader tests
    // rely on that when they check that a refused load leaves no store.
    CNativeArchiveContent content;
    content.info.guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    content.data = data;
    content.resources = QSharedPointer<CArchiveResourceStore>::create();
    return content;
}

// A picture kind that counts how often its stacking order is set.
class CountingShape : public fwtest::TestShapeObject
{
public:
    using TestShapeObject::TestShapeObject;
    // Returned by reference so that a test can set it back to zero. The count is shared by all
    // instances and survives them, so it has to be reset before each measured load.
    static int &zChanges()
    {
        static int count = 0;
        return count;
    }
    static int &guidReads()
    {
        static int count = 0;
        return count;
    }
    // Counts reads of the id, which reveals a loader that searches all objects for a parent: each
    // search would read the id of every object it passes.
    QString getObjectGUID() override
    {
        ++guidReads();
        return TestShapeObject::getObjectGUID();
    }

protected:
    // Qt calls this at the start of each setZValue, before it compares the new value with the old
    // one, so setting an unchanged value counts as well. The base class result must be returned,
    // because Qt applies what comes back.
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override
    {
        if (change == ItemZValueChange)
            ++zChanges();
        return TestShapeObject::itemChange(change, value);
    }
};

// Every message of every category, while one lives (LogRecorder keeps the archive's only).
class AllMessages
{
public:
    // While an object lives, messages go to the list and not to the handler that was installed
    // before; the destructor puts that one back, also when a check returns early. Nested objects
    // have to end in reverse order.
    AllMessages() { m_previous = qInstallMessageHandler(&AllMessages::handle); }
    ~AllMessages() { qInstallMessageHandler(m_previous); }
    // Outlives the object, so the lines can be examined after the old handler is back. Nothing
    // empties the list automatically; a test clears it before it starts recording.
    static QStringList &lines()
    {
        static QStringList kept;
        return kept;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) { lines().append(message); }
    QtMessageHandler m_previous = nullptr;
};

// The payload comes from a real shape and loads normally, while the ids in the header are the
// caller's. An empty parent id puts the shape directly on the page.
QByteArray shapeRecord(const QString &guid, const QString &parentGuid)
{
    fwtest::TestShapeObject shape;
    FramedRecord record;
    record.header.type = fwtest::TestShapeObject::kType;
    record.header.guid = guid;
    record.header.parentGuid = parentGuid;
    QDataStream out(&record.payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    shape.save(out);
    return FramedRecordIO::toBytes(record);
}

} // namespace

// Many of these cases start from honest bytes, made by the program's own writers, and change only
// a few of them. A refusal can then be put down to the changed field and not to a malformed
// remainder. Several tests also load an honest counterpart, to show that the limit does not catch
// ordinary documents.
class TestHostileDocuments : public QObject
{
    Q_OBJECT

private slots:
    // Values a stream claims but does not hold, or that Qt would act on.
    void hostileValuesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QFont font(QStringLiteral("Sans"));
        font.setFamilies({QStringLiteral("Sans")});
        // The list ends the stream with 4 bytes of count, 4 bytes of name length and 8 bytes for
        // "Sans" in UTF-16, so its count starts 16 bytes before the end.
        QByteArray families = variantBytes(font);
        // The family list is last: its count claims 2^31 - 1 names.
        qToBigEndian<quint32>(0x7fffffff, families.data() + families.size() - 4 - 4 - 8);
        QTest::newRow("font with 2^31 family names") << families;

        QFont big(QStringLiteral("Sans"));
        big.setPointSizeF(12);
        QByteArray huge = variantBytes(big);
        const QByteArray twelve = streamed([](QDataStream &out) { out << 12.0; });
        const QByteArray absurd = streamed([](QDataStream &out) { out << 1e300; });
        // The point size is a double of 8 bytes, found by encoding 12.0 the same way. The
        // replacement has the same length, so the fields after it stay where the reader expects
        // them.
        huge.replace(huge.indexOf(twelve), 8, absurd);
        QTest::newRow("font of 1e300 points") << huge;

        // On Unix, Qt looks up a zone id as a file name below the system's time zone folder, so an
        // id with "../" in it would lead to any other file.
        QTest::newRow("date-time in a zone named by a path")
            << zonedDateTime(QStringLiteral("../../../../../../etc/passwd"));
        QTest::newRow("date-time in an unknown zone") << zonedDateTime(QStringLiteral("Nowhere/Nothing"));
        // A Julian day of 2^62 fits the 64-bit field but lies far outside what QDate can
        // represent.
        QTest::newRow("date-time beyond every calendar") << streamed([](QDataStream &out) {
            out << quint32(QMetaType::QDateTime) << qint8(0) << (qint64(1) << 62) << quint32(0) << qint8(Qt::UTC);
        });
        // 7 x 86400 is 604800 seconds, while real offsets from UTC stay within a day.
        QTest::newRow("date-time with a week's offset") << streamed([](QDataStream &out) {
            out << quint32(QMetaType::QDateTime) << qint8(0) << qint64(2460000) << quint32(0)
                << qint8(Qt::OffsetFromUTC) << qint32(7 * 86400);
        });

        QTest::newRow("picture claiming 2^33 bytes") << streamed([](QDataStream &out) {
            // A streamed picture is a 32-bit marker, 1 for "not null", followed directly by the
            // PNG. The raw write matters: streaming the byte array with << would put a length in
            // front. 50000 x 50000 pixels at 4 bytes each is 10^10 bytes, more than 2^33.
            out << quint32(QMetaType::QImage) << qint8(0) << qint32(1);
            out.writeRawData(hugePng(50000, 50000).constData(), hugePng(50000, 50000).size());
        });
        const QByteArray small = pngOf(8, 8);
        QTest::newRow("picture cut short") << streamed([&](QDataStream &out) {
            out << quint32(QMetaType::QImage) << qint8(0) << qint32(1);
            // Cuts off the whole 12-byte end chunk and 8 bytes of the chunk before it.
            out.writeRawData(small.constData(), small.size() - 20);
        });
        QByteArray lying = small;
        // A PNG starts with an 8-byte signature, then the header chunk: 8 bytes of length and
        // type, 13 of data and 4 of CRC. The next chunk's length is therefore at byte 33.
        qToBigEndian<quint32>(0x7ffffff0, lying.data() + 8 + 8 + 13 + 4); // the chunk after the header
        QTest::newRow("picture chunk longer than the data") << streamed([&](QDataStream &out) {
            out << quint32(QMetaType::QImage) << qint8(0) << qint32(1);
            out.writeRawData(lying.constData(), lying.size());
        });
        QTest::newRow("picture claiming 2^31 - 1 pixels square") << streamed([](QDataStream &out) {
            out << quint32(QMetaType::QImage) << qint8(0) << qint32(1);
            // The sides multiply to about 4.6 x 10^18 pixels. At 4 bytes each that is more than a
            // signed 64-bit number holds, so a plain multiplication would wrap and could seem
            // small.
            const QByteArray png = hugePng(0x7fffffff, 0x7fffffff);
            out.writeRawData(png.constData(), png.size());
        });
        QTest::newRow("texture brush claiming 2^33 bytes") << streamed([](QDataStream &out) {
            // A brush stream goes style, colour, texture picture, transform. All the parts are
            // present, so only the picture's claimed size can be the reason for the refusal.
            out << quint32(QMetaType::QBrush) << qint8(0) << quint8(Qt::TexturePattern) << QColor(Qt::red)
                << qint32(1);
            const QByteArray png = hugePng(50000, 50000);
            out.writeRawData(png.constData(), png.size());
            out << QTransform();
        });
    }

    void hostileValuesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        // A value the reader must not touch: after a refusal the caller still has 42, and the
        // stream is in an error state, so whatever is read from it next fails too.
        QVariant value(42);
        QVERIFY(!BoundedStream::readVariant(in, value));
        QVERIFY(in.status() != QDataStream::Ok);
        QCOMPARE(value, QVariant(42));
    }

    // A zone name that is a path is never opened: a FIFO there would hang the read.
    void zoneNamedByAFifoIsNeverOpened()
    {
        vmctest::TempFolder folder;
        const QString fifo = folder.file(QStringLiteral("zone"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The path of the FIFO is absolute, so climbing with "../" up to the root and then
        // appending it leads exactly there. If the zone name were opened, the test would hang
        // instead of failing, since opening a FIFO for reading waits for a writer.
        const QByteArray bytes = zonedDateTime(QStringLiteral("../../../../../..") + fifo);
        QVariant value;
        QVERIFY(!readsBack(bytes, value));
    }

    void ordinaryValuesStillRead_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("version");
        QFont font(QStringLiteral("Serif"));
        font.setPointSizeF(13.5);
        font.setBold(true);
        font.setFamilies({QStringLiteral("Serif"), QStringLiteral("Sans")});
        // The stream form of a font grew over these versions, so the bounded reader has to know
        // which fields each one holds. A field read in the wrong version would shift everything
        // behind it.
        for (int version : {int(QDataStream::Qt_5_0), int(QDataStream::Qt_5_4), int(QDataStream::Qt_5_6),
                            int(QDataStream::Qt_5_12), int(QDataStream::Qt_5_15)})
            QTest::addRow("font, stream %d", version) << QVariant(font) << version;
        QFont pixels(QStringLiteral("Mono"));
        // Setting a size in pixels leaves the point size at -1, so a check for absurd point sizes
        // must still let that value pass.
        pixels.setPixelSize(40);
        QTest::newRow("font in pixels") << QVariant(pixels) << int(QDataStream::Qt_5_15);
        const QDateTime local(QDate(2024, 2, 29), QTime(13, 14, 15));
        QTest::newRow("local date-time") << QVariant(local) << int(QDataStream::Qt_5_15);
        QTest::newRow("date-time, stream 5.0") << QVariant(local.toUTC()) << int(QDataStream::Qt_5_0);
        QTest::newRow("UTC date-time") << QVariant(local.toUTC()) << int(QDataStream::Qt_5_15);
        QTest::newRow("date-time with offset")
            << QVariant(QDateTime(QDate(2020, 1, 1), QTime(1, 2), Qt::OffsetFromUTC, 5 * 3600))
            << int(QDataStream::Qt_5_15);
        QTest::newRow("date-time in a UTC zone")
            << QVariant(QDateTime(QDate(2020, 1, 1), QTime(1, 2), QTimeZone(QByteArray("UTC+01:00"))))
            << int(QDataStream::Qt_5_15);
        QTest::newRow("null date-time") << QVariant(QDateTime()) << int(QDataStream::Qt_5_15);
        QTest::newRow("date") << QVariant(QDate(1999, 12, 31)) << int(QDataStream::Qt_5_15);
        // Qt stores a null date as the smallest 64-bit number, which is far outside every
        // calendar. The range check therefore has to accept this one value while it refuses others
        // like it.
        QTest::newRow("null date") << QVariant(QDate()) << int(QDataStream::Qt_5_15);
        QImage picture(5, 4, QImage::Format_ARGB32);
        picture.fill(QColor(10, 20, 30, 40));
        QTest::newRow("picture") << QVariant(picture) << int(QDataStream::Qt_5_15);
        // A null picture is only its marker, with no PNG behind it, so the reader must not go
        // looking for one.
        QTest::newRow("null picture") << QVariant(QImage()) << int(QDataStream::Qt_5_15);
        QTest::newRow("texture brush") << QVariant(QBrush(picture)) << int(QDataStream::Qt_5_15);
    }

    void ordinaryValuesStillRead()
    {
        QFETCH(QVariant, value);
        QFETCH(int, version);
        QVariant back;
        QVERIFY(readsBack(variantBytes(value, version), back, version));
        QCOMPARE(back.userType(), value.userType());
        // The same bytes are also read by Qt's own operator, and the results are compared with
        // each other. The original is not the yardstick, because an older stream version may not
        // carry everything it holds.
        QDataStream direct(variantBytes(value, version));
        direct.setVersion(version);
        QVariant byQt;
        direct >> byQt;
        if (value.userType() == QMetaType::QBrush) // brushes compare their textures by identity
            QCOMPARE(back.value<QBrush>().textureImage(), byQt.value<QBrush>().textureImage());
        else
            QCOMPARE(back, byQt);
    }

    // A picture is admitted by its size alone, whatever its sides multiply to.
    void picturesAreAdmittedBySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("admitted");
        const int most = std::numeric_limits<int>::max();
        const qint64 unbounded = std::numeric_limits<qint64>::max();
        QTest::newRow("1000 x 1000") << QSize(1000, 1000) << qint64(4000000) << true;
        // The limit is inclusive: 2^29 pixels at 4 bytes are exactly 2^31 bytes and pass, while
        // one more pixel adds 4 bytes and is refused.
        QTest::newRow("2^31 bytes in one row") << QSize(1 << 29, 1) << (qint64(1) << 31) << true;
        QTest::newRow("one pixel more") << QSize((1 << 29) + 1, 1) << (qint64(1) << 31) + 4 << false;
        QTest::newRow("30000 x 30000") << QSize(30000, 30000) << qint64(3600000000) << false;
        // Sides of 2^31 - 1 and 2 give about 1.7 x 10^10 bytes, which a 64-bit count holds but a
        // 32-bit one would wrap.
        QTest::newRow("widest by 2") << QSize(most, 2) << qint64(most) * 8 << false;
        // The true product does not fit 64 bits, so the size is reported as the largest qint64
        // instead of a wrapped number.
        QTest::newRow("widest by highest") << QSize(most, most) << unbounded << false;
        // Sides of zero or less count as no bytes, yet such a picture is refused all the same, so
        // a size of 0 must not be read as "fits".
        QTest::newRow("no height") << QSize(5, 0) << qint64(0) << false;
        QTest::newRow("negative width") << QSize(-1, 5) << qint64(0) << false;
    }

    void picturesAreAdmittedBySize()
    {
        QFETCH(QSize, size);
        QFETCH(qint64, bytes);
        QFETCH(bool, admitted);
        QCOMPARE(BoundedStream::pictureBytes(size), bytes);
        // admitPicture takes no budget argument: it charges the budgets that are alive at the time
        // of the call. What is refused is not charged, so used() stays at 0 for those rows.
        BoundedStream::PictureBudget budget(BoundedStream::kMaxPictureBytes);
        QCOMPARE(BoundedStream::admitPicture(size), admitted);
        QCOMPARE(budget.used(), admitted ? bytes : qint64(0));
    }

    // One budget of decoded bytes for every picture of a read, nested budgets charged together.
    void pictureBudget()
    {
        // With no budget alive, only the limit for a single picture applies.
        QVERIFY(BoundedStream::admitPicture(QSize(1000, 1000)));
        QVERIFY(!BoundedStream::admitPicture(QSize(30000, 30000)));
        {
            BoundedStream::PictureBudget outer(9000);
            {
                BoundedStream::PictureBudget inner(100000);
                QVERIFY(BoundedStream::admitPicture(QSize(40, 40))); // 6400 bytes
                // 30 x 30 x 4 is 3600 bytes, and 6400 + 3600 = 10000 is over the outer 9000,
                // although the inner budget has plenty of room. The refusal must leave both at
                // 6400, so a picture is charged either to all of them or to none.
                QVERIFY(!BoundedStream::admitPicture(QSize(30, 30))); // 3600 more: over the outer budget
                QCOMPARE(inner.used(), qint64(6400));
            }
            // Stays set once something was refused, although the bytes used are below the limit.
            // That is how a caller learns afterwards that a picture was turned away.
            QVERIFY(outer.exceeded());
            QCOMPARE(outer.used(), qint64(6400));
        }

        // The image store refuses the picture that would overdraw the budget.
        CArchiveResourceStore store;
        QStringList keys;
        for (QColor color : {Qt::red, Qt::green, Qt::blue}) {
            const QByteArray png = pngOf(20, 20, color);
            keys.append(keyOf(png));
            QVERIFY(store.addPng(keys.last(), png));
        }
        // 3200 bytes, exactly two pictures of 20 x 20 x 4 = 1600. It is created after the pictures
        // were added, so only the decoding below is charged to it.
        BoundedStream::PictureBudget budget(2 * 20 * 20 * 4);
        QImage image;
        QCOMPARE(store.image(keys.at(0), image), ArchiveError::None);
        QCOMPARE(store.image(keys.at(1), image), ArchiveError::None);
        QCOMPARE(store.image(keys.at(2), image), ArchiveError::ImageTooLarge);
        // The variable still held the second picture, so a refusal has to clear it and not merely
        // return an error.
        QVERIFY(image.isNull());
        QVERIFY(budget.exceeded());
    }

    // Many pictures that are each allowed but together would take > 4 GiB are
    // refused from their headers, before any of them is decoded.
    void picturesOverTheDocumentBudget()
    {
        vmctest::TempFolder folder;
        // Each picture takes 23000 x 23000 x 4 = 2,116,000,000 bytes, just under the limit of
        // 2^31. Three make about 6.3 x 10^9, over 4 GiB (4,294,967,296), while two make
        // 4,232,000,000 and still fit.
        QStringList keys{someKey('1'), someKey('2'), someKey('3')};
        Entries entries{{QStringLiteral("format.json"), formatJson()},
                        {QStringLiteral("kestrova.main"), streamNaming(keys)}};
        for (const QString &key : keys)
            entries.append({resourceName(key), hugePng(23000, 23000)}); // 2.1e9 bytes each
        const QString path = folder.file(QStringLiteral("pictures.qwd"));
        QVERIFY(makeZip(path, entries));
        const QStringList before = loadFiles();
        LogRecorder log;
        CNativeArchiveContent content;
        int detail = 0;
        QCOMPARE(CNativeArchiveReader::read(path, content, detail), ArchiveError::ImageTooLarge);
        // A single oversized picture gives the same error code, so the word in the log is what
        // shows that the sum was the reason.
        QVERIFY(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("together")));
        QCOMPARE(loadFiles().join(QLatin1Char(' ')), before.join(QLatin1Char(' ')));

        // A header of absurd sides counts as more than any picture, not as less than none.
        {
            QStringList more = keys;
            more.append(someKey('4'));
            Entries absurd{{QStringLiteral("format.json"), formatJson()},
                           {QStringLiteral("kestrova.main"), streamNaming(more)}};
            for (int i = 0; i < 3; ++i)
                absurd.append({resourceName(more.at(i)), hugePng(23000, 23000)});
            // The byte count of this picture does not fit 64 bits. Added to the three others
            // without care, it could wrap the total to a small or negative number and let the
            // document through.
            absurd.append({resourceName(more.last()), hugePng(0x7fffffff, 0x7fffffff)});
            const QString absurdPath = folder.file(QStringLiteral("absurd.qwd"));
            QVERIFY(makeZip(absurdPath, absurd));
            LogRecorder absurdLog;
            CNativeArchiveContent absurdContent;
            QCOMPARE(CNativeArchiveReader::read(absurdPath, absurdContent, detail), ArchiveError::ImageTooLarge);
            // Refused from the headers, before any picture is decoded.
            QVERIFY(absurdLog.lines().join(QLatin1Char('\n')).contains(QStringLiteral("pictures together take")));
        }

        // Two of them fit.
        keys.removeLast();
        entries.removeLast();
        // The second entry is the document stream; it is rebuilt so that it no longer names the
        // picture that was just removed. The archive at the same path is then written anew.
        entries[1].second = streamNaming(keys);
        QVERIFY(makeZip(path, entries));
        QCOMPARE(CNativeArchiveReader::read(path, content, detail), ArchiveError::None);
        QCOMPARE(content.resources->keys(), keys);
    }

    // A document's pictures share a budget sized by the document: a file of a
    // few kilobytes whose page background claims 12000 x 12000 pixels (576 MB,
    // within the limit of one picture) is refused from the picture's header.
    void picturesOverTheBudgetOfASmallDocument()
    {
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        QImage small(4, 4, QImage::Format_ARGB32);
        small.fill(Qt::red);
        // Saves a fill that holds a tiny picture, then swaps that picture's PNG for the given one.
        // This way a header with huge claims gets into the file without a picture of that size
        // ever being created.
        const auto documentWith = [&](const QByteArray &png) {
            QByteArray background = streamed([&](QDataStream &out) {
                CPageBgProp fill;
                fill.setImage(small);
                fill.save(out);
            });
            // The first 4 bytes are the "not null" marker, which stays in place; only the PNG
            // behind it is exchanged. The stream stores no length for the picture, so a
            // replacement of another size needs no further correction.
            const QByteArray own = streamed([&](QDataStream &out) { out << small; }).mid(4);
            background.replace(background.indexOf(own), own.size(), png);
            CArchiveDocumentData data;
            data.header = {{QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
            CArchivePageData page;
            page.header = {{QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {QStringLiteral("rect"), QRectF(0, 0, 400, 300)},
                           {QStringLiteral("background"), background}};
            data.pages.append(page);
            return contentOf(data);
        };
        const QString path = folder.file(QStringLiteral("small.qwd"));
        QCOMPARE(CNativeArchiveWriter::write(path, documentWith(hugePng(12000, 12000))), ArchiveError::None);
        // The budget depends on the file's size, so the test first makes sure that the file really
        // is small.
        QVERIFY(QFileInfo(path).size() < 20000);
        IDocument *doc = GetFramework()->newDocument(0, QString());
        LogRecorder log;
        int detail = -1;
        QImageEx picture;
        QVERIFY(!doc->load(path, true, false, detail, false, picture));
        QCOMPARE(detail, 1);
        // 576 MB is within the limit for one picture, so the log must name the shared budget as
        // the reason.
        QVERIFY(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("together exceed")));

        // An ordinary background still opens.
        QCOMPARE(CNativeArchiveWriter::write(path, documentWith(pngOf(300, 200))), ArchiveError::None);
        // The same document object is used again, which shows that a refused load leaves it able
        // to open another file.
        QVERIFY(doc->load(path, true, false, detail, false, picture));
        QCOMPARE(BoundedStream::documentPictureBudget(20000, 400 * 300), BoundedStream::kMinDocumentPictureBytes);
        // The budget grows by 1024 bytes for each byte of the file: 2 MiB allow 2 GiB. The row
        // before shows the lower bound that small documents get, and the one after shows the upper
        // bound that a huge page area runs into.
        QCOMPARE(BoundedStream::documentPictureBudget(qint64(2) << 20, 0), qint64(2) << 30);
        QCOMPARE(BoundedStream::documentPictureBudget(0, qint64(20000) * 20000), BoundedStream::kMaxDocumentPictureBytes);
    }

    void hostileArchives_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ArchiveError>("error");
        const QString key = keyOf(pngOf(6, 6));
        // The stream names all three keys, including two that only some rows supply. Without that,
        // the extra resources would be dropped as unnamed and their claims never examined.
        const Entries base{{QStringLiteral("format.json"), formatJson()},
                           {QStringLiteral("kestrova.main"), streamNaming({key, someKey('4'), someKey('5')})},
                           {resourceName(key), pngOf(6, 6)}};
        QList<QPair<QString, Entries>> archives;
        // Runs parallel to the archives by index, with an empty entry where nothing is to be
        // patched, so the two lists must grow together.
        QList<QJsonArray> patches;
        auto row = [&](const char *name, const Entries &extra, const QJsonArray &patch, ArchiveError error) {
            const QString path = m_fixtures.file(QStringLiteral("%1.qwd").arg(archives.size()));
            archives.append({path, base + extra});
            patches.append(patch);
            QTest::newRow(name) << path << error;
        };
        // A newer writer's entry, the same bytes as the document stream, said to
        // start where the stream does: a 544 KB file could claim 100 GiB that way.
        // (A name as long as the stream's: the local header agrees with it.)
        row("entries overlap", {{QStringLiteral("future/copy.b"), base.at(1).second}},
            {QJsonObject{{"name", "future/copy.b"}, {"offsetOf", "kestrova.main"}}}, ArchiveError::UnsafeEntry);
        // 3 GiB is 3,221,225,472, which still fits the 32-bit size field of a zip. The real
        // picture is 3 x 3 pixels.
        row("a resource claims 3 GiB", {{resourceName(someKey('4')), pngOf(3, 3)}},
            {QJsonObject{{"name", resourceName(someKey('4'))}, {"size", qint64(3) << 30}}},
            ArchiveError::EntryTooLarge);
        // Each claims 15 x 2^27 = 2,013,265,920 bytes, below 2^31, but three of them make about
        // 5.6 GiB. So the refusal must come from the sum.
        row("resources claim 6 GiB together",
            {{resourceName(someKey('4')), pngOf(3, 3)}, {resourceName(someKey('5')), pngOf(4, 4)}},
            {QJsonObject{{"name", resourceName(key)}, {"size", qint64(15) << 27}},
             QJsonObject{{"name", resourceName(someKey('4'))}, {"size", qint64(15) << 27}},
             QJsonObject{{"name", resourceName(someKey('5'))}, {"size", qint64(15) << 27}}},
            ArchiveError::EntryTooLarge);
        // The opposite lie: 50000 bytes are declared as 100. The size check passes, so unpacking
        // itself has to notice that more arrives than was announced.
        row("a resource holds more than it claims", {{resourceName(someKey('4')), QByteArray(50000, 'z')}},
            {QJsonObject{{"name", resourceName(someKey('4'))}, {"size", 100}}}, ArchiveError::NotZip);
        // Has to stay the last row, because the script at the end adds the link entry to the last
        // archive. The entry made here is still an ordinary file that merely holds a path.
        row("a link", {{QStringLiteral("future/link"), "/etc/passwd"}}, {}, ArchiveError::UnsafeEntry);
        QVERIFY(makeZips(archives));
        for (int i = 0; i < archives.size(); ++i) {
            // Patching works on finished zips, so it can only start after makeZips. The claimed
            // sizes could not be produced by packing real data.
            if (!patches.at(i).isEmpty())
                QVERIFY(patchZip(archives.at(i).first, patches.at(i)));
        }
        // The link's mode is in the central directory's external attributes.
        QVERIFY(runPython(QStringLiteral("import sys,zipfile\n"
                                         "z = zipfile.ZipFile(sys.argv[1], 'a')\n"
                                         "i = zipfile.ZipInfo('future/link2'); i.external_attr = 0o120777 << 16\n"
                                         "z.writestr(i, '/etc/passwd'); z.close()\n"),
                          {archives.last().first}));
    }

    void hostileArchives()
    {
        QFETCH(QString, path);
        QFETCH(ArchiveError, error);
        const QStringList before = loadFiles();
        LogRecorder log;
        CNativeArchiveContent content;
        int detail = 0;
        // Kept in a variable so that a wrong answer can be reported together with the log, which
        // tells what the reader objected to.
        const ArchiveError answer = CNativeArchiveReader::read(path, content, detail);
        QVERIFY2(answer == error, qPrintable(log.lines().join(QLatin1Char('\n'))));
        QVERIFY(!log.isEmpty());
        QVERIFY(!content.resources);
        // The first failure ends the load, and what it wrote goes with it.
        QCOMPARE(loadFiles(), before);
    }

    // Only the resources the document names are unpacked; the others (here an
    // 8 MiB one and an empty one) are dropped with a log line, and saving
    // the document never trips over them.
    void unnamedResourcesAreDropped()
    {
        vmctest::TempFolder folder;
        const QByteArray png = pngOf(7, 5);
        const QString key = keyOf(png);
        const QString path = folder.file(QStringLiteral("doc.qwd"));
        // The last two resources are not named by the stream. Eight MiB of zeros compress to
        // almost nothing, and an empty file is no PNG, so either would be noticed if the reader
        // did try to use it.
        QVERIFY(makeZip(path, {{QStringLiteral("format.json"), formatJson()},
                               {QStringLiteral("kestrova.main"), streamNaming({key})},
                               {resourceName(key), png},
                               {resourceName(someKey('6')), QByteArray(8 << 20, '\0')},
                               {resourceName(someKey('7')), QByteArray()}}));
        LogRecorder log;
        CNativeArchiveContent content;
        int detail = -1;
        QCOMPARE(CNativeArchiveReader::read(path, content, detail), ArchiveError::None);
        QCOMPARE(content.resources->keys(), QStringList{key});
        QVERIFY(!content.resources->contains(someKey('6')));
        QVERIFY(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("dropped")));
        // The content is still alive here, and the files unpacked for it exist as long as it does.
        // Exactly one resource may be among them.
        QStringList unpacked = loadFiles().filter(QStringLiteral("/res/"));
        QCOMPARE(unpacked.size(), 1);
        QVERIFY(unpacked.first().endsWith(resourceName(key)));

        const QString copy = folder.file(QStringLiteral("copy.qwd"));
        QCOMPARE(CNativeArchiveWriter::write(copy, content), ArchiveError::None);
        // Confirms in the saved file, and not only in memory, that the dropped resources are gone.
        QCOMPARE(zipNames(copy).filter(QStringLiteral("res/")), QStringList{resourceName(key)});
    }

    // Stored resources are read in place, from the file's bytes in memory or,
    // for a file too large for that, from the file held open: nothing is
    // unpacked, and a file saved over the opened one leaves its pictures as
    // they were read.
    void storedResourcesAreReadInPlace_data()
    {
        QTest::addColumn<bool>("large");
        QTest::newRow("in memory") << false;
        QTest::newRow("from the open file") << true;
    }

    void storedResourcesAreReadInPlace()
    {
        QFETCH(bool, large);
        vmctest::TempFolder folder;
        const QByteArray png = pngOf(9, 4);
        const QString key = keyOf(png);
        const QString path = folder.file(QStringLiteral("doc.qwd"));
        const Entries entries{{QStringLiteral("format.json"), formatJson()},
                              {QStringLiteral("kestrova.main"), streamNaming({key})},
                              {resourceName(key), png}};
        // The last argument stores the entries uncompressed, so the PNG is a plain stretch of the
        // file and can be read without unpacking.
        QVERIFY(makeZip(path, entries, true));
        // Adds 65 MiB of stored zeros, which makes the file too large to be held in memory. Since
        // the document does not know the entry, the pictures are otherwise the same in both rows.
        if (large)
            QVERIFY(runPython(QStringLiteral("import sys, zipfile\n"
                                             "with zipfile.ZipFile(sys.argv[1], 'a', zipfile.ZIP_STORED) as z:\n"
                                             "    z.writestr('future/pad', bytes(65 << 20))\n"),
                              {path}));
        const QStringList before = loadFiles();
        CNativeArchiveContent content;
        int detail = -1;
        QCOMPARE(CNativeArchiveReader::read(path, content, detail), ArchiveError::None);
        // Checked while the content is alive, because afterwards the folder would be gone in any
        // case.
        QVERIFY(loadFiles().filter(QStringLiteral("/res/")).isEmpty());
        QCOMPARE(content.resources->keys(), QStringList{key});
        QCOMPARE(content.resources->pngSize(key), qint64(png.size()));

        const QString other = folder.file(QStringLiteral("other.qwd"));
        const QByteArray otherPng = pngOf(3, 3);
        QVERIFY(makeZip(other, {{QStringLiteral("format.json"), formatJson()},
                                {QStringLiteral("kestrova.main"), streamNaming({keyOf(otherPng)})},
                                {resourceName(keyOf(otherPng)), otherPng}}, true));
        // A rename replaces the directory entry and leaves the old file intact for whoever still
        // has it open. std::rename overwrites an existing target on POSIX systems, whereas
        // QFile::rename refuses to.
        QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        // The path now leads to another document that has no such key, so a store that reopened
        // the file by name would fail here.
        QCOMPARE(content.resources->png(key), png);
        QImage image;
        QCOMPARE(content.resources->image(key, image), ArchiveError::None);
        QCOMPARE(image.size(), QSize(9, 4));
        // Replacing the content drops the last reference to its store, and what the load had put
        // into the temporary folder must go with it.
        content = CNativeArchiveContent();
        QCOMPARE(loadFiles(), before);
    }

    // A stored resource whose bytes do not match their CRC ends the load.
    void damagedStoredResourceIsRefused()
    {
        vmctest::TempFolder folder;
        const QByteArray png = pngOf(6, 5);
        const QString key = keyOf(png);
        const QString path = folder.file(QStringLiteral("doc.qwd"));
        QVERIFY(makeZip(path, {{QStringLiteral("format.json"), formatJson()},
                               {QStringLiteral("kestrova.main"), streamNaming({key})},
                               {resourceName(key), png}}, true));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Finding the PNG byte for byte works only because the entry is stored. In a compressed
        // entry the search would fail and the check below would stop the test.
        const int at = bytes.indexOf(png);
        QVERIFY(at > 0);
        // Changes one byte near the end of the picture. XOR with a non-zero value always gives a
        // different byte, and the length stays the same, so the sizes in the archive still agree
        // and only the CRC can tell.
        bytes[at + png.size() - 5] = char(bytes.at(at + png.size() - 5) ^ 0x55);
        QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
        file.close();
        const QStringList before = loadFiles();
        LogRecorder log;
        CNativeArchiveContent content;
        int detail = -1;
        QCOMPARE(CNativeArchiveReader::read(path, content, detail), ArchiveError::NotZip);
        QVERIFY(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("is damaged")));
        QVERIFY(!content.resources);
        QCOMPARE(loadFiles(), before);
    }

    // The same through IDocument: an unused empty resource loads, and every
    // later save succeeds.
    void unusedEmptyResourceNeverFailsASave()
    {
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("doc.qwd"));
        // The stream names no keys, so the empty resource belongs to nobody.
        QVERIFY(makeZip(path, {{QStringLiteral("format.json"), formatJson()},
                               {QStringLiteral("kestrova.main"), streamNaming({})},
                               {resourceName(someKey('8')), QByteArray()}}));
        IDocument *doc = GetFramework()->newDocument(0, QString());
        int detail = -1;
        QImageEx picture;
        QVERIFY(doc->load(path, true, false, detail, false, picture));
        // save answers 1 for success. The first save goes to a new file, the second over the file
        // the document was loaded from, so both ways have to cope with the dropped resource.
        QCOMPARE(doc->save(folder.file(QStringLiteral("again.qwd"))), 1);
        QCOMPARE(doc->save(path), 1);
        QVERIFY(zipNames(path).filter(QStringLiteral("res/")).isEmpty());

        // A picture the store holds but can no longer read, and nothing names, is left out.
        CArchiveResourceStore store;
        // Tells the store that the folder holds this key although no such file exists. The store
        // lists the picture but gets no bytes when it is asked for them.
        store.setBackingFolder(folder.path(), {someKey('9')});
        QVERIFY(store.png(someKey('9')).isEmpty());
        CNativeArchiveContent content = sampleContent();
        content.resources->setBackingFolder(folder.path(), {someKey('9')});
        LogRecorder log;
        // The sample document does not refer to that key, so the writer leaves it out and logs it
        // instead of failing the whole save.
        QCOMPARE(CNativeArchiveWriter::write(folder.file(QStringLiteral("third.qwd")), content),
                 ArchiveError::None);
        QVERIFY(log.lines().join(QLatin1Char('\n')).contains(someKey('9')));
    }

    // A fill of fill type 3 or 4 names a file: the program's own choice is read
    // once when it is set and travels with the fill; a name read from a
    // document is never opened.
    void fillsNeverOpenFilesTheyRead()
    {
        vmctest::TempFolder folder;
        QImage victim(30, 20, QImage::Format_ARGB32);
        victim.fill(Qt::magenta);
        const QString victimPath = folder.file(QStringLiteral("victim.png"));
        QVERIFY(victim.save(victimPath));

        CPageBgProp chosen;
        chosen.setData(CPageBgProp::FillLocalPicture, {{QStringLiteral("path"), victimPath}});
        // Removing the file straight after it was set proves that the picture is already in the
        // fill; the brush made next cannot come from the disk.
        QVERIFY(QFile::remove(victimPath));
        // Read once, when set: painting no longer needs the file.
        QCOMPARE(chosen.createBrushByProp(false, QRectF(0, 0, 30, 20)).style(), Qt::TexturePattern);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            QVERIFY(chosen.save(out));
        }
        CPageBgProp carried;
        QDataStream in(bytes);
        // The file is still missing at this point, so the picture can only have travelled inside
        // the saved bytes.
        QVERIFY(carried.load(in));
        QCOMPARE(carried.image().size(), QSize(30, 20));
        QCOMPARE(carried.createBrushByProp(false, QRectF(0, 0, 30, 20)).style(), Qt::TexturePattern);

        // A document's fill naming a local picture (or a FIFO) without carrying it.
        QVERIFY(victim.save(victimPath));
        const QString fifo = folder.file(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The first path leads to a picture that would load if someone opened it, the second to a
        // FIFO on which opening would wait for a writer. One would show as a picture, the other as
        // a test that hangs.
        for (const QString &named : {victimPath, fifo}) {
            CPageBgProp stranger;
            QByteArray hostile;
            {
                QDataStream out(&hostile, QIODevice::WriteOnly);
                CPageBgProp plain;
                QVERIFY(plain.save(out));
            }
            // Same layout, with fill type 3 and the path put in.
            QByteArray patched = hostile;
            // The fill type is a big-endian 32-bit number that starts at byte 7 of the saved form,
            // after 2 + 1 + 4 bytes.
            qToBigEndian<qint32>(CPageBgProp::FillLocalPicture, patched.data() + 2 + 1 + 4);
            const QByteArray emptyPath = streamed([](QDataStream &out) { out << QString(); });
            const int at = patched.size() - 4 - 4 - 4; // path, null picture marker, action
            // Guards the computed offset: if the saved layout ever changes, the test stops here
            // instead of overwriting some other field.
            QCOMPARE(patched.mid(at, 4), emptyPath);
            patched.replace(at, 4, streamed([&](QDataStream &out) { out << named; }));
            QDataStream read(patched);
            QVERIFY(stranger.load(read));
            // Type and path are kept as they were read; only the file behind the path is left
            // alone. Painting such a fill therefore gives no brush at all.
            QCOMPARE(stranger.fillType(), int(CPageBgProp::FillLocalPicture));
            QCOMPARE(stranger.imagePath(), named);
            QVERIFY(stranger.image().isNull());
            QCOMPARE(stranger.createBrushByProp(false, QRectF(0, 0, 30, 20)).style(), Qt::NoBrush);
        }

        // A fill whose picture claims 2^33 bytes is refused, leaving the fill as it was.
        QByteArray huge = streamed([&](QDataStream &out) {
            CPageBgProp plain;
            plain.setImage(victim);
            plain.save(out);
        });
        const QByteArray png = streamed([&](QDataStream &out) { out << victim; }).mid(4);
        // The swap affects only the PNG, so every other field of this fill is valid and the
        // picture is the only reason to refuse it.
        huge.replace(huge.indexOf(png), png.size(), hugePng(50000, 50000));
        CPageBgProp target;
        QDataStream hugeIn(huge);
        QVERIFY(!target.load(hugeIn));
        // The fill was new before the failed load and must still be so afterwards, with no
        // half-read values in it.
        QCOMPARE(target.fillType(), int(CPageBgProp::FillNone));
    }

    // Loading places records in one pass: however many siblings a record gets,
    // placing it sets a stacking order a constant number of times.
    void placingRecordsIsLinear_data()
    {
        QTest::addColumn<bool>("inGroup");
        QTest::addColumn<bool>("groupMissing");
        QTest::newRow("on the page") << false << false;
        QTest::newRow("in one group") << true << false;
        QTest::newRow("in a group that is not there") << false << true;
    }

    void placingRecordsIsLinear()
    {
        QFETCH(bool, inGroup);
        QFETCH(bool, groupMissing);
        fwtest::FrameworkFixture fixture;
        // The loader asks this hook for an object of a given type. Returning the counting kind
        // lets the test measure the load, and a null pointer means that the hook does not make
        // that type.
        fixture.callback.streamCreator = [](int type, unsigned kind, IKvPage *) -> CKVRootObject * {
            return type == CountingShape::kType ? new CountingShape(int(kind)) : nullptr;
        };
        IFramework *fw = GetFramework();
        vmctest::TempFolder folder;
        IDocument *source = fw->newDocument(0, QString());
        // Created in a separate document to obtain the honest record of an empty group. That
        // record comes first on the page, ahead of the shapes that name it as their parent.
        CKVRootObject *group = source->getPage(0)->createGroup(nullptr, nullptr, QStringLiteral("All"));
        QVERIFY(group);
        const int count = 1000;
        CArchiveDocumentData data;
        data.header = {{QStringLiteral("guid"), source->getGuid()}};
        CArchivePageData page;
        page.header = {{QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
        page.objectRecords.append(FramedRecordIO::objectBytes(group));
        // Three cases: the id of the group, a fresh id that no object has, or an empty id for a
        // shape that lies directly on the page.
        const QString parent = inGroup ? group->getObjectGUID()
            : groupMissing            ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                                      : QString();
        for (int i = 0; i < count; ++i)
            page.objectRecords.append(shapeRecord(QUuid::createUuid().toString(QUuid::WithoutBraces), parent));
        data.pages.append(page);
        const QString path = folder.file(QStringLiteral("many.qwd"));
        QCOMPARE(CNativeArchiveWriter::write(path, contentOf(data)), ArchiveError::None);

        IDocument *doc = fw->newDocument(0, QString());
        // Set back just before the load, because the counts also hold what earlier rows caused.
        // Building the records does not add to them, as shapeRecord uses the plain shape.
        CountingShape::zChanges() = 0;
        CountingShape::guidReads() = 0;
        int detail = -1;
        QImageEx picture;
        QVERIFY(doc->load(path, true, false, detail, false, picture));
        // 1000 shapes and the group itself. Shapes whose parent is missing are counted here too,
        // so they must be kept and not dropped.
        QCOMPARE(doc->getPage(0)->getAllObjects().size(), count + 1);
        // Restacking every sibling for each record would be count^2 / 2 = half a million.
        QVERIFY2(CountingShape::zChanges() <= 2 * count, qPrintable(QString::number(CountingShape::zChanges())));
        // A parent that names nothing must not cost a search of the page per record.
        QVERIFY2(CountingShape::guidReads() <= 20 * count, qPrintable(QString::number(CountingShape::guidReads())));
        // Shapes without a usable parent lie on the page behind the group, which mid(1) skips.
        // Inside a group, the children alone are listed.
        const QList<CKVRootObject *> placed = inGroup ? doc->getPage(0)->getAllObjects().first()->getChildObjects(3)
                                                      : doc->getPage(0)->objects().mid(1);
        QCOMPARE(placed.size(), count);
        // The stacking order must follow the order of the records. On the page the group takes 0,
        // so the first shape has 1; inside the group the shapes start at 0.
        for (int i = 0; i < placed.size(); ++i)
            QCOMPARE(placed.at(i)->GetGraphicsItemPtr()->zValue(), qreal(inGroup ? i : i + 1));
    }

    // A few kilobytes may claim any number of empty pages; every page has a
    // scene and an undo stack that Qt's lists search when one goes.
    void tooManyPagesAreRefused()
    {
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        CArchiveDocumentData data;
        data.header = {{QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
        CArchivePageData empty;
        empty.header = {{QStringLiteral("guid"), QString()}};
        // The loop includes the limit itself, which gives one page more than is allowed. The limit
        // is therefore tested at its edge and not by some far larger number.
        for (int i = 0; i <= CDocumentArchive::kMaxPages; ++i)
            data.pages.append(empty);
        const QString path = folder.file(QStringLiteral("pages.qwd"));
        QCOMPARE(CNativeArchiveWriter::write(path, contentOf(data)), ArchiveError::None);
        // Shows how little it takes to claim that many pages: the limit has to work on the count,
        // since the file's size gives no warning.
        QVERIFY(QFileInfo(path).size() < 100000);
        IDocument *doc = GetFramework()->newDocument(0, QString());
        LogRecorder log;
        int detail = -1;
        QImageEx picture;
        QVERIFY(!doc->load(path, true, false, detail, false, picture));
        QCOMPARE(detail, 1);
        // The document keeps the single page it had when it was new, so none of the refused pages
        // was left in it.
        QCOMPARE(doc->getPageCount(), 1);
        QVERIFY(log.lines().join(QLatin1Char('\n')).contains(QString::number(CDocumentArchive::kMaxPages)));
    }

    // A few kilobytes may hold tens of thousands of records of a kind nobody
    // makes; each would become a placeholder object with a log line.
    void tooManyRecordsAreRefused_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<bool>("opens");
        QTest::newRow("over the page's limit") << 1 << CDocumentArchive::kMaxPageRecords + 1 << false;
        // Spreads the records over three pages to get past the document's limit. Dividing rounds
        // down and 1 is added, so the total is always above it: a limit of 100 would give 3 x 34 =
        // 102.
        QTest::newRow("over the document's limit") << 3 << CDocumentArchive::kMaxRecords / 3 + 1 << false;
        QTest::newRow("a few") << 2 << 25 << true;
    }

    void tooManyRecordsAreRefused()
    {
        QFETCH(int, pages);
        QFETCH(int, perPage);
        QFETCH(bool, opens);
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        CArchiveDocumentData data;
        data.header = {{QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
        for (int p = 0; p < pages; ++p) {
            CArchivePageData page;
            page.header = {{QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
            for (int i = 0; i < perPage; ++i) {
                FramedRecord record;
                record.header.type = 4242; // a kind no factory makes
                record.header.guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
                // The content does not matter, since no object of this type is ever made to read
                // it.
                record.payload = "?";
                page.objectRecords.append(FramedRecordIO::toBytes(record));
            }
            data.pages.append(page);
        }
        const QString path = folder.file(QStringLiteral("records.qwd"));
        QCOMPARE(CNativeArchiveWriter::write(path, contentOf(data)), ArchiveError::None);
        IDocument *doc = GetFramework()->newDocument(0, QString());
        AllMessages::lines().clear();
        int detail = -1;
        QImageEx picture;
        {
            // Recording ends with this block, so the normal handler is back before the results are
            // checked.
            AllMessages log;
            QCOMPARE(doc->load(path, true, false, detail, false, picture), opens);
        }
        const QStringList all = AllMessages::lines();
        const QString lines = all.join(QLatin1Char('\n'));
        if (!opens) {
            QCOMPARE(detail, 1);
            QCOMPARE(doc->getPageCount(), 1);
            // Required of both refused rows, so the message must give the page's limit even when
            // it was the document's limit that was passed.
            QVERIFY2(lines.contains(QString::number(CDocumentArchive::kMaxPageRecords)), qPrintable(lines));
            return;
        }
        // Under the limit, unknown records are not lost: each one becomes an object on its page.
        QCOMPARE(doc->getPage(0)->getAllObjects().size(), perPage);
        // One line for the kind, with its count.
        QVERIFY2(all.filter(QStringLiteral("placeholder")).size() == 1, qPrintable(lines));
        // The count covers the whole document: 2 pages with 25 records each must give one line for
        // 50 objects, not one per page.
        QVERIFY2(lines.contains(QStringLiteral("%1 objects of type 4242").arg(pages * perPage)), qPrintable(lines));
    }

    // A mask record whose payload does not load becomes a placeholder, which
    // is no mask: the body must not take it (it was turned into a mask made
    // from the placeholder's picture, and the placeholder itself was lost).
    // Clipboard object data is held to what a document of its size may
    // bring: no more records than a page may hold, and pictures within the
    // budget of a file of the data's size, refused from their headers.
    void pastesAreBoundedByTheirData_data()
    {
        // Selects which part of the honest data is altered; the second column is the text that the
        // refusal must leave in the log.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("logged");
        QTest::newRow("records over a page's limit") << QStringLiteral("records") << QStringLiteral("a page may hold");
        QTest::newRow("mask picture over a small paste's budget")
            << QStringLiteral("picture") << QStringLiteral("together exceed");
    }

    void pastesAreBoundedByTheirData()
    {
        QFETCH(QString, damage);
        QFETCH(QString, logged);
        fwtest::FrameworkFixture fixture;
        IDocument *doc = GetFramework()->newDocument(0, QString());
        IKvPage *page = doc->getPage(0);
        auto *shape = new fwtest::TestShapeObject;
        QVERIFY(page->addObject(shape, QPointF(5, 5), false, false));
        QImage grey(4, 4, QImage::Format_Grayscale8);
        grey.fill(200);
        auto *mask = new CMaskObject(MASK_PIXEL);
        mask->setPicture(grey, QRectF(0, 0, 4, 4));
        QVERIFY(shape->addMaskObject(mask, true, false));
        std::unique_ptr<QMimeData> good(CObjectClipboard::mimeData({shape}));
        QVERIFY(good);
        QByteArray bytes = good->data(QLatin1String(CObjectClipboard::kMimeType));

        // The honest data pastes the shape with its mask.
        QList<CKVRootObject *> out;
        // The mask is not counted: the answer is 1 for the shape, and the mask arrives attached to
        // it. This also proves that the refusals further down come from the changes and not from
        // the data itself.
        QCOMPARE(CObjectClipboard::paste(good.get(), page, QPointF(0, 0), out), 1);
        QVERIFY(out.constFirst()->getMaskObject(MASK_PIXEL));

        // The clipboard form: magic, version, origin, records, positions, pictures.
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        quint32 magic = 0;
        quint16 version = 0;
        QPointF origin;
        QList<QByteArray> records;
        QList<QPointF> positions;
        QList<QPair<QString, QByteArray>> pictures;
        in >> magic >> version >> origin >> records >> positions >> pictures;
        // Everything must have been read, down to the last byte. Otherwise the data put together
        // again below would lack a part and could be refused for the wrong reason.
        QVERIFY(in.status() == QDataStream::Ok && in.atEnd());
        if (damage == QLatin1String("records")) {
            // The same records and positions, many times over.
            const int copies = CDocumentArchive::kMaxPageRecords + 1;
            const QList<QByteArray> one = records;
            const QList<QPointF> at = positions;
            // Starts at 1 because the lists already hold one copy. Records and positions grow
            // together, so their counts still match and only the number of records is out of
            // bounds.
            for (int i = 1; i < copies; ++i) {
                records += one;
                positions += at;
            }
        } else {
            // The mask's picture claims 12000 x 12000 pixels (576 MB, allowed
            // for one picture) in a few hundred bytes.
            const QByteArray own = streamed([&](QDataStream &o) { o << grey; }).mid(4);
            bool patched = false;
            for (QByteArray &bytesOfRecord : records) {
                FramedRecord record;
                // The record is taken apart and framed again instead of being patched in place, so
                // that the framing fits the payload's new length.
                QCOMPARE(FramedRecordIO::fromBytes(bytesOfRecord, record), FramedReadResult::Ok);
                const int at = record.payload.indexOf(own);
                // The shape's own record does not contain the mask's picture and is left as it is.
                // The flag checked after the loop makes sure that one record was in fact changed.
                if (at < 0)
                    continue;
                record.payload.replace(at, own.size(), hugePng(12000, 12000));
                bytesOfRecord = FramedRecordIO::toBytes(record);
                patched = true;
            }
            QVERIFY(patched);
        }
        bytes = streamed([&](QDataStream &o) { o << magic << version << origin << records << positions << pictures; });
        // The budget follows the size of the pasted data, so the case only counts if that size is
        // small.
        if (damage == QLatin1String("picture"))
            QVERIFY(bytes.size() < 8000);
        QMimeData data;
        data.setData(QLatin1String(CObjectClipboard::kMimeType), bytes);
        const int objects = page->objects().size();
        AllMessages::lines().clear();
        {
            AllMessages log;
            // A refused paste reports 0 and must add nothing; the object count taken just before
            // is compared again at the end.
            QCOMPARE(CObjectClipboard::paste(&data, page, QPointF(0, 0), out), 0);
        }
        const QString lines = AllMessages::lines().join(QLatin1Char('\n'));
        QVERIFY2(lines.contains(logged), qPrintable(lines));
        QCOMPARE(page->objects().size(), objects);
    }

    void damagedMaskRecordIsLeftOut_data()
    {
        QTest::addColumn<bool>("fromArchive");
        QTest::newRow("document") << true;
        QTest::newRow("paste") << false;
    }

    void damagedMaskRecordIsLeftOut()
    {
        QFETCH(bool, fromArchive);
        fwtest::FrameworkFixture fixture;
        // The same id goes into the shape's header and into the mask's body field. That link alone
        // tells the loader which shape the mask belongs to.
        const QString bodyGuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        FramedRecord mask;
        mask.header.type = OT_VECTOR_MASK;
        mask.header.role = RECORD_ROLE_VECTOR_MASK;
        mask.header.guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        mask.header.bodyGuid = bodyGuid;
        // A single byte that cannot be read as a mask, while the header remains entirely valid.
        // The loader therefore knows what the record claims to be and where it should go.
        mask.payload = "?";
        const QList<QByteArray> records = {shapeRecord(bodyGuid, QString()), FramedRecordIO::toBytes(mask)};

        IDocument *doc = GetFramework()->newDocument(0, QString());
        CKVRootObject *body = nullptr;
        if (fromArchive) {
            vmctest::TempFolder folder;
            CArchiveDocumentData data;
            data.header = {{QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
            CArchivePageData page;
            page.header = {{QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
            page.objectRecords = records;
            data.pages.append(page);
            const QString path = folder.file(QStringLiteral("mask.qwd"));
            QCOMPARE(CNativeArchiveWriter::write(path, contentOf(data)), ArchiveError::None);
            int detail = -1;
            QImageEx picture;
            QVERIFY(doc->load(path, true, false, detail, false, picture));
            // Only the shape is on the page: the placeholder made for the broken mask must not
            // turn up there as an object of its own.
            QCOMPARE(doc->getPage(0)->objects().size(), 1);
            body = doc->getPage(0)->objects().constFirst();
        } else {
            // rebuild turns records into objects without an archive. It has to return the shape
            // and count the mask record as skipped, so that the loss can be reported.
            int skipped = 0;
            const QList<CKVRootObject *> roots = ObjectTransfer::rebuild(records, doc->getPage(0), skipped);
            QCOMPARE(roots.size(), 1);
            QCOMPARE(skipped, 1);
            body = roots.constFirst();
            // The rebuilt shape is not on the page yet, so it is added here. After that, the
            // checks below are the same for both ways.
            QVERIFY(doc->getPage(0)->addObject(body, QPointF(0, 0), false, false));
        }
        // Both kinds are checked, because the placeholder must neither be taken as the vector mask
        // it claims to be nor be turned into a pixel mask.
        QVERIFY(!body->getMaskObject(MASK_VECTOR));
        QVERIFY(!body->getMaskObject(MASK_PIXEL));
    }

private:
    // Holds the archives that hostileArchives_data writes and hostileArchives opens afterwards, so
    // it has to live as long as the test object.
    vmctest::TempFolder m_fixtures;
};

VMC_TEST_CLASS(TestHostileDocuments)

#include "tst_archive_hostile.moc"
