// The program's object factory and the framework callbacks. Kinds of the
// object library that are not built yet get a recording stand-in creator
// registered here, so the factory's table is checked for every type; a kind
// the library already builds keeps its real creator.

#include "TestMain.h"
#include "tst_settingfixture.h"

#include "app/KVCallback.h"
#include "slicing/ZoSliceObj.h"
#include "util/KVLog.h"

#include <framework/BaseObject.h>
#include <framework/FramedRecord.h>
#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/ObjectTypes.h>
#include <kvobjects/KvObjectRegistry.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QDataStream>
#include <QGraphicsItem>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// A page object that, like a careless kind, restores whatever id it finds in
// its payload, so the factory's id rule can be seen.
class RecordObject : public CBaseObject
{
public:
    // The request values are copied beside what the base class receives, because a test can then
    // read back what the factory asked for even if the base class changes its own state.
    RecordObject(int type, int kind, bool isNew)
        : CBaseObject(kind, isNew)
        , requestedKind(kind)
        , requestedNew(isNew)
    {
        // Sets the type from the template argument of the creator, so GetType answers the type
        // that was registered; factoryTable and storedRecords compare against it.
        setObjectType(type);
    }

    // Takes the first eight bytes of the payload as an id and overwrites the object's own with it.
    // A caller that wants to keep the id given at construction has to put it back after load. A
    // payload shorter than eight bytes leaves the stream in an error status, so load answers
    // false.
    bool load(QDataStream &stream) override
    {
        qint64 storedId = 0;
        stream >> storedId;
        setObjId(storedId);
        return stream.status() == QDataStream::Ok;
    }
    // A missing or non-boolean "ok" counts as false, so a test picks acceptance or refusal through
    // this one member.
    bool loadJson(const QJsonObject &json) override { return json.value(QStringLiteral("ok")).toBool(); }

    int requestedKind;
    bool requestedNew;
};

// Holds the request of the latest recording creator call and is not reset between tests. Read it
// straight after createPageObject, and only for a type in m_recording, since a real creator leaves
// the old value standing.
KvObjectRequest s_lastRequest;

// A creator receives nothing but the request, so the type it was registered for is fixed as a
// template argument, which gives every table entry a function of its own.
template <int Type>
CKVRootObject *recordingCreator(const KvObjectRequest &request)
{
    s_lastRequest = request;
    return new RecordObject(Type, request.kind, request.isNew);
}

// Entry types of the object library (13001 and 13002 are its pen path and shape).
const QList<QPair<int, KvObjectCreator>> kLibraryCreators = {
    {OT_IMAGE, &recordingCreator<OT_IMAGE>},
    {OT_TEXT, &recordingCreator<OT_TEXT>},
    {OT_SMART_PEN, &recordingCreator<OT_SMART_PEN>},
    {OT_LINE, &recordingCreator<OT_LINE>},
    {OT_SIMPLE_LINE, &recordingCreator<OT_SIMPLE_LINE>},
    {OT_ARROW_LINE, &recordingCreator<OT_ARROW_LINE>},
    {OT_MATH_TOOL, &recordingCreator<OT_MATH_TOOL>},
    {OT_MATH_FUNCTION, &recordingCreator<OT_MATH_FUNCTION>},
    {OT_FIRE, &recordingCreator<OT_FIRE>},
    {OT_CANDLE, &recordingCreator<OT_CANDLE>},
    {OT_FREE_PAINT, &recordingCreator<OT_FREE_PAINT>},
    {OT_CHEMICAL_FORMULA, &recordingCreator<OT_CHEMICAL_FORMULA>},
    {OT_CHEMICAL, &recordingCreator<OT_CHEMICAL>},
    {OT_ART_TEXT, &recordingCreator<OT_ART_TEXT>},
    {OT_MATH, &recordingCreator<OT_MATH>},
    {OT_ANIMATED_IMAGE, &recordingCreator<OT_ANIMATED_IMAGE>},
    {OT_BUBBLE, &recordingCreator<OT_BUBBLE>},
    {OT_VP_LIST, &recordingCreator<OT_VP_LIST>},
    {OT_VP_VARIABLE, &recordingCreator<OT_VP_VARIABLE>},
    {OT_VP_TIMER, &recordingCreator<OT_VP_TIMER>},
    {OT_SOUND, &recordingCreator<OT_SOUND>},
    {OT_VIDEO, &recordingCreator<OT_VIDEO>},
    {OT_SVG, &recordingCreator<OT_SVG>},
    {OT_BEZIER_PEN, &recordingCreator<OT_BEZIER_PEN>},
    {OT_SVG_SHAPE, &recordingCreator<OT_SVG_SHAPE>},
};

