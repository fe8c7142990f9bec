/*
 * Tests the SVG object of kvobjects through its public surface: loading files, saving and reading
 * records and JSON, editing by attributes and mouse, exporting and drawing. A test builds an
 * SvgFixture first, since objects need the framework and a page, and then makes an object from a
 * small SVG string or as an empty shape or pen. Edits travel as serialized bytes into SetAttribute
 * or as synthetic mouse events. Results are read back from the SVG tree, the object's record, the
 * undo counter and the notices logged by the fixture's sink. The undo stack is a singleton, so
 * step counts are mostly compared with a count taken just before the edit.
 */
#include "TestMain.h"

#include "ObjectTestKind.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/ObjectTypes.h"
#include "framework/UndoRedo.h"
#include "kvobjects/SvgObjects.h"
#include "kvobjects/kvobjects.h"

#include <svgobj/SVGBase.h>
#include <svgobj/SvgDocument.h>
#include <svgobj/SvgNode.h>

#include <QBuffer>
#include <QDateTime>
#include <QFont>
#include <QTimeZone>
#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets up a current document with a page, and creators that build SVG objects. Construct it before
// any object in a test, because the framework, the page and the notice log all come from it.
class SvgFixture : public fwtest::FrameworkFixture
{
public:
    SvgFixture()
    {
        // Types other than OT_SVG get a null object. The kind is cast from unsigned to int, so the
        // value -1 survives the round trip through the framework.
        callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *) -> CKVRootObject * {
            return type == OT_SVG ? createObject_kvsvgobj(0, int(kind), isNew) : nullptr;
        };
        // Same mapping for objects that come from a stream; isNew is fixed to false because their
        // content is read afterwards.
        callback.streamCreator = [](int type, unsigned kind, IKvPage *) -> CKVRootObject * {
            return type == OT_SVG ? createObject_kvsvgobj(0, int(kind), false) : nullptr;
        };
        IDocument *document = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(document);
        // The document has to be current before its first page is taken; the tests put their
        // objects on this page.
        page = document->getPage(0);
    }
    IKvPage *page = nullptr;
};

// Element "a" covers (10, 10) to (60, 50) and "b" covers (100, 20) to (160, 80), together a box of
// 150 x 70 at (10, 10). The viewBox equals the size, so one document unit is one pixel. Many
// expected numbers below follow from these figures, and a changed coordinate breaks them.
const QByteArray kTwoRects = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100' viewBox='0 0 200 100'>"
                             "<rect id='a' x='10' y='10' width='50' height='40' fill='#ff0000'/>"
                             "<rect id='b' x='100' y='20' width='60' height='60' fill='#0000ff' stroke='#000000'/>"
                             "</svg>";

// Writes the bytes under the temporary folder and answers the full path, or an empty string when
// the file can't be opened or is written short. The file closes on return, so the object can read
// it at once.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Makes an object and fills it from a file. The spec is a path that may carry a
// ",width,height,type" suffix. A null page leaves the object off any page. On failure the answer
// is null and the half-made object has been released.
CKVSvgObj *loaded(IKvPage *page, const QString &spec, const QPointF &at = QPointF(0, 0))
{
    auto *obj = dynamic_cast<CKVSvgObj *>(createObject_kvsvgobj(0, -1, true));
    // The order matters: the file is loaded before the object is added, so a refused file never
    // puts an object on the page.
    if (!obj || !obj->loadFromFile(spec) || (page && !page->addObject(obj, at, false, false))) {
        if (obj)
            obj->Release();
        return nullptr;
    }
    return obj;
}

// Serializes the values one after the other in argument order, big-endian as QDataStream does by
// default. The static type decides the bytes: quint32(2) gives 00 00 00 02, while a qint8 gives
// one byte. Callers therefore cast numbers to the exact type the reader expects.
template<typename... T>
QByteArray streamOf(const T &...values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    (out << ... << values);
    return bytes;
}

// Feeds an attribute the way the framework does, as a stream of its values. An attribute without
// values gets an empty array.
bool setAttribute(CKVRootObject *obj, int id, const QByteArray &bytes)
{
    QDataStream in(bytes);
    return obj->SetAttribute(id, in, true);
}

// Calls the object's handlers directly instead of sending the event through the scene, so nothing
// the scene does on a click, such as grabbing the mouse, takes place. Any type other than press
// and move is delivered as a release.
void mouse(CKVSvgObj *obj, QEvent::Type type, const QPointF &itemPos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(Qt::LeftButton);
    // On a release the button that caused the event is still named by button(), but it no longer
    // counts as held down, as with real Qt events.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setPos(itemPos);
    // The scene position is worked out when the event is made. If the object moves between two
    // calls, the same item position lands elsewhere on the page.
    event.setScenePos(obj->mapToScene(itemPos));
    event.setModifiers(modifiers);
    if (type == QEvent::GraphicsSceneMousePress)
        obj->mousePressEvent(&event);
    else if (type == QEvent::GraphicsSceneMouseMove)
        obj->mouseMoveEvent(&event);
    else
        obj->mouseReleaseEvent(&event);
}

// Stands for the path of a FIFO made while the test runs.
const char kFifoZone[] = "fifo zone";

// The object's full saved state. Tests compare two of these byte for byte to show that an
// operation changed nothing or that a copy equals its source.
QByteArray recordOf(CKVRootObject *obj)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    obj->save(out);
    return bytes;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once per row of the
// function with the same name plus "_data". Renaming one of a pair without the other loses the
// rows.
class TestKvSvgObject : public QObject
{
    Q_OBJECT

private slots:
    void fileNames_data();
    void fileNames();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void recordIsStable();
    void hostileExtraValuesAreRefused_data();
    void hostileExtraValuesAreRefused();
    void jsonRoundTrip();
    void exportIsStandardSvg();
    void outlineQuery();
    void attributesAndSteps_data();
    void attributesAndSteps();
    void elementDragIsOneStep();
    void shapesAreDrawn_data();
    void shapesAreDrawn();
    void penPathSessionIsOneStep();
    void convertToPathIsOneStep();
    void geometryAttributes();
    void elementBoxAndTurn_data();
    void elementBoxAndTurn();
    void pictureFill_data();
    void pictureFill();
    void largeDrawingFollowsItsChanges();
};

// Rows for the file spec and the size an object takes from it. The suffix is glued to the path, so
// the loader must tell commas of the name from commas of the suffix.
void TestKvSvgObject::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QString>("suffix");   // appended to the path
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QString>("fromType");
    QTest::newRow("plain path") << "a.svg" << kTwoRects << "" << QSizeF(200, 100) << "";
    // The numbers between commas belong to the name here: ",1,2.svg" must not be taken for a page
    // size.
    QTest::newRow("comma in the name") << "a,b,1,2.svg" << kTwoRects << "" << QSizeF(200, 100) << "";
    // The 200 x 100 drawing already fits into 800 x 600 and isn't enlarged. The last part of the
    // suffix becomes the "fromType" value.
    QTest::newRow("comma in the name with page size") << "a,b.svg" << kTwoRects << ",800,600,open" << QSizeF(200, 100)
                                                      << "open";
    // The smaller of 100/200 and 100/100 is the scale, so 200 x 100 becomes 100 x 50 with its
    // proportions kept. Nothing follows the last comma, which leaves the type empty.
    QTest::newRow("fitted into the page") << "big.svg" << kTwoRects << ",100,100," << QSizeF(100, 50) << "";
    // 25.4 mm is one inch, hence 96 px; 12.7 mm is half an inch, hence 48 px.
    QTest::newRow("millimetres at 96 dpi")
        << "mm.svg" << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='25.4mm' height='12.7mm'/>") << ""
        << QSizeF(96, 48) << "";
    QTest::newRow("no size: the viewBox")
        << "vb.svg" << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 30 20'/>") << "" << QSizeF(30, 20)
        << "";
}

