// The animated image on its own: every costume request as the panel and the
// blocks send it (through the request helpers the program uses), its files,
// its record and its play settings.

#include "EngineFixture.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "vpfront/VPAnimatedRequests.h"

#include <kvobjects/AnimatedImage.h>
#include <kvobjects/kvobjects.h>

#include <framework/IFramework.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using vpanimated::Costume;

namespace {

// One flat colour over the whole picture, so a test can tell pictures apart by their size and a
// single pixel.
QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// An object of one costume "a", red 40 x 30.
std::unique_ptr<CKVAnimatedImage, void (*)(CKVAnimatedImage *)> costumeA()
{
    // The fixture must exist before this runs: the callers that count notices also count the two
    // sent here, one for the loaded picture and one for the rename.
    auto *obj = static_cast<CKVAnimatedImage *>(createObject_animatedImage(0, -1, true));
    obj->loadFromImage(solid(40, 30, Qt::red));
    // An index followed by a name sets the name. The same request with the index alone asks for
    // it, as nameAt does.
    vpanimated::sendCommand(obj, vpanimated::RenameCostume,
                            [](QDataStream &out) { out << qint32(0) << QStringLiteral("a"); });
    // The object is given back through Release and not delete, so the pointer carries its own
    // deleter.
    return {obj, [](CKVAnimatedImage *o) { o->Release(); }};
}

// The file's base name matters to callers: a costume made from sky.png is called "sky".
QString writePng(const vmctest::TempFolder &folder, const QString &name, const QImage &image)
{
    const QString path = folder.file(name);
    image.save(path, "PNG");
    return path;
}

// A GIF made by ImageMagick from the given commands (empty when it is not installed).
QString magickGif(const vmctest::TempFolder &folder, const QString &name, const QStringList &args)
{
    // An empty result lets the caller skip its test instead of failing on a machine without the
    // tool.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        return QString();
    const QString path = folder.file(name);
    QProcess process;
    // The output path goes last, after the drawing arguments, because convert takes its final
    // argument as the file to write.
    process.start(convert, args + QStringList{path});
    // waitForFinished is also false when the process could not start or ran past 60 seconds, so
    // those cases end in the empty string too.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return path;
}

// The answer of an add request: new index, picture, frame list.
struct Added
{
    // A refused request answers -1, so -2 left in place means that no answer was read at all.
    qint32 index = -2;
    QImage picture;
    QList<Costume> list;
};

// The fields are read in the order they were written: index, picture, list. The result of exchange
// is not passed on, since a refused request still answers and callers judge it by the index and
// the list.
Added add(CKVRootObject *obj, int id, const std::function<void(QDataStream &)> &request)
{
    Added added;
    vpanimated::exchange(obj, id, request, [&added](QDataStream &in) {
        in >> added.index >> added.picture;
        added.list = vpanimated::readFrameList(in);
    });
    return added;
}

// Keeps the order of the list and drops the pictures, so a whole order of costumes can be compared
// in one line.
QStringList names(const QList<Costume> &list)
{
    QStringList out;
    for (const Costume &costume : list)
        out << costume.first;
    return out;
}

// The value -99 survives only if the reader is not run, which keeps a missing answer apart from a
// real 0 or -1.
qint32 intQuery(CKVRootObject *obj, int id)
{
    qint32 value = -99;
    vpanimated::query(obj, id, [&value](QDataStream &in) { in >> value; });
    return value;
}

// Sends the rename request without a new name, which reads the name instead of setting it. An
// index without a costume answers an empty name, so the starting text "(none)" shows up only when
// nothing was read.
QString nameAt(CKVRootObject *obj, qint32 index)
{
    QString name = QStringLiteral("(none)");
    vpanimated::exchange(obj, vpanimated::RenameCostume, [index](QDataStream &out) { out << index; },
                         [&name](QDataStream &in) { in >> name; });
    return name;
}

} // namespace

