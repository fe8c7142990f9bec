/*
 * Checks that an object survives being saved and read back through its base data, its full record,
 * JSON and an in-memory snapshot, and that damaged input is refused without changing it. The
 * helpers turn an object into bytes and back, and open the base data as a value map so that tests
 * can alter single entries. A typical test fills an object with unusual values, writes it, reads
 * it into a fresh one and compares the two. Undo steps go to one shared CUndoRedo instance, and
 * the tests that count them expect it to be empty when they start.
 */
#include "ObjectTestKind.h"
#include "TestMain.h"

#include "framework/framework.h"

#include <QJsonArray>
#include <QtTest>

namespace {

using fwtest::TestShapeObject;

QByteArray saveBase(CBaseObject &obj)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The encoding of Qt types depends on the stream version, so writer and reader must name the
    // same one for the bytes to be comparable and readable.
    out.setVersion(QDataStream::Qt_5_15);
    obj.SaveBaseData(out);
    return bytes;
}

bool loadBase(CBaseObject &obj, const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    return obj.LoadBaseData(in);
}

// Writes the full record, which adds the kind's own fields, here label and points, to the base
// data that saveBase writes alone.
QByteArray saveRecord(CBaseObject &obj)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    obj.save(out);
    return bytes;
}

// The value map inside base data bytes.
QVariantMap baseMap(const QByteArray &bytes)
{
    // The layout is a 16-bit version, then a byte array with its own 32-bit length, and the map is
    // serialised inside that array. It therefore takes a second stream to read the map.
    QDataStream in(bytes);
    quint16 version = 0;
    QByteArray blob;
    in >> version >> blob;
    QDataStream inner(blob);
    QVariantMap map;
    inner >> map;
    return map;
}

// Base data bytes holding `map` (as a newer or a damaged writer would).
QByteArray baseBytes(const QVariantMap &map, quint16 version = 1)
{
    // The map is written to its own buffer first, because the outer stream has to put the length
    // of the blob before its content.
    QByteArray blob;
    QDataStream inner(&blob, QIODevice::WriteOnly);
    inner << map;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << version << blob;
    return bytes;
}

// An object with every base field away from its default.
void fillEveryField(TestShapeObject &obj)
{
    obj.setObjectGUID(QStringLiteral("6f3c1e52-0a0b-4c4d-8e8f-101112131415"));
    obj.setObjName(QStringLiteral("Shape Object"));
    obj.SetSubType(7);
    obj.setRect(QRectF(0, 0, 80, 40));
    obj.setPos(QPointF(12.5, -3));
    obj.setRotate(33);
    obj.setZorder(4, 0, 0);
    obj.setVisible(false, false);
    obj.setShowContent(false, false, false, false);
    obj.setLocked(true, false, false);
    obj.setMirror(true, false);
    obj.setFlip(true, false);
    obj.setOpacity(40);
    // Cap, join and dash pattern all differ from QPen's defaults (square, bevel, none), so a pen
    // rebuilt from colour and width alone would not compare equal.
    QPen pen(QColor(1, 2, 3), 2.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({2, 3, 4, 5});
    obj.setMyPen(pen, false);
    obj.fillProperty().setColor(QColor(10, 20, 30));
    // The values mix text, number, flag, colour, a list of several types and a nested map, so the
    // saving must keep the type of a QVariant at depth, not just its text.
    obj.setOtherParams({{QLatin1String(OtherParam::ObjectName), QStringLiteral("Layer 3")},
                        {QLatin1String(OtherParam::RotateAngle), 33.0},
                        {QLatin1String(OtherParam::ClipMaskEnable), true},
                        {QStringLiteral("shadow_color"), QColor(Qt::darkRed)},
                        {QStringLiteral("shadow_offsets"), QVariantList{1, 2.5, QStringLiteral("x")}},
                        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("k"), QSizeF(3, 4)}}}},
                       false);
    obj.setVPRotateType(VP_ROTATE_LEFT_RIGHT);
    obj.setVPRotateDegree(-45);
    obj.setVPResizeAlign(QStringLiteral("bottomleft"));
    obj.setVPDraggable(true);
    obj.setMotionJson(QStringLiteral("{\"steps\":[]}"), false);
    CObjectData *data = obj.getObjectData();
    // The block contains zero bytes, so its length of 8 must be given. Without it the array would
    // end after "MM".
    data->exifData = QByteArray("MM\0*\0\0\0\x08", 8);
    data->isoSpeed = 400;
    data->fNumber = 2.8;
    data->title = QStringLiteral("Harbour");
    data->stretchMode = true;
    data->stretchModeName = QStringLiteral("PERSPECTIVE");
    data->transformTool = QStringLiteral("warp");
    // A line and a curve give the path both kinds of segment; a curve takes three elements, so
    // this path has 1 + 1 + 3 = 5.
    QPainterPath motion(QPointF(1, 1));
    motion.lineTo(20, 5);
    motion.cubicTo(30, 0, 40, 10, 50, 5);
    data->motionPath = motion;
    data->noWarp = 1;
    data->warpRows = 3;
    data->warpCols = 4;
    // The list is edited in place through the accessor. Removing one action and adding another
    // shows that the saved list replaces the default one rather than being added to it.
    obj.supportedActions().removeAll(SA_ROTATE);
    obj.supportedActions().append(SA_PLUGIN_2);
    obj.label = QStringLiteral("label");
    obj.points = {QPointF(1, 2), QPointF(3, 4)};
}