// Loads the row's file and checks size and origin type.
void TestKvSvgObject::fileNames()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, svg);
    QFETCH(QString, suffix);
    QFETCH(QSizeF, size);
    QFETCH(QString, fromType);
    SvgFixture fixture;
    QTemporaryDir dir;
    const QString path = writeFile(dir, name, svg);
    QVERIFY(!path.isEmpty());
    CKVSvgObj *obj = loaded(fixture.page, path + suffix);
    QVERIFY(obj);
    QCOMPARE(obj->getSize().width(), size.width());
    QCOMPARE(obj->getSize().height(), size.height());
    QCOMPARE(obj->getOtherParams(QStringLiteral("fromType")).toString(), fromType);
    // A load that succeeds raises no notice; refusals are reported through the same channel.
    QCOMPARE(fixture.sink.log.count(QStringLiteral("elementNotice")), 0);
}

// Files the loader must turn down, each for a different reason, so that a failing row points at
// one check.
void TestKvSvgObject::refusedFilesChangeNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // An empty name means that no file is written; the test then uses a path that doesn't exist.
    QTest::newRow("missing") << "" << QByteArray();
    // The content is plain, valid SVG, so the suffix alone has to cause the refusal.
    QTest::newRow("compressed by name") << "a.svgz" << kTwoRects;
    // The length 8 is given because the literal holds a zero byte; without it the array would end
    // after three bytes.
    QTest::newRow("compressed content") << "gz.svg" << QByteArray("\x1f\x8b\x08\x00rest", 8);
    // This is well-formed XML, so parsing alone can't reject it; the root element has to be looked
    // at.
    QTest::newRow("not svg") << "html.svg" << QByteArray("<html><body/></html>");
    // Past 32 MiB (written sparse below): refused before it is read.
    QTest::newRow("33 MiB") << "huge.svg" << QByteArray("grow");
    QTest::newRow("malformed") << "broken.svg" << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><rect");
    // Entity a is 10 characters long and each further level repeats the one before ten times: b is
    // 100, c 1,000, d 10,000 and e 100,000. The three references in the text would expand to
    // 300,000 characters from a file of a few hundred bytes.
    QTest::newRow("entity expansion")
        << "laughs.svg"
        << QByteArray("<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
                      "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>"
                      "<!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'>]><svg xmlns='http://www.w3.org/2000/svg'><text>&e;&e;&e;</text></svg>");
}

// Tries to load the bad file into an object that already holds a good drawing, then compares its
// record. This catches a loader that clears or half replaces the old drawing before it finds the
// fault.
void TestKvSvgObject::refusedFilesChangeNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    SvgFixture fixture;
    QTemporaryDir dir;
    const QString path = name.isEmpty() ? dir.filePath(QStringLiteral("none.svg")) : writeFile(dir, name, bytes);
    if (bytes == "grow") {
        // The marker "grow" is already in the file. ReadWrite opens it without truncating and
        // starts at offset 0, so the SVG start tag overwrites the marker. Resizing then stretches
        // the file to 33 x 1,048,576 = 34,603,008 bytes without writing them out.
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::ReadWrite));
        QVERIFY(huge.write("<svg xmlns='http://www.w3.org/2000/svg'>") > 0);
        QVERIFY(huge.resize(qint64(33) << 20));
    }
    CKVSvgObj *obj = loaded(fixture.page, writeFile(dir, QStringLiteral("good.svg"), kTwoRects));
    QVERIFY(obj);
    const QByteArray before = recordOf(obj);
    // Cleared after the good load, so the notice checked at the end can only come from the refused
    // one.
    fixture.sink.log.clear();
    QVERIFY(!obj->loadFromFile(path));
    QCOMPARE(recordOf(obj), before);
    // The object says why (notice 3); the window shows the message.
    QCOMPARE(fixture.sink.log.last(QStringLiteral("elementNotice")).value(0).toInt(), 3);
}

// Save, load into a fresh object and save again must give the same bytes. The second half damages
// the record in two ways, by cutting its end and by raising a length inside it.
void TestKvSvgObject::recordIsStable()
{
    SvgFixture fixture;
    QTemporaryDir dir;
    CKVSvgObj *obj = loaded(fixture.page, writeFile(dir, QStringLiteral("a.svg"), kTwoRects), QPointF(5, 7));
    QVERIFY(obj);
    const QByteArray first = recordOf(obj);
    auto *copy = dynamic_cast<CKVSvgObj *>(createObject_kvsvgobj(0, -1, false));
    {
        QDataStream in(first);
        QVERIFY(copy->load(in));
    }
    QCOMPARE(recordOf(copy), first);
    QCOMPARE(copy->getSize(), obj->getSize());
    // Looking up an element shows that the copy holds a parsed drawing and not just the stored
    // text.
    QVERIFY(copy->svgDocument()->namedNode(QStringLiteral("b")));
    // A record cut short is refused and leaves the object as it was.
    auto *cut = dynamic_cast<CKVSvgObj *>(createObject_kvsvgobj(0, -1, false));
    // The stream keeps its own shared copy of the shortened array, so passing a temporary is fine.
    QDataStream shortIn(first.left(first.size() - 20));
    QVERIFY(!cut->load(shortIn));
    // A drawing whose stated length runs past the record is refused before anything is allocated.
    QByteArray lying = first;
    // The four bytes in front of this marker are the length that gets changed. Searching from
    // offset 4 guarantees room for them, and a marker that isn't found gives -1, which the next
    // check rejects.
    const int magic = lying.indexOf(QByteArray("\x5A\x53\x56\x47", 4));
    QVERIFY(magic >= 4);
    // 7f ff ff f0 is 2,147,483,632, still positive as a signed 32-bit number, so a reader can't
    // dismiss it as negative. The record itself keeps its size; only the claim changes.
    lying.replace(magic - 4, 4, QByteArray("\x7f\xff\xff\xf0", 4));
    auto *liar = dynamic_cast<CKVSvgObj *>(createObject_kvsvgobj(0, -1, false));
    QDataStream lyingIn(lying);
    QVERIFY(!liar->load(lyingIn));
    // These objects were not added to a page, so the test gives up its own references.
    liar->Release();
    copy->Release();
    cut->Release();
}

// The record's map of extra values comes from the document or the clipboard:
// a count that claims more than the record holds, or a zone that is a path,
// refuses the record instead of reserving gigabytes or opening files.
void TestKvSvgObject::hostileExtraValuesAreRefused_data()
{
    // "value" goes into the object's extra map. "honest" is a byte run that saving this value
    // produces, and "hostile" is what the test puts in its place.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("honest");
    QTest::addColumn<QByteArray>("hostile");
    const auto be32 = [](quint32 n) { return streamOf(n); };
    // A streamed QVariant is its type id, a null flag and then the payload, and a list's payload
    // starts with its count. The two runs differ in the count alone: 2 against 0x7fffffff, or
    // 2,147,483,647.
    QTest::newRow("string list of 2^31 texts")
        << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})
        << streamOf(quint32(QMetaType::QStringList), qint8(0), quint32(2))
        << streamOf(quint32(QMetaType::QStringList), qint8(0), quint32(0x7fffffff));
    // The same change for a list of variants, whose true count is 3.
    QTest::newRow("list of 2^31 values") << QVariant(QVariantList{1, 2, 3})
                                         << streamOf(quint32(QMetaType::QVariantList), qint8(0), quint32(3))
                                         << streamOf(quint32(QMetaType::QVariantList), qint8(0), quint32(0x7fffffff));
    QFont font(QStringLiteral("Sans"));
    // Two names make the tail of the font easy to find. The byte run below includes them, since a
    // bare count of 2 could match earlier in the object's bytes and the search takes the first
    // match.
    font.setFamilies({QStringLiteral("Sans"), QStringLiteral("Serif")});
    // The families are the last thing of a font: their count, then two names.
    QTest::newRow("font of 2^31 families")
        << QVariant(font) << QByteArray(be32(2) + streamOf(QStringLiteral("Sans"), QStringLiteral("Serif")))
        << QByteArray(be32(0x7fffffff) + streamOf(QStringLiteral("Sans"), QStringLiteral("Serif")));
    // A fixed offset from UTC makes the stream carry a zone name, which is the text the next rows
    // replace.
    const QDateTime zoned(QDate(2024, 1, 2), QTime(3, 4), QTimeZone(QByteArray("UTC+01:00")));
    // Both names have nine characters, so the length stays as it was and the zone name itself is
    // the sole difference.
    QTest::newRow("date-time in an unknown zone")
        << QVariant(zoned) << streamOf(QStringLiteral("UTC+01:00")) << streamOf(QStringLiteral("UTC+01:0X"));
    // Seven steps upward lead from a zone folder to the root. Reading /dev/zero would never reach
    // an end, so a reader that opened it would hang here.
    QTest::newRow("date-time in a zone named by a path")
        << QVariant(zoned) << streamOf(QStringLiteral("UTC+01:00"))
        << streamOf(QStringLiteral("../../../../../../../dev/zero"));
    // The path of a FIFO the test holds open is put in below (kFifoZone).
    QTest::newRow("date-time in a zone named by a FIFO")
        << QVariant(zoned) << streamOf(QStringLiteral("UTC+01:00")) << QByteArray(kFifoZone);
}