// Keeps the two kinds of notice in separate lists, so a test can tell which one was sent and how
// often. The pointers are not owned and must not be followed once the object has been released.
class NotifySink : public IFrameworkNotify
{
public:
    void objectAdded(CKVRootObject *obj, int, void *) override { added.append(obj); }
    void objectCreatedByCallback(CKVRootObject *obj, int, void *) override { created.append(obj); }

    QList<CKVRootObject *> added;
    QList<CKVRootObject *> created;
};

// Drops the factory's "unknow object" lines while it lives.
class QuietUnknownObjects
{
public:
    // Qt hands back the handler that was active, which the destructor installs again. Let only one
    // instance live at a time: a second would store the filter itself as the previous handler, and
    // a forwarded message would then call itself without end.
    QuietUnknownObjects() { s_previous = qInstallMessageHandler(&filter); }
    ~QuietUnknownObjects() { qInstallMessageHandler(s_previous); }

private:
    // A Qt message handler is a plain function without an object, which is why both this function
    // and the saved handler are static. Text with another beginning still reaches the previous
    // handler.
    static void filter(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (!text.startsWith(QLatin1String("unknow object")) && s_previous)
            s_previous(type, context, text);
    }
    static QtMessageHandler s_previous;
};

QtMessageHandler QuietUnknownObjects::s_previous = nullptr;

// Where a type's object comes from.
enum Source { Library, Framework, PlugIn, Program, None };

// Accepts null, because callers pass the result of a dynamic_cast or of a factory that may have
// made nothing.
void releaseObject(CKVRootObject *object)
{
    if (object)
        object->Release();
}

} // namespace

// QtTest runs initTestCase before the other slots, so the creators are registered before a test
// asks for an object. A slot with a matching _data slot runs once for each row.
class TestCallback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void factoryTable_data();
    void factoryTable();
    void storedRecords_data();
    void storedRecords();
    void fireIgnoresTheRequestedKind();
    void shapeTakesTheCurrentShapeType();
    void sliceKindMakesTheSliceObject();
    void toolToObjectType_data();
    void toolToObjectType();
    void streamWithoutCreatorKeepsTheRecord();
    void streamLoadKeepsTheConstructionId();
    void jsonCreation();
    void createdObjectsAreReported();
    void defaultProperties_data();
    void defaultProperties();
    void pathAndValueCallbacks();

private:
    // True when this test's own creator answers for the type. Tests that read s_lastRequest or
    // cast to RecordObject must ask this first and skip otherwise.
    bool hasRecordingCreator(int type) const { return m_recording.contains(type); }

    QSet<int> m_recording;
};

// Registration can be refused, and only accepted types enter m_recording. The set therefore tells
// the tests which objects are RecordObject instances.
void TestCallback::initTestCase()
{
    for (const auto &entry : kLibraryCreators) {
        if (KvObjectRegistry::registerCreator(entry.first, entry.second))
            m_recording.insert(entry.first);
    }
}

void TestCallback::factoryTable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("source");

    // Three of these, OT_SCRIBBLE, OT_BASE_SCRIBBLE and OT_STAMP_SCRIBBLE, have no entry in
    // kLibraryCreators. For them factoryTable accepts a missing object, but still checks the
    // creation mark when one is made.
    const QList<int> library = {OT_IMAGE, OT_TEXT, OT_SCRIBBLE, OT_BASE_SCRIBBLE, OT_STAMP_SCRIBBLE, OT_SMART_PEN, OT_LINE, OT_SIMPLE_LINE, OT_ARROW_LINE,
                                OT_MATH_TOOL, OT_MATH_FUNCTION, OT_FIRE, OT_CANDLE, OT_FREE_PAINT,
                                OT_CHEMICAL_FORMULA, OT_CHEMICAL, OT_ART_TEXT, OT_MATH, OT_ANIMATED_IMAGE,
                                OT_BUBBLE, OT_VP_LIST, OT_VP_VARIABLE, OT_VP_TIMER, OT_SOUND, OT_VIDEO, OT_SVG,
                                OT_BEZIER_PEN, OT_SVG_SHAPE};
    for (int type : library)
        QTest::addRow("library %d", type) << type << int(Library);
    for (int type : {OT_EFFECTLAYER, OT_GROUP})
        QTest::addRow("framework %d", type) << type << int(Framework);
    for (int type : {OT_PHYSICAL, OT_MATH_FORMULA, OT_WORD_CARD})
        QTest::addRow("plug-in %d", type) << type << int(PlugIn);
    for (int type : {OT_SLICE})
        QTest::addRow("program %d", type) << type << int(Program);
    // The casts give the braced list one element type, which the loop needs to deduce it beside
    // the plain 0 and 99999.
    for (int type : {int(OT_VECTOR_LEGACY), int(OT_SHAPE), int(OT_TEACHING), int(OT_MODEL_3D), int(OT_NO_OBJECT),
                     int(OT_PLACEHOLDER), 0, 99999})
        QTest::addRow("no creator %d", type) << type << int(None);
}