// Each test makes its own fixture before its object. Locals are destroyed in reverse order, so an
// object held by a local pointer is released while the framework is still there. A slot ending in
// _data fills the rows for the slot of the same name, which then runs once per row.
class TestAnimatedImage : public QObject
{
    Q_OBJECT

private slots:
    // One long sequence on a single object: each step relies on the order and the current costume
    // left by the step before, and the notice count near the end covers all of them. A request
    // added or taken out in the middle shifts the indexes and that count.
    void costumeRequestsRoundTrip()
    {
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        auto obj = costumeA();
        CKVRootObject *o = obj.get();

        // Blank after the current costume; then a copy of it; then one from a file.
        Added blank = add(o, vpanimated::AddBlankCostume, [](QDataStream &out) { out << qint32(0); });
        // The index sent is the costume to insert after, so 0 puts the blank at 1. It takes the 40
        // x 30 size of the existing costume and is fully transparent.
        QCOMPARE(blank.index, 1);
        QCOMPARE(blank.picture.size(), QSize(40, 30));
        QCOMPARE(blank.picture.pixel(0, 0), qRgba(0, 0, 0, 0));
        QCOMPARE(names(blank.list), (QStringList{"a", "costume2"}));
        // The copy of costume 0 lands at 1 and pushes the blank to 2. The red pixel checked below
        // proves that "a" was copied and not the blank.
        Added copy = add(o, vpanimated::DuplicateCostume, [](QDataStream &out) { out << qint32(0) << qint32(1); });
        QCOMPARE(copy.index, 1);
        QCOMPARE(names(copy.list), (QStringList{"a", "a2", "costume2"}));
        QCOMPARE(copy.picture.pixel(5, 5), QColor(Qt::red).rgba());
        const QString file = writePng(folder, QStringLiteral("sky.png"), solid(10, 50, Qt::blue));
        // Inserting after index 2 gives index 3. The picture keeps its own 10 x 50 size and is not
        // fitted to the other costumes.
        Added fromFile = add(o, vpanimated::AddCostumeFromFile,
                             [&file](QDataStream &out) { out << qint32(2) << file; });
        QCOMPARE(fromFile.index, 3);
        QCOMPARE(names(fromFile.list), (QStringList{"a", "a2", "costume2", "sky"}));
        QCOMPARE(fromFile.list.at(3).second.size(), QSize(10, 50));
        QCOMPARE(vpanimated::costumeNames(o), names(fromFile.list));

        // Names, pictures, the current costume.
        QCOMPARE(nameAt(o, 3), QStringLiteral("sky"));
        QCOMPARE(nameAt(o, 4), QString());
        // With a name after the index the request changes the costume, and nameAt then reads the
        // new name back through the same request id.
        QVERIFY(vpanimated::sendCommand(o, vpanimated::RenameCostume,
                                        [](QDataStream &out) { out << qint32(1) << QStringLiteral("copy"); }));
        QCOMPARE(nameAt(o, 1), QStringLiteral("copy"));
        QImage full;
        // With only an index this request answers the picture in full size. The longer form below,
        // which also carries a picture, replaces the costume's picture and answers a thumbnail.
        vpanimated::exchange(o, vpanimated::CostumePicture, [](QDataStream &out) { out << qint32(3); },
                             [&full](QDataStream &in) { in >> full; });
        QCOMPARE(full.size(), QSize(10, 50));
        QImage thumb;
        const QImage big = solid(640, 320, Qt::yellow);
        QVERIFY(vpanimated::exchange(
            o, vpanimated::CostumePicture, [&big](QDataStream &out) { out << false << qint32(2) << big; },
            [&thumb](QDataStream &in) { in >> thumb; }, true));
        // 640 x 320 is scaled by a quarter to 160 x 80, keeping its proportions. Only the answer
        // is reduced: the costume itself holds the full picture, as getImage shows after it
        // becomes current.
        QCOMPARE(thumb.size(), QSize(160, 80));
        QVERIFY(vpanimated::sendCommand(o, vpanimated::ShowCostume, [](QDataStream &out) { out << qint32(2); }));
        QCOMPARE(intQuery(o, 5012), 2);
        QString current;
        vpanimated::query(o, 5021, [&current](QDataStream &in) { in >> current; });
        QCOMPARE(current, QStringLiteral("costume2"));
        QCOMPARE(o->getImage().size(), QSize(640, 320));

        // Move the current costume first: it stays current.
        QList<Costume> moved;
        // Moving 2 to 0 turns a, copy, costume2, sky into costume2, a, copy, sky. The current
        // index has to go from 2 to 0 with it, or another costume would be shown.
        QVERIFY(vpanimated::exchange(
            o, vpanimated::MoveCostume, [](QDataStream &out) { out << qint32(2) << qint32(0); },
            [&moved](QDataStream &in) { moved = vpanimated::readFrameList(in); }, true));
        QCOMPARE(names(moved), (QStringList{"costume2", "a", "copy", "sky"}));
        QCOMPARE(intQuery(o, 5012), 0);

        // Delete, kind, interval and loop count.
        QVERIFY(vpanimated::sendCommand(o, vpanimated::DeleteCostume, [](QDataStream &out) { out << qint32(3); }));
        QCOMPARE(vpanimated::costumeNames(o), (QStringList{"costume2", "a", "copy"}));
        QVERIFY(vpanimated::sendCommand(o, vpanimated::AnimatedKind,
                                        [](QDataStream &out) { out << qint32(1) << true; }));
        QCOMPARE(vpanimated::animatedKind(o), 1);
        QCOMPARE(intQuery(o, vpanimated::FrameInterval), CKVAnimatedImage::kDefaultIntervalMs);
        QCOMPARE(intQuery(o, vpanimated::LoopCount), 0);
        // Every change of the costumes was told (notice 311); showing one is not a change.
        int costumeNotices = 0;
        // The first argument of a notify call is the notice code. value(0) gives an empty variant
        // for a call without arguments, which counts as 0 and does not match.
        for (const auto &call : fixture.sink.log.calls())
            costumeNotices += call.name == QLatin1String("notify") && call.args.value(0).toInt() == NC_COSTUMES_CHANGED;
        // The nine are the load and the rename in costumeA, then the blank, the copy, the file,
        // the rename to "copy", the replaced picture, the move and the delete. Setting the kind
        // adds none.
        QCOMPARE(costumeNotices, 9);

        // The picture from a file replaces every costume.
        QVERIFY(vpanimated::exchange(o, vpanimated::PictureFromFile, [&file](QDataStream &out) { out << file; },
                                     nullptr));
        QCOMPARE(vpanimated::costumeNames(o), QStringList{"sky"});
    }

