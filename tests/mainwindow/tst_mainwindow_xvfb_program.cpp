#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"
#include "vpfront/KVVPController.h"
#include "vpfront/VPProgramJson.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

namespace {

// Through the item tree: views parent their delegates as items only.
QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *findNamed(QQuickWidget *view, const QString &name)
{
    return findIn(view->rootObject(), name);
}

QPoint global(QQuickWidget *view, QQuickItem *item, const QPointF &at)
{
    return view->mapToGlobal(item->mapToScene(at).toPoint());
}

// A press at `from`, eight moves and a release at `to`, through the X server.
bool drag(const QPoint &from, const QPoint &to)
{
    QStringList steps{"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    for (int i = 1; i <= 8; ++i) {
        const QPoint p = from + (to - from) * i / 8;
        steps << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep" << "0.02";
    }
    steps << "mouseup" << "1";
    return mwtest::xdotool(steps);
}

QJsonObject blockOf(const QString &program, const QString &opcode)
{
    for (const QJsonValue &block : QJsonDocument::fromJson(program.toUtf8()).object().value("blocks").toArray())
        if (block.toObject().value("opcode").toString() == opcode)
            return block.toObject();
    return {};
}

} // namespace

// A user drags a script together in the block panel and runs it.
class TestMainWindowXvfbProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (tools/debian-packages.txt lists it)");
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_window->resize(1600, 1000);
        QVERIFY(m_folder.isValid());
        QVERIFY(mwtest::openPictureInActiveWindow(m_window, m_folder.file(QStringLiteral("a.png")), QColor(80, 160, 240)));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void dragAScriptAndRunIt()
    {
        CKVVPController *vp = CKVAppInstance::GetInstance()->getVPController();
        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        CKVRootObject *picture = nullptr;
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                picture = obj;
        }
        QVERIFY(picture);
        page->selectObject(picture);
        QTRY_VERIFY(vp->currentObject() == picture);

        QQuickWidget *view = m_window->mainView();
        QTRY_VERIFY(findNamed(view, QStringLiteral("programTab")));
        for (QQuickItem *up = findNamed(view, "programTab"); up; up = up->parentItem()) {
            if (up->metaObject()->indexOfMethod("showTab(QVariant)") >= 0) {
                QMetaObject::invokeMethod(up, "showTab", Q_ARG(QVariant, QStringLiteral("programObject")));
                break;
            }
        }
        QQuickItem *area = nullptr;
        QTRY_VERIFY((area = findNamed(view, "codeTabContent")));
        vp->objectSelectChanged();
        QQuickItem *palette = findNamed(view, "palette");
        QQuickItem *code = findNamed(view, "codeArea");
        QVERIFY(palette && code);
        QTRY_VERIFY(code->width() > 200);
        // The window lays its panels out again for the wider program panel:
        // wait until the code area stays where it is.
        QPointF last(-1, -1);
        int still = 0;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     const QPointF now = code->mapToScene(QPointF(code->width(), 0));
                                     still = now == last ? still + 1 : 0;
                                     last = now;
                                     return still >= 5 && now.x() <= view->width();
                                 }()),
                                 10000);

        // The green-flag hat into the code area.
        auto showRow = [&](const QString &opcode) -> QQuickItem * {
            const QVariantList rows = area->property("paletteRows").toList();
            for (int i = 0; i < rows.size(); ++i) {
                if (rows.at(i).toMap().value("opcode").toString() == opcode)
                    QMetaObject::invokeMethod(palette, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 1));
            }
            QQuickItem *item = nullptr;
            if (!QTest::qWaitFor([&] { return (item = findNamed(view, "palette_" + opcode)) && item->isVisible(); },
                                 3000))
                return nullptr;
            return item;
        };
        QQuickItem *hat = showRow("event_whenflagclicked");
        QVERIFY(hat);
        const QPointF grip(hat->width() / 3, hat->height() * 0.7);
        QVERIFY(drag(global(view, hat, grip), global(view, code, QPointF(60, 60) + grip)));
        QTRY_VERIFY_WITH_TIMEOUT(!blockOf(vpjson::programOf(picture), "event_whenflagclicked").isEmpty(), 5000);
        const QString hatId = blockOf(vpjson::programOf(picture), "event_whenflagclicked").value("id").toString();

        // "move 10 steps" under it.
        QQuickItem *move = showRow("motion_movesteps");
        QVERIFY(move);
        QQuickItem *placedHat = findNamed(view, "block_" + hatId);
        QVERIFY(placedHat);
        const QPointF moveGrip(move->width() / 3, move->height() / 2);
        const QPointF under(0, placedHat->height() - 5);
        QVERIFY(drag(global(view, move, moveGrip), global(view, placedHat, under + moveGrip)));
        QTRY_VERIFY_WITH_TIMEOUT(!blockOf(vpjson::programOf(picture), "motion_movesteps").isEmpty(), 5000);
        const QJsonObject hatRecord = blockOf(vpjson::programOf(picture), "event_whenflagclicked");
        const QJsonObject moveRecord = blockOf(vpjson::programOf(picture), "motion_movesteps");
        QCOMPARE(hatRecord.value("next").toString(), moveRecord.value("id").toString());
        QCOMPARE(moveRecord.value("parent").toString(), hatId);

        // "( ) + ( )" into its steps slot, then 4 and 6 typed into the sum's slots.
        QQuickItem *add = showRow("operator_add");
        QVERIFY(add);
        QQuickItem *placedMove = findNamed(view, "block_" + moveRecord.value("id").toString());
        QQuickItem *steps = placedMove ? findIn(placedMove, "slot_STEPS") : nullptr;
        QVERIFY(steps);
        const QPointF addGrip(3, add->height() / 2);
        QVERIFY(drag(global(view, add, addGrip), global(view, steps, QPointF(8, steps->height() / 2))));
        QTRY_VERIFY_WITH_TIMEOUT(!blockOf(vpjson::programOf(picture), "operator_add").isEmpty(), 5000);
        const QString addId = blockOf(vpjson::programOf(picture), "operator_add").value("id").toString();
        QCOMPARE(blockOf(vpjson::programOf(picture), "motion_movesteps")
                     .value("inputs").toObject().value("STEPS").toObject().value("extern").toString(), addId);
        QCOMPARE(blockOf(vpjson::programOf(picture), "operator_add").value("parent").toString(),
                 moveRecord.value("id").toString());
        // Types into a slot of the sum: a click gives it the focus, the text
        // shows in it, Return stores it. The panel may rebuild its items after
        // the drop has been stored: then the slot is clicked again.
        auto type = [&](const char *slot, const char *text) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                QQuickItem *placedAdd = findNamed(view, "block_" + addId);
                QQuickItem *box = placedAdd ? findIn(placedAdd, slot) : nullptr;
                QPointer<QQuickItem> input = box ? findIn(box, "slotInput") : nullptr;
                if (!input)
                    return false;
                const QPoint at = global(view, box, QPointF(box->width() / 2, box->height() / 2));
                if (!mwtest::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"})
                    || !QTest::qWaitFor([&] { return input && input->hasActiveFocus(); }, 3000)
                    || !mwtest::xdotool({"type", text}))
                    continue;
                if (QTest::qWaitFor([&] { return input && input->property("text").toString() == text; }, 3000))
                    return mwtest::xdotool({"key", "Return"});
            }
            return false;
        };
        QVERIFY(type("slot_NUM1", "4"));
        QTRY_COMPARE_WITH_TIMEOUT(blockOf(vpjson::programOf(picture), "operator_add").value("inputs").toObject()
                                      .value("NUM1").toObject().value("value").toString(), QStringLiteral("4"), 5000);
        QVERIFY(type("slot_NUM2", "6"));
        QTRY_COMPARE_WITH_TIMEOUT(blockOf(vpjson::programOf(picture), "operator_add").value("inputs").toObject()
                                      .value("NUM2").toObject().value("value").toString(), QStringLiteral("6"), 5000);

        // Start: the picture moves 4 + 6 to the right; the cover lies over the code area.
        const QPointF before = picture->getPos();
        QQuickItem *run = findNamed(view, "runButton");
        const QPoint runAt = global(view, run, QPointF(run->width() / 2, run->height() / 2));
        QVERIFY(mwtest::xdotool({"mousemove", QString::number(runAt.x()), QString::number(runAt.y()), "click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(vp->vpTotalRunning(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(picture->getPos().x() - before.x(), 10.0, 10000);
        QTRY_VERIFY(findNamed(view, "runningCover")->isVisible());
        QCoreApplication::processEvents();
        const QString folder = qEnvironmentVariableIsSet("VMC_SCREENSHOT_DIR")
                                   ? QString::fromLocal8Bit(qgetenv("VMC_SCREENSHOT_DIR"))
                                   : QDir::tempPath();
        const QString shot = QDir(folder).filePath(QStringLiteral("velmoracode-program-running.png"));
        if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}) == 0)
            qInfo("screenshot: %s", qPrintable(shot));

        // Stop (the button takes a click again after a second).
        QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), 5000);
        QVERIFY(mwtest::xdotool({"mousemove", QString::number(runAt.x()), QString::number(runAt.y()), "click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(!vp->vpTotalRunning(), 5000);
    }

private:
    IFramework *m_framework = nullptr;
    CKvCallback m_callback;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbProgram)
#include "tst_mainwindow_xvfb_program.moc"