void TestCallback::factoryTable()
{
    QFETCH(int, type);
    QFETCH(int, source);

    // An object is demanded only where a recording creator is known to be in place. OT_TEXT with
    // an accepted registration gives true, while OT_SCRIBBLE is a library type without one and
    // gives false.
    const bool mustCreate = source == Library && hasRecordingCreator(type);
    // Must come before the call that logs. QtTest also fails a test whose announced message never
    // arrives, so this line checks that the factory reports the unknown type.
    if (source == None)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^unknow object")));

    CKVRootObject *object = createPageObject(type, -1, true, nullptr);
    if (source == None) {
        QVERIFY(!object);
        return;
    }
    if (mustCreate)
        QVERIFY(object);
    // Kinds that are not built yet (here or in the framework) answer no object;
    // the framework then keeps their records.
    if (!object)
        return;
    // The type is compared for recording creators and framework kinds. For the other sources an
    // object is welcome but its type is not checked here.
    if (hasRecordingCreator(type) || source == Framework)
        QCOMPARE(object->GetType(), type);

    // An item without this data answers an invalid QVariant, which differs from a stored false. So
    // the kinds in the list must carry the mark with the value false, and the rest must not carry
    // it at all.
    const QVariant mark = object->GetGraphicsItemPtr()->data(kItemDataCreationDrag);
    const bool marked = QSet<int>{OT_SCRIBBLE, OT_SMART_PEN, OT_LINE, OT_SIMPLE_LINE, OT_ARROW_LINE,
                                  OT_FREE_PAINT, OT_MATH}
                            .contains(type);
    if (marked)
        QCOMPARE(mark, QVariant(false));
    else
        QVERIFY(!mark.isValid());
    releaseObject(object);
}

// Shares the rows of factoryTable, so a type added there is also checked on its way back from a
// stored record.
void TestCallback::storedRecords_data()
{
    factoryTable_data();
}