    // An index that names no costume changes nothing and answers empty.
    void indexPastTheEndChangesNothing_data()
    {
        // The set-up makes three costumes, so 3 is the first index past the end. INT_MAX also
        // catches a check that adds one to the index before comparing, which would overflow.
        QTest::addColumn<int>("index");
        QTest::newRow("3") << 3;
        QTest::newRow("-1") << -1;
        QTest::newRow("huge") << INT_MAX;
    }
    void indexPastTheEndChangesNothing()
    {
        QFETCH(int, index);
        fwtest::FrameworkFixture fixture;
        auto obj = costumeA();
        CKVRootObject *o = obj.get();
        // Each added blank becomes the current costume, so the set-up ends with index 2 current.
        // The check of query 5012 further down relies on that.
        add(o, vpanimated::AddBlankCostume, [](QDataStream &out) { out << qint32(0); });
        add(o, vpanimated::AddBlankCostume, [](QDataStream &out) { out << qint32(1); });
        const QStringList before = vpanimated::costumeNames(o);
        QCOMPARE(before.size(), 3);
        const qint32 i = index;
        QVERIFY(!vpanimated::sendCommand(o, vpanimated::ShowCostume, [i](QDataStream &out) { out << i; }));
        QVERIFY(!vpanimated::sendCommand(o, vpanimated::DeleteCostume, [i](QDataStream &out) { out << i; }));
        QVERIFY(!vpanimated::sendCommand(o, vpanimated::RenameCostume,
                                         [i](QDataStream &out) { out << i << QStringLiteral("x"); }));
        QCOMPARE(nameAt(o, i), QString());
        // Starts as a real 1 x 1 picture, so finding it null afterwards proves that an empty
        // picture was read into it.
        QImage picture(1, 1, QImage::Format_ARGB32);
        vpanimated::exchange(o, vpanimated::CostumePicture, [i](QDataStream &out) { out << i; },
                             [&picture](QDataStream &in) { in >> picture; });
        QVERIFY(picture.isNull());
        QList<Costume> list;
        // The source 0 is valid and only the target is wrong. The request is refused, yet its
        // answer still carries the unchanged list.
        QVERIFY(!vpanimated::exchange(
            o, vpanimated::MoveCostume, [i](QDataStream &out) { out << qint32(0) << i; },
            [&list](QDataStream &in) { list = vpanimated::readFrameList(in); }, true));
        QCOMPARE(names(list), before);
        // A refused copy answers in full: index -1, a null picture and the list as it was.
        const Added copy = add(o, vpanimated::DuplicateCostume, [i](QDataStream &out) { out << i << qint32(0); });
        QCOMPARE(copy.index, -1);
        QVERIFY(copy.picture.isNull());
        QCOMPARE(names(copy.list), before);
        QCOMPARE(vpanimated::costumeNames(o), before);
        QCOMPARE(intQuery(o, 5012), 2);
        // Moving onto itself is no move either.
        QVERIFY(!vpanimated::exchange(o, vpanimated::MoveCostume,
                                      [](QDataStream &out) { out << qint32(1) << qint32(1); }, nullptr, true));
    }