// Takes a true record, swaps one run of bytes in it and expects load to refuse it with the target
// left empty. The unpatched record is loaded first, which shows that a later refusal comes from
// the patch and not from the kind of value.
void TestKvSvgObject::hostileExtraValuesAreRefused()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, honest);
    QFETCH(QByteArray, hostile);
    SvgFixture fixture;
    QTemporaryDir dir;
    CKVSvgObj *obj = loaded(fixture.page, writeFile(dir, QStringLiteral("a.svg"), kTwoRects));
    QVERIFY(obj);
    // One entry is enough; the type of "kept" is checked after the reload.
    obj->svgBase()->setExtra({{QStringLiteral("kept"), value}});
    const QByteArray record = recordOf(obj);
    // The honest record reads back.
    auto *copy = dynamic_cast<CKVSvgObj *>(createObject_kvsvgobj(0, -1, false));
    {
        QDataStream in(record);
        QVERIFY(copy->load(in));
        QCOMPARE(copy->svgBase()->extra().value(QStringLiteral("kept")).userType(), value.userType());
    }
    copy->Release();
    // A zone named by the path of a FIFO, held open here with more bytes in it
    // than a file read asks for at once: a reader that opens the path takes
    // some (and with no writer would hang).
    int fifo = -1;
    // Runs on every way out of the function, including a failed check that returns early. It
    // captures by reference because the descriptor is opened later.
    const auto closeFifo = qScopeGuard([&fifo] {
        if (fifo >= 0)
            ::close(fifo);
    });
    // 32 KiB fits into a pipe's usual 64 KiB on Linux, so the write below completes in one call.
    const QByteArray bait(32 * 1024, 'z');
    if (hostile == kFifoZone) {
        const QString path = dir.filePath(QStringLiteral("zone"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Opening for both reading and writing keeps a writer present, so a reader elsewhere
        // doesn't block in open. O_NONBLOCK makes the test's own read return at once even if the
        // pipe has been emptied.
        fifo = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(fifo >= 0);
        QCOMPARE(::write(fifo, bait.constData(), size_t(bait.size())), ssize_t(bait.size()));
        // The temporary path starts with a slash, so it joins directly onto the last "..".
        hostile = streamOf(QStringLiteral("../../../../../../..") + path);
    }
    // The extra values are the end of the object's own bytes, which the record
    // carries with their length: patch them there and frame them again.
    QByteArray own;
    {
        QDataStream out(&own, QIODevice::WriteOnly);
        QVERIFY(obj->svgBase()->save(out));
    }
    // Serializing a byte array puts its 32-bit length in front. The match therefore starts at the
    // length field, not at the first byte of the object's own data.
    const int framed = record.indexOf(streamOf(own));
    QVERIFY(framed > 0);
    const int at = own.indexOf(honest);
    QVERIFY(at > 0);
    QByteArray patchedOwn = own;
    // The replacement may be longer than what it replaces. "UTC+01:00" takes 4 + 18 = 22 bytes,
    // the /dev/zero path 4 + 58 = 62, so the object's bytes grow by 40.
    patchedOwn.replace(at, honest.size(), hostile);
    QByteArray patched = record;
    // Replaces the length field together with the data it measures, 4 + own.size() bytes. The
    // outer length is then right again, and a refusal must come from the extra values rather than
    // from a broken frame.
    patched.replace(framed, int(sizeof(quint32)) + own.size(), streamOf(patchedOwn));
    auto *target = dynamic_cast<CKVSvgObj *>(createObject_kvsvgobj(0, -1, false));
    QDataStream in(patched);
    const bool accepted = target->load(in);
    if (fifo >= 0) {
        // One byte more than the bait, so a surplus would show as well as a loss. Getting back
        // exactly the 32,768 bytes shows that nobody read from the pipe.
        QByteArray left(bait.size() + 1, '\0');
        const ssize_t unread = ::read(fifo, left.data(), size_t(left.size()));
        QCOMPARE(unread, ssize_t(bait.size()));
    }
    QVERIFY(!accepted);
    // A refused record must not leave part of the map behind.
    QVERIFY(target->svgBase()->extra().isEmpty());
    target->Release();
}

// The copy is compared by the SVG text it would write into a record, which covers the drawing
// itself.
void TestKvSvgObject::jsonRoundTrip()
{
    SvgFixture fixture;
    QTemporaryDir dir;
    CKVSvgObj *obj = loaded(fixture.page, writeFile(dir, QStringLiteral("a.svg"), kTwoRects), QPointF(5, 7));
    QVERIFY(obj);
    QJsonObject json;
    QVERIFY(obj->saveJson(json));
    QCOMPARE(json.value(QStringLiteral("SvgType")).toInt(), 0);
    auto *copy = dynamic_cast<CKVSvgObj *>(createObject_kvsvgobj(0, -1, false));
    QVERIFY(copy->loadJson(json));
    QCOMPARE(copy->svgDocument()->toSvg(SvgWriteMode::Record), obj->svgDocument()->toSvg(SvgWriteMode::Record));
    // A drawing that does not parse is refused.
    QJsonObject broken = json;
    // The other keys stay as a good save wrote them; the unfinished tag in "svg" is what has to
    // cause the refusal.
    broken.insert(QStringLiteral("SvgBase"), QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("svg"), QStringLiteral("<svg")}});
    auto *other = dynamic_cast<CKVSvgObj *>(createObject_kvsvgobj(0, -1, false));
    QVERIFY(!other->loadJson(broken));
    copy->Release();
    other->Release();
}

// Exports the drawing and lets xmllint, if installed, judge the file. The checks that need no tool
// come first, so they run on machines without it.
void TestKvSvgObject::exportIsStandardSvg()
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    SvgFixture fixture;
    QTemporaryDir dir;
    CKVSvgObj *obj = loaded(fixture.page, writeFile(dir, QStringLiteral("a.svg"), kTwoRects));
    QVERIFY(obj);
    // The comma and the space make sure that the export takes the whole string as a path and
    // doesn't split it as the load spec is split.
    const QString out = dir.filePath(QStringLiteral("out, exported.svg"));
    QVERIFY(setAttribute(obj, ATTR_EXPORT_SVG, streamOf(out)));
    QVERIFY(QFileInfo(out).size() > 0);
    // An export does not count as a change.
    QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
    // A folder that cannot be written answers false.
    QVERIFY(!setAttribute(obj, ATTR_EXPORT_SVG, streamOf(dir.filePath(QStringLiteral("no/such/folder/x.svg")))));
    // Skipping ends the function here, after the checks above have counted.
    if (xmllint.isEmpty())
        QSKIP("xmllint is not installed");
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), out});
    QVERIFY(lint.waitForFinished(30000));
    QCOMPARE(lint.exitCode(), 0);
    // A warning can leave the exit code at 0, so the error output has to be empty too.
    QVERIFY2(lint.readAllStandardError().isEmpty(), "xmllint reported problems");
}

