/*
 * Checks the functions that create objects of one kind, and the registry that holds a creator and
 * stored default properties under a type number. A table pairs each creation function with the
 * type it is registered under and the type its object reports, and the same test accepts null
 * where the registry has no creator. The registry's own tests use type numbers outside that table
 * and read what a recording creator left in file-level variables. The default tests write a colour
 * through a setter and read the raw bytes back from the registry. Registrations and defaults stay
 * from one test to the next, so the tests keep to different type or property numbers.
 */
#include "TestMain.h"

#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"
#include "kvobjects/KvObjectRegistry.h"
#include "kvobjects/kvobjects.h"

#include <QBuffer>
#include <QDataStream>
#include <QtTest>

#include <functional>

// Lets QTest carry the callable in a data column and QFETCH take it out again. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace; the Entry alias
// below names the same type and needs no declaration of its own.
Q_DECLARE_METATYPE(std::function<CKVRootObject *()>)

namespace {

using Entry = std::function<CKVRootObject *()>;

// A type number no kind uses, for the registry's own tests.
constexpr int kTestType = 70001;

// What the last call of recordRequest received. The tests read these because a null result alone
// does not tell whether a creator ran.
int g_lastKind = 0;
bool g_lastIsNew = false;
int g_lastShapeType = -1;

// Answers null on purpose: the tests that use it need the request passed on, not an object, and
// have nothing to release afterwards.
CKVRootObject *recordRequest(const KvObjectRequest &request)
{
    g_lastKind = request.kind;
    g_lastIsNew = request.isNew;
    g_lastShapeType = request.shapeType;
    return nullptr;
}

// The expected bytes match a stored default only while both are written with the same stream
// version; here each stream keeps Qt's default.
QByteArray streamOf(const QColor &colour)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << colour;
    return bytes;
}

} // namespace

class TestKvObjectsEntries : public QObject
{
    Q_OBJECT

private slots:
    void entryAnswersItsKindOrNull_data();
    void entryAnswersItsKindOrNull();
    void registryForwardsTheRequest();
    void registryKeepsTheFirstCreator();
    void defaultsAreKeptPerKind_data();
    void defaultsAreKeptPerKind();
    void defaultWithoutValueIsRefused();
};

