/*
 * Inserts teaching-catalogue tiles through the main window and checks the objects that appear on
 * the page, then sends setting and motion rows back to those objects. One window serves all the
 * tests, while each test or data row gets a new 800 x 600 sheet from init and has it closed by
 * cleanup. The framework asks the test's own factory for objects, which answers the plug-in types
 * with a recording object and leaves the rest to the program's factory. Tests prepare the report
 * of the next object, insert a tile, act through the window, and compare what the object recorded
 * with the rows the window shows.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"
#include "objects/edu/EduObjectController.h"
#include "objects/edu/KVEduController.h"
#include "ui/ObjectListModel.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlContext>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QUndoCommand>
#include <QtTest>

namespace {

// The factory below matches these numbers to decide what it builds, and the data rows expect them
// back as object types, so both sides must change together.
constexpr int kPhysics = 10220;
constexpr int kWordCard = 11200;

// A plug-in kind of the tests: it keeps the settings it is sent.
class PluginTestObject : public CBaseObject
{
public:
    // The kind goes to the base class and the type is set here; tilesMakeTheirKinds reads them
    // back through GetSubType and GetType.
    PluginTestObject(int type, int kind) : CBaseObject(kind, true)
    {
        setObjectType(type);
        m_objRect = QRectF(0, 0, 40, 30);
    }

    // Keeps each text in the order it came, so a test can check both the content and how many
    // times the window sent something.
    QStringList settingsSent;
    QString settingsReport = QStringLiteral("{\"settings\":[]}");
    QStringList motionSent;
    // When set, a change with undo becomes one undo step between the report
    // before and this one.
    QString reportAfterSet;

    bool GetSettingJson(QString &out) override
    {
        // The report does not follow what was sent. A test that wants the window to read something
        // new has to change settingsReport itself or set reportAfterSet.
        out = settingsReport;
        return true;
    }
    // Defined below ReportStep, because it creates one and needs the complete class.
    bool SetSettingJson(const QString &json, bool, bool undo) override;
    void setMotionJson(const QString &json, bool undo) override
    {
        // The text is recorded and still handed to the base class, since the motion tests expect
        // the window to read it back as rows when the object is selected.
        motionSent.append(json);
        CBaseObject::setMotionJson(json, undo);
    }
};

// The step of a settings change of the test kind: it swaps the report.
class ReportStep : public QUndoCommand
{
public:
    ReportStep(PluginTestObject *obj, const QString &before, const QString &after)
        : m_obj(obj), m_before(before), m_after(after)
    {
    }
    // Undo and redo assign whole reports, so a step can run any number of times in either
    // direction without adding up.
    void undo() override { m_obj->settingsReport = m_before; }
    // This also makes the first change: SetSettingJson never assigns the new report itself, so it
    // takes effect when the pushed step is run.
    void redo() override { m_obj->settingsReport = m_after; }

private:
    // Not owned. The object has to live as long as the step can still be undone or redone.
    PluginTestObject *m_obj;
    QString m_before;
    QString m_after;
};

bool PluginTestObject::SetSettingJson(const QString &json, bool, bool undo)
{
    // Recorded before the undo check, so settings sent without undo are counted too.
    settingsSent.append(json);
    // The step takes the present report as its "before" and must therefore be created before
    // anything alters settingsReport. With an empty reportAfterSet no step is pushed and the
    // report stays as it was.
    if (undo && !reportAfterSet.isEmpty())
        CUndoRedo::GetInstance()->push(new ReportStep(this, settingsReport, reportAfterSet));
    return true;
}

// A drawn line of the page: it can be a motion path.
class PathLineObject : public CBaseObject
{
public:
    PathLineObject() : CBaseObject(-1, true) { m_objRect = QRectF(0, 0, 50, 5); }
    // This answer is what tells such a line from the plug-in test objects:
    // motionPathsOfTheSelectedObject expects the two lines in the path list and not the object
    // they are listed for.
    bool motionCanBePath() override { return true; }
};

// The program's factory, with test kinds for the plug-ins while they are on.
class PluginKindsCallback : public CKvCallback
{
public:
    // When off, the plug-in types go to the program's factory like the others.
    bool pluginKinds = true;
    // A kind whose plug-in is missing: nothing creates it.
    int missingType = 0;
    // The settings report of the next plug-in object.
    QString nextReport = QStringLiteral("{\"settings\":[]}");

    CKVRootObject *createObject(int type, unsigned kind, bool isNew, IKvPage *page) override
    {
        // Tested before the plug-in kinds, so a type named here is refused whether or not
        // pluginKinds is on.
        if (type == missingType)
            return nullptr;
        // 10300 is the type the formula tests expect from the formula editor and from
        // insertFormulaObject.
        if (pluginKinds && (type == kPhysics || type == kWordCard || type == 10300)) {
            auto *obj = new PluginTestObject(type, int(kind));
            // Set before the object is handed back, because inserting also selects it and the
            // window reads its rows then. The report stays in force for later objects until
            // nextReport is assigned again; init does not reset it.
            obj->settingsReport = nextReport;
            return obj;
        }
        return CKvCallback::createObject(type, kind, isNew, page);
    }
};

} // namespace

// Teaching-catalogue tiles turned into page objects, and the setting rows of
// the property panel sent back to the objects.
class TestMainWindowEdu : public QObject
{
    Q_OBJECT

    QList<CKVRootObject *> added(IKvPage *page, const QList<CKVRootObject *> &before)
    {
        // Compares pointers with a list taken before the insertion and keeps the page's order.
        // Objects that have gone from the page are not reported, so an empty result means that
        // nothing was added, not that nothing changed.
        QList<CKVRootObject *> result;
        for (CKVRootObject *obj : page->getAllObjects())
            if (!before.contains(obj))
                result.append(obj);
        return result;
    }

    // Closes index 0 each time because the remaining documents move up. The modified flag is
    // cleared first, so that unsaved changes play no part in the closing. The loop ends only if
    // each close really removes a document.
    void closeAll()
    {
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    // The document info is set before the document is made. The 800 x 600 page differs from the
    // 1280 x 720 one that dropBesideTheCanvasStartsADocument expects, so the two cannot be mixed
    // up there.
    void newSheet()
    {
        m_window->setDocInfo({{QStringLiteral("docName"), QStringLiteral("Sheet")},
                              {QStringLiteral("docWidth"), 800},
                              {QStringLiteral("docHeight"), 600},
                              {QStringLiteral("docRatio"), 72}});
        m_window->doNewDocument(QString(), 0, 0, 800, 600);
    }

    // A teaching object on the page, selected and made current (its rows read) by the selection.
    PluginTestObject *selectedPluginObject(const QString &report)
    {
        // Has to come before the insertion, which creates the object and reads its report in one
        // go.
        m_callback.nextReport = report;
        m_window->doInsertEduObject(QStringLiteral("english"), 0, QStringLiteral("Card"));
        IKvPage *page = m_window->getCurrentPage();
        // Null when nothing is selected or when the selected object is of another class, for
        // example if the factory switches are off. Callers check the result before using it.
        return dynamic_cast<PluginTestObject *>(page->getSelectedObjects().value(0));
    }

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // Installed before any tile is inserted. The callback is a member of the test object, so
        // it is still there when the window and the program are taken down.
        m_framework->setObjectCallback(&m_callback);
        // Shared by all tests of the class, so state that a test changes in the window lasts
        // unless init, cleanup or the test puts it back.
        m_window = new CKVMainWindow;
        // The new-document page answers the window's request with its canvas.
        connect(m_window, &CKVMainWindow::mainLayoutChanged, m_window, [this](const QString &target) {
            if (target == QLatin1String("newDocument"))
                m_window->doNewDocument(target, 0, 0, 800, 600);
        });
    }

    // The order matters: documents are closed while their window exists, and the window goes
    // before the program it runs in.
    void cleanupTestCase()
    {
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    // Runs before each data row as well as each plain test. The two switches are put back because
    // pluginKindWithoutCreatorIsToldAndNothingIsPlaced changes them and does not restore them.
    void init()
    {
        m_callback.pluginKinds = true;
        m_callback.missingType = 0;
        newSheet();
        QVERIFY(m_window->getCurrentPage());
    }

    // Qt Test calls this after a failed test too, so a dialog or document left by an early return
    // does not reach the next test.
    void cleanup()
    {
        m_window->closeDialog(QString());
        closeAll();
    }

    // A type of -1 means that the tile must insert nothing. The last column names the expected
    // position: the page centre, the drop point, or the next point of the cascade.
    void tilesMakeTheirKinds_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subType");
        QTest::addColumn<QString>("where");
        // The math tools, tiles 1, 3 and 5 here, go to the page centre when not dropped, while the
        // other tiles use the cascade. Their sub-kinds do not follow the tile order: tile 1 gives
        // 4, tile 3 gives 1 and tile 5 gives 3.
        QTest::newRow("math 3: a ruler at the centre") << "math" << 3 << false << int(OT_MATH_TOOL) << 1 << "centre";
        QTest::newRow("math 3 dropped") << "math" << 3 << true << int(OT_MATH_TOOL) << 1 << "drop";
        QTest::newRow("math 1") << "math" << 1 << false << int(OT_MATH_TOOL) << 4 << "centre";
        QTest::newRow("math 5") << "math" << 5 << false << int(OT_MATH_TOOL) << 3 << "centre";
        // For the function tiles the sub-kind is the index less 6: tile 6 gives 0 and tile 29, the
        // last one, gives 29 - 6 = 23.
        QTest::newRow("math 6") << "math" << 6 << false << int(OT_MATH_FUNCTION) << 0 << "cascade";
        QTest::newRow("math 29") << "math" << 29 << false << int(OT_MATH_FUNCTION) << 23 << "cascade";
        QTest::newRow("math 29 dropped") << "math" << 29 << true << int(OT_MATH_FUNCTION) << 23 << "drop";
        // Tiles 0 and 67 are the two ends of the physics range. The sub-kinds between them are not
        // in rising order, as tile 26 gives 600 and tile 34 gives 400, so they cannot be worked
        // out from the index.
        QTest::newRow("physics 0") << "physics" << 0 << false << kPhysics << 100 << "cascade";
        QTest::newRow("physics 26") << "physics" << 26 << false << kPhysics << 600 << "cascade";
        QTest::newRow("physics 34") << "physics" << 34 << false << kPhysics << 400 << "cascade";
        QTest::newRow("physics 67") << "physics" << 67 << false << kPhysics << 714 << "cascade";
        QTest::newRow("chemistry 2: formula") << "chemistry" << 2 << false << int(OT_CHEMICAL_FORMULA) << 0 << "cascade";
        QTest::newRow("chemistry 8: fire") << "chemistry" << 8 << false << int(OT_FIRE) << 0 << "cascade";
        QTest::newRow("chemistry 9: candle") << "chemistry" << 9 << true << int(OT_CANDLE) << 0 << "drop";
        QTest::newRow("chemistry 10") << "chemistry" << 10 << false << int(OT_CHEMICAL) << 204 << "cascade";
        QTest::newRow("chemistry 1") << "chemistry" << 1 << false << int(OT_CHEMICAL) << 100 << "cascade";
        QTest::newRow("chemistry 41") << "chemistry" << 41 << false << int(OT_CHEMICAL) << 300 << "cascade";
        QTest::newRow("chemistry 54") << "chemistry" << 54 << false << int(OT_CHEMICAL) << 402 << "cascade";
        QTest::newRow("english 0") << "english" << 0 << false << kWordCard << 0 << "cascade";
        // These rows stand one step beyond the ends: the last tiles that work are math 29, physics
        // 67, chemistry 54 and english 0. A new tile in a subject moves its limit and needs a new
        // row here.
        QTest::newRow("math 30 is outside") << "math" << 30 << false << -1 << 0 << "";
        QTest::newRow("math -1 is outside") << "math" << -1 << false << -1 << 0 << "";
        QTest::newRow("physics 68 is outside") << "physics" << 68 << true << -1 << 0 << "";
        QTest::newRow("chemistry 55 is outside") << "chemistry" << 55 << false << -1 << 0 << "";
        QTest::newRow("english 1 is outside") << "english" << 1 << false << -1 << 0 << "";
        QTest::newRow("unknown subject") << "music" << 0 << false << -1 << 0 << "";
    }

    void tilesMakeTheirKinds()
    {
        QFETCH(QString, subject);
        QFETCH(int, index);
        QFETCH(bool, dropped);
        QFETCH(int, type);
        QFETCH(int, subType);
        QFETCH(QString, where);
        IKvPage *page = m_window->getCurrentPage();
        QGraphicsView *view = page->getScene()->views().value(0);
        QVERIFY(view);
        const QList<CKVRootObject *> before = page->getAllObjects();
        // Any code other than 91 would do; it makes the check at the end prove that the insertion
        // itself set 91.
        m_framework->setOperationCode(307, false, 0);
        if (dropped)
            QVERIFY(m_window->setImgInsertPos(50, 40));
        // The stored point is read back rather than assumed to be (50, 40). It and the cascade
        // point must both be read before the insertion, which clears the one and moves the other
        // on. With a next point of (100, 100) the object is expected at (110, 110).
        const QPointF drop = m_window->storedInsertPos();
        // The insertion takes the next point of the cascade.
        const QPointF cascade = m_window->nextInsertPoint() + QPointF(10, 10);

        // The quotes in the label show that the name reaches the object unchanged, with no
        // escaping left in it.
        m_window->doInsertEduObject(subject, index, QStringLiteral("Tile \"label\""));
        const QList<CKVRootObject *> now = added(page, before);
        if (type < 0) {
            QVERIFY(now.isEmpty());
            // The drop was this tile's: its point is not left for the next insertion.
            QVERIFY(m_window->storedInsertPos().isNull());
            return;
        }
        QCOMPARE(now.size(), 1);
        CKVRootObject *obj = now.first();
        QCOMPARE(obj->GetType(), type);
        QCOMPARE(obj->GetSubType(), subType);
        QCOMPARE(obj->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("Tile \"label\""));
        // The new object replaces the earlier selection instead of joining it.
        QCOMPARE(page->getSelectedObjects(), QList<CKVRootObject *>() << obj);
        if (where == QLatin1String("centre"))
            QCOMPARE(obj->getPos(), page->getRect().center());
        else if (where == QLatin1String("drop"))
            QCOMPARE(obj->getPos(), drop);
        else
            QCOMPARE(obj->getPos(), cascade);
        // The drop point is taken once.
        QVERIFY(m_window->storedInsertPos().isNull());
        QCOMPARE(m_framework->getOperationCode(), 91);
    }

    void periodicTableOrItsStandIn()
    {
        IKvPage *page = m_window->getCurrentPage();
        const QList<CKVRootObject *> before = page->getAllObjects();
        // The spy has to be there before the insertion, as the kind of the new object is announced
        // during it.
        QSignalSpy kinds(m_window, &CKVMainWindow::objectSelectionChanged);
        m_window->doInsertEduObject(QStringLiteral("chemistry"), 0, QStringLiteral("Periodic table"));
        const QList<CKVRootObject *> now = added(page, before);
        QCOMPARE(now.size(), 1);
        QCOMPARE(now.first()->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("Periodic table"));
        // Which branch runs depends on whether the picture can be loaded where the test runs, so
        // both results are accepted.
        if (now.first()->GetType() == OT_IMAGE) {
            QVERIFY(now.first()->isVisible());
            QVERIFY(kinds.contains({QStringLiteral("image")}));
        } else {
            // Without the picture the tile makes a chemistry object of sub-kind 0.
            QCOMPARE(now.first()->GetType(), int(OT_CHEMICAL));
            QCOMPARE(now.first()->GetSubType(), 0);
        }
    }

    void periodicTablePathTakesOffOnlyTheScheme_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("expected");
        const QString tail = QStringLiteral("/items/chemistry/periodic_table_of_elements.png");
        QTest::newRow("file URL") << "file:///opt/app/skin/common" << "/opt/app/skin/common" + tail;
        QTest::newRow("plain path") << "/opt/app/skin/common" << "/opt/app/skin/common" + tail;
        QTest::newRow("scheme inside a folder name")
            << "/home/a/file:///b/skin" << "/home/a/file:///b/skin" + tail;
        QTest::newRow("URL with a scheme inside") << "file:///home/a/file:///b" << "/home/a/file:///b" + tail;
    }

    void periodicTablePathTakesOffOnlyTheScheme()
    {
        QFETCH(QString, skin);
        QFETCH(QString, expected);
        QCOMPARE(CEduObjectController::periodicTablePath(skin), expected);
    }

    void pluginKindWithoutCreatorIsToldAndNothingIsPlaced()
    {
        m_callback.pluginKinds = false;
        // Makes the factory return null for physics, the result of a plug-in that is not there.
        m_callback.missingType = kPhysics;
        IKvPage *page = m_window->getCurrentPage();
        const int count = page->getAllObjects().size();
        // Without a creator for the plug-in kind (its plug-in missing), a physics tile cannot be inserted.
        m_window->doInsertEduObject(QStringLiteral("physics"), 26, QStringLiteral("Apparatus"));
        QCOMPARE(page->getAllObjects().size(), count);
        // The user is told by a toast, and the page's object count shows that no half-made object
        // stays behind.
        QCOMPARE(m_window->getMessageboxParam().value(QStringLiteral("type")).toString(), QStringLiteral("toast"));
        QCOMPARE(m_window->getMessageboxParam().value(QStringLiteral("text")).toString(),
                 QStringLiteral("This kind of object cannot be inserted yet."));
        // The operation code ends at 91 after a refused insertion too, the same as after a
        // successful one.
        QCOMPARE(m_framework->getOperationCode(), 91);
    }

    // Math tile 0 opens the editor with the default formula; its OK places the formula.
    void mathTileZeroOpensTheFormulaEditor()
    {
        IKvPage *page = m_window->getCurrentPage();
        const QList<CKVRootObject *> before = page->getAllObjects();
        // The snapshot above is taken before the dialog opens; the count stays the same until
        // createContent, so opening the editor alone places nothing.
        m_window->doInsertEduObject(QStringLiteral("math"), 0, QStringLiteral("Math Formula"));
        QCOMPARE(page->getAllObjects().size(), before.size());
        QVERIFY(m_window->dialogView(QStringLiteral("KvEduEqscribeEditor.qml")));
        CKVEduController *formulas = CKVAppInstance::GetInstance()->getEduController();
        // The edit item may appear some time after the dialog view exists, so it is waited for
        // before its text is read.
        QTRY_VERIFY(formulas->editItem());
        QCOMPARE(formulas->editItem()->text(), QString::fromLatin1(CKVEduController::kDefaultFormula));
        QCOMPARE(formulas->getButtonList().size(), 16);
        formulas->createContent();
        const QList<CKVRootObject *> now = added(page, before);
        QCOMPARE(now.size(), 1);
        QCOMPARE(now.at(0)->GetType(), 10300);
        m_window->closeDialog(QStringLiteral("KvEduEqscribeEditor.qml"));
    }

    void formulaObjectTakesItsSettings()
    {
        IKvPage *page = m_window->getCurrentPage();
        const QList<CKVRootObject *> before = page->getAllObjects();
        // Built with the same helper the window uses for its rows, then compared as a whole below:
        // the object must get this text once and unaltered.
        const QString json = CEduObjectController::settingJson(QStringLiteral("idEqscribeString"), QStringLiteral("<math/>"));
        m_window->insertFormulaObject(json);
        const QList<CKVRootObject *> now = added(page, before);
        QCOMPARE(now.size(), 1);
        auto *formula = dynamic_cast<PluginTestObject *>(now.first());
        QVERIFY(formula);
        QCOMPARE(formula->GetType(), 10300);
        QCOMPARE(formula->settingsSent, QStringList() << json);
        QCOMPARE(formula->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("Math Formula"));
    }

    // A drop beside the canvas with no document: a 1280 x 720 one comes first.
    void dropBesideTheCanvasStartsADocument()
    {
        closeAll();
        QVERIFY(!m_window->getCurrentPage());
        QSignalSpy info(m_window, &CKVMainWindow::updateDocInfo);
        // Marks the next insertion as a drop beside the canvas. The insertion has to clear the
        // flag again, which is checked below, or a later tile would be taken for such a drop.
        m_window->setbDragOpen(true);
        m_window->doInsertEduObject(QStringLiteral("english"), 0, QStringLiteral("Card"));
        QVERIFY(info.count() >= 1);
        const QVariantMap docInfo = m_window->docInfo();
        QCOMPARE(docInfo.value(QStringLiteral("docWidth")).toInt(), 1280);
        QCOMPARE(docInfo.value(QStringLiteral("docHeight")).toInt(), 720);
        QCOMPARE(docInfo.value(QStringLiteral("docRatio")).toInt(), 300);
        QCOMPARE(docInfo.value(QStringLiteral("docBgColor")).toString(), QStringLiteral("white"));
        QVERIFY(!m_window->isDragOpen());
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        QCOMPARE(page->getRect().size(), QSizeF(1280, 720));
        // At least one, not exactly one, since the new document is not compared with an earlier
        // list; the selected object shows that the tile itself arrived.
        QCOMPARE(page->getAllObjects().size() >= 1, true);
        QCOMPARE(page->getSelectedObjects().value(0)->GetType(), kWordCard);
        QCOMPARE(m_framework->getOperationCode(), 91);
    }

    // ---- setting rows ----

    void rowValuesReachTheObjectAsText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("2H2+O2@B2H2O");
        QTest::newRow("quote") << QStringLiteral("say \"hi\"");
        // A quote, a backslash and control characters must be escaped in JSON, so these rows fail
        // if a value is pasted into the text without escaping.
        QTest::newRow("backslash and control characters") << QStringLiteral("a\\b\n\t\u0002");
    }

    void rowValuesReachTheObjectAsText()
    {
        QFETCH(QString, value);
        // The value starts as the number 3, so the later comparison also shows that the row holds
        // text after the change.
        PluginTestObject *obj = selectedPluginObject(
            QStringLiteral("{\"settings\":[{\"id\":\"idText\",\"value\":3,\"control\":\"input\"}]}"));
        QVERIFY(obj);
        QVariantList rows;
        // The rows are a local list that applyEduObjValue edits in place, which keeps the window's
        // own list out of this test.
        m_window->parseSettingsJson(obj->settingsReport, rows);
        QVERIFY(m_window->applyEduObjValue(obj, QStringLiteral("idText"), value, rows, false));
        QCOMPARE(obj->settingsSent.size(), 1);
        // Parsed back instead of compared as text, so the check is on the value that an object
        // would read, whatever escapes were used.
        QMap<QString, QString> sent;
        QVERIFY(CKVRootObject::ParseSettingJson(obj->settingsSent.first(), sent));
        QCOMPARE(sent.value(QStringLiteral("idText")), value);
        // The text sent must be compact: it may contain a space only when the value has one, as in
        // the quote row.
        QVERIFY(!obj->settingsSent.first().contains(QLatin1Char(' ')) || value.contains(QLatin1Char(' ')));
        // The row follows what was sent, as text; its other keys stay.
        QCOMPARE(rows.value(0).toMap().value(QStringLiteral("value")), QVariant(value));
        QCOMPARE(rows.value(0).toMap().value(QStringLiteral("control")).toString(), QStringLiteral("input"));
        // An id the rows do not have sends nothing.
        QVERIFY(!m_window->applyEduObjValue(obj, QStringLiteral("idOther"), value, rows, false));
        QCOMPARE(obj->settingsSent.size(), 1);
    }

    void refreshAfterSetRebuildsTheRows()
    {
        // Of the two rows, idKind asks for a refresh and idLen does not, so one object serves both
        // paths.
        PluginTestObject *obj = selectedPluginObject(QStringLiteral(
            "{\"settings\":[{\"id\":\"idKind\",\"value\":\"0\",\"refreshAfterSet\":true},{\"id\":\"idLen\",\"value\":\"1\"}]}"));
        QVERIFY(obj);
        QCOMPARE(m_window->eduObjSettingList().size(), 2);
        QSignalSpy rows(m_window, &CKVMainWindow::eduObjSettingListChanged);
        QSignalSpy kinds(m_window, &CKVMainWindow::objectSelectionChanged);
        QSignalSpy values(m_window, &CKVMainWindow::objectValueVPUpdate);
        // No refresh: the row changes in place and the list is not announced.
        m_window->setEduObjValue(QStringLiteral("idLen"), QStringLiteral("5"), QStringLiteral("eduobj"));
        QCOMPARE(rows.count(), 0);
        QCOMPARE(m_window->eduObjSettingList().value(1).toMap().value(QStringLiteral("value")).toString(),
                 QStringLiteral("5"));
        QCOMPARE(values.count(), 1);
        // With refresh the rows are read again from the object, announced twice.
        obj->settingsReport = QStringLiteral("{\"settings\":[{\"id\":\"idKind\",\"value\":\"2\"}]}");
        m_window->setEduObjValue(QStringLiteral("idKind"), QStringLiteral("2"), QStringLiteral("eduobj"));
        QCOMPARE(rows.count(), 2);
        QCOMPARE(m_window->eduObjSettingList().size(), 1);
        QCOMPARE(kinds.count(), 1);
        QCOMPARE(kinds.first().first().toString(), QStringLiteral("eduobjui"));
        // One text for each of the two calls above; a refresh reads from the object and sends
        // nothing more.
        QCOMPARE(obj->settingsSent.size(), 2);
        // Another tag sends nothing.
        m_window->setEduObjValue(QStringLiteral("idKind"), QStringLiteral("3"), QStringLiteral("other"));
        QCOMPARE(obj->settingsSent.size(), 2);
    }

    // An empty toast means that no warning is expected. The last column is the state of the motion
    // timer after the play value was sent.
    void motionPlayWarnsAndStillSends_data()
    {
        QTest::addColumn<QString>("motionType");
        QTest::addColumn<QString>("play");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("running");
        // Types 4 and 5 need a path and type 0 means none is set yet; each gives a warning, but
        // the timer still runs. Type 1 needs no path and starts without one.
        QTest::newRow("no type yet") << "0" << "true" << "set motion type first" << true;
        QTest::newRow("a path type without a path") << "4" << "true" << "set motion path first" << true;
        QTest::newRow("path type 5") << "5" << "true" << "set motion path first" << true;
        QTest::newRow("a straight motion") << "1" << "true" << "" << true;
        QTest::newRow("stopped") << "0" << "false" << "" << false;
    }

    void motionPlayWarnsAndStillSends()
    {
        QFETCH(QString, motionType);
        QFETCH(QString, play);
        QFETCH(QString, toast);
        QFETCH(bool, running);
        PluginTestObject *obj = selectedPluginObject(QStringLiteral("{\"settings\":[]}"));
        QVERIFY(obj);
        // The type is put into the text without quotes, so it arrives as a JSON number.
        obj->setMotionJson(QStringLiteral("{\"settings\":[{\"id\":\"idMotionPlay\",\"value\":false},"
                                          "{\"id\":\"idMotionType\",\"value\":%1}]}").arg(motionType),
                           false);
        // The selection reads the motion rows of the object it makes current.
        IKvPage *page = m_window->getCurrentPage();
        // The insertion selected the object before it had any motion text, so it must be selected
        // afresh for the window to read the two rows.
        page->clearSelection();
        page->selectObject(obj, true);
        QCOMPARE(m_window->motionSettingList().size(), 2);
        // The setMotionJson call above was recorded as well; clearing leaves just what the window
        // sends.
        obj->motionSent.clear();
        QSignalSpy toasts(m_window, &CKVMainWindow::motionPanelToast);
        m_window->setEduObjValue(QStringLiteral("idMotionPlay"), play, QStringLiteral("motionobj"));
        QCOMPARE(toasts.count(), toast.isEmpty() ? 0 : 1);
        if (!toast.isEmpty())
            QCOMPARE(toasts.first().first().toString(), toast);
        QCOMPARE(m_window->isMotionTimerActive(), running);
        const QStringList sent{CEduObjectController::settingJson(QStringLiteral("idMotionPlay"), play)};
        // The value is sent once and even after a warning, so a toast informs the user without
        // holding back the change.
        QCOMPARE(obj->motionSent, sent);
        m_window->setEduObjValue(QStringLiteral("idMotionPlay"), QStringLiteral("false"), QStringLiteral("motionobj"));
        QVERIFY(!m_window->isMotionTimerActive());
    }

    // The window's path list: the page's lines listed for the selected object,
    // the dialog's edits, and a confirm writing the used ones into its motion.
    void motionPathsOfTheSelectedObject()
    {
        PluginTestObject *obj = selectedPluginObject(QStringLiteral("{\"settings\":[]}"));
        QVERIFY(obj);
        IKvPage *page = m_window->getCurrentPage();
        // Two lines on the page, of which the motion will name just the second at first.
        auto *first = new PathLineObject;
        auto *second = new PathLineObject;
        QVERIFY(page->addObject(first, QPointF(10, 10), false, false));
        QVERIFY(page->addObject(second, QPointF(10, 40), false, false));
        page->clearSelection();
        page->selectObject(obj, true);
        // The layer list takes in the new lines on its refresh.
        QTRY_VERIFY(m_window->layerListController()->getLayerListModel()->rowOfObject(second) >= 0);
        // Names the second line as the one path in use, so it is listed first and marked used; the
        // first line follows as an unused choice.
        m_window->initMotionPath(QJsonArray{QJsonObject{{"guid", second->getObjectGUID()}, {"duration", 700}}});
        // The dialog shows the window's list.
        m_window->showDialog(QStringLiteral("KvMotionPathSelection.qml"), QString(), true, 0, 0, 800, 600);
        QQuickWidget *view = m_window->dialogView(QStringLiteral("KvMotionPathSelection.qml"));
        QVERIFY(view);
        // Taken from the dialog's own QML context, so the test looks at the very list that the
        // dialog shows.
        auto *paths = qobject_cast<CObjectListModel *>(
            view->rootContext()->contextProperty(QStringLiteral("motionListModel")).value<QObject *>());
        QVERIFY(paths);
        QCOMPARE(paths->length(), 2);
        QCOMPARE(paths->get(0).value("guid").toString(), second->getObjectGUID());
        QVERIFY(paths->get(0).value("used").toBool());
        QCOMPARE(paths->get(1).value("guid").toString(), first->getObjectGUID());
        QVERIFY(!paths->get(1).value("used").toBool());
        QVERIFY(!paths->get(1).value("image_url").toString().isEmpty());
        // Marks the first line, at row 1, as used and then moves that row to 0. The order becomes
        // first, second, the reverse of the one at the start, which shows that a confirm writes
        // the edited order.
        m_window->useMotionItem(1, true);
        m_window->moveMotionItem(1, 0, 1);
        obj->motionSent.clear();
        QSignalSpy arrays(m_window, &CKVMainWindow::objectArrayValueUpdate);
        m_window->setMotionPath();
        // Both entries are expected with a duration of 5000; the 700 given to initMotionPath does
        // not appear in the result.
        const QJsonArray expected{QJsonObject{{"guid", first->getObjectGUID()}, {"duration", 5000}},
                                  QJsonObject{{"guid", second->getObjectGUID()}, {"duration", 5000}}};
        QCOMPARE(arrays.size(), 1);
        QCOMPARE(arrays.at(0).at(1).value<QJsonArray>(), expected);
        // The confirm writes both paths in a single text, not one for each path.
        QCOMPARE(obj->motionSent.size(), 1);
        QVERIFY(obj->motionSent.at(0).contains(first->getObjectGUID()));
        m_window->closeDialog(QStringLiteral("KvMotionPathSelection.qml"));
    }

    // Motion text that does not parse never leaves the rows of the object before.
    void motionRowsOfAnotherObjectAreDropped()
    {
        PluginTestObject *first = selectedPluginObject(QStringLiteral("{\"settings\":[]}"));
        QVERIFY(first);
        first->setMotionJson(QStringLiteral("{\"settings\":[{\"id\":\"idMotionType\",\"value\":1}]}"), false);
        IKvPage *page = m_window->getCurrentPage();
        page->clearSelection();
        page->selectObject(first, true);
        // Makes sure that the window really holds a row of the first object; without it the empty
        // list below would prove nothing.
        QCOMPARE(m_window->motionSettingList().size(), 1);
        PluginTestObject *second = selectedPluginObject(QStringLiteral("{\"settings\":[]}"));
        QVERIFY(second && second != first);
        second->setMotionJson(QStringLiteral("{broken"), false);
        page->clearSelection();
        // Selecting the second object has to empty the list even though its own text gives no
        // rows.
        page->selectObject(second, true);
        QVERIFY(m_window->motionSettingList().isEmpty());
        second->motionSent.clear();
        // With no rows there is no idMotionType to change, so the value must not reach the second
        // object. A row left from the first one would let it through.
        m_window->setEduObjValue(QStringLiteral("idMotionType"), QStringLiteral("4"), QStringLiteral("motionobj"));
        QVERIFY(second->motionSent.isEmpty());
    }

    // Each exchange replaces the one before and is announced by itself: two calls give two
    // signals, but the list ends with the idLine map alone.
    void exchangeKeepsOneMap()
    {
        QSignalSpy changed(m_window, &CKVMainWindow::eduObjValueChanged);
        m_window->doExchangeEduObjValue(QStringLiteral("idColor"), QStringLiteral("#ff0000"));
        m_window->doExchangeEduObjValue(QStringLiteral("idLine"), QStringLiteral("#00ff00"));
        QCOMPARE(changed.count(), 2);
        const QVariantMap second{{QStringLiteral("id"), QStringLiteral("idLine")},
                                 {QStringLiteral("value"), QStringLiteral("#00ff00")}};
        QCOMPARE(m_window->eduObjValue(), QVariantList{second});
    }

    // The formula stand-in's row, as the panel sends it, reaches the object.
    void formulaRowReachesTheStandIn()
    {
        // This type is not among the plug-in kinds of the test factory, so the program's own
        // factory builds the object. It records nothing, and the result is read through
        // GetSettingJson.
        m_window->doInsertEduObject(QStringLiteral("chemistry"), 2, QStringLiteral("Formula"));
        IKvPage *page = m_window->getCurrentPage();
        CKVRootObject *formula = page->getSelectedObjects().value(0);
        QVERIFY(formula);
        QCOMPARE(m_window->currentObject(), formula);
        QCOMPARE(m_window->eduObjSettingList().value(0).toMap().value(QStringLiteral("id")).toString(),
                 QStringLiteral("idChemicalFormulaString"));
        m_window->setEduObjValue(QStringLiteral("idChemicalFormulaString"), QStringLiteral("2H2+O2@B2H2O"),
                                 QStringLiteral("eduobj"));
        QString report;
        QVERIFY(formula->GetSettingJson(report));
        QVERIFY(report.contains(QStringLiteral("2H2+O2@B2H2O")));
    }

    void undoShowsTheObjectsRowsAgain()
    {
        const QString before = QStringLiteral("{\"settings\":[{\"id\":\"idLen\",\"value\":\"1\"}]}");
        PluginTestObject *obj = selectedPluginObject(before);
        QVERIFY(obj);
        // Without this the change would push no undo step and the undo below would have nothing to
        // take back.
        obj->reportAfterSet = QStringLiteral("{\"settings\":[{\"id\":\"idLen\",\"value\":\"5\"}]}");
        m_window->setEduObjValue(QStringLiteral("idLen"), QStringLiteral("5"), QStringLiteral("eduobj"));
        // Reads the list anew on each call, so the three comparisons see the window's rows at that
        // moment.
        const auto shown = [this] {
            return m_window->eduObjSettingList().value(0).toMap().value(QStringLiteral("value")).toString();
        };
        QCOMPARE(shown(), QStringLiteral("5"));
        QCOMPARE(obj->settingsReport, obj->reportAfterSet);
        // The undo step puts the object back; its rows follow without a new selection.
        m_window->undo();
        // The object is checked first and the row after it, which tells a failed undo from a panel
        // that did not follow.
        QCOMPARE(obj->settingsReport, before);
        QCOMPARE(shown(), QStringLiteral("1"));
        m_window->redo();
        QCOMPARE(shown(), QStringLiteral("5"));
    }

private:
    // Held by value, because the framework is given its address and uses it through all the tests.
    PluginKindsCallback m_callback;
    // Received from startProgram and not deleted here; stopProgram ends the program.
    IFramework *m_framework = nullptr;
    // Owned by the test: created in initTestCase and deleted in cleanupTestCase.
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestMainWindowEdu)
#include "tst_mainwindow_edu.moc"