// The query uses one stream in both directions: the object's key goes in, the outline points come
// out.
void TestKvSvgObject::outlineQuery()
{
    SvgFixture fixture;
    QTemporaryDir dir;
    CKVSvgObj *obj = loaded(fixture.page, writeFile(dir, QStringLiteral("a.svg"), kTwoRects), QPointF(100, 50));
    QVERIFY(obj);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream io(&buffer);
    io << obj->getObjectKey();
    QVERIFY(kvsvgobj_GetDefaultSpecialProperty(26, io));
    // The answer starts at the beginning of the buffer and takes the place of the key, so reading
    // has to start at 0 again.
    buffer.seek(0);
    // The points lie on the bare shapes: "b" has a stroke, yet the expected box ends exactly at
    // its rectangle.
    QList<QPointF> points;
    io >> points;
    QVERIFY(!points.isEmpty());
    // The two rectangles on the page: (110, 60) to (260, 130).
    const QRectF bounds = QPolygonF(points.toVector()).boundingRect();
    QCOMPARE(bounds, QRectF(110, 60, 150, 70));

    // Other ids and unknown keys write nothing.
    QByteArray other;
    QBuffer otherBuffer(&other);
    otherBuffer.open(QIODevice::ReadWrite);
    QDataStream otherIo(&otherBuffer);
    otherIo << QStringLiteral("12345678");
    const QByteArray unchanged = other;
    QVERIFY(!kvsvgobj_GetDefaultSpecialProperty(26, otherIo));
    QVERIFY(!kvsvgobj_GetDefaultSpecialProperty(27, otherIo));
    QCOMPARE(other, unchanged);
}

// "steps" is how many undo steps the change adds; "attribute" and "value" are what the element
// must hold right after it.
void TestKvSvgObject::attributesAndSteps_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("attribute");   // of element "b" afterwards
    QTest::addColumn<QString>("value");
    // The map gives colours as #AARRGGBB and the SVG stores #RRGGBB: ff 00 ff 00 is opaque green,
    // so the leading ff goes and 00ff00 remains.
    QTest::newRow("stroke colour") << int(ATTR_ELEMENT) << QVariantMap{{"stroke_color", "#ff00ff00"}} << 1 << "stroke"
                                   << "#00ff00";
    // The preview action changes the drawing at once but adds nothing to the undo stack.
    QTest::newRow("preview is no step")
        << int(ATTR_ELEMENT) << QVariantMap{{"stroke_width", 5}, {"action", "preview"}} << 0 << "stroke-width" << "5";
    // Fill values sit in a nested map, where mFillIndex chooses the kind: 1 is a plain colour, and
    // 0 in the next row removes the fill.
    QTest::newRow("fill only") << int(ATTR_ELEMENT_FILL)
                               << QVariantMap{{"fillParams", QVariantMap{{"mFillIndex", 1}, {"fill_color", "#ffffff00"}}}} << 1
                               << "fill" << "#ffff00";
    QTest::newRow("no fill") << int(ATTR_ELEMENT) << QVariantMap{{"fillParams", QVariantMap{{"mFillIndex", 0}}}} << 1
                             << "fill" << "none";
    QTest::newRow("dash style") << int(ATTR_ELEMENT) << QVariantMap{{"stroke_width", 2}, {"stroke_style", 1}} << 1
                                << "stroke-dasharray" << "8,6";
    // Keys without a meaning for the drawing are collected as compact JSON in one attribute, so
    // they survive saving.
    QTest::newRow("unknown keys are kept") << int(ATTR_ELEMENT) << QVariantMap{{"mine", 3}} << 1 << "kv:extra"
                                           << "{\"mine\":3}";
    // The object sits at the page origin at scale 1, so page x 110 is also the element's x. It was
    // 100 before, and posY repeats the old value.
    QTest::newRow("moved on the page") << int(ATTR_ELEMENT) << QVariantMap{{"posX", 110}, {"posY", 20}} << 1 << "x"
                                       << "110";
}

// Selects "b", sends the row's map and checks the element, then undoes the change where the row
// made a step.
void TestKvSvgObject::attributesAndSteps()
{
    QFETCH(int, id);
    QFETCH(QVariantMap, map);
    QFETCH(int, steps);
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    SvgFixture fixture;
    QTemporaryDir dir;
    CKVSvgObj *obj = loaded(fixture.page, writeFile(dir, QStringLiteral("a.svg"), kTwoRects));
    QVERIFY(obj);
    fixture.page->selectObject(obj);
    // (130, 50) is the centre of "b": 100 + 60/2 and 20 + 60/2.
    QVERIFY(obj->selectElementAt(QPointF(130, 50)));
    QCOMPARE(obj->selectedElement()->id(), QStringLiteral("b"));
    CUndoRedo *undo = CUndoRedo::GetInstance();
    const int before = undo->count();
    map.insert(QStringLiteral("record_type"), id);
    QVERIFY(setAttribute(obj, id, streamOf(map)));
    QCOMPARE(undo->count(), before + steps);
    QCOMPARE(obj->svgDocument()->namedNode(QStringLiteral("b"))->attribute(attribute), value);
    // A preview has no step of its own, so an undo would take back something else. The element is
    // looked up by name again afterwards instead of through a kept pointer.
    if (steps) {
        undo->undo();
        QVERIFY(obj->svgDocument()->namedNode(QStringLiteral("b"))->attribute(attribute) != value);
    }
}

// Drags an element inside a selected object, then runs edit commands on it by number.
void TestKvSvgObject::elementDragIsOneStep()
{
    SvgFixture fixture;
    QTemporaryDir dir;
    CKVSvgObj *obj = loaded(fixture.page, writeFile(dir, QStringLiteral("a.svg"), kTwoRects));
    QVERIFY(obj);
    obj->setSelected(true);
    CUndoRedo *undo = CUndoRedo::GetInstance();
    const int before = undo->count();
    // The press at (20, 20) lies inside "a". The two moves reach (25, 22) and (30, 25), 10 right
    // and 5 down in total, so "a" goes from (10, 10) to (20, 15). Adding both distances from the
    // press would give 15 and 7.
    mouse(obj, QEvent::GraphicsSceneMousePress, QPointF(20, 20));
    mouse(obj, QEvent::GraphicsSceneMouseMove, QPointF(25, 22));
    mouse(obj, QEvent::GraphicsSceneMouseMove, QPointF(30, 25));
    mouse(obj, QEvent::GraphicsSceneMouseRelease, QPointF(30, 25));
    QZoSvgNode *a = obj->svgDocument()->namedNode(QStringLiteral("a"));
    QCOMPARE(a->bounds(), QRectF(20, 15, 50, 40));
    QCOMPARE(undo->count(), before + 1);
    QCOMPARE(obj->getPos(), QPointF(0, 0));   // the element moved, not the object
    undo->undo();
    QCOMPARE(obj->svgDocument()->namedNode(QStringLiteral("a"))->bounds(), QRectF(10, 10, 50, 40));
    // Copy and paste: one step, the copy 10 px off.
    QVERIFY(obj->selectElementAt(QPointF(20, 20)));
    QVERIFY(setAttribute(obj, ATTR_EDIT_COMMAND, streamOf(qint32(4))));
    QVERIFY(setAttribute(obj, ATTR_EDIT_COMMAND, streamOf(qint32(15))));
    // The copy is now the selected element: (10, 10) plus 10 each way is (20, 20). It has to carry
    // an id of its own, or lookups by name would be ambiguous.
    QCOMPARE(obj->selectedElement()->bounds(), QRectF(20, 20, 50, 40));
    QVERIFY(obj->selectedElement()->id() != QLatin1String("a"));
    QVERIFY(setAttribute(obj, ATTR_EDIT_COMMAND, streamOf(qint32(43))));
    QVERIFY(!obj->selectedElement());
}

