/*
 * Checks the round trip between objects and their framed byte records, and how the readers behave
 * on bytes that are cut short, altered or carry oversized counts. Small builders produce headers,
 * payloads and QVariant streams; the data functions patch those bytes at computed offsets, and the
 * matching tests feed them to FramedRecordIO or BoundedStream. Records that cannot become their
 * own kind are expected to come back as placeholders that reproduce the input bytes exactly. Tests
 * on damaged input mostly run under an address space limit, so a reader that reserves memory for a
 * claimed count fails at once. The framework fixture is rebuilt around each test run, while the
 * limit lasts only as long as its guard object.
 */
#include "ObjectTestKind.h"
#include "TestMain.h"

#include "framework/framework.h"
#include "framework/FramedRecord.h"

#include <QEasingCurve>
#include <QFile>
#include <QGraphicsScene>
#include <QPainter>
#include <QtTest>

#include <sys/resource.h>

namespace {

using fwtest::TestShapeObject;

// Caps the process's address space a little above what it uses now, so a
// reader that allocates from a count it did not check fails loudly here.
class AddressSpaceCap
{
public:
    // If statm cannot be read or the limit cannot be set, m_active stays false and the test simply
    // runs without a cap.
    explicit AddressSpaceCap(qint64 headroom)
    {
        // The old limits are kept whole, because the destructor writes them back and the capped
        // copy starts from them.
        getrlimit(RLIMIT_AS, &m_saved);
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return;
        // The first field of statm is the total program size in pages, which is the quantity
        // RLIMIT_AS limits.
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        rlimit capped = m_saved;
        // With 100000 pages and 256 MiB of headroom the soft limit becomes 409600000 + 268435456 =
        // 678035456 bytes. Only the soft limit changes; an unprivileged process that lowered its
        // hard limit could not raise it again afterwards.
        capped.rlim_cur = rlim_t(pages * 4096 + headroom);
        // A soft limit may not exceed the hard one, so a finite hard limit at or below the wanted
        // value is left in force and nothing is set.
        if (m_saved.rlim_max == RLIM_INFINITY || capped.rlim_cur < m_saved.rlim_max)
            m_active = setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceCap()
    {
        // Restores only what this guard changed. Declaring the guard as a local keeps the cap from
        // leaking into later tests, even when a failed QCOMPARE returns early.
        if (m_active)
            setrlimit(RLIMIT_AS, &m_saved);
    }
    // A copy would restore the limits when it died, lifting the cap while the first guard is still
    // in scope.
    AddressSpaceCap(const AddressSpaceCap &) = delete;
    AddressSpaceCap &operator=(const AddressSpaceCap &) = delete;

private:
    rlimit m_saved{};
    // True only after setrlimit succeeded; it tells the destructor whether there is anything to
    // undo.
    bool m_active = false;
};

// 256 MiB leaves room for ordinary work but not for the claimed sizes: a text length of 0x7FFFFFF0
// is about 2 GiB, and 0x10000000 points of two doubles need 4 GiB.
constexpr qint64 kHeadroom = 256 * 1024 * 1024;

QByteArray recordBytes(const FramedRecordHeader &header, const QByteArray &payload)
{
    return FramedRecordIO::toBytes(FramedRecord{header, payload});
}

// Sets just type, subtype and guid; the remaining fields keep their defaults until a test changes
// them. The fixed guid makes two calls with the same type produce equal headers, which comparisons
// of whole records depend on.
FramedRecordHeader header(int type, const QString &guid = QStringLiteral("0f0e0d0c-0b0a-4909-8807-060504030201"))
{
    FramedRecordHeader h;
    h.type = type;
    h.subtype = 3;
    h.guid = guid;
    return h;
}

// A payload as the test kind writes it, with its point count replaced.
QByteArray payloadWithCount(qint32 count)
{
    TestShapeObject obj;
    obj.label = QStringLiteral("x");
    QByteArray bytes;
    // The stream writes straight into the byte array, so the bytes can be returned while the
    // stream still exists.
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    obj.SaveBaseData(out);
    // Exactly one point follows whatever the count says. A count of 1 therefore matches the data,
    // while -1 or 0x10000000 contradicts it.
    out << obj.label << count << QPointF(1, 1);
    return bytes;
}

// QDataStream is big endian by default, so 0x7FFFFFFF becomes 7F FF FF FF. The result can
// overwrite a 32-bit length or count field in place without moving the bytes after it.
QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

// A variant in stream form: type id, null flag, then `body`.
QByteArray variantBytes(int type, const QByteArray &body)
{
    QByteArray bytes = bigEndian32(quint32(type));
    bytes.append('\0');
    bytes.append(body);
    return bytes;
}

// Uses the default stream version, as the readers in boundedVariants do, so the bytes can be
// compared directly.
QByteArray streamed(const QVariant &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

} // namespace

// Framed records: write and read, the object made from a record, the
// placeholder that keeps what cannot be made, and untrusted bytes.
class ObjectRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each data row, so each row gets a new fixture with its
    // own callback log. The _data functions run outside that pair and cannot use m_fixture.
    void init() { m_fixture = std::make_unique<fwtest::FrameworkFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void headerAndPayload()
    {
        // Parent, role and sibling index get distinct values that are not just left at their
        // defaults, so a header field lost on the way shows up in the comparison below.
        FramedRecord record{header(TestShapeObject::kType), QByteArray("payload")};
        record.header.parentGuid = QStringLiteral("parent");
        record.header.role = RECORD_ROLE_SLICE;
        record.header.siblingIndex = 4;
        const QByteArray bytes = FramedRecordIO::toBytes(record);
        // Reads the leading fields with a plain QDataStream rather than FramedRecordIO, which pins
        // the layout itself; a matching mistake in writer and reader would otherwise go unnoticed.
        QDataStream in(bytes);
        quint32 magic = 0;
        quint16 version = 0;
        qint32 type = 0, subtype = 0;
        in >> magic >> version >> type >> subtype;
        QCOMPARE(magic, quint32(0x4B564F42));
        QCOMPARE(version, quint16(1));
        QCOMPARE(type, qint32(TestShapeObject::kType));
        QCOMPARE(subtype, qint32(3));
        QCOMPARE(bytes.left(4), QByteArray("KVOB"));
        // The record ends with a 32-bit payload length and then the payload: 4 length bytes plus
        // the 7 letters give 11. The explicit size is needed because the literal contains zero
        // bytes.
        QVERIFY(bytes.endsWith(QByteArray("\x00\x00\x00\x07payload", 11)));

        FramedRecord read;
        QCOMPARE(FramedRecordIO::fromBytes(bytes, read), FramedReadResult::Ok);
        QCOMPARE(read.header, record.header);
        QCOMPARE(read.payload, record.payload);
    }

    void objectRecordRoundTrip()
    {
        QGraphicsScene scene;
        auto *group = new TestShapeObject;
        scene.addItem(group);
        auto *first = new TestShapeObject(5, group);
        // Being the second child of the group gives this object the sibling index 1 expected
        // below; indices count from 0.
        auto *second = new TestShapeObject(6, group);
        second->setPos(QPointF(30, 40));
        second->setRotate(20);
        second->label = QStringLiteral("second");
        second->points = {QPointF(1, 2), QPointF(-3, 4.5)};
        second->setOtherParams(QLatin1String(OtherParam::ObjectName), QStringLiteral("Layer 9"));

        FramedRecord record;
        QVERIFY(FramedRecordIO::fromObject(second, record));
        QCOMPARE(record.header.type, int(TestShapeObject::kType));
        QCOMPARE(record.header.subtype, 6);
        QCOMPARE(record.header.guid, second->getObjectGUID());
        QCOMPARE(record.header.parentGuid, group->getObjectGUID());
        QCOMPARE(record.header.bodyGuid, QString());
        QCOMPARE(record.header.role, int(RECORD_ROLE_OBJECT));
        QCOMPARE(record.header.siblingIndex, 1);
        const QByteArray bytes = FramedRecordIO::toBytes(record);
        QCOMPARE(FramedRecordIO::objectBytes(second), bytes);

        FramedRecord read;
        QCOMPARE(FramedRecordIO::fromBytes(bytes, read), FramedReadResult::Ok);
        // Starts with text in it to show that a successful createObject clears the error instead
        // of leaving the old message.
        QString error = QStringLiteral("stale");
        CKVRootObject *made = FramedRecordIO::createObject(read, nullptr, &error);
        QVERIFY(error.isEmpty());
        auto *copy = dynamic_cast<TestShapeObject *>(made);
        QVERIFY(copy);
        QVERIFY(!FramedRecordIO::isPlaceholder(copy));
        QCOMPARE(copy->getObjectGUID(), second->getObjectGUID());
        QCOMPARE(copy->GetSubType(), 6);
        QCOMPARE(copy->label, second->label);
        QCOMPARE(copy->points, second->points);
        QCOMPARE(copy->getRotate(), 20.0);
        QCOMPARE(m_fixture->callback.log.last("createFromStream"),
                 (QVariantList{int(TestShapeObject::kType), 6u}));

        // Placed where the original sat, it writes the same bytes again.
        copy->setParentItem(group);
        // Parent and sibling index are part of the record, so the copy must stand where the
        // original stood. Reparenting puts it after the siblings, and stackBefore moves it to
        // index 1, right behind first.
        copy->stackBefore(second);
        second->Release();
        QCOMPARE(FramedRecordIO::objectBytes(copy), bytes);
        QCOMPARE(first->parentObject(), static_cast<CKVRootObject *>(group));
        group->Release();
    }

    void sequences()
    {
        TestShapeObject a, b, c;
        QByteArray bytes = FramedRecordIO::objectBytes(&a) + FramedRecordIO::objectBytes(&b)
            + FramedRecordIO::objectBytes(&c);
        {
            // Reaching the end exactly at a record boundary is the normal finish: three records
            // and an error string that has been cleared.
            QDataStream in(bytes);
            QString error = QStringLiteral("stale");
            QCOMPARE(FramedRecordIO::readSequence(in, &error).size(), 3);
            QVERIFY(error.isEmpty());
        }
        {
            // A bad magic ends the sequence; what came before stays.
            const QByteArray damaged = bytes + QByteArray("JUNKJUNKJUNK") + FramedRecordIO::objectBytes(&a);
            // The reader does not search for the next valid magic, so the intact fourth record
            // after the junk is not returned and the count stays at 3.
            QDataStream in(damaged);
            QString error;
            const QList<FramedRecord> records = FramedRecordIO::readSequence(in, &error);
            QCOMPARE(records.size(), 3);
            QCOMPARE(records.at(1).header.guid, b.getObjectGUID());
            QVERIFY(error.contains(QStringLiteral("magic")));
        }
        {
            // Dropping 3 bytes cuts into the last record only. The two complete ones are still
            // returned, and the error tells this apart from a clean end.
            QDataStream in(bytes.left(bytes.size() - 3));
            QString error;
            QCOMPARE(FramedRecordIO::readSequence(in, &error).size(), 2);
            QVERIFY(!error.isEmpty());
        }
    }

    // Each row gives a different reason why the real kind cannot be made: nothing creates the
    // type, the callback is gone, or the kind rejects its payload. The test body expects the same
    // placeholder in all of them.
    void unknownKindIsKeptByteForByte_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("situation");

        QTest::newRow("no creator") << int(OT_TEACHING) << "callback";
        QTest::newRow("no factory") << int(TestShapeObject::kType) << "no callback";
        QTest::newRow("load fails") << int(TestShapeObject::kType) << "damaged payload";
        QTest::newRow("framework kind not made yet") << int(OT_CHANNEL) << "callback";
        QTest::newRow("group") << int(OT_GROUP) << "callback";
    }