void TestKvObjectsEntries::entryAnswersItsKindOrNull_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<int>("entryType");
    QTest::addColumn<int>("objectType");

    // The entry is stored and not called here, so no object is created while the table is being
    // built.
    auto row = [](const char *name, Entry entry, int entryType, int objectType) {
        QTest::newRow(name) << entry << entryType << objectType;
    };
    row("image", [] { return createObject_image(0, -1, true, nullptr); }, OT_IMAGE, OT_IMAGE);
    row("text", [] { return createObject_text(0, -1, true); }, OT_TEXT, OT_TEXT);
    row("arttext", [] { return createObject_arttext(0, -1, true); }, OT_ART_TEXT, OT_ART_TEXT);
    row("smartpen", [] { return createObject_smartpen(0, -1, true); }, OT_SMART_PEN, OT_SMART_PEN);
    row("line", [] { return createObject_line(0, -1, true); }, OT_LINE, OT_LINE);
    row("simpleline", [] { return createObject_simpleline(0, -1, true); }, OT_SIMPLE_LINE,
        OT_SIMPLE_LINE);
    row("arrowline", [] { return createObject_arrowline(0, -1, true); }, OT_ARROW_LINE,
        OT_ARROW_LINE);
    row("freepaint", [] { return createObject_freepaint(0, -1, true); }, OT_FREE_PAINT,
        OT_FREE_PAINT);
    row("math", [] { return createObject_math(0, -1, true); }, OT_MATH, OT_MATH);
    row("kvsvgobj", [] { return createObject_kvsvgobj(0, -1, true); }, OT_SVG, OT_SVG);
    // The type looked up in the registry and the type of the object differ here and for the shape:
    // both are registered under their own number but answer an OT_SVG object.
    row("bezierpen", [] { return createObject_bezierpen(0, -1, true); }, OT_BEZIER_PEN, OT_SVG);
    row("shape", [] { return createObject_shape(0, -1, 3, true); }, OT_SVG_SHAPE, OT_SVG);
    row("animatedImage", [] { return createObject_animatedImage(0, -1, true); },
        OT_ANIMATED_IMAGE, OT_ANIMATED_IMAGE);
    row("vptalkthinkchart", [] { return createObject_vptalkthinkchart(0, 1, true); }, OT_BUBBLE,
        OT_BUBBLE);
    row("vplist", [] { return createObject_vplist(0, -1, true); }, OT_VP_LIST, OT_VP_LIST);
    row("vpparameter", [] { return createObject_vpparameter(0, -1, true); }, OT_VP_VARIABLE,
        OT_VP_VARIABLE);
    row("vptimer", [] { return createObject_vptimer(0, -1, true); }, OT_VP_TIMER, OT_VP_TIMER);
    row("soundObject", [] { return createObject_soundObject(0, -1, true); }, OT_SOUND, OT_SOUND);
    row("videoObject", [] { return createObject_videoObject(0, -1, true); }, OT_VIDEO, OT_VIDEO);
    row("mathTool", [] { return createObject_mathTool(0, -1, true); }, OT_MATH_TOOL,
        OT_MATH_TOOL);
    row("mathFunction", [] { return createObject_mathFunction(0, -1, true); }, OT_MATH_FUNCTION,
        OT_MATH_FUNCTION);
    row("fire", [] { return createObject_fire(0, -1, false); }, OT_FIRE, OT_FIRE);
    row("candle", [] { return createObject_candle(0, -1, true); }, OT_CANDLE, OT_CANDLE);
    row("chemicalFormula", [] { return createObject_chemicalFormula(0, -1, true); },
        OT_CHEMICAL_FORMULA, OT_CHEMICAL_FORMULA);
    row("chemical", [] { return createObject_chemical(0, -1, true); }, OT_CHEMICAL, OT_CHEMICAL);
}

void TestKvObjectsEntries::entryAnswersItsKindOrNull()
{
    QFETCH(Entry, entry);
    QFETCH(int, entryType);
    QFETCH(int, objectType);

    CKVRootObject *obj = entry();
    // Which kinds have a creator is asked at run time, so one table serves whatever set is
    // registered. Without a creator the entry has to answer null.
    if (!KvObjectRegistry::hasCreator(entryType)) {
        QVERIFY(!obj);
        return;
    }
    // A built kind answers an object of its own type, never a stand-in of another.
    QVERIFY(obj);
    QCOMPARE(obj->GetType(), objectType);
    obj->Release();
}

void TestKvObjectsEntries::registryForwardsTheRequest()
{
    QVERIFY(!KvObjectRegistry::hasCreator(kTestType));
    QVERIFY(!KvObjectRegistry::create(kTestType, KvObjectRequest()));
    // Registered under kTestType for the rest of the process; the next test therefore takes
    // kTestType + 1 and + 2.
    QVERIFY(KvObjectRegistry::registerCreator(kTestType, &recordRequest));
    QVERIFY(KvObjectRegistry::hasCreator(kTestType));

    KvObjectRequest request;
    request.kind = 7;
    request.isNew = false;
    request.shapeType = 12;
    // This null comes from recordRequest, unlike the one above, which came from a missing creator.
    // The recorded 7 and 12 differ from the starting 0 and -1 and show that the call arrived.
    QVERIFY(!KvObjectRegistry::create(kTestType, request));
    QCOMPARE(g_lastKind, 7);
    QCOMPARE(g_lastIsNew, false);
    QCOMPARE(g_lastShapeType, 12);
}

