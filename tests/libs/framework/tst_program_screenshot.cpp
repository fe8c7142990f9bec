#include "FakeCallbacks.h"
#include "ObjectTestKind.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "Page.h"

#include "framework/BlockEngine.h"
#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// The page: a green flag, a forever loop, and inside it an if-else whose
// condition is missing (false) and whose else branch names no block.
const QString kPageProgram = QStringLiteral(R"({"broadcasts":[{"name":"go"}],"blocks":[
 {"id":"hat","opcode":"event_whenflagclicked","topLevel":true,"next":"loop","x":"10","y":"10"},
 {"id":"loop","opcode":"control_forever","parent":"hat","inputs":{"SUBSTACK":{"extern":"branch"}}},
 {"id":"branch","opcode":"control_if_else","parent":"loop","inputs":{"SUBSTACK2":{"extern":"gone"}}}
]})");
// The picture: a green flag, a forever loop around an if whose sub-block is
// missing, and a block of the library that is not built yet.
const QString kObjectProgram = QStringLiteral(R"({"blocks":[
 {"id":"ohat","opcode":"event_whenflagclicked","topLevel":true,"next":"oloop"},
 {"id":"oloop","opcode":"control_forever","inputs":{"SUBSTACK":{"extern":"oif"}}},
 {"id":"oif","opcode":"control_if","next":"move","inputs":{"SUBSTACK":{"extern":"missing"}}},
 {"id":"move","opcode":"motion_movesteps","inputs":{"STEPS":{"value":"10"}}}
]})");

QTimer *tickTimer(QObject *engine)
{
    return engine ? engine->findChild<QTimer *>() : nullptr;
}

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

// A document with page and object programs on a real view, the engine library
// loaded by the framework at run time: the programs run on code 1 while the
// picture can still be dragged, stop on code 0, and keep through save and load.
class TestProgramScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void programsRunBesideInputAndSurviveSaving()
    {
        QVERIFY(!GetBlockEngineDriver()); // nothing linked in: the framework loads it
        fwtest::FrameworkFixture fixture;
        fixture.callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
            return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
        };
        fixture.callback.streamCreator = [](int type, unsigned kind, IKvPage *page) -> CKVRootObject * {
            return type == OT_IMAGE ? createObject_image(0, int(kind), false, page) : nullptr;
        };
        IFramework *fw = GetFramework();
        fw->setEnabled(true);
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *page = doc->getCurrentPage();

        QImage picture(120, 90, QImage::Format_ARGB32);
        picture.fill(QColor(200, 40, 40));
        CKVRootObject *obj = fw->createImageObject(OT_IMAGE, picture, -1, true, page);
        QVERIFY(obj);
        QVERIFY(page->addObject(obj, QPointF(100, 100), false, false));
        obj->setOtherParams(QStringLiteral("vpjson"), kObjectProgram);
        page->setNamedProperty("vpjson", kPageProgram);

        QVERIFY(GetBlockEngineDriver());
        QObject *pageEngine = page->getEngine();
        QObject *objEngine = dynamic_cast<CPage *>(page)->objectEngine(obj);
        QVERIFY(pageEngine);
        QVERIFY(objEngine);
        QCOMPARE(pageEngine->metaObject()->className(), "CBlockrunner");

        QGraphicsView view(page->getScene());
        view.setSceneRect(page->getRect());
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QString text;
        bool flag = false;
        QVariant value;
        doc->runProgram(1, QString(), QString(), QString(), text, flag, value);
        QTimer *pageTimer = tickTimer(pageEngine);
        QTimer *objTimer = tickTimer(objEngine);
        QVERIFY(pageTimer && pageTimer->isActive());
        QVERIFY(objTimer && objTimer->isActive());
        QSignalSpy pageTicks(pageTimer, &QTimer::timeout);
        QSignalSpy objTicks(objTimer, &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(pageTicks.count() >= 5 && objTicks.count() >= 5, 20000);

        // The loops give the thread back: the picture follows a drag meanwhile.
        const QPointF before = obj->getPos();
        QWidget *viewport = view.viewport();
        const QPoint from = view.mapFromScene(obj->GetGraphicsItemPtr()->mapToScene(
            obj->getClientRect().center()));
        const QPoint to = from + QPoint(60, 40);
        sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            sendMouse(viewport, QEvent::MouseMove, from + (to - from) * i / 4, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);
        QTRY_VERIFY_WITH_TIMEOUT(obj->getPos() != before, 10000);
        const int ticksSoFar = objTicks.count();
        QTRY_VERIFY_WITH_TIMEOUT(objTicks.count() >= ticksSoFar + 3, 20000);

        const QImage shot = view.viewport()->grab().toImage();
        const QString shotPath = QDir(QDir::tempPath()).filePath("programs-running.png");
        QVERIFY(shot.save(shotPath, "PNG"));
        const QString wanted = qEnvironmentVariable("VMC_SCREENSHOT_DIR");
        if (!wanted.isEmpty()) {
            QVERIFY(QDir().mkpath(wanted));
            QFile::remove(QDir(wanted).filePath("programs-running.png"));
            QVERIFY(QFile::copy(shotPath, QDir(wanted).filePath("programs-running.png")));
        }
        const QPointF centre = obj->GetGraphicsItemPtr()->mapToScene(obj->getClientRect().center());
        QCOMPARE(QColor(shot.pixel(view.mapFromScene(centre) * shot.devicePixelRatio())),
                 QColor(200, 40, 40));

        doc->runProgram(0, QString(), QString(), QString(), text, flag, value);
        QVERIFY(!pageTimer->isActive());
        QVERIFY(!objTimer->isActive());

        // Save and load: the programs come back byte for byte, with engines.
        vmctest::TempFolder folder;
        const QString path = folder.file("programs.qwd");
        QCOMPARE(doc->save(path), 1);
        IDocument *reopened = fw->newDocument(0, QString());
        int detail = -1;
        QImageEx preview;
        QVERIFY(reopened->load(path, true, false, detail, false, preview));
        IKvPage *again = reopened->getPage(0);
        QCOMPARE(again->getNamedProperty("vpjson").toString(), kPageProgram);
        const QList<CKVRootObject *> objs = again->objects();
        QCOMPARE(objs.size(), 1);
        QCOMPARE(objs.first()->getOtherParams("vpjson").toString(), kObjectProgram);
        QVERIFY(again->getEngine());
        QVERIFY(dynamic_cast<CPage *>(again)->objectEngine(objs.first()));

        // The reopened document runs alike.
        fw->setCurrentDocument(reopened);
        reopened->runProgram(1, QString(), QString(), QString(), text, flag, value);
        QSignalSpy reopenedTicks(tickTimer(again->getEngine()), &QTimer::timeout);
        QVERIFY(reopenedTicks.wait(10000));
        reopened->runProgram(0, QString(), QString(), QString(), text, flag, value);
        QVERIFY(!tickTimer(again->getEngine())->isActive());
    }
};

VMC_XVFB_TEST_CLASS(TestProgramScreenshot)
#include "tst_program_screenshot.moc"