    void unknownKindIsKeptByteForByte()
    {
        QFETCH(int, type);
        QFETCH(QString, situation);
        // A record another writer made: base data, then fields nobody here knows.
        TestShapeObject writer;
        writer.setPos(QPointF(20, 30));
        writer.setRect(QRectF(0, 0, 60, 40));
        writer.setOtherParams(QLatin1String(OtherParam::ObjectName), QStringLiteral("Experiment"));
        QByteArray payload;
        {
            QDataStream out(&payload, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            writer.SaveBaseData(out);
            // A string and a number sit where the test kind keeps its label and point count, so -1
            // reads as a negative count and makes its load fail.
            out << QStringLiteral("fields of an unknown kind") << qint32(situation == "damaged payload" ? -1 : 2);
        }
        FramedRecord record{header(type, writer.getObjectGUID()), payload};
        const QByteArray bytes = FramedRecordIO::toBytes(record);
        // Removed only after the record bytes exist and before createObject runs, so the creation
        // step is what meets the absent callback.
        if (situation == QLatin1String("no callback"))
            GetFramework()->setObjectCallback(nullptr);

        FramedRecord read;
        QCOMPARE(FramedRecordIO::fromBytes(bytes, read), FramedReadResult::Ok);
        QString error;
        CKVRootObject *obj = FramedRecordIO::createObject(read, nullptr, &error);
        // A placeholder comes with both a non-null object and an error text naming the type.
        // Callers cannot take a filled error to mean that no object was returned.
        QVERIFY(obj);
        QVERIFY(FramedRecordIO::isPlaceholder(obj));
        QVERIFY(error.contains(QString::number(type)));
        QCOMPARE(obj->GetType(), int(OT_PLACEHOLDER));
        QCOMPARE(obj->getObjectGUID(), writer.getObjectGUID());
        // Where and how large the record says, named as the record says.
        QCOMPARE(obj->getPos(), QPointF(20, 30));
        QCOMPARE(obj->getSize(), QSizeF(60, 40));
        QCOMPARE(obj->getOtherParams(QLatin1String(OtherParam::ObjectName)).toString(), QStringLiteral("Experiment"));

        // Not editable, and saved back exactly as it came.
        QVERIFY(!obj->canDo(CD_MOVE) && !obj->canDo(CD_RESIZE) && !obj->canDo(CD_COPY));
        QVERIFY(obj->canDo(CD_SELECT) && obj->canDo(CD_DELETE));
        // Tries position, size, name and guid in turn. None may reach the saved record, and no
        // undo step may be left behind.
        obj->setPos(QPointF(99, 99), true);
        obj->setSize(QSizeF(5, 5), true, true);
        obj->setOtherParams(QStringLiteral("object_name"), QStringLiteral("renamed"));
        obj->setObjectGUID(QStringLiteral("11111111-2222-4333-8444-555555555555"));
        QCOMPARE(obj->getPos(), QPointF(20, 30));
        QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
        QCOMPARE(FramedRecordIO::objectBytes(obj), bytes);
        QByteArray saved;
        QDataStream out(&saved, QIODevice::WriteOnly);
        // save writes the payload alone, without the record header, so it is compared with payload
        // and not with bytes.
        QVERIFY(obj->save(out));
        QCOMPARE(saved, payload);

        // And again through its own record.
        FramedRecord again;
        // A placeholder's record carries the original type rather than OT_PLACEHOLDER, so reading
        // it again leads to the same result and repeated saving does not alter the data.
        QCOMPARE(FramedRecordIO::fromBytes(FramedRecordIO::objectBytes(obj), again), FramedReadResult::Ok);
        CKVRootObject *second = FramedRecordIO::createObject(again, nullptr);
        QVERIFY(FramedRecordIO::isPlaceholder(second));
        QCOMPARE(FramedRecordIO::objectBytes(second), bytes);
        second->Release();
        obj->Release();
    }

    void placeholderDrawsAHatchedRectangle()
    {
        TestShapeObject writer;
        writer.setRect(QRectF(0, 0, 80, 60));
        QByteArray payload;
        QDataStream out(&payload, QIODevice::WriteOnly);
        writer.SaveBaseData(out);
        // The base data supplies the 80 by 60 rectangle, which matches the canvas, so the drawing
        // should cover the sampled pixels.
        CKVRootObject *obj = FramedRecordIO::createObject(FramedRecord{header(OT_MODEL_3D), payload}, nullptr);
        QImage canvas(80, 60, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            // The inner scope ends the painting before the pixels are read.
            QPainter painter(&canvas);
            obj->OnQPainterDraw(&painter);
        }
        // Samples x from 2 to 19 on row 5. The canvas began transparent, so an alpha of 255 proves
        // that a pixel was painted, and channel differences under 8 count as grey.
        QSet<QRgb> colours;
        for (int x = 2; x < 20; ++x)
            colours.insert(canvas.pixel(x, 5));
        // Grey, in two shades at least (the hatching), nowhere transparent.
        QVERIFY(colours.size() >= 2);
        for (QRgb colour : colours) {
            QCOMPARE(qAlpha(colour), 255);
            QVERIFY(qAbs(qRed(colour) - qGreen(colour)) < 8 && qAbs(qGreen(colour) - qBlue(colour)) < 8);
        }
        obj->Release();
    }

    // Three bytes are too short to hold base data, so the placeholder has no recorded size and
    // takes 100 by 100. The payload must still come back unchanged.
    void placeholderWithoutBaseData()
    {
        CKVRootObject *obj = FramedRecordIO::createObject(
            FramedRecord{header(OT_VECTOR_LEGACY), QByteArray("\x01\x02\x03", 3)}, nullptr);
        QVERIFY(FramedRecordIO::isPlaceholder(obj));
        QCOMPARE(obj->getSize(), QSizeF(100, 100));
        QCOMPARE(FramedRecordIO::objectBytes(obj),
                 recordBytes(header(OT_VECTOR_LEGACY), QByteArray("\x01\x02\x03", 3)));
        obj->Release();
    }

    void untrustedRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");

        TestShapeObject sample;
        const QByteArray good = FramedRecordIO::objectBytes(&sample);
        // Magic, version, type and subtype take 4 + 2 + 4 + 4 = 14 bytes, so offset 14 holds the
        // guid's 32-bit length, counted in bytes of UTF-16 text.
        const int guidAt = 4 + 2 + 4 + 4;
        // Replaces four bytes by four, so the record keeps its length and only the patched field
        // is wrong.
        const auto patched = [&good](int at, quint32 value) {
            QByteArray bytes = good;
            bytes.replace(at, 4, bigEndian32(value));
            return bytes;
        };
        FramedRecord negative{header(TestShapeObject::kType), QByteArray("x")};
        negative.header.siblingIndex = -1;
        FramedRecord badRole{header(TestShapeObject::kType), QByteArray("x")};
        badRole.header.role = 17;

        // No bytes at all means End and not Damaged; this is how a reader of several records
        // recognises the regular finish.
        QTest::newRow("empty") << QByteArray() << int(FramedReadResult::End);
        QTest::newRow("truncated magic") << QByteArray("KV") << int(FramedReadResult::Damaged);
        QTest::newRow("bad magic") << QByteArray("XVOB\x00\x01", 6) << int(FramedReadResult::BadMagic);
        QByteArray newer = good;
        // The version is a big endian 16-bit number in bytes 4 and 5, so setting the low byte to 7
        // turns version 1 into 7.
        newer[5] = 7; // the record version after the magic
        QTest::newRow("unknown version") << newer << int(FramedReadResult::Damaged);
        // Leaves the guid's length and a single UTF-16 character, so the text runs out before its
        // stated length.
        QTest::newRow("truncated header") << good.left(guidAt + 6) << int(FramedReadResult::Damaged);
        QTest::newRow("truncated payload") << good.left(good.size() - 1) << int(FramedReadResult::Damaged);
        QTest::newRow("huge text length") << patched(guidAt, 0x7FFFFFF0u) << int(FramedReadResult::Damaged);
        // UTF-16 text takes two bytes per unit, so a length of 3 cannot be right even though
        // enough bytes follow.
        QTest::newRow("odd text length") << patched(guidAt, 3) << int(FramedReadResult::Damaged);
        QTest::newRow("negative sibling index") << FramedRecordIO::toBytes(negative) << int(FramedReadResult::Damaged);
        QTest::newRow("impossible role") << FramedRecordIO::toBytes(badRole) << int(FramedReadResult::Damaged);
        FramedRecord zeroType{header(0), QByteArray("x")};
        QTest::newRow("type zero") << FramedRecordIO::toBytes(zeroType) << int(FramedReadResult::Damaged);
        // fromBytes expects exactly one record, so even one extra byte is damage; readSequence is
        // the call for records laid end to end.
        QTest::newRow("trailing bytes") << good + QByteArray("z") << int(FramedReadResult::Damaged);
    }

