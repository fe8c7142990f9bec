/*
 * Runs a small block program on a page and checks the outcome twice: first as values read back
 * from the engine, then as dark pixels in a grab of the view. The two display objects are tied by
 * GUID to the shape that carries the program, so the shape has to exist before them. The view is
 * open before the program starts, and nothing is read until the first track has finished. The grab
 * is also saved as a PNG in the temp directory.
 */
#include "EngineFixture.h"
#include "TestMain.h"

#include "framework/PageBgProp.h"

#include <QDir>
#include <QGraphicsView>
#include <QtTest>

namespace {

// Sets score to 6 x 7 and fills bag with "apple" and "pe" joined with "ar".
const QString kDisplaysProgram = QStringLiteral(R"({"blocks":[
 {"id":"hat","opcode":"event_whenflagclicked","topLevel":true,"next":"set"},
 {"id":"set","opcode":"data_setvariableto","next":"clear","fields":{"VARIABLE":{"value":"score"}},"inputs":{"VALUE":{"value":"0","extern":"times"}}},
 {"id":"times","opcode":"operator_multiply","parent":"set","inputs":{"NUM1":{"value":"6"},"NUM2":{"value":"7"}}},
 {"id":"clear","opcode":"list_deletealloflist","next":"add1","fields":{"LIST":{"value":"bag"}}},
 {"id":"add1","opcode":"list_addtolist","next":"add2","fields":{"LIST":{"value":"bag"}},"inputs":{"ITEM":{"value":"apple"}}},
 {"id":"add2","opcode":"list_addtolist","next":"show","fields":{"LIST":{"value":"bag"}},"inputs":{"ITEM":{"value":"","extern":"join"}}},
 {"id":"join","opcode":"operator_join","parent":"add2","inputs":{"STRING1":{"value":"pe"},"STRING2":{"value":"ar"}}},
 {"id":"show","opcode":"list_showlist","fields":{"LIST":{"value":"bag"}}}
]})");

} // namespace

// A page on a real window whose script sets a variable and fills a list: the
// variable and list displays show the new values.
class TestDataScreenshot : public QObject
{
    Q_OBJECT

private:
    // Name, scope and owner are set before the object joins the page. With the page scope off,
    // `owner` is the GUID of an object on the page, here the shape.
    static CKVRootObject *display(enginetest::PageFixture &f, int type, const QString &name,
                                  const QString &owner, const QPointF &at)
    {
        CKVRootObject *obj = GetFramework()->createObject(type, -1, true, nullptr);
        obj->setOtherParams(QStringLiteral("vp_name"), name);
        obj->setOtherParams(QStringLiteral("vp_scope_page"), false);
        obj->setOtherParams(QStringLiteral("vp_owner"), owner);
        f.page->addObject(obj, at, false, false);
        return obj;
    }

private slots:
    void displaysShowTheValues()
    {
        enginetest::PageFixture f;
        // A white page has lightness 255, so the background adds nothing to the dark pixel count
        // at the end.
        CPageBgProp fill;
        fill.m_nFillType = CPageBgProp::FillColor;
        fill.setColor(Qt::white);
        f.page->setBackground(fill);
        auto *shape = f.addShape(QPointF(400, 300));
        CKVRootObject *score = display(f, OT_VP_VARIABLE, "score", shape->getObjectGUID(), QPointF(40, 40));
        CKVRootObject *bag = display(f, OT_VP_LIST, "bag", shape->getObjectGUID(), QPointF(40, 140));
        // The starting values differ from the expected "42" and "apple pear", so a program that
        // changed nothing would fail.
        QVERIFY(enginetest::putProperty(score, 5003, QString("0")));
        QVERIFY(enginetest::putProperty(bag, 5009, QVariant(QStringList{"old"})));
        // Switched off here so that the isShowContent() check below depends on the program's
        // closing list_showlist.
        bag->setShowContent(false, false, false, true);
        shape->setOtherParams("vpjson", kDisplaysProgram);
        auto *engine = qobject_cast<CBlockrunner *>(f.page->objectEngine(shape));
        QVERIFY(engine);

        QGraphicsView view(f.page->getScene());
        view.setSceneRect(f.page->getRect());
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A page larger than 1200 x 900 is only partly in view, hence the clipping to the image
        // below.
        view.resize(f.page->getRect().size().toSize().boundedTo(QSize(1200, 900)));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QString text;
        bool flag = false;
        QVariant unused;
        f.doc->runProgram(1, QString(), QString(), QString(), text, flag, unused);
        // value(0) gives a default entry while there is no track, so polling can start at once;
        // the macro keeps events running between tries.
        QTRY_VERIFY_WITH_TIMEOUT(engine->tracks().value(0).finished, 20000);
        QCOMPARE(engine->getVariable("score"), QVariant(QString("42")));
        // The list reads as its items joined by a space; "old" is gone because the program clears
        // the list first.
        QCOMPARE(engine->getList("bag", "list_value", QString(), -1), QVariant(QString("apple pear")));
        QVERIFY(bag->isShowContent());
        // Lets pending updates reach the view before it is grabbed.
        QCoreApplication::processEvents();
        const QImage shot = view.viewport()->grab().toImage();
        const QString file = QDir::temp().filePath("velmoracode-data-screenshot.png");
        shot.save(file);
        qInfo("screenshot: %s", qPrintable(file));

        // Both displays are drawn: dark text on their own faces.
        for (CKVRootObject *obj : {score, bag}) {
            // Scene coordinates become viewport ones, which match the grab; clipping keeps
            // pixelColor() inside the image.
            const QRect area = view.mapFromScene(obj->GetGraphicsItemPtr()->sceneBoundingRect()).boundingRect()
                                   .intersected(shot.rect());
            QVERIFY(!area.isEmpty());
            int dark = 0;
            // QRect::right() and bottom() are the last pixels inside, so the loops include them:
            // left 40 and width 100 end at 139.
            for (int x = area.left(); x <= area.right(); ++x) {
                for (int y = area.top(); y <= area.bottom(); ++y)
                    dark += shot.pixelColor(x, y).lightness() < 110 ? 1 : 0;
            }
            // On failure the message is the count itself.
            QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
        }
        f.doc->runProgram(0, QString(), QString(), QString(), text, flag, unused);
    }
};

VMC_XVFB_TEST_CLASS(TestDataScreenshot)
#include "tst_data_screenshot.moc"
