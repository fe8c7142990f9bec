/*
 * Checks what f.vp reports about the objects on a page: which one owns the program, how they are
 * listed and named, and which costumes and attributes the selected one offers. Tests that need a
 * page build a Fixture, put objects on it, select one and then query f.vp, whose answers follow
 * the selection. CostumeObject and TeachingObject answer property and settings requests from
 * fields that a test sets beforehand. The frame list round trip and the brush lookups need no page
 * and work on a byte buffer and a row callback.
 */
#include "TestMain.h"
#include "VPFixture.h"

#include "vpfront/VPAnimatedRequests.h"
#include "vpfront/VPPainterStyles.h"

#include <QBuffer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

using vptest::j;

namespace {

// A test-only animated-image kind: it answers the frame-list and kind queries
// from fields, and keeps the requests it received.
class CostumeObject : public fwtest::FakeObject
{
public:
    CostumeObject()
        : FakeObject(OT_ANIMATED_IMAGE)
    {
    }
    // Holds the encoded answer as raw bytes, so a test can also supply a damaged list. While it is
    // empty the query still succeeds but writes nothing.
    QByteArray frameList;
    qint32 kind = 0;
    // Pairs of request id and payload bytes, in order of arrival.
    QList<QPair<int, QByteArray>> commands;

    // The one stream carries both the request and the answer. Returning true means the id was
    // handled; other ids go to the base class.
    bool GetSpecialProperty(int id, QDataStream &stream) override
    {
        if (id == vpanimated::FrameList) {
            // Raw writing adds no length. Streaming the QByteArray with << would put a four-byte
            // size in front, and the reader would take that for the start of the list.
            stream.writeRawData(frameList.constData(), frameList.size());
            return true;
        }
        if (id == vpanimated::AnimatedKind) {
            stream << kind;
            return true;
        }
        if (id == vpanimated::DuplicateCostume) {
            // Reads its request from the start and answers in the same buffer.
            qint32 index = -1, current = -1;
            stream >> index >> current;
            // Reading two qint32 values leaves the position at byte 8. Without the rewind the
            // answer would land behind the request, and a reader starting at 0 would get the old
            // index back.
            stream.device()->seek(0);
            stream << qint32(index + 1);
            return true;
        }
        return FakeObject::GetSpecialProperty(id, stream);
    }
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        // Takes what remains from the current position and accepts any id without calling the base
        // class.
        commands << qMakePair(id, stream.device()->readAll());
        return true;
    }
};

// A teaching object whose settings JSON is given.
class TeachingObject : public fwtest::FakeObject
{
public:
    TeachingObject(int type, const QString &json)
        : FakeObject(type)
        , settings(json)
    {
    }
    QString settings;
    bool GetSettingJson(QString &out) override
    {
        out = settings;
        // Empty settings are reported as having none, although out has been overwritten by then.
        return !settings.isEmpty();
    }
};

// Encodes small pictures under the given names with the same writer the front end offers, so the
// damaged variants in the tests start from a valid layout.
QByteArray frames(const QStringList &names)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    QList<vpanimated::Costume> costumes;
    for (const QString &name : names) {
        QImage picture(2, 2, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        costumes << qMakePair(name, picture);
    }
    vpanimated::writeFrameList(out, costumes);
    return bytes;
}

} // namespace

// The owner rule, the role queries and the attribute blocks of teaching objects.
class TestRoles : public QObject
{
    Q_OBJECT

private slots:
    void roleQueries()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        CKVRootObject *dog = f.addShape("dog");
        CKVRootObject *unnamed = f.addShape();
        CKVRootObject *hidden = f.addShape("ghost");
        // Hiding takes the object out of the role list and out of lookup by name, but the page
        // still counts it as one of its roles.
        hidden->setVisible(false, false);
        auto *group = new fwtest::FakeObject(OT_GROUP);
        f.page->addObject(group, QPointF(), false, false);
        // The group is missing from the role list as well, yet unlike the hidden object it can be
        // found by its name.
        group->setOtherParams("object_name", "team");