    void untrustedRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        AddressSpaceCap cap(kHeadroom);
        FramedRecord record;
        QString error;
        QCOMPARE(int(FramedRecordIO::fromBytes(bytes, record, &error)), result);
        // The error text is empty for Ok and End only; other results must explain themselves.
        QCOMPARE(error.isEmpty(), result == int(FramedReadResult::Ok) || result == int(FramedReadResult::End));
        // A failed read must leave the caller's record empty, with no partly read header or
        // payload in it.
        QVERIFY(record.payload.isEmpty());
        QVERIFY(record.header.guid.isEmpty());
    }

    void hugePayloadLength()
    {
        AddressSpaceCap cap(kHeadroom);
        // The payload's length field claims about 4 GB of which 3 bytes follow.
        QByteArray bytes = recordBytes(header(TestShapeObject::kType), QByteArray("abc"));
        // The last 7 bytes are the 4-byte length and "abc", so the patch hits the length alone. It
        // then claims 4294967280 bytes.
        bytes.replace(bytes.size() - 7, 4, bigEndian32(0xFFFFFFF0u));
        FramedRecord record;
        QString error;
        QCOMPARE(FramedRecordIO::fromBytes(bytes, record, &error), FramedReadResult::Damaged);
        QVERIFY(error.contains(QStringLiteral("payload")));
    }