// A stored object comes back through the factory as its kind, or, without a
// creator, as the framework's placeholder that keeps the record.
void TestCallback::storedRecords()
{
    QFETCH(int, type);
    QFETCH(int, source);

    IFramework *framework = CreateFramework(0);
    CKvCallback callback;
    // The callback is a local variable, so the framework has to let go of it again before this
    // function ends.
    framework->setObjectCallback(&callback);

    FramedRecord record;
    record.header.type = type;
    record.header.guid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    {
        // The payload is eight bytes, the number 77, which is what RecordObject::load reads as its
        // id. The inner block ends the stream before the payload is used.
        QDataStream out(&record.payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << qint64(77);
    }
    CKVRootObject *object = nullptr;
    {
        // Whether the factory is asked (and says "unknow object") depends on the kind.
        QuietUnknownObjects quiet;
        object = FramedRecordIO::createObject(record, nullptr);
    }
    QVERIFY(object);
    // The strictest case: with a recording creator the record must become a real object of its
    // type, never a placeholder.
    if (source == Library && hasRecordingCreator(type)) {
        QVERIFY(!FramedRecordIO::isPlaceholder(object));
        QCOMPARE(object->GetType(), type);
    } else if (source == None || source == Program) {
        // The program's slice type is expected as a placeholder here too, although
        // sliceKindMakesTheSliceObject gets a real object for it from createObject.
        QVERIFY(FramedRecordIO::isPlaceholder(object));
    } else {
        // Framework and plug-in kinds, and library kinds without a recording creator, may come
        // back either way, but a real object must have the type of the record.
        QVERIFY(FramedRecordIO::isPlaceholder(object) || object->GetType() == type);
    }
    // Whatever came back saves the record's payload again: nothing is lost.
    if (FramedRecordIO::isPlaceholder(object)) {
        // Saves the placeholder into a fresh record and compares payload, type and guid, so a
        // difference in a single payload byte is noticed.
        FramedRecord again;
        QVERIFY(FramedRecordIO::fromObject(object, again));
        QCOMPARE(again.payload, record.payload);
        QCOMPARE(again.header.type, type);
        QCOMPARE(again.header.guid, record.header.guid);
    }
    object->Release();
    // The object is released first, then the callback is withdrawn, and the framework goes last,
    // so nothing is left pointing at something already gone.
    framework->setObjectCallback(nullptr);
    ReleaseFramework();
}

void TestCallback::fireIgnoresTheRequestedKind()
{
    if (!hasRecordingCreator(OT_FIRE))
        QSKIP("the object library builds fires itself");
    // Asks with kind 5 and isNew true, yet the creator must receive -1 and false: for this type
    // the factory replaces both values.
    CKVRootObject *object = createPageObject(OT_FIRE, 5, true, nullptr);
    QVERIFY(object);
    QCOMPARE(s_lastRequest.kind, -1);
    QCOMPARE(s_lastRequest.isNew, false);
    releaseObject(object);
}

void TestCallback::shapeTakesTheCurrentShapeType()
{
    if (!hasRecordingCreator(OT_SVG_SHAPE))
        QSKIP("the object library builds shapes itself");
    settingtest::StoreFixture fixture;
    fixture.store()->setShapeType(3);
    // Reads the shape type back from the store instead of expecting 3, so the comparison holds for
    // whatever value the store keeps. The requested kind 2 must pass through unchanged beside it.
    const int shapeType = fixture.store()->getShapeType();

    CKVRootObject *object = createPageObject(OT_SVG_SHAPE, 2, true, nullptr);
    QVERIFY(object);
    QCOMPARE(s_lastRequest.shapeType, shapeType);
    QCOMPARE(s_lastRequest.kind, 2);
    releaseObject(object);
}

// The slice kind makes the page's slice object; from JSON it loads the
// user slices the member holds, and the framework is told of it.
void TestCallback::sliceKindMakesTheSliceObject()
{
    IFramework *framework = CreateFramework(0);
    NotifySink sink;
    framework->setNotifySink(&sink);
    CKvCallback callback;
    framework->setObjectCallback(&callback);

    CKVRootObject *object = framework->createObject(OT_SLICE, 0, true, nullptr);
    QVERIFY(object);
    QVERIFY(!FramedRecordIO::isPlaceholder(object));
    // The cast checks the real class, which the type number alone would not prove.
    auto *slice = dynamic_cast<CZoSliceObj *>(object);
    QVERIFY(slice);
    QCOMPARE(slice->GetType(), int(OT_SLICE));
    QCOMPARE(sink.created, QList<CKVRootObject *>{object});
    object->Release();

    // The slices are a JSON array written as text inside a JSON string, so they are parsed a
    // second time. X 5, Y 6, W 30 and H 20 must end up as QRect(5, 6, 30, 20), whose order is x,
    // y, width, height.
    const QString text = QStringLiteral("[{\"bSelect\":false,\"bSplit\":false,\"index\":1,\"rcSliceH\":20,"
                                        "\"rcSliceW\":30,\"rcSliceX\":5,\"rcSliceY\":6,\"type\":1,\"visible\":true}]");
    QJsonObject json{{QStringLiteral("sliceParam"), QJsonObject{{QStringLiteral("userSlice"), text}}}};
    QGraphicsItem *item = nullptr;
    QVERIFY(callback.createFromJson(OT_SLICE, 0, json, &item, nullptr));
    auto *loaded = dynamic_cast<CZoSliceObj *>(item);
    QVERIFY(loaded);
    QCOMPARE(loaded->userSlices().size(), 1);
    QCOMPARE(loaded->userSlices().first().rcSlice, QRect(5, 6, 30, 20));
    loaded->Release();

    framework->setObjectCallback(nullptr);
    framework->setNotifySink(nullptr);
    ReleaseFramework();
}

// Types are written as numbers, so a changed constant in the mapping shows up as a failed row.
// Codes in the last group, 0 and -1 among them, must all fall through to 13004.
void TestCallback::toolToObjectType_data()
{
    QTest::addColumn<int>("operationCode");
    QTest::addColumn<int>("objectType");

    for (int code : {100, 101, 102, 105})
        QTest::addRow("%d", code) << code << 1020;
    for (int code : {103, 107, 108, 300})
        QTest::addRow("%d", code) << code << 1030;
    QTest::newRow("104") << 104 << 2230;
    QTest::newRow("106") << 106 << 1040;
    QTest::newRow("201") << 201 << 1100;
    QTest::newRow("202") << 202 << 1150;
    QTest::newRow("203") << 203 << 1151;
    QTest::newRow("301") << 301 << 10310;
    QTest::newRow("306") << 306 << 13001;
    QTest::newRow("307") << 307 << 13002;
    for (int code : {0, 91, 109, 999, -1})
        QTest::addRow("other %d", code) << code << 13004;
}

void TestCallback::toolToObjectType()
{
    QFETCH(int, operationCode);
    QFETCH(int, objectType);
    CKvCallback callback;
    QCOMPARE(callback.toolToObjectType(operationCode), objectType);
}

void TestCallback::streamWithoutCreatorKeepsTheRecord()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint64(42);
    }
    QDataStream in(bytes);
    CKvCallback callback;
    // Starts from an address that is not null, so finding null afterwards proves that the callback
    // wrote the result. It must never be followed.
    CKVRootObject *object = reinterpret_cast<CKVRootObject *>(quintptr(1));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^unknow object")));
    // Having no creator is not a failure for a stream: the answer is true with a null object, and
    // the read position stays at 0, so the caller can still take the whole record.
    QVERIFY(callback.createFromStream(OT_TEACHING, 0, in, &object, nullptr));
    QVERIFY(!object);
    QCOMPARE(in.device()->pos(), qint64(0));

    QGraphicsItem *item = reinterpret_cast<QGraphicsItem *>(quintptr(1));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^unknow object")));
    // Works on the same stream as before, which is possible only because the first call consumed
    // nothing.
    QVERIFY(callback.createItemFromStream(OT_TEACHING, 0, in, &item, nullptr));
    QVERIFY(!item);
}