        f.select(nullptr);
        QVERIFY(f.vp.currentObjectIsCanvas());
        QCOMPARE(f.vp.getCurrentObjectGUID(), f.page->pageGUID());
        // Listed objects keep the order in which they were added, and one without a name appears
        // under its GUID.
        QCOMPARE(f.vp.getRoleObjectList(), (QStringList{"cat", "dog", unnamed->getObjectGUID()}));

        f.select(dog);
        QCOMPARE(f.vp.getCurrentObjectGUID(), dog->getObjectGUID());
        QCOMPARE(f.vp.getCurCanvasGUID(), f.page->pageGUID());
        // Passing false leaves out the selected object, here dog.
        QCOMPARE(f.vp.getRoleObjectList(false), (QStringList{"cat", unnamed->getObjectGUID()}));
        QCOMPARE(f.vp.getRoleIndex(dog->getObjectGUID()), -1);
        // The index counts in the list without the selected object: cat is 0 and unnamed is 1,
        // though it stands at 2 in the full list. The selected dog has no place there and gives
        // -1.
        QCOMPARE(f.vp.getRoleIndex(unnamed->getObjectGUID()), 1);
        QCOMPARE(f.vp.getRoleGuid("team"), group->getObjectGUID());
        QCOMPARE(f.vp.getRoleGuid("ghost"), QString());
        // A GUID is accepted in place of a name and comes back unchanged.
        QCOMPARE(f.vp.getRoleGuid(cat->getObjectGUID()), cat->getObjectGUID());
        QVERIFY(f.vp.canvasContainsRole(hidden->getObjectGUID()));
        QVERIFY(f.vp.canvasContainsRole(f.page->pageGUID()));
        QVERIFY(!f.vp.canvasContainsRole("nobody"));
        QCOMPARE(f.vp.getSelectedRoleObjectCounts(), 1);

        // Two selected: the page owns the program.
        f.page->selectObject(cat, true);
        QCOMPARE(f.vp.getSelectedRoleObjectCounts(), 2);
        QVERIFY(f.vp.currentObjectIsCanvas());