    void untrustedPayloads_data()
    {
        QTest::addColumn<QByteArray>("payload");

        QTest::newRow("negative count") << payloadWithCount(-1);
        // 0x10000000 is positive and passes a mere sign check; it has to be compared with the
        // bytes that are left, which hold one point.
        QTest::newRow("count beyond the data") << payloadWithCount(0x10000000);
        QTest::newRow("truncated") << payloadWithCount(1).left(30);
        QByteArray hugeBlob = payloadWithCount(0);
        // Bytes 2 to 5 hold a length inside the base data. Patching it makes the load fail before
        // the label and count are reached.
        hugeBlob.replace(2, 4, bigEndian32(0x7FFFFF00u));
        QTest::newRow("huge base data length") << hugeBlob;
        TestShapeObject nan;
        nan.setPos(QPointF(1, 1));
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        nan.SaveBaseData(out);
        // Replace the position's x (1.0) by NaN inside the base data.
        const QByteArray one = QByteArray::fromHex("3ff0000000000000");
        // The search pattern is a streamed QVariant: type id 26 (QPointF in Qt 5), a zero null
        // flag, then the double 1.0. The 5 bytes before the double are skipped when patching.
        const int at = bytes.indexOf(QByteArray("\x00\x00\x00\x1a\x00", 5) + one);
        QVERIFY(at > 0);
        bytes.replace(at + 5, 8, QByteArray::fromHex("7ff8000000000000"));
        // Appends an empty label and a point count of 0, four zero bytes each, so the rest of the
        // payload is well formed and NaN is the only reason to refuse it.
        bytes += QByteArray("\x00\x00\x00\x00\x00\x00\x00\x00", 8);
        QTest::newRow("NaN position") << bytes;
    }