void TestCallback::streamLoadKeepsTheConstructionId()
{
    if (!hasRecordingCreator(OT_TEXT))
        QSKIP("the object library builds text objects itself");
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint64(987654321);
    }
    QDataStream in(bytes);
    CKvCallback callback;
    CKVRootObject *object = nullptr;
    QVERIFY(callback.createFromStream(OT_TEXT, 0, in, &object, nullptr));
    QVERIFY(object);
    // Shows that load really ran and took all eight bytes; without that the id checks below would
    // prove nothing.
    QVERIFY(in.atEnd());
    // RecordObject::load sets the id to 987654321, so a different, positive id here means that the
    // factory restored the one from construction.
    QVERIFY(object->getObjId() != 987654321);
    QVERIFY(object->getObjId() > 0);
    // The cast is valid because hasRecordingCreator(OT_TEXT) was checked above, so the object is a
    // RecordObject.
    QVERIFY(static_cast<RecordObject *>(object)->requestedNew);
    releaseObject(object);

    // The item form hands back the loaded object's graphics item.
    QDataStream again(bytes);
    QGraphicsItem *item = nullptr;
    QVERIFY(callback.createItemFromStream(OT_TEXT, 0, again, &item, nullptr));
    QVERIFY(item);
    releaseObject(dynamic_cast<CBaseObject *>(item));
}

void TestCallback::jsonCreation()
{
    CKvCallback callback;
    QJsonObject json{{QStringLiteral("ok"), true}};
    QGraphicsItem *item = nullptr;

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^unknow object")));
    // Unlike the stream form, JSON without a creator answers false, and the item stays null.
    QVERIFY(!callback.createFromJson(OT_TEACHING, 0, json, &item, nullptr));
    QVERIFY(!item);

    if (!hasRecordingCreator(OT_TEXT))
        QSKIP("the object library builds text objects itself");
    QVERIFY(callback.createFromJson(OT_TEXT, 0, json, &item, nullptr));
    QVERIFY(item);
    releaseObject(dynamic_cast<CBaseObject *>(item));

    QJsonObject refused{{QStringLiteral("ok"), false}};
    QGraphicsItem *refusedItem = nullptr;
    // The creator does make an object here, but its loadJson refuses; the call must then answer
    // false and hand out no item.
    QVERIFY(!callback.createFromJson(OT_TEXT, 0, refused, &refusedItem, nullptr));
    QVERIFY(!refusedItem);
}