// Shapes dragged out to 100 x 60, with the box the drawn outline should fill.
void TestKvSvgObject::shapesAreDrawn_data()
{
    QTest::addColumn<int>("shapeType");
    QTest::addColumn<QRectF>("bounds");
    QTest::newRow("rectangle") << 0 << QRectF(0, 0, 100, 60);
    QTest::newRow("oval") << 3 << QRectF(0, 0, 100, 60);
    // Five points on an ellipse with radii 50 and 30 around (50, 30), the first at the top. The
    // widest points lie 72 degrees from it, so the left edge is 50 - 50 x 0.951 = 2.45 and the
    // width 95.1. The lowest lie at 144 degrees, giving a height of 30 + 30 x 0.809 = 54.3.
    QTest::newRow("star") << 13 << QRectF(50 - 50 * 0.9510565, 0, 100 * 0.9510565, 30 + 30 * 0.8090170);
    QTest::newRow("two-way arrow") << 15 << QRectF(0, 0, 100, 60);
    QTest::newRow("out of range is a rectangle") << 40 << QRectF(0, 0, 100, 60);
}

// Creates an empty shape object and draws it with the mouse as a user would. The object is put at
// (40, 30), while the element's bounds are in the document and start at the object's own corner.
void TestKvSvgObject::shapesAreDrawn()
{
    QFETCH(int, shapeType);
    QFETCH(QRectF, bounds);
    SvgFixture fixture;
    auto *obj = dynamic_cast<CKVSvgObj *>(createObject_shape(0, OT_SVG_SHAPE, shapeType, true));
    QVERIFY(obj);
    QCOMPARE(obj->GetSubType(), int(OT_SVG_SHAPE));
    QVERIFY(fixture.page->addObject(obj, QPointF(40, 30), false, false));
    // Adding the object may have logged entries, and the count of "shapeCreated" below must be
    // exactly one.
    fixture.sink.log.clear();
    mouse(obj, QEvent::GraphicsSceneMousePress, QPointF(0, 0));
    mouse(obj, QEvent::GraphicsSceneMouseMove, QPointF(60, 40));
    mouse(obj, QEvent::GraphicsSceneMouseMove, QPointF(100, 60));
    mouse(obj, QEvent::GraphicsSceneMouseRelease, QPointF(100, 60));
    QVERIFY(obj->isCreateFinished());
    QCOMPARE(obj->getPos(), QPointF(40, 30));
    QCOMPARE(obj->getSize(), QSizeF(100, 60));
    QZoSvgNode *element = obj->selectedElement();
    QVERIFY(element);
    const QRectF got = element->bounds();
    // The star's expected box is built from rounded sines, so an absolute margin of 0.001 is used
    // instead of QCOMPARE.
    QVERIFY2(qAbs(got.x() - bounds.x()) < 1e-3 && qAbs(got.y() - bounds.y()) < 1e-3
                 && qAbs(got.width() - bounds.width()) < 1e-3 && qAbs(got.height() - bounds.height()) < 1e-3,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    QCOMPARE(obj->activeAction(), 1);
    QCOMPARE(fixture.sink.log.count(QStringLiteral("shapeCreated")), 1);
    QCOMPARE(fixture.sink.log.last(QStringLiteral("elementNotice")).value(0).toInt(), 0);
    const QVariantMap notice = fixture.sink.log.last(QStringLiteral("elementNotice")).value(1).toMap();
    // Types above 16 are reported as 0, the rectangle that was drawn in their place.
    QCOMPARE(notice.value(QStringLiteral("shapeType")).toInt(), shapeType > 16 ? 0 : shapeType);
    // A new size in the element map redraws the shape in a box of that size.
    if (shapeType == 0) {
        QVERIFY(setAttribute(obj, ATTR_ELEMENT, streamOf(QVariantMap{{"width", 50}, {"height", 30}})));
        QCOMPARE(obj->selectedElement()->bounds(), QRectF(0, 0, 50, 30));
        // Moved, then given round corners: the shape is redrawn where it now is.
        QVERIFY(setAttribute(obj, ATTR_ELEMENT, streamOf(QVariantMap{{"posX", obj->getPos().x() + 20}})));
        // posX is a page coordinate, so the move by 20 put the element at x 20 in the document.
        // Giving it a corner radius regenerates the outline, which must stay there and not jump
        // back to 0.
        QVERIFY(setAttribute(obj, ATTR_ELEMENT, streamOf(QVariantMap{{"leftTop", 5}})));
        QCOMPARE(obj->selectedElement()->bounds(), QRectF(20, 0, 50, 30));
    }
    // A parameter of the element map regenerates the shape.
    if (shapeType == 13) {
        // The star goes from five points to six. Its first point still touches the top of the box,
        // and the new count is kept on the element.
        QVERIFY(setAttribute(obj, ATTR_ELEMENT, streamOf(QVariantMap{{"angulars", 6}})));
        QCOMPARE(obj->selectedElement()->bounds().top(), 0.0);
        QVERIFY(obj->selectedElement()->attribute(QStringLiteral("kv:angulars")) == QLatin1String("6"));
    }
}

// Draws a path of three anchors, then edits one of them. Watch the coordinates: the canvas moves
// twice, once at the first press and once when the session ends.
void TestKvSvgObject::penPathSessionIsOneStep()
{
    SvgFixture fixture;
    auto *obj = dynamic_cast<CKVSvgObj *>(createObject_bezierpen(0, OT_BEZIER_PEN, true));
    QVERIFY(obj);
    QVERIFY(fixture.page->addObject(obj, QPointF(10, 10), false, false));
    CUndoRedo *undo = CUndoRedo::GetInstance();
    const int before = undo->count();
    // The first press makes the canvas page-sized at the origin: document = page coordinates.
    mouse(obj, QEvent::GraphicsSceneMousePress, QPointF(0, 0));
    // The object has moved to the page origin by now, so this release maps to page (0, 0) while
    // the press was at (10, 10). The path still starts at the press.
    mouse(obj, QEvent::GraphicsSceneMouseRelease, QPointF(0, 0));
    QCOMPARE(obj->activeAction(), 4);
    QCOMPARE(obj->getPos(), QPointF(0, 0));
    // With the object at the origin, item positions are page positions, and these two show up
    // unchanged in the path.
    for (const QPointF &p : {QPointF(50, 10), QPointF(50, 40)}) {
        mouse(obj, QEvent::GraphicsSceneMousePress, p);
        mouse(obj, QEvent::GraphicsSceneMouseRelease, p);
    }
    // Return ends the session. All three anchors together count as one undo step.
    QVERIFY(setAttribute(obj, ATTR_EDIT_COMMAND, streamOf(qint32(Qt::Key_Return))));
    QCOMPARE(obj->activeAction(), 0);
    QCOMPARE(undo->count(), before + 1);
    const QList<QZoSvgNode *> paths = obj->svgDocument()->find([](const QZoSvgNode *n) { return n->kind() == QZoSvgNode::Path; });
    QCOMPARE(paths.size(), 1);
    QCOMPARE(paths.first()->attribute(QStringLiteral("d")), QStringLiteral("M10,10 L50,10 L50,40"));
    // The canvas fits the path (half the stroke and a pixel around it), at the same scale.
    const double margin = paths.first()->strokeWidth() / 2 + 1;
    // With a stroke 2 wide the margin would be 2/2 + 1 = 2, the position (8, 8) and the size 44 x
    // 34 around a path of 40 x 30.
    QCOMPARE(obj->getPos(), QPointF(10 - margin, 10 - margin));
    QCOMPARE(obj->getSize(), QSizeF(40 + 2 * margin, 30 + 2 * margin));

    // Node editing: the middle anchor moves down 10; one more step.
    QVERIFY(setAttribute(obj, ATTR_ACTIVE_ACTION, streamOf(qint32(2))));
    // The canvas no longer sits at the origin, so the page point has to be mapped into the object
    // first.
    const QPointF anchor = obj->mapFromScene(QPointF(50, 10));
    obj->penPress(anchor);
    // Both moves are measured from the anchor, so it ends 10 lower, at y 20. Adding them up would
    // give 25.
    obj->penMove(anchor + QPointF(0, 5));
    obj->penMove(anchor + QPointF(0, 10));
    obj->penRelease();
    QVERIFY(setAttribute(obj, ATTR_ACTIVE_ACTION, streamOf(qint32(0))));
    QCOMPARE(paths.first()->attribute(QStringLiteral("d")), QStringLiteral("M10,10 L50,20 L50,40"));
    QCOMPARE(undo->count(), before + 2);
    undo->undo();
    // The path is searched for again after the undo instead of using the pointer found earlier.
    QCOMPARE(obj->svgDocument()->find([](const QZoSvgNode *n) { return n->kind() == QZoSvgNode::Path; })
                 .first()->attribute(QStringLiteral("d")),
             QStringLiteral("M10,10 L50,10 L50,40"));
}

// Turns a drawn shape into a plain path. The outline must stay the same text, while the shape mark
// and the object's subtype change.
void TestKvSvgObject::convertToPathIsOneStep()
{
    SvgFixture fixture;
    auto *obj = dynamic_cast<CKVSvgObj *>(createObject_shape(0, OT_SVG_SHAPE, 10, true));
    QVERIFY(fixture.page->addObject(obj, QPointF(0, 0), false, false));
    mouse(obj, QEvent::GraphicsSceneMousePress, QPointF(0, 0));
    mouse(obj, QEvent::GraphicsSceneMouseMove, QPointF(100, 60));
    mouse(obj, QEvent::GraphicsSceneMouseRelease, QPointF(100, 60));
    const QString d = obj->selectedElement()->attribute(QStringLiteral("d"));
    // Counted after the drawing is done, so the steps of creating the shape are left out.
    const int before = CUndoRedo::GetInstance()->count();
    QVERIFY(setAttribute(obj, ATTR_CONVERT_TO_PATH, QByteArray()));
    QCOMPARE(CUndoRedo::GetInstance()->count(), before + 1);
    QCOMPARE(obj->GetSubType(), int(OT_BEZIER_PEN));
    QZoSvgNode *path = obj->svgDocument()->find([](const QZoSvgNode *n) { return n->kind() == QZoSvgNode::Path; }).first();
    QVERIFY(!path->hasAttribute(QStringLiteral("kv:shape")));
    QCOMPARE(path->attribute(QStringLiteral("d")), d);
    // One undo has to restore the subtype along with the drawing.
    CUndoRedo::GetInstance()->undo();
    QCOMPARE(obj->GetSubType(), int(OT_SVG_SHAPE));
}

// Reads and sets the object's place on the page through several attributes.
void TestKvSvgObject::geometryAttributes()
{
    SvgFixture fixture;
    QTemporaryDir dir;
    CKVSvgObj *obj = loaded(fixture.page, writeFile(dir, QStringLiteral("a.svg"), kTwoRects), QPointF(100, 50));
    QVERIFY(obj);
    // 20010: centre, size and angle of what is drawn.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        QVERIFY(obj->GetAttribute(ATTR_SVG_GEOMETRY_QUERY, out));
    }
    QDataStream in(bytes);
    QPointF centre;
    QSizeF size;
    double angle = -1;
    in >> centre >> size >> angle;
    // The rectangles span x 10 to 160 and y 10 to 80, with the centre at (85, 45); adding the
    // object's (100, 50) gives (185, 95). The size is that of the drawn content, 150 x 70, not the
    // canvas of 200 x 100.
    QCOMPARE(centre, QPointF(185, 95));
    QCOMPARE(size, QSizeF(150, 70));
    QCOMPARE(angle, 0.0);
    // 20008 places the object; 20006 centres it on the first or second point.
    QVERIFY(setAttribute(obj, ATTR_SVG_POSITION, streamOf(QPointF(10, 20))));
    QCOMPARE(obj->getPos(), QPointF(10, 20));
    // With true the second point is the target: (300, 300) minus half of 200 x 100 is (200, 250).
    QVERIFY(setAttribute(obj, ATTR_SVG_GEOMETRY, streamOf(true, QSizeF(200, 100), QPointF(0, 0), QPointF(300, 300))));
    QCOMPARE(obj->getPos(), QPointF(200, 250));
    // A point that isn't finite is refused and the position stays.
    QVERIFY(!setAttribute(obj, ATTR_SVG_POSITION, streamOf(QPointF(qInf(), 0))));
    QCOMPARE(obj->getPos(), QPointF(200, 250));
    // 7: the origin and whether an element is selected.
    QVERIFY(setAttribute(obj, ATTR_ORIGIN, streamOf(QVariantMap{{"fromType", "local"}, {"objName", "x"}})));
    QByteArray origin;
    {
        QDataStream out(&origin, QIODevice::WriteOnly);
        QVERIFY(obj->GetAttribute(ATTR_ORIGIN, out));
    }
    QDataStream originIn(origin);
    QString fromType;
    bool selected = true;
    originIn >> fromType >> selected;
    QCOMPARE(fromType, QStringLiteral("local"));
    // No element was picked in this test, so the flag has to be false.
    QVERIFY(!selected);
}