    void untrustedPayloads()
    {
        QFETCH(QByteArray, payload);
        AddressSpaceCap cap(kHeadroom);
        const FramedRecord record{header(TestShapeObject::kType), payload};
        QString error;
        CKVRootObject *obj = FramedRecordIO::createObject(record, nullptr, &error);
        // Refused by the kind, kept whole by the placeholder.
        QVERIFY(FramedRecordIO::isPlaceholder(obj));
        QVERIFY(!error.isEmpty());
        // The refused payload must survive bit for bit, so opening and saving a document does not
        // destroy data this kind could not read.
        QCOMPARE(FramedRecordIO::objectBytes(obj), FramedRecordIO::toBytes(record));
        obj->Release();
    }

    void boundedVariants_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");

        QLinearGradient linear(0, 0, 10, 10);
        linear.setColorAt(0, Qt::red);
        linear.setColorAt(1, Qt::blue);
        QRadialGradient radial(5, 5, 3, 4, 4);
        radial.setColorAt(0.5, Qt::green);
        QConicalGradient conical(5, 5, 30);
        QPen dashed(QBrush(linear), 2.5);
        dashed.setDashPattern({1, 2, 3, 4});
        QImage texture(4, 4, QImage::Format_ARGB32);
        texture.fill(Qt::yellow);
        // The nested hash has a single key on purpose of the byte comparison: QHash has no fixed
        // order, so several keys could be written back differently.
        const QVariantMap nested{{"list", QVariantList{1, "a", QPointF(1, 2)}},
                                 {"strings", QStringList{"x", "y"}},
                                 {"bytes", QByteArray("\x00\x01", 2)},
                                 {"hash", QVariantHash{{"k", 2.5}}},
                                 {"colour", QColor(Qt::cyan)},
                                 {"rect", QRectF(1, 2, 3, 4)},
                                 {"nothing", QVariant()}};
        QTest::newRow("map") << streamed(nested) << true;
        QTest::newRow("pen") << streamed(dashed) << true;
        QTest::newRow("linear brush") << streamed(QBrush(linear)) << true;
        QTest::newRow("radial brush") << streamed(QBrush(radial)) << true;
        QTest::newRow("conical brush") << streamed(QBrush(conical)) << true;
        QTest::newRow("texture brush") << streamed(QBrush(texture)) << true;
        QTest::newRow("polygon") << streamed(QPolygonF(QVector<QPointF>{{1, 2}, {3, 4}})) << true;
        CPageBgProp fill;
        fill.setColor(Qt::magenta);
        QTest::newRow("fill record") << streamed(QVariant::fromValue(fill)) << true;
        // Its reader would restore a function pointer.
        QTest::newRow("easing curve") << streamed(QEasingCurve(QEasingCurve::InOutQuad)) << false;

