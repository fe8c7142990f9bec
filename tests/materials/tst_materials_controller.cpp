// The material controller over its worker (against the fake back end on
// loopback), the window's material list models and the canvas presets.

#include "TestMain.h"

#include "FakeBackend.h"
#include "FakeBackendMaterial.h"
#include "TestFixtures.h"
#include "tst_settingfixture.h"

#include "materials/MaterialController.h"
#include "materials/MaterialListModels.h"
#include "materials/ZoMaterialManage.h"
#include "ui/MainViewController.h"
#include "ui/ObjectListModel.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using vmctest::FakeAnswer;
using vmctest::FakeBackend;

// QJsonArray travels inside QVariant here, as a column of the test table and as a signal argument
// read back with value<QJsonArray>(), and that takes a type the meta type system knows.
Q_DECLARE_METATYPE(QJsonArray)

namespace {

// The tests count requests on this path to tell whether a download went out to the server or was
// settled locally.
const QByteArray kDownloadPath("/api/v2/material/download");

// A settings store over private folders that uses the fake back end, and the
// controller with its worker.
class ControllerFixture
{
public:
    // Without a token the worker asks for no pages of its own.
    explicit ControllerFixture(bool withToken = true)
        : m_saved(qgetenv("VMC_BACKEND_URL"))
    {
        // The fake server is the first member, so it exists by the time its address is needed. The
        // variable's earlier value was already taken in the initializer list, and the new one has
        // to be in place before the store and the controller are built below.
        qputenv("VMC_BACKEND_URL", server.baseUrl().toUtf8());
        store = std::make_unique<settingtest::StoreFixture>();
        // The token goes into the store before the controller exists, so a worker that looks for
        // it while starting already finds it.
        if (withToken)
            store->store()->setTempToken(QStringLiteral("token"));
        // The answer starts as a 404 and goes to the helper by pointer, so the helper can replace
        // it for the paths it serves. The responder is in place before the controller is made,
        // because the worker may send requests from its start.
        server.setResponder([](const vmctest::FakeRequest &request) {
            FakeAnswer answer = FakeAnswer::error(404);
            vmctest::answerMaterialRequest(request, &answer);
            return answer;
        });
        controller = std::make_unique<CMaterialController>();
    }
    ~ControllerFixture()
    {
        // The controller and its worker go first, while the store, the server and the changed
        // environment are still there. Only after both are gone does the variable get its earlier
        // value back.
        controller.reset();
        store.reset();
        qputenv("VMC_BACKEND_URL", m_saved);
    }

    // The controller keeps ownership; the pointer is good only as long as the controller lives.
    CZoMaterialManage *worker() const { return controller->worker(); }
    // Callers append names such as "sticker/x.png" directly, so they rely on the folder path
    // ending in a slash.
    QString data() const { return worker()->dataFolder(); }

    // Members are destroyed in reverse order, so the server outlives everything that may still
    // talk to it.
    FakeBackend server;
    std::unique_ptr<settingtest::StoreFixture> store;
    std::unique_ptr<CMaterialController> controller;

private:
    QByteArray m_saved;
};

// The roles are one comma-separated string without spaces. The model has no parent, so the caller
// has to hand the pointer on, as ModelFixture does when it registers the models.
CObjectListModel *newModel(const QString &roles)
{
    auto *model = new CObjectListModel;
    model->initRoles(roles);
    return model;
}

// The published models of "sticker", "new_create", "text_material" and
// "ai_text", as the window makes them; the sticker items hold rows "a" (with
// an empty "subList") and "b".
class ModelFixture
{
public:
    ModelFixture()
    {
        const QString items = QStringLiteral("id,sname,file,likeCount,downloadCount,flag,subList");
        views.addListModels(QStringLiteral("sticker"), newModel(QStringLiteral("catagoryId,name")), newModel(items));
        views.addListModels(QStringLiteral("new_create"), newModel(QStringLiteral("listName")),
                            newModel(QStringLiteral("w,h,dpi,name")));
        views.addListModels(QStringLiteral("text_material"), newModel(QStringLiteral("catagoryId,name")),
                            newModel(items));
        // Text material has two class models, reached through classModel() and classTextModel();
        // "ai_text" below has a single one.
        views.addClassModels(QStringLiteral("text_material"), newModel(QStringLiteral("cid,sort,cname")),
                             newModel(QStringLiteral("cid,sort,cname")));
        views.addClassModel(QStringLiteral("ai_text"), newModel(QStringLiteral("cid,sort,cname,iconname")));
        // One old category row makes a replaced list tell itself from an untouched one: an empty
        // "new" must bring the count to 0, while a "modify" must leave it at 1.
        views.listModel(QStringLiteral("sticker"))->append(QVariantMap{{QStringLiteral("name"), QStringLiteral("old")}});
        stickers()->append(QVariantMap{{QStringLiteral("id"), QStringLiteral("a")},
                                       {QStringLiteral("sname"), QStringLiteral("A")},
                                       {QStringLiteral("subList"), QVariantList()}});
        // Only this row has a "likeCount" and a filled "subList". Row "a" lacks the first and has
        // the second empty, so the tests can tell a change to one row from a change to both.
        stickers()->append(QVariantMap{{QStringLiteral("id"), QStringLiteral("b")},
                                       {QStringLiteral("sname"), QStringLiteral("B")},
                                       {QStringLiteral("likeCount"), 3},
                                       {QStringLiteral("subList"), QVariantList{QVariantMap{{"id", "b1"}}}}});
    }
    CObjectListModel *stickers() const { return views.itemModel(QStringLiteral("sticker")); }