void TestKvObjectsEntries::registryKeepsTheFirstCreator()
{
    auto other = [](const KvObjectRequest &) -> CKVRootObject * { return nullptr; };
    QVERIFY(KvObjectRegistry::registerCreator(kTestType + 1, &recordRequest));
    QVERIFY(!KvObjectRegistry::registerCreator(kTestType + 1, other));
    // A null creator is refused and leaves no entry behind, so hasCreator stays false for that
    // number.
    QVERIFY(!KvObjectRegistry::registerCreator(kTestType + 2, nullptr));
    QVERIFY(!KvObjectRegistry::hasCreator(kTestType + 2));

    g_lastKind = 0;
    KvObjectRequest request;
    request.kind = 42;
    // The refused creator records nothing, so had it taken the place of the first, g_lastKind
    // would still be 0 here.
    KvObjectRegistry::create(kTestType + 1, request);
    QCOMPARE(g_lastKind, 42);
}

void TestKvObjectsEntries::defaultsAreKeptPerKind_data()
{
    using Setter = bool (*)(int, QDataStream &);
    // The function pointer travels as an integer, which QTest can store in a column without a
    // metatype declaration; the test casts it back to the same signature.
    QTest::addColumn<quintptr>("setter");
    QTest::addColumn<int>("type");

    auto row = [](const char *name, Setter setter, int type) {
        QTest::newRow(name) << quintptr(setter) << type;
    };
    row("line", &line_SetDefaultSpecialProperty, OT_LINE);
    row("simpleline", &simpleline_SetDefaultSpecialProperty, OT_SIMPLE_LINE);
    row("freepaint", &freepaint_SetDefaultSpecialProperty, OT_FREE_PAINT);
    row("chemical", &chemical_SetDefaultSpecialProperty, OT_CHEMICAL);
    row("math", &math_SetDefaultSpecialProperty, OT_MATH);
}

void TestKvObjectsEntries::defaultsAreKeptPerKind()
{
    using Setter = bool (*)(int, QDataStream &);
    QFETCH(quintptr, setter);
    QFETCH(int, type);

    const QByteArray value = streamOf(QColor(10, 20, 30));
    // QBuffer works on the array it is given a pointer to, so it gets a copy that lives as long as
    // the stream.
    QByteArray bytes = value;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QDataStream stream(&buffer);
    QVERIFY(reinterpret_cast<Setter>(setter)(102, stream));
    QCOMPARE(KvObjectRegistry::defaultProperty(type, 102), value);
    // Type and property number together form the key: neither the next property nor the next type
    // sees the value. This needs rows whose next type number has not been given a 102 by an
    // earlier row.
    QVERIFY(KvObjectRegistry::defaultProperty(type, 103).isEmpty());
    QVERIFY(KvObjectRegistry::defaultProperty(type + 1, 102).isEmpty());

    // A later value replaces the earlier one.
    QByteArray next = streamOf(QColor(1, 2, 3));
    QBuffer nextBuffer(&next);
    QVERIFY(nextBuffer.open(QIODevice::ReadOnly));
    QDataStream nextStream(&nextBuffer);
    QVERIFY(reinterpret_cast<Setter>(setter)(102, nextStream));
    QCOMPARE(KvObjectRegistry::defaultProperty(type, 102), streamOf(QColor(1, 2, 3)));
}

void TestKvObjectsEntries::defaultWithoutValueIsRefused()
{
    // A stream without a device cannot deliver a value; the second half tries an open device that
    // is already at its end. Both have to be refused.
    QDataStream detached;
    QVERIFY(!line_SetDefaultSpecialProperty(101, detached));

    QByteArray empty;
    QBuffer buffer(&empty);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QDataStream stream(&buffer);
    QVERIFY(!line_SetDefaultSpecialProperty(101, stream));
    // Property 101 is used because the line row of the previous test has already stored 102 for
    // OT_LINE.
    QVERIFY(KvObjectRegistry::defaultProperty(OT_LINE, 101).isEmpty());
}

VMC_TEST_CLASS(TestKvObjectsEntries)

#include "tst_kvobjects_entries.moc"