namespace {

// One element of each kind that stores its box differently. "g" lies in a group scaled by 2 in x,
// so its 50 to 80 is drawn from 100 to 160. "u" repeats "a" shifted by (130, 50) and is drawn at
// (140, 60) with size 40 x 20.
const QByteArray kKinds = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='200' "
                          "height='100' viewBox='0 0 200 100'>"
                          "<rect id='a' x='10' y='10' width='40' height='20' fill='red'/>"
                          "<g transform='scale(2,1)' fill='blue'><rect id='g' x='50' y='10' width='30' height='20'/></g>"
                          "<path id='p' d='M10 60 H50 V90 H10 Z'/>"
                          "<circle id='c' cx='80' cy='70' r='10'/>"
                          "<use id='u' xlink:href='#a' x='130' y='50'/>"
                          "</svg>";

// An absolute margin, which also works around zero, where a relative comparison such as
// qFuzzyCompare fails.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

} // namespace

// Page values are document values plus (100, 50). "box" is the element before its turn and "drawn"
// the upright box around the turned result, so a quarter turn swaps width and height between them.
void TestKvSvgObject::elementBoxAndTurn_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QPointF>("pick");    // in the object, which sits at (100, 50) on the page
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QRectF>("box");      // read back, page coordinates, turn taken off
    QTest::addColumn<double>("angle");
    QTest::addColumn<QSizeF>("drawn");    // the bounds of what is drawn, in the document
    // "a" stays at page (110, 60) with 40 x 20; turned by 90 degrees it covers 20 x 40.
    QTest::newRow("rect turned") << "a" << QPointF(20, 20) << QVariantMap{{"angle", 90}} << QRectF(110, 60, 40, 20)
                                 << 90.0 << QSizeF(20, 40);
    QTest::newRow("rect resized") << "a" << QPointF(20, 20) << QVariantMap{{"width", 80}, {"height", 10}}
                                  << QRectF(110, 60, 80, 10) << 0.0 << QSizeF(80, 10);
    // Page values go in and must come out unchanged although the group doubles x. The turned 30 x
    // 30 square again covers 30 x 30.
    QTest::newRow("inside a scaled group: moved, sized and turned")
        << "g" << QPointF(120, 20) << QVariantMap{{"posX", 150}, {"posY", 55}, {"width", 30}, {"height", 30}, {"angle", 90}}
        << QRectF(150, 55, 30, 30) << 90.0 << QSizeF(30, 30);
    QTest::newRow("path resized and turned") << "p" << QPointF(20, 70)
                                             << QVariantMap{{"width", 20}, {"height", 60}, {"angle", -90}}
                                             << QRectF(110, 110, 20, 60) << -90.0 << QSizeF(60, 20);
    // Only the width is given: the height stays at 20 and the left edge at 170, so the circle
    // becomes an ellipse.
    QTest::newRow("circle stretched") << "c" << QPointF(80, 70) << QVariantMap{{"width", 40}}
                                      << QRectF(170, 110, 40, 20) << 0.0 << QSizeF(40, 20);
    QTest::newRow("use turned") << "u" << QPointF(150, 70) << QVariantMap{{"angle", 90}} << QRectF(240, 110, 40, 20)
                                << 90.0 << QSizeF(20, 40);
}