    // The order of these two members matters: the list models take the address of the views in
    // their initializer, so the views must be declared, and so constructed, first.
    CMainViewController views;
    CMaterialListModels lists{&views};
};

// The mask catalogue: the custom category with items, then other.
QJsonObject maskCatalogue(const QJsonArray &items, const QJsonObject &other)
{
    // The custom category stands at index 0 and the optional other one at index 1; the mask tests
    // read the catalogue back by these positions.
    QJsonArray catagories{QJsonObject{{"type", "custom"}, {"catagoryId", -1}, {"itemlist", items}}};
    if (!other.isEmpty())
        catagories.append(other);
    // Here "classlist" is a single object, not an array, and the tests unpack it with toObject().
    const QJsonObject mask{{"cid", 3}, {"ename", "mask"}, {"catagorylist", catagories}};
    return QJsonObject{{"classlist", mask}};
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in "_data" fills the table for the slot
// of the same name, which then runs once per row and builds a fresh fixture each time, so rows
// don't affect one another.
class TestMaterialController : public QObject
{
    Q_OBJECT

private slots:
    // ---- the window's list models ----

    void modelUpdates_data()
    {
        QTest::addColumn<QString>("materialType");
        QTest::addColumn<QString>("modelType");
        QTest::addColumn<QString>("updateType");
        // The position in the item model; -1 stands for "not known", as in the "fileDownloaded"
        // row, where the item is found by its id.
        QTest::addColumn<int>("index");
        QTest::addColumn<QJsonArray>("listArr");
        // For "new_create" this count isn't compared; the test reads the name in the second list
        // row instead.
        QTest::addColumn<int>("listRows");
        QTest::addColumn<int>("itemRows");
        QTest::addColumn<QString>("emitted"); // created/changed/modified counts
        QTest::addColumn<QString>("check");   // "row:key=value", "row:-key" (no key), or empty

        const QJsonArray none;
        // An empty new list clears the category row but leaves both items alone and announces
        // nothing, unlike the filled list in the next row, which also empties the item model.
        QTest::newRow("list new, empty") << "sticker" << "list" << "new" << 0 << none << 0 << 2 << "0/0/0" << "";
        QTest::newRow("list new") << "sticker" << "list" << "new" << 0
                                  << QJsonArray{QJsonObject{{"catagoryId", 21}, {"name", "cats"}}} << 1 << 0 << "1/0/0"
                                  << "";
        // The preset tabs come as plain strings rather than objects, and each string has to land
        // in the "listName" role.
        QTest::newRow("presets list new") << "new_create" << "list" << "new" << 0 << QJsonArray{"Recent", "Paper"} << 2
                                          << 0 << "1/0/0" << "";
        // A modify rewrites the category row in place: the items survive, and no signal tells the
        // window to rebuild its list.
        QTest::newRow("list modify") << "sticker" << "list" << "modify" << 0
                                     << QJsonArray{QJsonObject{{"name", "new"}}} << 1 << 2 << "0/0/0" << "";
        QTest::newRow("item new") << "sticker" << "item" << "new" << 0 << QJsonArray{QJsonObject{{"id", "c"}}} << 1
                                  << 1 << "0/1/0" << "0:id=c";
        // The two old rows keep their places, so the appended item must be found at row 2.
        QTest::newRow("item append") << "sticker" << "item" << "append" << 0 << QJsonArray{QJsonObject{{"id", "c"}}}
                                     << 1 << 3 << "0/1/0" << "2:id=c";
        // With two rows, index 3 names nothing: the model stays as it is and no change is
        // announced.
        QTest::newRow("item remove past the end") << "sticker" << "item" << "remove" << 3 << none << 1 << 2 << "0/0/0"
                                                  << "";
        // Removing row 0 moves "b" up, so row 0 must now hold "b".
        QTest::newRow("item remove") << "sticker" << "item" << "remove" << 0 << none << 1 << 1 << "0/1/0" << "0:id=b";
        // Row "a" had an empty "subList", and the modify brings a filled one. The row must come
        // out without the key at all, and both the changed and the modified signal are sent.
        QTest::newRow("item modify, empty subList")
            << "sticker" << "item" << "modify" << 0
            << QJsonArray{QJsonObject{{"id", "a"}, {"sname", "A2"}, {"subList", QJsonArray{QJsonObject{{"id", "a1"}}}}}}
            << 1 << 2 << "0/1/1" << "0:-subList";
        // Row "b" already had a filled "subList", so the key stays. The check compares the number
        // of its entries, 1, not their ids.
        QTest::newRow("item modify keeps a subList")
            << "sticker" << "item" << "modify" << 1
            << QJsonArray{QJsonObject{{"id", "b"}, {"subList", QJsonArray{QJsonObject{{"id", "b2"}}}}}} << 1 << 2
            << "0/1/1" << "1:subList=1";
        // No index is given: the id "b" leads to row 1. Unlike a modify, this sends the changed
        // signal but not the modified one.
        QTest::newRow("item file downloaded") << "sticker" << "item" << "fileDownloaded" << -1
                                              << QJsonArray{QJsonObject{{"id", "b"}, {"sname", "B2"}}} << 1 << 2
                                              << "0/1/0" << "1:sname=B2";
        QTest::newRow("a type without models") << "nothing" << "item" << "new" << 0
                                               << QJsonArray{QJsonObject{{"id", "c"}}} << 1 << 2 << "0/0/0" << "";
    }

    void modelUpdates()
    {
        QFETCH(QString, materialType);
        QFETCH(QString, modelType);
        QFETCH(QString, updateType);
        QFETCH(int, index);
        QFETCH(QJsonArray, listArr);
        QFETCH(int, listRows);
        QFETCH(int, itemRows);
        QFETCH(QString, emitted);
        QFETCH(QString, check);

        ModelFixture f;
        // For a material type without models the sticker models are checked instead, to show that
        // the update didn't spill over into them.
        const QString kind = materialType == QLatin1String("nothing") ? QStringLiteral("sticker") : materialType;
        QSignalSpy created(&f.lists, &CMaterialListModels::notifyListModelCreated);
        QSignalSpy changed(&f.lists, &CMaterialListModels::notifyItemModelChanged);
        QSignalSpy modified(&f.lists, &CMaterialListModels::notifyItemModelModifyed);
        f.lists.updateModel(materialType, modelType, updateType, index, listArr);

        if (materialType != QLatin1String("new_create"))
            QCOMPARE(f.views.listModel(kind)->length(), listRows);
        else
            QCOMPARE(f.views.listModel(kind)->get(1, QStringLiteral("listName")).toString(), QStringLiteral("Paper"));
        QCOMPARE(f.views.itemModel(kind)->length(), itemRows);
        // The three counts are joined into one text, such as "0/1/1", so a single comparison
        // covers both the signals that must come and those that must not.
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(created.size()).arg(changed.size()).arg(modified.size()), emitted);
        if (check.isEmpty())
            return;
        // For example, "1:subList=1" splits into row 1 and the rule "subList=1", and the rule into
        // the key "subList" and the expected "1". A rule of "-subList" asks for the key to be
        // missing.
        const int row = check.section(QLatin1Char(':'), 0, 0).toInt();
        const QString rule = check.section(QLatin1Char(':'), 1);
        const QVariantMap values = f.views.itemModel(kind)->get(row);
        if (rule.startsWith(QLatin1Char('-'))) {
            QVERIFY(!values.contains(rule.mid(1)));
            return;
        }
        const QString key = rule.section(QLatin1Char('='), 0, 0);
        const QString expected = rule.section(QLatin1Char('='), 1);
        // A list inside a QVariant has no text form to compare, so the number of its entries is
        // compared instead.
        if (key == QLatin1String("subList"))
            QCOMPARE(QString::number(values.value(key).toList().size()), expected);
        else
            QCOMPARE(values.value(key).toString(), expected);
    }

    void rootRowsFillBothClassModels()
    {
        ModelFixture f;
        QSignalSpy created(&f.lists, &CMaterialListModels::notifyListModelCreated);
        // One "root" update has to fill both class models and still announce the new list only
        // once. The second row has no "cname" and counts all the same.
        f.lists.updateModel(QStringLiteral("text_material"), QStringLiteral("root"), QStringLiteral("new"), 0,
                            QJsonArray{QJsonObject{{"cid", 7}, {"cname", "poems"}}, QJsonObject{{"cid", 8}}});
        QCOMPARE(f.views.classModel(QStringLiteral("text_material"))->length(), 2);
        QCOMPARE(f.views.classTextModel(QStringLiteral("text_material"))->length(), 2);
        QCOMPARE(created.size(), 1);
    }

    void propertyUpdatesTheRowsOfAnId()
    {
        ModelFixture f;
        // The call carries both a text and a number. For "likeCount" the number is what counts:
        // row "b" goes from 3 to 9.
        f.lists.updateModelProperty(QStringLiteral("sticker"), QStringLiteral("b"), QStringLiteral("likeCount"),
                                    QString(), 9);
        // A text for "sname" is not taken over through this call; the name must still be "B"
        // afterwards.
        f.lists.updateModelProperty(QStringLiteral("sticker"), QStringLiteral("b"), QStringLiteral("sname"),
                                    QStringLiteral("x"), 1);
        QCOMPARE(f.stickers()->get(1, QStringLiteral("likeCount")).toInt(), 9);
        QCOMPARE(f.stickers()->get(1, QStringLiteral("sname")).toString(), QStringLiteral("B"));
        // Row "a" never had a "likeCount", and an update meant for "b" must not give it one.
        QVERIFY(!f.stickers()->get(0).contains(QStringLiteral("likeCount")));
    }

    void aiTextClasses_data()
    {
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<int>("textCid"); // the text class model's one row
        QTest::addColumn<QString>("aiSorts");
        QTest::addColumn<int>("textRows");

        // In this row no lookup function is set at all, which has to work like having everything
        // off: the AI model stays empty and the text model keeps its one row.
        QTest::newRow("no server parameters") << QStringList() << 5 << "" << 1;
        // "aitext" is the main switch: with "aipoetry" on but "aitext" off, no entry appears.
        QTest::newRow("aitext off") << QStringList{"aipoetry"} << 5 << "" << 1;
        // The text model starts with one row of cid 5 and gains one AI entry, which makes two; the
        // AI model gets the single entry with sort 1.
        QTest::newRow("poetry only") << QStringList{"aitext", "aipoetry"} << 5 << "1" << 2;
        // The row already there has cid 0, which counts as an AI entry, so the text model gets no
        // second one and stays at 1. The AI model is still filled.
        QTest::newRow("poetry, an AI entry there") << QStringList{"aitext", "aipoetry"} << 0 << "1" << 1;
        // Three entries join the one text row, which makes four. The sorts are read in row order,
        // so "0,1,2" also checks how the entries are ordered.
        QTest::newRow("all three") << QStringList{"aitext", "aipoetry", "aiclause", "aiaphorism"} << 5 << "0,1,2"
                                   << 4;
    }

    void aiTextClasses()
    {
        QFETCH(QStringList, enabled);
        QFETCH(int, textCid);
        QFETCH(QString, aiSorts);
        QFETCH(int, textRows);

        ModelFixture f;
        CObjectListModel *textClasses = f.views.classModel(QStringLiteral("text_material"));
        textClasses->append(QVariantMap{{QStringLiteral("cid"), textCid}});
        // The lambda holds its own copy of the list, so the list models can keep calling it for as
        // long as they hold it.
        if (!enabled.isEmpty())
            f.lists.setFunctionEnabled([enabled](const QString &name) { return enabled.contains(name); });
        f.lists.rebuildAiTextClasses();

        CObjectListModel *ai = f.views.classModel(QStringLiteral("ai_text"));
        QStringList sorts;
        for (int row = 0; row < ai->length(); ++row)
            sorts << ai->get(row, QStringLiteral("sort")).toString();
        QCOMPARE(sorts.join(QLatin1Char(',')), aiSorts);
        QCOMPARE(textClasses->length(), textRows);
        if (aiSorts == QLatin1String("1"))
            QCOMPARE(ai->get(0, QStringLiteral("iconname")).toString(), QStringLiteral("image_textmaterial_aipoetry.svg"));
    }

    // ---- the controller ----

    void forwardsToItsWorker()
    {
        ControllerFixture f;
        QSignalSpy relayed(f.controller.get(), &CMaterialController::notifyUpdateMaterialModel);
        // Each of these three calls must also switch the worker's current kind, which is what the
        // checks after them read.
        f.controller->textMaterialCommand(QStringLiteral("root"), -1, -1, -1, 0);
        QCOMPARE(f.worker()->currentMaterialType(), QStringLiteral("text_material"));
        f.controller->switchManage(QStringLiteral("sticker"));
        QCOMPARE(f.worker()->currentMaterialType(), QStringLiteral("sticker"));
        // The type is taken over as given: the worker's current kind becomes the text "1", not a
        // name looked up for it.
        f.controller->searchMaterialList(QStringLiteral("1"), 3, QStringLiteral("cat"), 0, 10);
        QCOMPARE(f.worker()->currentMaterialType(), QStringLiteral("1"));
        // The worker's list signals come back as the controller's.
        emit f.worker()->notifyUpdateMaterialModel(QStringLiteral("sticker"), QStringLiteral("item"),
                                                   QStringLiteral("new"), 0, QJsonArray());
        // The relay must have happened by the time emit returns, as nothing waits here. A count of
        // exactly one also shows that the three calls above published no rows before returning.
        QCOMPARE(relayed.size(), 1);
        QCOMPARE(relayed.at(0).at(0).toString(), QStringLiteral("sticker"));
    }

    void withoutAWorkerNothingHappens()
    {
        // An empty pointer is handed in explicitly, so the controller doesn't make a worker of its
        // own as it does in the fixture. The calls below must then simply return.
        CMaterialController controller(std::unique_ptr<CZoMaterialManage>{});
        controller.switchManage(QStringLiteral("sticker"));
        controller.downloadMaterial(QStringLiteral("sticker"), QStringLiteral("a"), QStringLiteral("/x"),
                                    QStringLiteral("add"), QString());
        // The data is a valid JSON object, so the call can't end early because of its data; only
        // the missing worker stops it.
        controller.httpPostOnly(QStringLiteral("http://127.0.0.1:1/x"), QStringLiteral("{}"));
        QVERIFY(!controller.worker());
    }

    void postOnlyJsonIsBuiltAsJson()
    {
        // The quotes and the backslash in the address would break a request pasted together as
        // text. Parsing the result and getting the same address back shows that they were escaped.
        const QString url = QStringLiteral("http://127.0.0.1/fav?a=\"b\"&c=\\d");
        const QJsonObject request =
            QJsonDocument::fromJson(CMaterialController::postOnlyJson(url, QStringLiteral(R"({"w":800,"h":600})")).toUtf8())
                .object();
        QCOMPARE(request.value(QStringLiteral("url")).toString(), url);
        // The data must sit in the request as a nested object, not as a quoted string, or
        // toObject() would give nothing here.
        QCOMPARE(request.value(QStringLiteral("data")).toObject().value(QStringLiteral("w")).toInt(), 800);
        QVERIFY(CMaterialController::postOnlyJson(url, QStringLiteral("800, 600")).isEmpty());
        // An array is valid JSON but not an object, so it is refused like the broken text above:
        // the result is empty.
        QVERIFY(CMaterialController::postOnlyJson(url, QStringLiteral("[1]")).isEmpty());
    }

    void materialFilePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // Besides losing its scheme, the path is decoded: "%20" has to become a space for the file
        // to be found.
        QTest::newRow("file URL") << "file:///tmp/a%20b/c.png" << "/tmp/a b/c.png";
        QTest::newRow("plain path") << "/tmp/c.png" << "/tmp/c.png";
        // Dropping eight characters of every path holding a file URL broke these.
        QTest::newRow("file URL further on") << "/data/file:///c.png" << "/data/file:///c.png";
        // This starts with "file" too, but without the scheme's colon it is an ordinary relative
        // path and comes back unchanged.
        QTest::newRow("short path") << "file.png" << "file.png";
    }