        // Without a document every query answers its empty value.
        GetFramework()->setCurrentDocument(nullptr);
        QVERIFY(f.vp.getRoleObjectList().isEmpty());
        QCOMPARE(f.vp.getRoleIndex(cat->getObjectGUID()), -1);
        QCOMPARE(f.vp.getCurrentObjectGUID(), QString());
        QVERIFY(!f.vp.canvasContainsRole(cat->getObjectGUID()));
    }

    // Duplicate ids are resolved in two ways. Asking for 'a' returns the first match, with x 1,
    // whereas the map of all blocks is keyed by id, so the later record replaces the earlier one
    // and x is 2.
    void ownerBlockMap()
    {
        vptest::Fixture f;
        vpjson::setProgram(f.page, j("{'blocks':[{'id':'a','x':'1'},{'id':'b'},{'id':'a','x':'2'}]}"));
        QCOMPARE(f.vp.getOwnerBlockMap("a"), (QVariantMap{{"id", "a"}, {"x", "1"}}));
        const QVariantMap all = f.vp.getOwnerBlockMap(QString());
        // QVariantMap sorts its keys, so this order comes from the ids and not from the block
        // list.
        QCOMPARE(all.keys(), (QStringList{"a", "b"}));
        QCOMPARE(all.value("a").toMap().value("x").toString(), QStringLiteral("2"));
        QVERIFY(f.vp.getOwnerBlockMap("zz").isEmpty());
    }

    void costumeNames_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("names");
        const QByteArray two = frames({"walk", "run"});
        QTest::newRow("two costumes") << two << QStringList{"walk", "run"};
        QTest::newRow("no costumes") << frames({}) << QStringList();
        // Dropping five bytes damages just the end of the data, but the whole list is refused: the
        // intact 'walk' is not returned either.
        QTest::newRow("truncated list") << two.left(two.size() - 5) << QStringList();
        QTest::newRow("count larger than the list") << [] {
            QByteArray bytes = frames({"walk"});
            // QDataStream writes big-endian by default, so byte 3 is the low byte of the leading
            // count. It changes from 1 to 2 while one costume follows.
            bytes[3] = 2;
            return bytes;
        }() << QStringList();
        // The query itself succeeds here with no bytes written, which must read as no costumes.
        QTest::newRow("nothing answered") << QByteArray() << QStringList();
    }
    void costumeNames()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, names);
        vptest::Fixture f;
        auto *costumes = new CostumeObject;
        costumes->frameList = list;
        f.page->addObject(costumes, QPointF(), false, false);
        f.select(costumes);
        QCOMPARE(f.vp.getRoleModules(), names);
    }

    void animatedRequests()
    {
        vptest::Fixture f;
        auto *costumes = new CostumeObject;
        f.page->addObject(costumes, QPointF(), false, false);
        f.select(costumes);
        QVERIFY(!f.vp.getCurrentObjectSubTypeIsPage());
        // The same object changes its answer without being selected again, so the kind has to be
        // asked for on each call.
        costumes->kind = 1;
        QVERIFY(f.vp.getCurrentObjectSubTypeIsPage());
        QVERIFY(vpanimated::sendCommand(costumes, vpanimated::RenameCostume,
                                        [](QDataStream &out) { out << qint32(2) << QStringLiteral("jump"); }));
        // Built with a separate stream of default settings, so the comparison also shows that the
        // payload arrives with nothing added before or after it.
        QByteArray expected;
        {
            QDataStream out(&expected, QIODevice::WriteOnly);
            out << qint32(2) << QStringLiteral("jump");
        }
        // value(0) gives a default pair when nothing was received, so the comparison fails cleanly
        // instead of reading past the list.
        QCOMPARE(costumes->commands.value(0), qMakePair(int(vpanimated::RenameCostume), expected));
        // A request with an answer shares one rewound buffer.
        qint32 answer = -1;
        // The request holds 4 and 0. The object reads them, rewinds and writes 4 + 1, and the
        // second callback must then read 5 from the start of the buffer.
        QVERIFY(vpanimated::exchange(costumes, vpanimated::DuplicateCostume,
                                     [](QDataStream &out) { out << qint32(4) << qint32(0); },
                                     [&answer](QDataStream &in) { in >> answer; }));
        QCOMPARE(answer, 5);
    }

    void frameListRoundTrip()
    {
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(QColor(10, 200, 30));
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The second entry has a null name and a null picture, and both must come back as
            // null, not merely as empty.
            vpanimated::writeFrameList(out, {qMakePair(QStringLiteral("walk"), picture),
                                             qMakePair(QString(), QImage())});
        }
        QDataStream in(bytes);
        bool ok = false;
        const QList<vpanimated::Costume> costumes = vpanimated::readFrameList(in, &ok);
        QVERIFY(ok);
        QCOMPARE(costumes.size(), 2);
        QCOMPARE(costumes.at(0).first, QStringLiteral("walk"));
        // QImage is streamed as an encoded picture and may be decoded in another pixel format, so
        // it is converted before the comparison.
        QCOMPARE(costumes.at(0).second.convertToFormat(QImage::Format_ARGB32), picture);
        QVERIFY(costumes.at(1).first.isNull());
        QVERIFY(costumes.at(1).second.isNull());
    }

    void selectionChange_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("showData");
        QTest::addColumn<bool>("roleVars");
        // Type 0 stands for no object at all: the page's own program is shown.
        QTest::newRow("page") << 0 << true << true;
        QTest::newRow("group") << int(OT_GROUP) << false << false;
        QTest::newRow("talk-and-think chart") << int(OT_BUBBLE) << false << true;
        QTest::newRow("timer display") << int(OT_VP_TIMER) << false << false;
        QTest::newRow("shape") << int(OT_MATH_TOOL) << true << true;
    }
    void selectionChange()
    {
        QFETCH(int, type);
        QFETCH(bool, showData);
        QFETCH(bool, roleVars);
        vptest::Fixture f;
        // A null context has to be tolerated, and the later call with a real one must still work.
        f.vp.initBlockTypeModel(nullptr);
        // Declared after the fixture, so the engine and its root context are gone before f.vp is
        // destroyed.
        QQmlEngine engine;
        f.vp.initBlockTypeModel(engine.rootContext());
        if (type) {
            auto *obj = new fwtest::FakeObject(type);
            f.page->addObject(obj, QPointF(), false, false);
            obj->setOtherParams("vpjson", j("{'blocks':[{'id':'a'}]}"));
            f.select(obj);
        } else {
            vpjson::setProgram(f.page, j("{'blocks':[{'id':'p'}]}"));
        }
        // The spy is attached after the selection, so it counts just the signal caused by the
        // direct call below.
        QSignalSpy order(&f.vp, &CKVVPController::switchRoleObject);
        f.vp.objectSelectChanged();
        QCOMPARE(order.count(), 1);
        QCOMPARE(order.first().at(0).toBool(), roleVars);
        QCOMPARE(order.first().at(2).toBool(), showData);
        // Blocks arrive as one JSON string apiece. The ids differ, 'a' for an object and 'p' for
        // the page, so a program taken from the wrong owner would show.
        QCOMPARE(order.first().at(1).toStringList(), QStringList{type ? j("{'id':'a'}") : j("{'id':'p'}")});
        QCOMPARE(f.vp.supportRoleVarList(), roleVars);
        CObjectListModel *model = f.vp.blockTypeModel();
        QCOMPARE(model->get(model->findIndex("block_type", "data")).value("show").toBool(), showData);
        // None of these rows offers attributes, so that category stays hidden even where the data
        // category is shown.
        QCOMPARE(model->get(model->findIndex("block_type", "attr")).value("show").toBool(), false);
        // Showing a program stores the screen size in the document program.
        QVERIFY(vpjson::parse(vpjson::programOf(f.doc)).contains("screen_width"));
    }

    // Turns settings entries into attribute blocks. Seven entries go in and six come out, because
    // 'pathselect' has no block form; a title that is unknown or absent becomes an empty one.
    void attributeBlocks()
    {
        vptest::Fixture f;
        const QString settings = j(
            "{'settings':["
            "{'id':'on','title':'IDS_NO_SUCH_TITLE','control':'switch','value':'true'},"
            "{'id':'mass','control':'input','value':'3'},"
            "{'id':'len','control':'input','value':'4','maxvalue':'9','validator':'int','datatype':'int'},"
            "{'id':'speed','control':'slider','value':5},"
            "{'id':'kind','control':'combobox','value':1,'options':['a','b']},"
            "{'id':'tint','control':'colorpicker','value':'#ff0000'},"
            "{'id':'file','control':'pathselect','value':'/tmp'}]}");
        auto *apparatus = new TeachingObject(10220, settings);
        f.page->addObject(apparatus, QPointF(), false, false);
        f.select(apparatus);
        QSignalSpy changed(&f.vp, &CKVVPController::supportAttributeListChanged);
        f.vp.objectSelectChanged();
        QCOMPARE(changed.count(), 1);
        QVERIFY(f.vp.supportAttributeList());
        // The switch becomes a two-entry choice, and its value 'true' becomes '1', the index of
        // the yes label. Missing limits are handled by control: a slider carries them as null,
        // while 'mass', an input, has no such keys.
        const QVariantList expected = vptest::v(
            "[{'id':'on','title':'','value':'1','opcode':'attr_setcombo','options':[{'label':'IDS_BTN_NO'},{'label':'IDS_BTN_YES'}]},"
            "{'id':'mass','title':'','value':'3','opcode':'attr_setto','datatype':null},"
            "{'id':'len','title':'','value':'4','opcode':'attr_setto','maxvalue':'9','validator':'int','datatype':'int'},"
            "{'id':'speed','title':'','value':5,'opcode':'attr_setto','maxvalue':null,'minvalue':null,'datatype':null},"
            "{'id':'kind','title':'','value':1,'opcode':'attr_setcombo','options':['a','b']},"
            "{'id':'tint','title':'','value':'#ff0000','opcode':'attr_setcolor'}]").toList();
        const QVariantList items = f.vp.getAttributeList();
        QCOMPARE(items.size(), expected.size());
        for (int i = 0; i < items.size(); ++i) {
            const QVariantMap got = items.at(i).toMap();
            const QVariantMap want = expected.at(i).toMap();
            // Comparing the keys first separates a key that is present with a null value from one
            // that is absent.
            QCOMPARE(got.keys(), want.keys());
            // Going through QJsonValue lets an int and a double of equal value match, while the
            // number 5 and the string '5' stay different.
            for (const QString &key : want.keys())
                QCOMPARE(QJsonValue::fromVariant(got.value(key)), QJsonValue::fromVariant(want.value(key)));
        }

        // Only unusable entries, or settings that do not parse: no attribute category.
        apparatus->settings = j("{'settings':[{'id':'file','control':'pathselect'}]}");
        // The object stays selected and only its settings text changed, so the handler has to read
        // the settings again.
        f.vp.objectSelectChanged();
        QVERIFY(!f.vp.supportAttributeList());
        apparatus->settings = QStringLiteral("{not json");
        f.vp.objectSelectChanged();
        QVERIFY(f.vp.getAttributeList().isEmpty());
        // A kind without attributes never asks.
        auto *shape = new TeachingObject(OT_IMAGE, settings);
        f.page->addObject(shape, QPointF(), false, false);
        f.select(shape);
        f.vp.objectSelectChanged();
        QVERIFY(f.vp.getAttributeList().isEmpty());
    }

    // The pen blocks' brush menus over catalogue and preset rows.
    void brushStyles()
    {
        const QVariantMap pencil{{"display_name", "pencil"}, {"file_path", "/b/pencil.kpp"}};
        const QVariantMap add{{"display_name", "addCustom"}, {"file_path", ""}};
        const QVariantMap mine{{"display_name", "mine"}, {"file_path", "/c/mine.kpp"}};
        QHash<QString, QVariantList> items{{"basic", {pencil}}, {"custom", {add, mine}}};
        QVariantList catalogues{QVariantMap{{"name", "basic"}}, QVariantMap{{"name", "custom"}}};
        // The lambda captures both containers by reference, so changing items later changes what
        // the lookups see. An unknown key yields an empty list, and the last argument is ignored.
        const vppainter::RowSource rows = [&](const QString &type, const QString &key, bool) {
            return type == "catalog" ? catalogues : items.value(key);
        };
        // The addCustom row is dropped from the menu, which leaves 'mine' as the single entry.
        QCOMPARE(vppainter::painterParams(rows, "item", "custom", false), QVariantList{mine});
        QCOMPARE(vppainter::painterParams(rows, "item", "basic", false), QVariantList{pencil});
        QCOMPARE(vppainter::styleAt(rows, 1, 0), add); // the unfiltered rows count
        // There are two catalogues, so index 2 is out of range; on the next line 'basic' has one
        // row, so item 1 is. Both give an empty map.
        QVERIFY(vppainter::styleAt(rows, 2, 0).isEmpty());
        QVERIFY(vppainter::styleAt(rows, 0, 1).isEmpty());
        // The item index counts unfiltered rows too: addCustom is 0, so 'mine' is 1, a pair that
        // styleAt can take back.
        QCOMPARE(vppainter::indexOfFile(rows, "/c/mine.kpp"), (QVariantMap{{"catagoryInx", 1}, {"itemInx", 1}}));
        // A file that is not found falls back to the first row of the first catalogue.
        QCOMPARE(vppainter::indexOfFile(rows, "/none.kpp"), (QVariantMap{{"catagoryInx", 0}, {"itemInx", 0}}));
        // With 'basic' emptied, that fallback row no longer exists. The result is then an empty
        // map, although 'custom' still has rows.
        items.insert("basic", {});
        QVERIFY(vppainter::indexOfFile(rows, "/none.kpp").isEmpty());
    }
};

VMC_TEST_CLASS(TestRoles)
#include "tst_roles.moc"