// Changes an element's box and angle, then checks that the notice, the geometry query, the drawing
// and the record agree. Turned rows go on with a move and a drag to see that the angle stays.
void TestKvSvgObject::elementBoxAndTurn()
{
    QFETCH(QString, id);
    QFETCH(QPointF, pick);
    QFETCH(QVariantMap, map);
    QFETCH(QRectF, box);
    QFETCH(double, angle);
    QFETCH(QSizeF, drawn);
    SvgFixture fixture;
    QTemporaryDir dir;
    CKVSvgObj *obj = loaded(fixture.page, writeFile(dir, QStringLiteral("k.svg"), kKinds), QPointF(100, 50));
    QVERIFY(obj);
    fixture.page->selectObject(obj);
    QVERIFY(obj->selectElementAt(pick));
    QZoSvgNode *node = obj->selectedElement();
    QCOMPARE(node->id(), id);
    const QRectF before = node->bounds();
    CUndoRedo *undo = CUndoRedo::GetInstance();
    const int steps = undo->count();
    QVERIFY(setAttribute(obj, ATTR_ELEMENT, streamOf(map)));
    QCOMPARE(undo->count(), steps + 1);
    // This attribute makes the object report the selected element anew; the notice read next must
    // describe the state after the change.
    QVERIFY(setAttribute(obj, ATTR_RENDER_BEGIN, QByteArray()));
    const QVariantMap notice = fixture.sink.log.last(QStringLiteral("elementNotice")).value(1).toMap();
    const QRectF got(notice.value("posX").toDouble(), notice.value("posY").toDouble(), notice.value("width").toDouble(),
                     notice.value("height").toDouble());
    QVERIFY2(near(got.x(), box.x()) && near(got.y(), box.y()) && near(got.width(), box.width())
                 && near(got.height(), box.height()),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    QCOMPARE(notice.value("angle").toDouble(), angle);
    // The geometry query the position label reads says the same.
    QByteArray geometryBytes;
    {
        QDataStream out(&geometryBytes, QIODevice::WriteOnly);
        QVERIFY(obj->GetAttribute(ATTR_GEOMETRY_MAP, out));
    }
    QDataStream geometryIn(geometryBytes);
    QVariantMap geometry;
    geometryIn >> geometry;
    for (const char *key : {"posX", "posY", "width", "height", "angle"})
        QCOMPARE(geometry.value(key).toDouble(), notice.value(key).toDouble());
    // What is drawn is turned about the box's centre.
    node = obj->svgDocument()->namedNode(id);
    const QRectF now = node->bounds();
    QVERIFY2(near(now.width(), drawn.width()) && near(now.height(), drawn.height()),
             qPrintable(QStringLiteral("%1 %2").arg(now.width()).arg(now.height())));
    // Document to page again. For the turned "a" the box centre is (110 + 20, 60 + 10) = (130,
    // 70), and the 20 x 40 result must be centred there as well.
    const QPointF centre = now.center() + QPointF(100, 50);
    QVERIFY(near(centre.x(), box.center().x()) && near(centre.y(), box.center().y()));
    // The record keeps it, a move afterwards keeps the turn, one undo brings it all back.
    const QByteArray record = recordOf(obj);
    QDataStream in(record);
    auto *copy = dynamic_cast<CKVSvgObj *>(createObject_kvsvgobj(0, -1, false));
    QVERIFY(copy && copy->load(in));
    QCOMPARE(recordOf(copy), record);
    copy->Release();
    // Rows without an angle skip this part and have made a single step.
    if (angle != 0) {
        QVERIFY(setAttribute(obj, ATTR_ELEMENT, streamOf(QVariantMap{{"posX", box.x() + 5}})));
        QVERIFY(setAttribute(obj, ATTR_RENDER_BEGIN, QByteArray()));
        const QVariantMap moved = fixture.sink.log.last(QStringLiteral("elementNotice")).value(1).toMap();
        QVERIFY(near(moved.value("posX").toDouble(), box.x() + 5));
        QVERIFY(near(moved.value("width").toDouble(), box.width()));
        QCOMPARE(moved.value("angle").toDouble(), angle);
        // A drag moves the element as it stands; the turn and the box come along.
        obj->svgDocument()->namedNode(id)->translate(QPointF(0, 7));
        QVERIFY(setAttribute(obj, ATTR_RENDER_BEGIN, QByteArray()));
        const QVariantMap dragged = fixture.sink.log.last(QStringLiteral("elementNotice")).value(1).toMap();
        QVERIFY(near(dragged.value("posX").toDouble(), box.x() + 5));
        QVERIFY(near(dragged.value("posY").toDouble(), box.y() + 7));
        QVERIFY(near(dragged.value("height").toDouble(), box.height()));
        QCOMPARE(dragged.value("angle").toDouble(), angle);
        // Turned rows made two attribute changes, so they need this extra undo before the common
        // one below.
        undo->undo();
    }
    undo->undo();
    QCOMPARE(obj->svgDocument()->namedNode(id)->bounds(), before);
    // The angle attribute did not exist at first, and the undo has to remove it rather than set it
    // to 0.
    QVERIFY(!obj->svgDocument()->namedNode(id)->hasAttribute(QStringLiteral("kv:angle")));
}

namespace {

// A picture whose halves are red and blue, with noise enough that its PNG is large.
QImage twoHalves(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    // A fixed seed gives the same picture in every run; the unsigned arithmetic wraps at 2^32 by
    // definition.
    quint32 seed = 7;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the strong channel runs from 220 to 235 and stays
            // within a byte. The low bits of such a generator repeat after a short cycle.
            const int n = int(seed >> 28);
            image.setPixel(x, y, x < side / 2 ? qRgb(220 + n, 30 + n, 30) : qRgb(30, 30 + n, 220 + n));
        }
    }
    return image;
}

// Paints the document at its natural 200 x 100, so a pixel position is a document position. The
// white ground comes first because a new QImage holds undefined pixels.
QImage rendered(CKVSvgObj *obj)
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    obj->svgDocument()->render(&painter, QRectF(0, 0, 200, 100));
    return image;
}

} // namespace

// Rows with "applied" false must leave the object alone. Index 3 and 4 both fill with a picture,
// and the index has to come back as it was sent.
void TestKvSvgObject::pictureFill_data()
{
    QTest::addColumn<QString>("file");     // written by the test; "" names no file
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("mediaType");
    QTest::newRow("png, embedded as it is") << "p.png" << 3 << true << "data:image/png;base64,";
    QTest::newRow("jpeg from the picture library") << "p.jpg" << 4 << true << "data:image/jpeg;base64,";
    QTest::newRow("bmp, written as png") << "p.bmp" << 3 << true << "data:image/png;base64,";
    QTest::newRow("no such file") << "" << 3 << false << "";
    QTest::newRow("past 16 MiB") << "big.png" << 3 << false << "";
    QTest::newRow("header past 8192 px") << "huge.png" << 3 << false << "";
}