void TestCallback::createdObjectsAreReported()
{
    if (!hasRecordingCreator(OT_TEXT))
        QSKIP("the object library builds text objects itself");
    IFramework *framework = CreateFramework(0);
    NotifySink sink;
    framework->setNotifySink(&sink);
    CKvCallback callback;

    // Calls the callback directly instead of through the framework, and the sink must still hear
    // of it as created, not as added.
    CKVRootObject *object = callback.createObject(OT_TEXT, 0, true, nullptr);
    QCOMPARE(sink.created, QList<CKVRootObject *>{object});
    QVERIFY(sink.added.isEmpty());

    QJsonObject json{{QStringLiteral("ok"), true}};
    QGraphicsItem *item = nullptr;
    QVERIFY(callback.createFromJson(OT_TEXT, 0, json, &item, nullptr));
    // An object made from JSON is announced through the other notice, objectAdded. The created
    // list must stay at its one entry from before.
    QCOMPARE(sink.added.size(), 1);
    QCOMPARE(sink.added.first()->GetGraphicsItemPtr(), item);
    QCOMPARE(sink.created.size(), 1);

    releaseObject(object);
    releaseObject(sink.added.first());
    framework->setNotifySink(nullptr);
    ReleaseFramework();
}

void TestCallback::defaultProperties_data()
{
    QTest::addColumn<int>("type");
    // A value of 0 marks a type whose default is refused. The pen path row differs from the
    // others: type 13001 is stored under 10310.
    QTest::addColumn<int>("storedUnder");

    QTest::newRow("line") << 1100 << 1100;
    QTest::newRow("simple line") << 1150 << 1150;
    QTest::newRow("free paint") << 2230 << 2230;
    QTest::newRow("chemistry") << 10210 << 10210;
    QTest::newRow("vector shape") << 10310 << 10310;
    QTest::newRow("pen path") << 13001 << 10310;
    QTest::newRow("image") << 3 << 0;
    QTest::newRow("shape") << 1210 << 0;
}

void TestCallback::defaultProperties()
{
    QFETCH(int, type);
    QFETCH(int, storedUnder);

    // Gives rows that share a storage type separate ids. Vector shape 10310 gets 5000 + 28 = 5028
    // and pen path 13001 gets 5000 + 3 = 5003, so neither can pass on the value left by the other.
    const int id = 5000 + type % 97;
    QByteArray value;
    {
        QDataStream out(&value, QIODevice::WriteOnly);
        out << qint32(type);
    }
    QDataStream in(value);
    CKvCallback callback;
    // The answer is true exactly when the row names a storage type, and the stored bytes must then
    // equal the whole stream.
    QCOMPARE(callback.setDefaultSpecialProperty(type, id, in), storedUnder != 0);
    if (storedUnder)
        QCOMPARE(KvObjectRegistry::defaultProperty(storedUnder, id), value);
}

void TestCallback::pathAndValueCallbacks()
{
    settingtest::StoreFixture fixture;
    CKVAppSetting *store = fixture.store();

    QCOMPARE(frameworkPathCallback(2), store->getAiPluginPath());
    QCOMPARE(frameworkPathCallback(3), store->getAiPluginPath());
    QVERIFY(frameworkPathCallback(2).endsWith(QStringLiteral("ai_64")));
    QCOMPARE(frameworkPathCallback(100), store->getCommonSkinPath());
    // Codes 0 and 101 have no path of their own in this test and must both give the document data
    // folder.
    QCOMPARE(frameworkPathCallback(0), store->getDocDataPath());
    QCOMPARE(frameworkPathCallback(101), store->getDocDataPath());

    // The two settings get different values, so an answer taken from the wrong one is noticed. An
    // unknown name must answer an invalid QVariant rather than an empty text.
    store->setAutoSave(QStringLiteral("n"));
    store->setAutoSelect(QStringLiteral("y"));
    QCOMPARE(frameworkValueCallback(QStringLiteral("auto_save")), QVariant(QStringLiteral("n")));
    QCOMPARE(frameworkValueCallback(QStringLiteral("auto_select")), QVariant(QStringLiteral("y")));
    QVERIFY(!frameworkValueCallback(QStringLiteral("auto_other")).isValid());
}

VMC_TEST_CLASS(TestCallback)
#include "tst_callback.moc"