    void materialFilePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(CMaterialController::materialFilePath(path), expected);
    }

    // ---- downloads and play states ----

    void downloads()
    {
        ControllerFixture f;
        QSignalSpy finished(f.controller.get(), &CMaterialController::notifyMaterialDownloadFinished);
        // The folder must exist before the test can write its own file into it.
        QDir().mkpath(f.data() + QStringLiteral("sticker"));

        // A file that is there is reported at once, without a request.
        const QString present = f.data() + QStringLiteral("sticker/present.png");
        QFile file(present);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        f.controller->downloadMaterial(QStringLiteral("sticker"), QStringLiteral("p"), present, QStringLiteral("add"),
                                       QStringLiteral("Present"));
        // A plain comparison without waiting: the signal has to be sent before downloadMaterial()
        // returns. In its arguments, 1 is the id, 2 the path, 3 the action and 5 whether it
        // worked.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(2).toString(), present);
        QCOMPARE(finished.at(0).at(5).toBool(), true);
        QCOMPARE(f.server.requestsFor(kDownloadPath).size(), 0);

        // A path outside the data folder is refused.
        const QString outside = f.data() + QStringLiteral("../outside.png");
        f.controller->downloadMaterial(QStringLiteral("sticker"), QStringLiteral("o"), outside, QStringLiteral("add"),
                                       QString());
        // A refusal is reported as well, with false as the result, so a caller waiting for the
        // signal gets an answer. The path begins with the data folder's own text and leaves it
        // through "..", so comparing the beginnings of the paths wouldn't be enough.
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.at(1).at(5).toBool(), false);
        QCOMPARE(f.server.requestsFor(kDownloadPath).size(), 0);

        // A missing file is asked for and arrives.
        const QString missing = f.data() + QStringLiteral("sticker/s21-3.png");
        f.controller->downloadMaterial(QStringLiteral("sticker"), QStringLiteral("s21-3"), missing,
                                       QStringLiteral("replace"), QStringLiteral("Cat"));
        // This answer comes over the network, so the check runs the event loop until the third
        // signal arrives or the time is up.
        QTRY_COMPARE(finished.size(), 3);
        QCOMPARE(f.server.requestsFor(kDownloadPath).size(), 1);
        QCOMPARE(finished.at(2).at(1).toString(), QStringLiteral("s21-3"));
        QCOMPARE(finished.at(2).at(3).toString(), QStringLiteral("replace"));
        QCOMPARE(finished.at(2).at(5).toBool(), true);
        // The signal alone isn't enough; the file must really be on disk, and not empty.
        QVERIFY(QFileInfo(missing).size() > 0);
    }

    void aReplyAboutAnotherMaterialIsRefused()
    {
        ControllerFixture f;
        QSignalSpy finished(f.controller.get(), &CMaterialController::notifyMaterialDownloadFinished);
        // The path lies inside the data folder, so the id "other" is the one thing wrong with this
        // reply to a request for "mine".
        const QJsonObject reply{{"id", "other"}, {"classtype", "sticker"},
                                {"filepath", QString(f.data() + QStringLiteral("sticker/x.png"))}};
        f.worker()->onDownloadImage(0, reply, QStringLiteral("sticker"), QStringLiteral("mine"));
        QJsonObject outside = reply;
        // Now the id is right and the path is the only thing wrong, so each reason for refusing is
        // tested by itself.
        outside.insert(QStringLiteral("id"), QStringLiteral("mine"));
        outside.insert(QStringLiteral("filepath"), QStringLiteral("/etc/passwd"));
        f.worker()->onDownloadImage(0, outside, QStringLiteral("sticker"), QStringLiteral("mine"));
        // Each refused reply still ends in one finished signal. It names the material that was
        // asked for, not the one in the reply, and passes on no path.
        QCOMPARE(finished.size(), 2);
        for (const QList<QVariant> &args : finished) {
            QCOMPARE(args.at(1).toString(), QStringLiteral("mine"));
            QVERIFY(args.at(2).toString().isEmpty());
            QCOMPARE(args.at(5).toBool(), false);
        }
    }

    // ---- custom masks in the mask catalogue ----

    // The custom category's row goes by the mask's name, wherever it stands;
    // the "remove" carries the rows left. Nothing found: nothing stored, and
    // the position names no row.
    void customMaskRowRemoved_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("itemIndex");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("after");

        // In each row, "removed" is the position the mask really had, not the index passed in, and
        // "after" lists the ids that stay in the catalogue.
        QTest::newRow("at its place") << "2_s.png" << 1 << QStringList{"1", "2", "3"} << 1 << QStringList{"1", "3"};
        // Index 0 would name mask "1", but the file name says "3", which stands at position 2.
        // Going by the index would remove the wrong mask.
        QTest::newRow("stale index") << "3_s.png" << 0 << QStringList{"1", "2", "3"} << 2 << QStringList{"1", "2"};
        QTest::newRow("the only mask") << "1_s.png" << 0 << QStringList{"1"} << 0 << QStringList{};
        QTest::newRow("index past the end") << "2_s.png" << 9 << QStringList{"1", "2"} << 1 << QStringList{"1"};
        // No row has this file name, so the call returns -1 even though index 1 is a valid
        // position; mask "2" there must stay.
        QTest::newRow("no such mask") << "7_s.png" << 1 << QStringList{"1", "2"} << -1 << QStringList{"1", "2"};
        QTest::newRow("no custom masks") << "1_s.png" << 0 << QStringList{} << -1 << QStringList{};
    }

    void customMaskRowRemoved()
    {
        QFETCH(QString, fileName);
        QFETCH(int, itemIndex);
        QFETCH(QStringList, before);
        QFETCH(int, removed);
        QFETCH(QStringList, after);

        // Without a token the worker fetches no pages, so nothing but this test changes the cache
        // or adds to the signals counted below.
        ControllerFixture f(false);
        QJsonArray items;
        for (const QString &id : before)
            items.append(QJsonObject{{"id", id}, {"file", QString(id + QStringLiteral("_s.png"))}, {"flag", "customMask"}});
        // This category holds an item with id "1" as well. It must stay untouched when the custom
        // mask "1" is removed, which the comparison with the whole object below checks.
        const QJsonObject shapes{{"catagoryId", 31}, {"parentId", 3}, {"itemlist", QJsonArray{QJsonObject{{"id", "1"}}}}};
        f.worker()->updateMaterialCache(QStringLiteral("mask"), maskCatalogue(items, shapes));
        QSignalSpy rows(f.controller.get(), &CMaterialController::notifyUpdateMaterialModel);
        // The id is the part of the file name before the underscore: "2_s.png" gives "2".
        QCOMPARE(f.worker()->removeCustomMaskItem(fileName, fileName.section(QLatin1Char('_'), 0, 0), itemIndex), removed);

        const QJsonArray catagories =
            f.worker()->cachedList(QStringLiteral("mask")).value("classlist").toObject().value("catagorylist").toArray();
        QCOMPARE(catagories.size(), 2);
        QCOMPARE(catagories.at(1).toObject(), shapes);
        const QJsonValue left = catagories.at(0).toObject().value("itemlist");
        // Even after the last mask is gone the key must hold an empty array; a missing key would
        // read as an empty list below and hide the difference.
        QVERIFY(left.isArray());
        QStringList ids;
        for (const QJsonValue &item : left.toArray())
            ids << item.toObject().value("id").toString();
        QCOMPARE(ids, after);

        // Exactly one signal goes out, also when no mask was found; then it carries -1 and the
        // full list.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(0).toString(), QStringLiteral("mask"));
        QCOMPARE(rows.at(0).at(1).toString(), QStringLiteral("item"));
        QCOMPARE(rows.at(0).at(2).toString(), QStringLiteral("remove"));
        QCOMPARE(rows.at(0).at(3).toInt(), removed);
        QCOMPARE(rows.at(0).at(4).value<QJsonArray>(), left.toArray());
    }

    // Deleting a mask through the controller takes its catalogue row too.
    void deletingAMaskPublishesItsRemoval()
    {
        ControllerFixture f(false);
        vmctest::TempFolder temp;
        const QString folder = temp.path() + QStringLiteral("/mask/");
        QDir().mkpath(folder);
        f.controller->setCustomMaskFolder(folder);
        QJsonArray entries;
        for (const char *id : {"1", "2"})
            entries.append(QJsonObject{{"id", id}, {"file", QString(QLatin1String(id) + QStringLiteral("_s.png"))}});
        // The masks are put in two places, the list file in the folder here and the cached
        // catalogue next, because deleting one has to update both.
        QVERIFY(f.controller->saveCustomMaskObject(folder, QJsonObject{{"type", "custom"}, {"list", entries}}));
        f.worker()->updateMaterialCache(QStringLiteral("mask"), maskCatalogue(entries, QJsonObject{}));
        QSignalSpy rows(f.controller.get(), &CMaterialController::notifyUpdateMaterialModel);
        // Index 0 is wrong on purpose: "2_s.png" stands at position 1, and the signal must carry
        // that position.
        f.controller->deleteCustomMaskFile(QStringLiteral("2_s.png"), 0);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.at(0).at(2).toString(), QStringLiteral("remove"));
        QCOMPARE(rows.at(0).at(3).toInt(), 1);
        // The extra parentheses keep the macro from splitting its arguments at a comma inside the
        // braces; the preprocessor doesn't treat braces as a group.
        QCOMPARE(rows.at(0).at(4).value<QJsonArray>(), (QJsonArray{entries.at(0)}));
        QCOMPARE(f.controller->readCustomMaskList(folder).value("list").toArray().size(), 1);
    }

    // ---- canvas presets ----

    void recentlyUsedPresets()
    {
        ControllerFixture f;
        // The clipboard entry comes first, and the loop adds 31 more with widths 101 to 131. That
        // makes 32, so the group is already full.
        QJsonArray recent{QJsonObject{{"code", "clipboard_image"}, {"bgColor", "white"}, {"w", 800}, {"h", 600}, {"dpi", 72}}};
        for (int i = 1; i < 32; ++i)
            recent.append(QJsonObject{{"bgColor", "white"}, {"w", 100 + i}, {"h", 100}, {"dpi", 72}});
        f.worker()->updateMaterialCache(
            QStringLiteral("new_create"),
            QJsonObject{{"id", "1"},
                        {"model", QJsonArray{QJsonObject{{"name", "Paper"}, {"code", "a4"}, {"list", QJsonArray{QJsonObject{{"w", 1}}}}},
                                             QJsonObject{{"name", "Recent"}, {"code", "recent_used"}, {"list", recent}}}}});
        // The group is read from the cache on every call, so each check sees the state after the
        // latest change. Index 1 is the "Recent" group, behind "Paper".
        const auto group = [&f] {
            return f.worker()->cachedList(QStringLiteral("new_create")).value("model").toArray().at(1).toObject().value("list").toArray();
        };
        // The same colour, size and resolution as the fourth entry: it moves to the front.
        f.controller->addToUserRecendUsed(QStringLiteral(R"({"bgColor":"white","w":103,"h":100,"dpi":72,"name":"again"})"));
        // The old entry is replaced and not doubled, so the count stays at 32.
        QCOMPARE(group().size(), 32);
        QCOMPARE(group().at(0).toObject().value("name").toString(), QStringLiteral("again"));
        // Before, index 3 held 103. Afterwards the order is the new entry, the clipboard entry,
        // 101, 102, 104. Had the old 103 stayed, it would be at index 4.
        QCOMPARE(group().at(4).toObject().value("w").toInt(), 104);
        // Matching only the clipboard entry: that stays; the last entry goes (32 at most).
        f.controller->addToUserRecendUsed(QStringLiteral(R"({"bgColor":"white","w":800,"h":600,"dpi":72})"));
        QCOMPARE(group().size(), 32);
        QCOMPARE(group().at(2).toObject().value("code").toString(), QStringLiteral("clipboard_image"));
        // The new entry makes 33, so the last one, of width 131, is dropped and 130 ends the list.
        // The clipboard entry has moved from index 1 to 2.
        QCOMPARE(group().last().toObject().value("w").toInt(), 130);
        // Not a JSON object: nothing changes.
        f.controller->addToUserRecendUsed(QStringLiteral("[800, 600]"));
        QCOMPARE(group().at(0).toObject().value("w").toInt(), 800);

        // A tab: its entries, without the clipboard entry when the clipboard
        // holds no picture; a tab past the last group: no rows.
        f.worker()->setClipboardReader([](QImage &) { return false; });
        QSignalSpy rows(f.controller.get(), &CMaterialController::notifyUpdateMaterialModel);
        f.controller->initMaterialModel(QStringLiteral("new_create"), 1);
        f.controller->initMaterialModel(QStringLiteral("new_create"), 2);
        QVERIFY(rows.size() >= 2);
        // The last two signals belong to the two calls above, so the one before last is the
        // existing tab. Counting from the end ignores any rows published earlier.
        const QList<QVariant> tab = rows.at(rows.size() - 2);
        QCOMPARE(tab.at(1).toString(), QStringLiteral("item"));
        // The group holds 32 entries; without the clipboard entry, 31 are shown.
        QCOMPARE(tab.at(4).value<QJsonArray>().size(), 31);
        QCOMPARE(rows.last().at(4).value<QJsonArray>().size(), 0);
    }

    void clipboardEntry_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("entry");
        // Both sides may run from 350 to 2048, limits included. The rows test the limits
        // themselves and one pixel beyond them: 349 is too small, and 2049 too large for either
        // side.
        QTest::newRow("350 x 2048") << 350 << 2048 << true;
        QTest::newRow("2048 x 350") << 2048 << 350 << true;
        QTest::newRow("349 x 600") << 349 << 600 << false;
        QTest::newRow("2049 x 600") << 2049 << 600 << false;
        QTest::newRow("600 x 2049") << 600 << 2049 << false;
    }

    // The clipboard's picture is the recently used group's first entry; an
    // earlier entry goes, also when the picture is out of bounds.
    void clipboardEntry()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, entry);
        ControllerFixture f;
        // The old entry's 400 x 400 would be within bounds, so it goes because the clipboard is
        // read anew, not because of its size.
        const QJsonObject old{{"code", "clipboard_image"}, {"w", 400}, {"h", 400}};
        f.worker()->updateMaterialCache(
            QStringLiteral("new_create"),
            QJsonObject{{"model", QJsonArray{QJsonObject{{"name", "Recent"}, {"code", "recent_used"},
                                                         {"list", QJsonArray{old, QJsonObject{{"w", 1}}}}}}}});
        // The sizes are captured by value, as the worker keeps the function. The picture's pixels
        // are never filled in, since only its size matters here.
        f.worker()->setClipboardReader([width, height](QImage &image) {
            image = QImage(width, height, QImage::Format_RGB32);
            return true;
        });
        QSignalSpy rows(f.controller.get(), &CMaterialController::notifyUpdateMaterialModel);
        f.controller->initMaterialModel(QStringLiteral("new_create"), 0);
        const QJsonArray shown = rows.last().at(4).value<QJsonArray>();
        // The entry of width 1 stays in either case. With a picture in bounds the new clipboard
        // entry stands before it, which makes two.
        QCOMPARE(shown.size(), entry ? 2 : 1);
        if (entry) {
            QCOMPARE(shown.at(0).toObject().value("w").toInt(), width);
            QCOMPARE(shown.at(0).toObject().value("desc").toString(), QStringLiteral("%1*%2pixel@72dpi").arg(width).arg(height));
        } else {
            QCOMPARE(shown.at(0).toObject().value("w").toInt(), 1);
        }
    }

    // The window's start prepares the presets without asking the clipboard
    // (which loads every image plug-in), also when the list comes from the
    // back end; the first tab shown asks it, and so does each list after that.
    void clipboardReadOnceShown()
    {
        ControllerFixture f;
        const QJsonObject presets{{"model", QJsonArray{QJsonObject{{"name", "Recent"}, {"code", "recent_used"},
                                                                   {"list", QJsonArray{QJsonObject{{"w", 1}}}}}}}};
        f.worker()->updateMaterialCache(QStringLiteral("new_create"), presets);
        int reads = 0;
        // The counter is captured by reference, so the test sees how often the worker has asked
        // for the clipboard at each step.
        f.worker()->setClipboardReader([&reads](QImage &image) {
            ++reads;
            image = QImage(400, 500, QImage::Format_RGB32);
            return true;
        });
        QSignalSpy rows(f.controller.get(), &CMaterialController::notifyUpdateMaterialModel);
        f.controller->prepareMaterialModel(QStringLiteral("new_create"));
        QCOMPARE(reads, 0);
        QVERIFY(!rows.isEmpty());
        // The rows do go out while the window prepares, but with the stored entry alone, as no
        // clipboard entry has been made yet.
        QCOMPARE(rows.last().at(4).value<QJsonArray>().size(), 1);
        f.worker()->onReplyCanvasJsonFile(0, presets);
        QCOMPARE(reads, 0);

        f.controller->initMaterialModel(QStringLiteral("new_create"), 0);
        // Showing the tab is what first reads the clipboard; its 400 x 500 picture then comes
        // before the stored entry.
        QCOMPARE(reads, 1);
        QCOMPARE(rows.last().at(4).value<QJsonArray>().size(), 2);
        QCOMPARE(rows.last().at(4).value<QJsonArray>().at(0).toObject().value("h").toInt(), 500);
        f.worker()->onReplyCanvasJsonFile(0, presets);
        // The same reply that left the clipboard alone before now reads it, because a tab has been
        // shown in the meantime.
        QCOMPARE(reads, 2);
    }

    // Switching to the presets asks the back end for its sizes, then for the
    // user's favourites; the tab names and the first tab go out.
    void presetsFromTheBackEnd()
    {
        ControllerFixture f;
        // This keeps the clipboard of the machine running the test from adding a row to the counts
        // below.
        f.worker()->setClipboardReader([](QImage &) { return false; });
        QSignalSpy rows(f.controller.get(), &CMaterialController::notifyUpdateMaterialModel);
        f.controller->switchManage(QStringLiteral("new_create"));
        // This request follows the answer with the sizes, so waiting for it covers both round
        // trips.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requestsFor("/api/v1/userFavorite/list").size(), 1, 10000);
        QTRY_VERIFY(rows.size() >= 2);
        // The tab names go out just before the first tab's rows, so they are the signal before the
        // last.
        const QList<QVariant> names = rows.at(rows.size() - 2);
        QCOMPARE(names.at(1).toString(), QStringLiteral("list"));
        QCOMPARE(names.at(4).value<QJsonArray>(), (QJsonArray{"Common", "Recent", "Favourites"}));
        QCOMPARE(rows.last().at(4).value<QJsonArray>().size(), 2);
        const QJsonArray favourites = f.worker()->cachedList(QStringLiteral("new_create")).value("model").toArray().at(2).toObject().value("list").toArray();
        // The text is put together from the favourite's width, height, unit and resolution.
        QCOMPARE(favourites.at(0).toObject().value("desc").toString(), QStringLiteral("800*800pixel@96dpi"));
    }

    // ---- puzzle template parameters ----

    void puzzleParameters()
    {
        // No token: the count below takes in every request to the server, so the worker must not
        // ask for pages of its own.
        ControllerFixture f(false);
        const QString path = f.server.url(QStringLiteral("/puzzle/%1.json"));
        QJsonArray items;
        for (int i = 0; i < 20; ++i) {
            QJsonObject item{{"id", QString::number(i)}, {"jsonPath", path.arg(i)}};
            // Items 0, 4, 8, 12 and 16 already have their parameters and need no request. That
            // leaves 15 of the 20, and the empty object added after the loop has no path to ask
            // for.
            if (i % 4 == 0)
                item.insert("puzzleParams", QJsonObject{{"id", i}});
            items.append(item);
        }
        items.append(QJsonObject());
        f.worker()->doGetPuzzleParams(items);
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requests().size(), 15, 10000);

        // The smart class with two categories; the first one is shown.
        f.worker()->updateMaterialCache(QStringLiteral("picture_material"),
                                        QJsonObject{{"classlist", QJsonArray{QJsonObject{{"cid", 5}, {"ename", "smart"}}}}});
        // Path "p" occurs in both categories, at "a" and at "c", while "q" belongs to "b" alone.
        // The replies below name only a path, so this shows which item gets the parameters.
        const QJsonArray first{QJsonObject{{"id", "a"}, {"jsonPath", "p"}}};
        const QJsonArray second{QJsonObject{{"id", "b"}, {"jsonPath", "q"}}, QJsonObject{{"id", "c"}, {"jsonPath", "p"}}};
        f.worker()->updateMaterialCache(
            QStringLiteral("smart"),
            QJsonObject{{"classlist", QJsonObject{{"cid", 5}, {"ename", "smart"},
                                                  {"catagorylist", QJsonArray{QJsonObject{{"catagoryId", 51}, {"itemlist", first}},
                                                                              QJsonObject{{"catagoryId", 52}, {"itemlist", second}}}}}}});
        // This makes category 51 the shown one. The spy comes after it, so the rows published here
        // don't enter the counts below.
        f.controller->getMaterialItemList(QStringLiteral("0"), 5, 51, 0, 0, 20);
        QSignalSpy rows(f.worker(), &CZoMaterialManage::notifyUpdateMaterialModel);
        const auto stored = [&f](int catagory, int item) {
            return f.worker()->cachedList(QStringLiteral("smart")).value("classlist").toObject().value("catagorylist").toArray()
                .at(catagory).toObject().value("itemlist").toArray().at(item).toObject();
        };
        // A category not shown: stored, and no row replaced (its position
        // would name another item of the shown list).
        f.worker()->onReplyPuzzleParams(QStringLiteral("smart"), QStringLiteral("q"), 0, QJsonObject{{"id", "Q"}});
        QCOMPARE(stored(1, 0).value("puzzleParams").toObject().value("id").toString(), QStringLiteral("Q"));
        QCOMPARE(rows.size(), 0);
        // The first item with the path, in category order, and its row.
        f.worker()->onReplyPuzzleParams(QStringLiteral("smart"), QStringLiteral("p"), 0, QJsonObject{{"id", "P"}});
        QCOMPARE(stored(0, 0).value("puzzleParams").toObject().value("id").toString(), QStringLiteral("P"));
        // Item "c" has the same path, but only the first match is filled in.
        QVERIFY(!stored(1, 1).contains("puzzleParams"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(2).toString(), QStringLiteral("modify"));
        // Item "a" is at position 0 of the shown category, so its row can be replaced by that
        // position.
        QCOMPARE(rows.at(0).at(3).toInt(), 0);
        // A failed reply and one for a class without a list change nothing.
        f.worker()->onReplyPuzzleParams(QStringLiteral("smart"), QStringLiteral("q"), -1, QJsonObject());
        f.worker()->onReplyPuzzleParams(QStringLiteral("creative"), QStringLiteral("p"), 0, QJsonObject{{"id", "X"}});
        QCOMPARE(rows.size(), 1);
        // The failed reply for "q" came with an empty object, which must not overwrite the
        // parameters stored for "b" earlier.
        QCOMPARE(stored(1, 0).value("puzzleParams").toObject().value("id").toString(), QStringLiteral("Q"));
    }

    // Favourites: named and described anew ("cm" has no unit label); rows go
    // out only while the presets are the current kind; no tabs, no list.
    void favourites()
    {
        ControllerFixture f;
        const QJsonObject presets{{"model", QJsonArray{QJsonObject{{"name", "Paper"}, {"code", "a4"}, {"list", QJsonArray{QJsonObject{{"w", 1}}}}},
                                                       QJsonObject{{"name", "Mine"}, {"code", "user_favorite"}, {"list", QJsonArray{QJsonObject{{"w", 2}}}}}}}};
        f.worker()->setClipboardReader([](QImage &) { return false; });
        f.worker()->onReplyCanvasJsonFile(0, QJsonObject{{"model", "not tabs"}});
        // A reply whose "model" is not an array is dropped whole, so the cache stays empty rather
        // than holding something later code can't read.
        QVERIFY(f.worker()->cachedList(QStringLiteral("new_create")).isEmpty());
        f.worker()->onReplyCanvasJsonFile(0, presets);
        QCOMPARE(f.worker()->cachedList(QStringLiteral("new_create")), presets);

        QSignalSpy rows(f.controller.get(), &CMaterialController::notifyUpdateMaterialModel);
        f.worker()->onReplyUserFavoriteList(
            0, QJsonArray{QJsonObject{{"w", 20}, {"h", 30}, {"dpi", 300}, {"sizeUnit", "cm"}}, "not a favourite",
                          QJsonObject{{"w", 800}, {"h", 600}, {"dpi", 72}, {"sizeUnit", "pixel"}}});
        // The presets are not the current kind yet, so the favourites go into the cache without
        // any rows being sent.
        QCOMPARE(rows.size(), 0);
        const QJsonArray mine = f.worker()->cachedList(QStringLiteral("new_create")).value("model").toArray().at(1).toObject().value("list").toArray();
        // The text between the two objects is skipped, so three entries in the reply give two
        // favourites.
        QCOMPARE(mine.size(), 2);
        // An unknown unit leaves its place empty, "20*30@300dpi", where "pixel" gives
        // "800*600pixel@72dpi".
        QCOMPARE(mine.at(0).toObject().value("desc").toString(), QStringLiteral("20*30@300dpi"));
        QCOMPARE(mine.at(1).toObject().value("desc").toString(), QStringLiteral("800*600pixel@72dpi"));
        QCOMPARE(mine.at(0).toObject().value("name").toString(), QStringLiteral("net favorite"));

        // An empty reply keeps the favourites; with the presets shown, the
        // tab names and the first tab go out.
        f.controller->initMaterialModel(QStringLiteral("new_create"), 1);
        // Showing the tab made the presets the current kind and sent rows of its own; these are
        // cleared so that only the reply's signals are counted.
        rows.clear();
        f.worker()->onReplyUserFavoriteList(0, QJsonArray());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(4).value<QJsonArray>(), (QJsonArray{"Paper", "Mine"}));
        // The one row is that of "Paper": the reply goes back to the first tab, although the
        // second was shown before.
        QCOMPARE(rows.at(1).at(4).value<QJsonArray>().size(), 1);
        QCOMPARE(f.worker()->cachedList(QStringLiteral("new_create")).value("model").toArray().at(1).toObject().value("list").toArray().size(), 2);
    }
};

// The class with Q_OBJECT is defined in a source file, so the code moc generates for it has to be
// included below, after the class is complete.
VMC_TEST_CLASS(TestMaterialController)

#include "tst_materials_controller.moc"