// Fills "b" with a picture file and follows it through the notice, the drawing, the record, the
// export and the undo stack.
void TestKvSvgObject::pictureFill()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    QFETCH(bool, applied);
    QFETCH(QString, mediaType);
    SvgFixture fixture;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("missing.png"));
    if (file == QLatin1String("big.png")) {
        QFile big(dir.filePath(file));
        // 16,777,217 bytes, one past the limit; resizing gives the length without writing content.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(16 * 1024 * 1024 + 1));
        path = big.fileName();
    } else if (file == QLatin1String("huge.png")) {
        // The array is cut to a bare header with no pixel data, so the refusal can't depend on
        // decoding the picture. The length is given because the literal holds zero bytes.
        path = writeFile(dir, file, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x02\0\0\0" "\0\0\0\0", 33));
    } else if (!file.isEmpty()) {
        path = dir.filePath(file);
        // Without a format name QImage picks the encoder from the file suffix, which is how one
        // call serves png, jpg and bmp.
        QVERIFY(twoHalves(300).save(path, nullptr, 100));
    }
    CKVSvgObj *obj = loaded(fixture.page, writeFile(dir, QStringLiteral("a.svg"), kTwoRects));
    QVERIFY(obj);
    fixture.page->selectObject(obj);
    QVERIFY(obj->selectElementAt(QPointF(130, 50)));
    CUndoRedo *undo = CUndoRedo::GetInstance();
    const int steps = undo->count();
    const QByteArray before = recordOf(obj);
    const QVariantMap map{{"fillParams", QVariantMap{{"mFillIndex", index}, {"image", path}}}};
    // The result isn't checked here, as refused rows run through the same call; the undo count and
    // the record decide.
    setAttribute(obj, ATTR_ELEMENT_FILL, streamOf(map));
    if (!applied) {
        QCOMPARE(undo->count(), steps);
        QCOMPARE(recordOf(obj), before);
        return;
    }
    QCOMPARE(undo->count(), steps + 1);
    QZoSvgNode *b = obj->svgDocument()->namedNode(QStringLiteral("b"));
    QVERIFY2(b->attribute(QStringLiteral("fill")).startsWith(QLatin1String("url(#")), qPrintable(QString::fromUtf8(obj->svgDocument()->toSvg(SvgWriteMode::Record).left(600))));
    QVERIFY(setAttribute(obj, ATTR_RENDER_BEGIN, QByteArray()));
    const QVariantMap notice = fixture.sink.log.last(QStringLiteral("elementNotice")).value(1).toMap();
    QCOMPARE(notice.value("fillParams").toMap().value("mFillIndex").toInt(), index);
    // Stretched over the element: its left half red, its right half blue.
    const QImage image = rendered(obj);
    // "b" spans x 100 to 160 with its middle at 130, so 110 lies in the left half and 150 in the
    // right. The limits leave room for the noise, JPEG loss and smoothing.
    QVERIFY2(qRed(image.pixel(110, 50)) > 180 && qBlue(image.pixel(110, 50)) < 80, qPrintable(image.pixelColor(110, 50).name()));
    QVERIFY2(qBlue(image.pixel(150, 50)) > 180 && qRed(image.pixel(150, 50)) < 80, qPrintable(image.pixelColor(150, 50).name()));
    // The record keeps it byte for byte; the file is not read again.
    const QByteArray record = recordOf(obj);
    QVERIFY(record.contains(mediaType.toLatin1()));
    // With the file gone, the copy below can only draw the picture from the record.
    QVERIFY(QFile::remove(path));
    QDataStream in(record);
    auto *copy = dynamic_cast<CKVSvgObj *>(createObject_kvsvgobj(0, -1, false));
    QVERIFY(copy && copy->load(in));
    QCOMPARE(recordOf(copy), record);
    QCOMPARE(rendered(copy), image);
    copy->Release();
    // The export is standard SVG that another reader draws alike.
    const QString out = dir.filePath(QStringLiteral("out.svg"));
    QVERIFY(setAttribute(obj, ATTR_EXPORT_SVG, streamOf(out)));
    // Both tools are optional, and a missing one skips its block without ending the test.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        QProcess lint;
        lint.start(xmllint, {QStringLiteral("--noout"), out});
        QVERIFY(lint.waitForFinished(60000));
        QCOMPARE(lint.exitCode(), 0);
    }
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (!rsvg.isEmpty()) {
        const QString png = dir.filePath(QStringLiteral("out.png"));
        QProcess convert;
        // Same size and white ground as rendered(), so the two pictures can be compared pixel by
        // pixel.
        convert.start(rsvg, {QStringLiteral("-w"), QStringLiteral("200"), QStringLiteral("-h"), QStringLiteral("100"),
                             QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), png, out});
        QVERIFY(convert.waitForFinished(60000));
        QCOMPARE(convert.exitCode(), 0);
        const QImage peer(png);
        // One point in each half of the picture, and (30, 30) in the plain red "a" as a control.
        for (const QPoint &at : {QPoint(110, 50), QPoint(150, 50), QPoint(30, 30)}) {
            const QColor a = peer.pixelColor(at), o = image.pixelColor(at);
            // Readers scale and smooth pictures differently, so up to 47 levels of difference in
            // red and blue are accepted.
            QVERIFY2(std::abs(a.red() - o.red()) < 48 && std::abs(a.blue() - o.blue()) < 48,
                     qPrintable(a.name() + QLatin1Char(' ') + o.name()));
        }
    }
    // A second picture replaces the first pattern; one undo brings the colour back.
    QVERIFY(twoHalves(40).save(path));
    // The file was removed above and has just been written again under the same path, so the same
    // map now brings a different picture.
    QVERIFY(setAttribute(obj, ATTR_ELEMENT_FILL, streamOf(map)));
    QCOMPARE(obj->svgDocument()->find([](const QZoSvgNode *n) { return n->tagName() == QLatin1String("pattern"); }).size(), 1);
    // Two picture fills were applied, so two undos lead back to the first record.
    undo->undo();
    undo->undo();
    QCOMPARE(recordOf(obj), before);
}

// Draws through the object before and after a change to the tree, to catch a kept picture that
// goes stale.
void TestKvSvgObject::largeDrawingFollowsItsChanges()
{
    // 600 cells: drawn from a kept picture, which a change of the drawing renews.
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='200' viewBox='0 0 300 200'>";
    // Thirty cells to a row: cell 0 is at (0, 0), cell 30 at (0, 10) and cell 599 at (290, 190),
    // which fills 300 x 200 exactly.
    for (int i = 0; i < 600; ++i)
        svg += QStringLiteral("<rect id='c%1' x='%2' y='%3' width='10' height='10' fill='#00aa00'/>")
                   .arg(i)
                   .arg((i % 30) * 10)
                   .arg((i / 30) * 10)
                   .toUtf8();
    svg += "</svg>";
    SvgFixture fixture;
    QTemporaryDir dir;
    CKVSvgObj *obj = loaded(fixture.page, writeFile(dir, QStringLiteral("grid.svg"), svg));
    QVERIFY(obj);
    // Uses the object's own draw call rather than the document's render, since the kept picture
    // belongs to that way of drawing. The painter is ended before the pixel is read.
    const auto pixelAt = [&](const QPoint &p) {
        QImage image(300, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        obj->OnQPainterDraw(&painter);
        painter.end();
        return QColor(image.pixel(p));
    };
    QCOMPARE(pixelAt(QPoint(5, 5)), QColor(0, 0xaa, 0));
    // The node is changed directly, without an attribute or an undo step, so the object has to
    // notice it from the drawing. The draw just before has already shown this cell in green.
    obj->svgDocument()->namedNode(QStringLiteral("c0"))->setFill(QBrush(QColor(Qt::red)));
    QCOMPARE(pixelAt(QPoint(5, 5)), QColor(Qt::red));
    // The neighbour c1 covers x 10 to 20 and keeps its colour.
    QCOMPARE(pixelAt(QPoint(15, 5)), QColor(0, 0xaa, 0));
}

VMC_TEST_CLASS(TestKvSvgObject)
#include "tst_kvobjects_svg.moc"