// Expects `got` to be freshly loaded, since it also checks isAfterLoad. The kind's own label and
// points are left to the caller. A failing QCOMPARE returns from this helper only, so the calling
// test goes on with its next check.
void compareEveryField(TestShapeObject &got, TestShapeObject &want)
{
    QCOMPARE(got.getObjectGUID(), want.getObjectGUID());
    QCOMPARE(got.getObjName(), want.getObjName());
    QCOMPARE(got.GetSubType(), want.GetSubType());
    QCOMPARE(got.rect(), want.rect());
    QCOMPARE(got.getPos(), want.getPos());
    QCOMPARE(got.getRotate(), want.getRotate());
    QCOMPARE(got.sceneRect(), want.sceneRect());
    QCOMPARE(got.getZorder(), want.getZorder());
    QCOMPARE(got.isVisible(), want.isVisible());
    QCOMPARE(got.isShowContent(), want.isShowContent());
    QCOMPARE(got.isLocked(), want.isLocked());
    QCOMPARE(got.isMirror(), want.isMirror());
    QCOMPARE(got.isFlip(), want.isFlip());
    QCOMPARE(got.getOpacityEx(), want.getOpacityEx());
    QCOMPARE(got.getMyPen(), want.getMyPen());
    QCOMPARE(got.fillProperty().color(), want.fillProperty().color());
    QCOMPARE(got.getOtherParams(), want.getOtherParams());
    QCOMPARE(got.getVPRotateType(), want.getVPRotateType());
    QCOMPARE(got.getVPRotateDegree(), want.getVPRotateDegree());
    QCOMPARE(got.getVPResizeAlign(), want.getVPResizeAlign());
    QCOMPARE(got.isVPDraggable(), want.isVPDraggable());
    QCOMPARE(got.getMotionJson(), want.getMotionJson());
    QCOMPARE(got.getObjectData()->exifData, want.getObjectData()->exifData);
    // Compared with the literal length, because fillEveryField sets the block but not its size;
    // loading has to derive the size from the block.
    QCOMPARE(got.getObjectData()->exifDataSize, 8);
    QCOMPARE(got.getObjectData()->isoSpeed, want.getObjectData()->isoSpeed);
    QCOMPARE(got.getObjectData()->fNumber, want.getObjectData()->fNumber);
    QCOMPARE(got.getObjectData()->title, want.getObjectData()->title);
    QCOMPARE(got.getObjectData()->stretchMode, want.getObjectData()->stretchMode);
    QCOMPARE(got.getObjectData()->stretchModeName, want.getObjectData()->stretchModeName);
    QCOMPARE(got.getObjectData()->transformTool, want.getObjectData()->transformTool);
    QCOMPARE(got.getMotionPath(), want.getMotionPath());
    QCOMPARE(got.getObjectData()->noWarp, want.getObjectData()->noWarp);
    QCOMPARE(got.getObjectData()->warpCols, want.getObjectData()->warpCols);
    QCOMPARE(got.supportedActions(), want.supportedActions());
    QVERIFY(got.isAfterLoad());
}

} // namespace