    void truncatedFrameListReadsAsEmpty()
    {
        fwtest::FrameworkFixture fixture;
        auto obj = costumeA();
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            QVERIFY(obj->GetSpecialProperty(vpanimated::FrameList, out));
        }
        // The cuts fall near the start, a little later, and one byte before the end. Each has to
        // give an empty list and clear ok, not hand over the costumes read so far.
        for (int cut : {2, 6, int(bytes.size()) - 1}) {
            QDataStream in(bytes.left(cut));
            bool ok = true;
            QVERIFY(vpanimated::readFrameList(in, &ok).isEmpty());
            QVERIFY(!ok);
        }
        // The uncut bytes are read as a control: without this, a reader that refused everything
        // would pass the loop above.
        QDataStream whole(bytes);
        QCOMPARE(names(vpanimated::readFrameList(whole)), QStringList{"a"});
    }

    // The costume blocks on the real object: next, previous, by name, by position.
    void costumeBlocks()
    {
        enginetest::PageFixture f;
        auto *obj = static_cast<CKVAnimatedImage *>(createObject_animatedImage(0, -1, true));
        obj->loadFromImage(solid(20, 20, Qt::red));
        add(obj, vpanimated::AddBlankCostume, [](QDataStream &out) { out << qint32(0); });
        add(obj, vpanimated::AddBlankCostume, [](QDataStream &out) { out << qint32(1); });
        // The page takes the object over here, so this test does not release it.
        QVERIFY(f.page->addObject(obj, QPointF(0, 0), false, false));
        QCOMPARE(obj->costumeCount(), 3);
        CBlockrunner *engine = f.objectEngine(obj);
        using enginetest::cmd;
        // The block counts positions from 1, so VALUE 1 selects index 0.
        engine->onRecvCommand(cmd("looks_switchcostumetoindex", {{"VALUE", 1}}));
        QCOMPARE(obj->currentIndex(), 0);
        engine->onRecvCommand(cmd("looks_nextcostume"));
        QCOMPARE(obj->currentIndex(), 1);
        // From index 1 the first step back reaches 0 and the second wraps round to the last
        // costume, 2.
        engine->onRecvCommand(cmd("looks_prevcostume"));
        engine->onRecvCommand(cmd("looks_prevcostume"));
        QCOMPARE(obj->currentIndex(), 2);
        engine->onRecvCommand(cmd("looks_switchcostumeto", {{"VALUE", "costume2"}}));
        QCOMPARE(obj->currentIndex(), 1);
        // A name that no costume has leaves the current one in place, and so does position 9 of
        // three below.
        engine->onRecvCommand(cmd("looks_switchcostumeto", {{"VALUE", "nobody"}}));
        QCOMPARE(obj->currentIndex(), 1);
        engine->onRecvCommand(cmd("looks_switchcostumetoindex", {{"VALUE", 9}}));
        QCOMPARE(obj->currentIndex(), 1);
        // From index 1 the steps go to 2 and then wrap round to 0.
        engine->onRecvCommand(cmd("looks_nextcostume"));
        engine->onRecvCommand(cmd("looks_nextcostume"));
        QCOMPARE(obj->currentIndex(), 0);
    }

    void gifFiles_data()
    {
        // A row with 0 frames is a file that must be refused. Any other number is the count of
        // costumes expected after loading.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("frames");
        QTest::newRow("three frames") << "three" << 3;
        QTest::newRow("truncated") << "truncated" << 0;
        QTest::newRow("frameless") << "frameless" << 0;
        QTest::newRow("huge screen") << "huge" << 0;
        QTest::newRow("not a picture") << "text" << 0;
        QTest::newRow("one picture") << "png" << 1;
    }
    void gifFiles()
    {
        QFETCH(QString, kind);
        QFETCH(int, frames);
        fwtest::FrameworkFixture fixture;
        vmctest::TempFolder folder;
        // Made for every row, because the damaged files are cut or patched from its bytes. Without
        // the tool even the rows that do not use it are skipped. The delays are in hundredths of a
        // second, and the first picture, 30 x 20, sets the size of the screen.
        const QString three = magickGif(folder, QStringLiteral("three.gif"),
                                        {"-delay", "20", "-size", "30x20", "xc:red", "-delay", "50", "-size",
                                         "10x40", "xc:green", "-size", "16x16", "xc:blue", "-loop", "3"});
        if (three.isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        QFile gif(three);
        QVERIFY(gif.open(QIODevice::ReadOnly));
        QByteArray bytes = gif.readAll();
        QString path = three;
        if (kind == QLatin1String("truncated")) {
            // Two thirds of the file keeps a valid header and loses the end, so the refusal has to
            // come from reading the frames and not from the signature.
            path = folder.write(QStringLiteral("cut.gif"), bytes.left(bytes.size() * 2 / 3));
        } else if (kind == QLatin1String("frameless")) {
            // The header and the screen descriptor (and its colour table), then the trailer.
            const int table = (bytes.at(10) & 0x80) ? 3 * (2 << (bytes.at(10) & 7)) : 0;
            // The header takes 6 bytes and the screen descriptor 7, hence 13. The top bit of byte
            // 10 says that a colour table follows, and its low three bits give the size: a value
            // of 1 means 2 << 1 = 4 colours of 3 bytes, so 12 bytes. The semicolon is the GIF
            // trailer.
            path = folder.write(QStringLiteral("empty.gif"), bytes.left(13 + table) + QByteArray(1, ';'));
        } else if (kind == QLatin1String("huge")) {
            // Bytes 6 to 9 are the screen's width and height, low byte first: 30000 is 0x7530,
            // stored as 0x30, 0x75. A screen of 30000 x 30000 at four bytes a pixel would need 3.6
            // GB, while the frames in the file stay small.
            bytes[6] = char(30000 & 0xff);
            bytes[7] = char(30000 >> 8);
            bytes[8] = char(30000 & 0xff);
            bytes[9] = char(30000 >> 8);
            path = folder.write(QStringLiteral("huge.gif"), bytes);
        } else if (kind == QLatin1String("text")) {
            // Starts with a correct GIF signature, so looking at the first six bytes alone is not
            // enough to refuse it.
            path = folder.write(QStringLiteral("note.gif"), "GIF89a is what this says, nothing more");
        } else if (kind == QLatin1String("png")) {
            path = writePng(folder, QStringLiteral("one.png"), solid(8, 8, Qt::red));
        }

        auto *obj = static_cast<CKVAnimatedImage *>(createObject_animatedImage(0, -1, true));
        // Owns the object from here on, so the early return of the refused rows releases it as
        // well.
        std::unique_ptr<CKVAnimatedImage, void (*)(CKVAnimatedImage *)> guard(obj, [](CKVAnimatedImage *o) {
            o->Release();
        });
        // Gives the object one known costume, so a refused file can be seen to have left it alone.
        obj->loadFromImage(solid(4, 4, Qt::black));
        QCOMPARE(obj->loadFromFile(path), frames > 0);
        if (frames == 0) {
            QCOMPARE(obj->costumeCount(), 1); // refused: as it was
            return;
        }
        QCOMPARE(obj->costumeCount(), frames);
        if (kind == QLatin1String("three")) {
            // Several frames are named after the file's base name with a number counted from 1. A
            // single picture takes the base name alone.
            QCOMPARE(vpanimated::costumeNames(obj), (QStringList{"three1", "three2", "three3"}));
            // The file has delays of 20 and 50 but the object holds one interval. It is the first
            // frame's: 20 hundredths of a second are 200 ms.
            QCOMPARE(obj->frameInterval(), 200);
            QCOMPARE(obj->loopCount(), 3);
            // Each frame as the file shows it: drawn on the screen over the one before.
            const QImage second = obj->costumes().at(1).second;
            // The second frame is 10 x 40 in the file but comes out as the 30 x 20 screen. It
            // covers only the left ten columns, so x = 5 is green and x = 20 still shows the red
            // of the first frame.
            QCOMPARE(second.size(), QSize(30, 20));
            QCOMPARE(QColor(second.pixel(5, 5)), QColor(0, 128, 0)); // ImageMagick's green
            QCOMPARE(QColor(second.pixel(20, 5)), QColor(Qt::red));
            QCOMPARE(obj->getSize(), QSizeF(30, 20));
        }
    }

    void recordComesBack_data()
    {
        QTest::addColumn<bool>("inDocument");
        QTest::newRow("embedded") << false;
        QTest::newRow("document's image store") << true;
    }
    void recordComesBack()
    {
        QFETCH(bool, inDocument);
        enginetest::PageFixture f;
        auto obj = costumeA();
        // The blank becomes current, which gives the record a current index other than 0 to bring
        // back.
        add(obj.get(), vpanimated::AddBlankCostume, [](QDataStream &out) { out << qint32(0); });
        QVERIFY(obj->SetSettingJson(QStringLiteral(R"({"settings":[{"id":"idShiftInterval","value":"250"},)"
                                                   R"({"id":"idLoopCount","value":"false"}]})"),
                                    false, false));
        // Kept as a plain pointer because obj is emptied in the document case, while the object is
        // still needed for saving and comparing.
        CKVAnimatedImage *source = obj.get();
        if (inDocument) {
            // The page takes over the object, so the smart pointer must let go of it or it would
            // be released twice.
            QVERIFY(f.page->addObject(obj.release(), QPointF(0, 0), false, false));
        }
        QByteArray record;
        {
            QDataStream out(&record, QIODevice::WriteOnly);
            QVERIFY(source->save(out));
        }
        auto *again = static_cast<CKVAnimatedImage *>(createObject_animatedImage(0, -1, false));
        std::unique_ptr<CKVAnimatedImage, void (*)(CKVAnimatedImage *)> guard(again, [](CKVAnimatedImage *o) {
            o->Release();
        });
        // The page has to be set before load, since the pictures of this row are kept in the
        // document's image store and not in the record alone.
        if (inDocument)
            again->setBelongPage(f.page);
        {
            QDataStream in(record);
            QVERIFY(again->load(in));
        }
        QCOMPARE(vpanimated::costumeNames(again), vpanimated::costumeNames(source));
        // Compares the pictures by content, so a costume that came back with the right name but
        // other pixels fails.
        QCOMPARE(again->costumes().at(0).second, source->costumes().at(0).second);
        QCOMPARE(again->frameInterval(), 250);
        QVERIFY(!again->isLooping());
        QCOMPARE(again->currentIndex(), 1);

        // A damaged record (cut anywhere) is refused.
        for (int cut : {int(record.size()) - 1, int(record.size()) / 2}) {
            auto *damaged = static_cast<CKVAnimatedImage *>(createObject_animatedImage(0, -1, false));
            if (inDocument)
                damaged->setBelongPage(f.page);
            QDataStream in(record.left(cut));
            QVERIFY(!damaged->load(in));
            damaged->Release();
        }
    }

    void playSettings()
    {
        fwtest::FrameworkFixture fixture;
        auto obj = costumeA();
        QString json;
        QVERIFY(obj->GetSettingJson(json));
        QMap<QString, QString> values;
        QVERIFY(CKVRootObject::ParseSettingJson(json, values));
        // These are the values of an object on which no setting was changed. They travel as text,
        // booleans and numbers included.
        QCOMPARE(values.value("idImagePlay"), QStringLiteral("false"));
        QCOMPARE(values.value("idLoopCount"), QStringLiteral("true"));
        QCOMPARE(values.value("idShiftInterval"), QStringLiteral("100"));
        QCOMPARE(values.value("idAnimatedType"), QStringLiteral("-1"));
        // An interval of 0 or less counts as 100 ms; a change is reported (notice 100).
        QVERIFY(obj->SetSettingJson(R"({"settings":[{"id":"idShiftInterval","value":"40"}]})", false, false));
        QCOMPARE(obj->frameInterval(), 40);
        QVERIFY(obj->SetSettingJson(R"({"settings":[{"id":"idShiftInterval","value":"-1"}]})", false, false));
        QCOMPARE(obj->frameInterval(), 100);
        QCOMPARE(fixture.sink.log.count("notify"), 4); // two costume notices of the set-up, two reports

        // Playing steps through the costumes on the interval, once through without looping.
        add(obj.get(), vpanimated::AddBlankCostume, [](QDataStream &out) { out << qint32(0); });
        // The added blank became current, and it is the last costume. Going back to 0 first leaves
        // playing one step to make.
        QVERIFY(vpanimated::sendCommand(obj.get(), vpanimated::ShowCostume, [](QDataStream &out) { out << qint32(0); }));
        QVERIFY(obj->SetSettingJson(R"({"settings":[{"id":"idShiftInterval","value":"10"},)"
                                    R"({"id":"idLoopCount","value":"false"},{"id":"idImagePlay","value":"true"}]})",
                                    false, false));
        // Waits with the event loop running, so the steps can happen. An object that did not start
        // playing would pass this line at once, but the index check after it would then find 0 and
        // not 1.
        QTRY_VERIFY_WITH_TIMEOUT(!obj->isStepping(), 5000);
        QCOMPARE(obj->currentIndex(), 1); // it stays on the last costume
    }

    void thumbnailsOfTheLibrary()
    {
        fwtest::FrameworkFixture fixture;
        auto obj = costumeA();
        QVERIFY(obj->loadFromImage(solid(400, 200, Qt::red)));
        QList<QPair<QString, QImage>> out;
        // With true the pictures come in full size, with false as thumbnails.
        QVERIFY(animatedImage_GetAllThumbnail(obj.get(), true, out));
        QCOMPARE(out.value(0).second.size(), QSize(400, 200));
        QVERIFY(animatedImage_GetAllThumbnail(obj.get(), false, out));
        // 400 x 200 is scaled by 0.4 to 160 x 80. The first entry being the small one also shows
        // that the second call replaced the contents of the list and did not append to them.
        QCOMPARE(out.value(0).second.size(), QSize(160, 80));
        QVERIFY(!animatedImage_GetAllThumbnail(nullptr, true, out));
    }
};

VMC_TEST_CLASS(TestAnimatedImage)
#include "tst_animated_image.moc"