        const QByteArray huge = bigEndian32(0x7FFFFFFFu);
        QTest::newRow("list count") << variantBytes(QMetaType::QVariantList, huge) << false;
        QTest::newRow("map count") << variantBytes(QMetaType::QVariantMap, huge) << false;
        QTest::newRow("string list count") << variantBytes(QMetaType::QStringList, huge) << false;
        QTest::newRow("polygon count") << variantBytes(QMetaType::QPolygonF, huge) << false;
        QTest::newRow("string length") << variantBytes(QMetaType::QString, huge) << false;
        // 0xFFFFFFFF would be Qt's mark for a null byte array, so a slightly smaller value is used
        // to get a real length.
        QTest::newRow("bytes length") << variantBytes(QMetaType::QByteArray, bigEndian32(0xFFFFFFF0u)) << false;
        QByteArray pen = streamed(QPen(Qt::red));
        // The dash count sits before the last 8 + 1 bytes (offset, default width).
        pen.replace(pen.size() - 13, 4, huge);
        QTest::newRow("pen dash count") << pen << false;
        QByteArray brush = streamed(QBrush(linear));
        // Style, colour and four ints precede the stop count.
        brush.replace(5 + 1 + 11 + 16, 4, huge);
        QTest::newRow("gradient stop count") << brush << false;
        // A colour's first byte is its spec; Qt keeps any byte, and such a colour
        // is undefined to use (44 names no spec).
        QByteArray colour = streamed(QColor(Qt::cyan));
        colour[5] = 44;
        QTest::newRow("colour spec") << colour << false;
        QByteArray solid = streamed(QBrush(Qt::red));
        // After the 5 variant bytes and the style byte, offset 6 is the first byte of the brush
        // colour.
        solid[5 + 1] = 44;
        QTest::newRow("brush colour spec") << solid << false;
        QByteArray stop = streamed(QBrush(linear));
        // ... then the stop count, and each stop's position before its colour.
        stop[5 + 1 + 11 + 16 + 4 + 8] = 44;
        QTest::newRow("gradient stop colour spec") << stop << false;
        QByteArray deep;
        // Each level is a list holding one element, 9 bytes long, and the innermost holds the
        // integer 5. The counts are all correct, so only the depth of 100 can cause the refusal;
        // unlimited recursion would let a small input exhaust the stack.
        for (int i = 0; i < 100; ++i)
            deep += variantBytes(QMetaType::QVariantList, bigEndian32(1));
        deep += variantBytes(QMetaType::Int, bigEndian32(5));
        QTest::newRow("nested too deep") << deep << false;
        // Well formed for Qt itself, but not a type the bounded reader accepts.
        QTest::newRow("bit array") << streamed(QBitArray(8, true)) << false;
        QTest::newRow("truncated") << streamed(nested).left(30) << false;
    }

    void boundedVariants()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        AddressSpaceCap cap(kHeadroom);
        QDataStream in(bytes);
        QVariant value;
        QCOMPARE(BoundedStream::readVariant(in, value), ok);
        if (!ok) {
            // A refusal must also show in the stream status, so that code reading further fields
            // from the same stream notices the failure.
            QVERIFY(in.status() != QDataStream::Ok);
            return;
        }
        // What Qt reads from the same bytes, and the same bytes written back.
        QDataStream qtIn(bytes);
        QVariant expected;
        qtIn >> expected;
        // Texture brushes compare by pixmap identity and registered types have no
        // comparison; their bytes are compared below.
        if (value.userType() < QMetaType::User && value.value<QBrush>().style() != Qt::TexturePattern)
            QCOMPARE(value, expected);
        QCOMPARE(value.userType(), expected.userType());
        // Writing the value back covers the cases left out of the comparison above, and atEnd
        // shows that the reader consumed the whole variant.
        QCOMPARE(streamed(value), bytes);
        QVERIFY(in.atEnd());
    }

private:
    std::unique_ptr<fwtest::FrameworkFixture> m_fixture;
};

// The Q_OBJECT class is defined in a source file, so its moc output is included below, after the
// full class definition it needs.
VMC_TEST_CLASS(ObjectRecordsTest)
#include "tst_object_records.moc"