// The object's saved state: base data, the kind's record, object JSON, other
// parameters and the 2804/2805 snapshot.
class ObjectStorageTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and once per data row.
    // Objects local to a test body are gone before the fixture is reset, an order that objects
    // kept as members would break.
    void init() { m_fixture = std::make_unique<fwtest::FrameworkFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void recordRoundTrip()
    {
        TestShapeObject source;
        fillEveryField(source);
        const QByteArray bytes = saveRecord(source);

        TestShapeObject copy;
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        QVERIFY(copy.load(in));
        compareEveryField(copy, source);
        QCOMPARE(copy.label, source.label);
        QCOMPARE(copy.points, source.points);
        // What was read is written back byte for byte.
        QCOMPARE(saveRecord(copy), bytes);
    }

    // A copy of the saved fields ends as reading the other record's saved map
    // would, keeps what is not saved, and refuses what that reading refuses.
    void objectDataCopy_data()
    {
        QTest::addColumn<bool>("withPath");
        QTest::addColumn<double>("fNumber");
        QTest::addColumn<bool>("copied");
        QTest::newRow("fields") << false << 2.8 << true;
        QTest::newRow("fields and motion path") << true << 2.8 << true;
        // The two rows with a number that is not finite expect both ways of copying to return
        // false.
        QTest::newRow("infinite number") << false << qInf() << false;
        QTest::newRow("not a number, with a path") << true << qQNaN() << false;
    }
    void objectDataCopy()
    {
        QFETCH(bool, withPath);
        QFETCH(double, fNumber);
        QFETCH(bool, copied);
        TestShapeObject source;
        fillEveryField(source);
        CObjectData from = *source.getObjectData();
        // The value is changed in a separate copy of the data, so the source object itself stays
        // valid.
        from.fNumber = fNumber;
        from.exifDataSize = 0; // follows the block on either road
        if (!withPath)
            from.motionPath = QPainterPath();
        // The target starts with values of its own, so the test can tell a field that was replaced
        // from one that was left alone.
        CObjectData mine;
        mine.title = QStringLiteral("mine");
        mine.motionState = 5;
        mine.motionPath = QPainterPath(QPointF(7, 7));
        CObjectData byCopy = mine;
        CObjectData byMap = mine;
        // The same start goes through both ways: the direct copy, and the detour of writing a map
        // and reading it back. The detour sets the standard, so a field added to the saved map
        // must also be added to copySavedFields.
        QCOMPARE(byCopy.copySavedFields(from), copied);
        QCOMPARE(byMap.fromSavedMap(from.toSavedMap()), copied);
        // This also runs for refused rows, where both targets must still agree. A copy that
        // stopped halfway would show up here as a difference.
        QCOMPARE(byCopy.toSavedMap(), byMap.toSavedMap());
        QCOMPARE(byCopy.motionPath, byMap.motionPath);
        QCOMPARE(byCopy.exifDataSize, byMap.exifDataSize);
        // motionState is not part of the saved fields, so it keeps its 5 whether the copy succeeds
        // or is refused.
        QCOMPARE(byCopy.motionState, 5);
        QCOMPARE(byCopy.title, copied ? from.title : mine.title);
    }

    void baseDataLayout()
    {
        TestShapeObject obj;
        fillEveryField(obj);
        const QByteArray bytes = saveBase(obj);
        QDataStream in(bytes);
        quint16 version = 0;
        QByteArray blob;
        in >> version >> blob;
        QCOMPARE(version, quint16(1));
        // Nothing may follow the blob; new values belong inside the map, where a reader can find
        // them by key.
        QVERIFY(in.atEnd());
        const QVariantMap map = baseMap(bytes);
        const QStringList keys{"guid", "name", "subtype", "pos", "rect", "rotate", "z", "visible",
                               "showContent", "locked", "mirror", "flip", "opacity", "pen", "fill",
                               "other", "vpRotateType", "vpRotateDegree", "vpResizeAlign",
                               "vpDraggable", "motion", "objectData", "actions", "supportedActions"};
        // The map returns its keys sorted, so the expected list is sorted before the comparison.
        // Equality works both ways: a key that is added, renamed or dropped fails the test until
        // this list is changed with it.
        QCOMPARE(QStringList(map.keys()), [&] { QStringList sorted = keys; sorted.sort(); return sorted; }());
        QCOMPARE(map.value("pos").toPointF(), QPointF(12.5, -3));
        // The rectangle stays at its own origin; the position (12.5, -3) is stored apart from it
        // and not added in.
        QCOMPARE(map.value("rect").toRectF(), QRectF(0, 0, 80, 40));
        QCOMPARE(map.value("opacity").toInt(), 40);
        QCOMPARE(map.value("pen").value<QPen>().widthF(), 2.5);
        QVERIFY(map.value("objectData").toMap().contains("exifData"));
    }

    void unknownKeysAreKept()
    {
        TestShapeObject obj;
        QVariantMap map = baseMap(saveBase(obj));
        map.insert(QStringLiteral("futureKey"), QVariantList{1, QStringLiteral("two")});
        // toMap returns a copy, so the changed inner map has to be inserted again before it
        // counts.
        QVariantMap objectData = map.value("objectData").toMap();
        objectData.insert(QStringLiteral("futureField"), 42);
        map.insert(QStringLiteral("objectData"), objectData);
        map.insert(QStringLiteral("pos"), QPointF(7, 8));

        TestShapeObject reader;
        QVERIFY(loadBase(reader, baseBytes(map)));
        // The known key must still take effect, which shows that the unknown ones did not make the
        // reader skip the rest.
        QCOMPARE(reader.getPos(), QPointF(7, 8));
        const QByteArray written = saveBase(reader);
        const QVariantMap back = baseMap(written);
        QCOMPARE(back.value("futureKey"), map.value("futureKey"));
        QCOMPARE(back.value("objectData").toMap().value("futureField").toInt(), 42);
        // The fields that were not touched came from the same map, so the whole output must match
        // the input, not just the two added entries.
        QCOMPARE(written, baseBytes(map));
    }

    void damagedBaseDataIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        TestShapeObject probe;
        const QVariantMap good = baseMap(saveBase(probe));
        // Starts from a fresh copy of the good map for each row, so a row has exactly one damaged
        // value and is refused for that reason.
        const auto with = [&good](const QString &key, const QVariant &value) {
            QVariantMap map = good;
            map.insert(key, value);
            return baseBytes(map);
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("newer version") << baseBytes(good, 2);
        // Of the 40 bytes left, 2 are the version and 4 the length, so 34 bytes of the blob
        // remain, fewer than the length announces.
        QTest::newRow("truncated blob") << baseBytes(good).left(40);
        QByteArray huge = baseBytes(good);
        // Bytes 0 and 1 hold the version, so byte 2 is the highest byte of the big-endian length.
        // Setting it to 0x7f gives at least 0x7f000000, or 2130706432 bytes.
        huge[2] = char(0x7f); // the blob claims about 2 GB
        QTest::newRow("huge blob length") << huge;
        QTest::newRow("NaN position") << with("pos", QPointF(qQNaN(), 1));
        QTest::newRow("infinite rectangle") << with("rect", QRectF(0, 0, qInf(), 5));
        QTest::newRow("negative width") << with("rect", QRectF(0, 0, -5, 5));
        QTest::newRow("NaN rotation") << with("rotate", qQNaN());
        QTest::newRow("position as text") << with("pos", QStringLiteral("1,2"));
        QTest::newRow("NaN pen width") << with("pen", QPen(QBrush(Qt::red), qQNaN()));
        QTest::newRow("other not a map") << with("other", 5);
        QTest::newRow("damaged fill") << with("fill", QByteArray("\x00\x07", 2));
        QVariantMap objectData = good.value("objectData").toMap();
        objectData.insert("isoSpeed", QStringLiteral("fast"));
        QTest::newRow("wrong EXIF field") << with("objectData", objectData);
        QByteArray path;
        {
            QDataStream out(&path, QIODevice::WriteOnly);
            // A QPainterPath is streamed as its element count followed by the elements, so a lone
            // -1 is a path with a negative count.
            out << qint32(-1);
        }
        // Taken anew from the good map to drop the wrong isoSpeed; otherwise this row would be
        // refused for the earlier damage.
        objectData = good.value("objectData").toMap();
        objectData.insert("motionPath", path);
        QTest::newRow("negative path count") << with("objectData", objectData);
        path.clear();
        {
            QDataStream out(&path, QIODevice::WriteOnly);
            // Announces 900000 elements but supplies one: a 4-byte type and two 8-byte
            // coordinates, 20 bytes in all. A reader must not trust the count before it has seen
            // the data.
            out << qint32(900000) << qint32(0) << 1.0 << 2.0;
        }
        objectData.insert("motionPath", path);
        QTest::newRow("path count beyond data") << with("objectData", objectData);
    }

    void damagedBaseDataIsRefused()
    {
        QFETCH(QByteArray, bytes);
        TestShapeObject obj;
        // Values away from the defaults make a reset to defaults visible too, not just a partly
        // applied record.
        obj.setPos(QPointF(5, 6));
        obj.setOtherParams(QStringLiteral("object_name"), QStringLiteral("kept"));
        const QByteArray before = saveBase(obj);
        QVERIFY(!loadBase(obj, bytes));
        // Nothing of a refused record is applied.
        QCOMPARE(saveBase(obj), before);
    }

    void otherParams()
    {
        TestShapeObject obj;
        obj.setOtherParams(QLatin1String(OtherParam::ObjectName), QStringLiteral("Layer 1"));
        // The overload for a single key changes the value without recording an undo step.
        QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
        obj.setOtherParams({{QLatin1String(OtherParam::Expanded), true},
                            {QLatin1String(OtherParam::ObjectName), QStringLiteral("Layer 2")}},
                           true);
        QCOMPARE(obj.getOtherParams(QLatin1String(OtherParam::ObjectName)).toString(), QStringLiteral("Layer 2"));
        // Two keys changed in one call make one step, so a single undo takes back both.
        QCOMPARE(CUndoRedo::GetInstance()->count(), 1);

        // Saved with the object.
        TestShapeObject copy;
        const QByteArray bytes = saveRecord(obj);
        QDataStream in(bytes);
        QVERIFY(copy.load(in));
        QCOMPARE(copy.getOtherParams(), obj.getOtherParams());

        CUndoRedo::GetInstance()->undo();
        // The whole map is compared, so undo has to remove the added Expanded key, not just set it
        // to false.
        QCOMPARE(obj.getOtherParams(),
                 (QVariantMap{{QLatin1String(OtherParam::ObjectName), QStringLiteral("Layer 1")}}));
        CUndoRedo::GetInstance()->redo();
        QVERIFY(obj.getOtherParams(QLatin1String(OtherParam::Expanded)).toBool());
        // A merge that changes nothing is no undo step.
        obj.setOtherParams({{QLatin1String(OtherParam::Expanded), true}}, true);
        QCOMPARE(CUndoRedo::GetInstance()->count(), 1);
    }

    void snapshotAndRestore()
    {
        TestShapeObject obj;
        obj.setPos(QPointF(10, 10));
        obj.label = QStringLiteral("before");
        QByteArray none;
        QDataStream empty(&none, QIODevice::ReadOnly);
        // The stream carries no data here, as the snapshot is kept by the object itself. Restoring
        // before one was taken must fail.
        QVERIFY(!obj.SetAttribute(ATTR_RESTORE_SNAPSHOT, empty, false, false));
        QVERIFY(obj.SetAttribute(ATTR_SNAPSHOT, empty, false, false));

        obj.setPos(QPointF(50, 60));
        obj.setSize(QSizeF(30, 30), false, false);
        obj.setOtherParams(QStringLiteral("object_name"), QStringLiteral("changed"));
        obj.label = QStringLiteral("after");
        QVERIFY(obj.SetAttribute(ATTR_RESTORE_SNAPSHOT, empty, false, false));
        QCOMPARE(obj.getPos(), QPointF(10, 10));
        QCOMPARE(obj.rect(), QRectF(0, 0, 100, 50));
        // The name was set after the snapshot, so restoring must remove the entry. Merging the old
        // parameters into the present ones would leave it behind.
        QVERIFY(obj.getOtherParams().isEmpty());
        // The label belongs to the kind, so the snapshot has to cover the kind's own fields as
        // well as the base data.
        QCOMPARE(obj.label, QStringLiteral("before"));
        QCOMPARE(CUndoRedo::GetInstance()->count(), 0);

        // A second snapshot replaces the first; the snapshot stays for another restore.
        obj.setPos(QPointF(70, 70));
        QVERIFY(obj.SetAttribute(ATTR_SNAPSHOT, empty, false, false));
        obj.setPos(QPointF(90, 90));
        QVERIFY(obj.SetAttribute(ATTR_RESTORE_SNAPSHOT, empty, false, false));
        QCOMPARE(obj.getPos(), QPointF(70, 70));
        obj.setPos(QPointF(1, 1));
        QVERIFY(obj.SetAttribute(ATTR_RESTORE_SNAPSHOT, empty, false, false));
        QCOMPARE(obj.getPos(), QPointF(70, 70));
        QVERIFY(!obj.SetAttribute(12345, empty, true, true));
    }

    void undoableSetters()
    {
        TestShapeObject obj;
        CUndoRedo *undo = CUndoRedo::GetInstance();
        obj.setPos(QPointF(3, 4), true);
        obj.setSize(QSizeF(20, 10), true, false);
        obj.setMirror(true, true);
        obj.setLocked(true, true, false);
        obj.setVisible(false, true);
        obj.setMyPen(QPen(Qt::green, 4), true);
        obj.translate(QPointF(1, 1), true);
        // Seven calls with the undo flag set make seven steps; setPos and translate both move the
        // object but are not merged into one.
        QCOMPARE(undo->count(), 7);
        // Preview steps of the opacity make one step when the final value comes.
        obj.setOpacityEx(80, false);
        obj.setOpacityEx(60, false);
        QCOMPARE(undo->count(), 7);
        obj.setOpacityEx(50, true);
        QCOMPARE(undo->count(), 8);
        undo->undo();
        // The step goes back to the 100 from before the first preview, not to 60, the last preview
        // value. The previews must therefore remember where they began.
        QCOMPARE(obj.getOpacityEx(), 100);
        for (int i = 0; i < 7; ++i)
            undo->undo();
        // The seven remaining steps are undone in reverse: translate takes (4, 5) back to (3, 4),
        // and setPos, undone last, returns to the origin.
        QCOMPARE(obj.getPos(), QPointF(0, 0));
        QCOMPARE(obj.rect(), QRectF(0, 0, 100, 50));
        QVERIFY(!obj.isMirror() && !obj.isLocked() && obj.isVisible());
        QCOMPARE(obj.getMyPenWidth(), 1);
    }

    void objectJsonRoundTrip()
    {
        TestShapeObject source;
        fillEveryField(source);
        QJsonObject json;
        QVERIFY(source.saveJson(json));
        QCOMPARE(json.value("Type").toInt(), int(TestShapeObject::kType));
        QCOMPARE(json.value("Pos").toArray(), (QJsonArray{12.5, -3}));
        QCOMPARE(json.value("Rect").toArray(), (QJsonArray{0, 0, 80, 40}));
        QCOMPARE(json.value("VP").toObject().value("resizeAlign").toString(), QStringLiteral("bottomleft"));
        // A colour is written as an object rather than plain text, so that loading can give back a
        // QColor, as the check on the copy requires.
        QVERIFY(json.value("Other").toObject().value("shadow_color").isObject());

        TestShapeObject copy;
        QVERIFY(copy.loadJson(json));
        QCOMPARE(copy.getObjectGUID(), source.getObjectGUID());
        QCOMPARE(copy.sceneRect(), source.sceneRect());
        QCOMPARE(copy.getRotate(), source.getRotate());
        QCOMPARE(copy.getOpacityEx(), source.getOpacityEx());
        QCOMPARE(copy.isLocked(), true);
        QCOMPARE(copy.getMyPen().color(), source.getMyPen().color());
        QCOMPARE(copy.getMyPen().widthF(), source.getMyPen().widthF());
        QCOMPARE(copy.fillProperty().color(), QColor(10, 20, 30));
        QCOMPARE(copy.getOtherParams(QStringLiteral("shadow_color")).value<QColor>(), QColor(Qt::darkRed));
        QCOMPARE(copy.getOtherParams(QLatin1String(OtherParam::ObjectName)).toString(), QStringLiteral("Layer 3"));
        // The size sits inside a nested map, so the type has to be kept at inner levels too.
        QCOMPARE(copy.getOtherParams(QStringLiteral("nested")).toMap().value("k").toSizeF(), QSizeF(3, 4));
        QCOMPARE(copy.getVPRotateDegree(), -45.0);
        QCOMPARE(copy.getMotionJson(), source.getMotionJson());
    }

    void damagedObjectJsonIsRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");

        QTest::newRow("position of three") << "Pos" << QJsonValue(QJsonArray{1, 2, 3});
        QTest::newRow("position as text") << "Pos" << QJsonValue(QStringLiteral("1,2"));
        QTest::newRow("negative size") << "Rect" << QJsonValue(QJsonArray{0, 0, -1, 4});
        QTest::newRow("rotation as text") << "Rotate" << QJsonValue(QStringLiteral("90"));
        QTest::newRow("fill not a record") << "Fill" << QJsonValue(QStringLiteral("AAAA"));
        // This is an object of the tagged form with "t" and "v", but it holds an int, so the type
        // has to be checked and not just the shape.
        QTest::newRow("pen not a pen") << "Pen" << QJsonValue(QJsonObject{{"t", "int"}, {"v", 3}});
        QTest::newRow("VP not an object") << "VP" << QJsonValue(3);
    }

    void damagedObjectJsonIsRefused()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        TestShapeObject obj;
        obj.setPos(QPointF(5, 5));
        QJsonObject json;
        QVERIFY(obj.saveJson(json));
        // A valid new position goes in next to the damaged key. If loading applied values as it
        // read them, the object would end at (9, 9) instead of (5, 5). The rows that damage "Pos"
        // itself overwrite this entry in the next line.
        json.insert(QStringLiteral("Pos"), QJsonArray{9, 9});
        json.insert(key, value);
        QVERIFY(!obj.loadJson(json));
        QCOMPARE(obj.getPos(), QPointF(5, 5));
    }

    void numberedAttributes()
    {
        TestShapeObject obj;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The call succeeds without a path as well: the return value says that the number is
        // known, and the answer itself goes into the stream.
        QVERIFY(obj.GetAttribute(ATTR_HAS_MOTION_PATH, out));
        QPainterPath path(QPointF(0, 0));
        path.lineTo(10, 10);
        obj.getObjectData()->motionPath = path;
        QVERIFY(obj.GetAttribute(ATTR_HAS_MOTION_PATH, out));
        QDataStream in(bytes);
        // Both start as the opposite of what is expected, so a read that delivers nothing fails
        // the checks.
        bool first = true, second = false;
        in >> first >> second;
        QVERIFY(!first);
        QVERIFY(second);
        QByteArray untouched("\x01\x02", 2);
        QDataStream unknown(&untouched, QIODevice::ReadOnly);
        QVERIFY(!obj.GetAttribute(4242, unknown));
        // An unknown number must leave the stream where it was; a handler that had consumed the
        // two bytes would have moved the position.
        QCOMPARE(unknown.device()->pos(), qint64(0));
    }

private:
    // Set only between init and cleanup, so it is null while the _data functions run.
    std::unique_ptr<fwtest::FrameworkFixture> m_fixture;
};

// A Q_OBJECT class declared in a .cpp file needs moc's output included after the class, as done
// below; without it the slots would not be found and the file would not link.
VMC_TEST_CLASS(ObjectStorageTest)
#include "tst_object_storage.moc"
