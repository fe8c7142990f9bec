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

#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QTextEdit>
#include <QtTest>

#include <memory>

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

// A press at `from` and eight moves to `to`, through the X server; the button stays down.
bool dragHolding(const QPoint &from, const QPoint &to)
{
    QStringList steps{"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    for (int i = 1; i <= 8; ++i) {
        const QPoint p = from + (to - from) * i / 8;
        steps << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep" << "0.02";
    }
    return mwtest::xdotool(steps);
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

    // The program tab of the selected picture, with the code area settled
    // where the window's layout leaves it.
    void openCodeArea()
    {
        m_vp = CKVAppInstance::GetInstance()->getVPController();
        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                m_picture = obj;
        }
        QVERIFY(m_picture);
        page->selectObject(m_picture);
        QTRY_VERIFY(m_vp->currentObject() == m_picture);

        m_view = m_window->mainView();
        QTRY_VERIFY(findNamed(m_view, QStringLiteral("programTab")));
        for (QQuickItem *up = findNamed(m_view, "programTab"); up; up = up->parentItem()) {
            if (up->metaObject()->indexOfMethod("showTab(QVariant)") >= 0) {
                QMetaObject::invokeMethod(up, "showTab", Q_ARG(QVariant, QStringLiteral("programObject")));
                break;
            }
        }
        QTRY_VERIFY((m_area = findNamed(m_view, "codeTabContent")));
        m_vp->objectSelectChanged();
        m_palette = findNamed(m_view, "palette");
        m_code = findNamed(m_view, "codeArea");
        QVERIFY(m_palette && m_code);
        // The window lays its panels out again for the wider program panel:
        // wait until the code area stays where it is.
        QPointF last(-1, -1);
        int still = 0;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     const QPointF now = m_code->mapToScene(QPointF(m_code->width(), 0));
                                     still = now == last ? still + 1 : 0;
                                     last = now;
                                     return still >= 5 && now.x() <= m_view->width();
                                 }()),
                                 10000);
    }

    // The palette row of `opcode` scrolled into view.
    QQuickItem *showRow(const QString &opcode)
    {
        const QVariantList rows = m_area->property("paletteRows").toList();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).toMap().value("opcode").toString() == opcode)
                QMetaObject::invokeMethod(m_palette, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 1));
        }
        QQuickItem *item = nullptr;
        if (!QTest::qWaitFor([&] { return (item = findNamed(m_view, "palette_" + opcode)) && item->isVisible(); },
                             3000))
            return nullptr;
        return item;
    }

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

    // A test that failed half way leaves no blocks to the next.
    void cleanup()
    {
        if (!m_picture || !m_vp)
            return;
        vpjson::setProgram(m_picture, QString());
        m_vp->objectSelectChanged();
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // The code area opens wide enough for a script: a hat, a repeat and a
    // block in its mouth (one indent to the right), with the margin new
    // blocks are placed at on either side.
    void codeAreaOpensWideEnoughForAScript()
    {
        openCodeArea();
        if (QTest::currentTestFailed())
            return;
        qreal widest = 0;
        for (const char *opcode : {"control_repeat", "motion_movesteps", "event_whenflagclicked"}) {
            QQuickItem *row = showRow(QLatin1String(opcode));
            QVERIFY(row);
            widest = qMax(widest, row->width() + (qstrcmp(opcode, "motion_movesteps") == 0 ? 16 : 0));
        }
        const qreal script = widest + 2 * 20;
        QVERIFY2(m_code->width() >= script,
                 qPrintable(QStringLiteral("code area %1 wide, a script %2").arg(m_code->width()).arg(script)));
        // It opened widened.
        QVERIFY(m_window->extendVPPanel());
    }

    // A palette block dropped straight into a repeat's mouth is linked in
    // there, as a block of the code area dragged there is.
    void paletteBlockDropsIntoAMouth()
    {
        openCodeArea();
        if (QTest::currentTestFailed())
            return;
        vpjson::setProgram(m_picture, QString());
        m_vp->objectSelectChanged();
        QTRY_VERIFY(m_area->property("ids").toList().isEmpty());
        QQuickItem *repeat = showRow("control_repeat");
        QVERIFY(repeat);
        const QPointF grip(repeat->width() / 4, repeat->height() * 0.2);
        QVERIFY(drag(global(m_view, repeat, grip), global(m_view, m_code, QPointF(60, 200) + grip)));
        QTRY_VERIFY_WITH_TIMEOUT(!blockOf(vpjson::programOf(m_picture), "control_repeat").isEmpty(), 5000);
        const QString repeatId = blockOf(vpjson::programOf(m_picture), "control_repeat").value("id").toString();
        QQuickItem *placed = nullptr;
        QTRY_VERIFY((placed = findNamed(m_view, "block_" + repeatId)));
        const qreal emptyHeight = placed->height();

        // "move 10 steps" let go with its top-left corner just inside the mouth.
        QQuickItem *move = showRow("motion_movesteps");
        QVERIFY(move);
        const QVariantMap shape = m_area->property("geometry").toMap().value(repeatId).toMap();
        const qreal mouthTop = shape.value("top").toDouble();
        QVERIFY(mouthTop > 0);
        const QPointF moveGrip(move->width() / 4, move->height() / 2);
        const QPointF inMouth(mouthTop / 2 + 4, mouthTop + 4);
        QVERIFY(dragHolding(global(m_view, move, moveGrip), global(m_view, placed, inMouth + moveGrip)));
        // Before the release, the grey placeholder shows where it goes: in the mouth.
        QQuickItem *placeholder = findNamed(m_view, "dropPlaceholder");
        QVERIFY(placeholder);
        QTRY_VERIFY_WITH_TIMEOUT(placeholder->isVisible(), 3000);
        // The drag's copy of the block is a new item of the code area: the
        // items are made again, so the repeat's item is looked up afresh.
        QTRY_VERIFY((placed = findNamed(m_view, "block_" + repeatId)));
        const QPointF at = placeholder->mapToItem(placed, QPointF(0, 0));
        QVERIFY2(qAbs(at.y() - mouthTop) < 2 && at.x() > 0 && at.x() < mouthTop,
                 qPrintable(QStringLiteral("placeholder at %1,%2").arg(at.x()).arg(at.y())));
        QVERIFY(mwtest::xdotool({"mouseup", "1"}));
        QTRY_VERIFY(!placeholder->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!blockOf(vpjson::programOf(m_picture), "motion_movesteps").isEmpty(), 5000);
        const QJsonObject repeatRecord = blockOf(vpjson::programOf(m_picture), "control_repeat");
        const QJsonObject moveRecord = blockOf(vpjson::programOf(m_picture), "motion_movesteps");
        QCOMPARE(repeatRecord.value("inputs").toObject().value("SUBSTACK").toObject().value("extern").toString(),
                 moveRecord.value("id").toString());
        QCOMPARE(moveRecord.value("parent").toString(), repeatId);
        QVERIFY(!moveRecord.value("topLevel").toBool());
        // The C grew around it.
        QTRY_VERIFY((placed = findNamed(m_view, "block_" + repeatId)) && placed->height() > emptyHeight);
        vpjson::setProgram(m_picture, QString());
        m_vp->objectSelectChanged();
    }

    // A reporter double-clicked by itself answers beside it; a block dragged
    // out of the palette while it runs alone still lands in the code area.
    void paletteDragAfterAReporterRanAlone()
    {
        openCodeArea();
        if (QTest::currentTestFailed())
            return;
        const QString id = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000b1");
        vpjson::setProgram(m_picture, QStringLiteral("{\"blocks\":[{\"id\":\"%1\",\"opcode\":\"operator_add\","
                                                     "\"blockType\":12,\"buckBlock\":false,\"topLevel\":true,"
                                                     "\"x\":\"40\",\"y\":\"40\",\"next\":\"\",\"parent\":\"\","
                                                     "\"inputs\":{\"NUM1\":{\"value\":\"2\",\"extern\":\"\"},"
                                                     "\"NUM2\":{\"value\":\"3\",\"extern\":\"\"}},\"fields\":{}}]}")
                                          .arg(id));
        m_vp->objectSelectChanged();
        QQuickItem *reporter = nullptr;
        QTRY_VERIFY((reporter = findNamed(m_view, "block_" + id)));
        const QPoint at = global(m_view, reporter, QPointF(6, reporter->height() / 2));
        QVERIFY(mwtest::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                                 "2", "--delay", "80", "1"}));
        QQuickItem *answer = findNamed(m_view, "reportedValue");
        QVERIFY(answer);
        QTRY_VERIFY_WITH_TIMEOUT(answer->isVisible(), 5000);
        QCOMPARE(findNamed(m_view, "reportedText")->property("text").toString(), QStringLiteral("5"));

        QQuickItem *wait = showRow("control_wait");
        QVERIFY(wait);
        const QPointF grip(wait->width() / 4, wait->height() / 2);
        QVERIFY(drag(global(m_view, wait, grip), global(m_view, m_code, QPointF(60, 200) + grip)));
        QTRY_VERIFY_WITH_TIMEOUT(!blockOf(vpjson::programOf(m_picture), "control_wait").isEmpty(), 5000);
        QTRY_VERIFY(!m_vp->vpRunning());
        vpjson::setProgram(m_picture, QString());
        m_vp->objectSelectChanged();
    }

    // Where a "move 10 steps" let go over an empty repeat goes, from the palette
    // and dragged from the code area alike, as the program and its text show.
    // The dragged block's top-left corner goes `at` from the top of the
    // repeat's mouth (x from the repeat's left edge), lowered by `share` of the
    // mouth's height; with `fromBottom`, `at` is taken from the repeat's bottom edge.
    void dropOverARepeat_data()
    {
        QTest::addColumn<QString>("opcode");
        QTest::addColumn<bool>("fromPalette");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<qreal>("share");
        QTest::addColumn<bool>("fromBottom");
        QTest::addColumn<QString>("expected"); // mouth, after, aside
        const QString move = QStringLiteral("motion_movesteps");
        for (bool palette : {true, false}) {
            const char *from = palette ? "palette" : "code area";
            auto row = [&](const char *where) -> QTestData & {
                return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(from, where)));
            };
            row("upper edge") << move << palette << QPointF(14, 0) << 0.0 << false << "mouth";
            row("2 px above the edge") << move << palette << QPointF(14, -2) << 0.0 << false << "mouth";
            row("middle") << move << palette << QPointF(14, 0) << 0.5 << false << "mouth";
            row("4 px in") << move << palette << QPointF(18, 4) << 0.0 << false << "mouth";
            row("low in the mouth") << move << palette << QPointF(14, 0) << 0.9 << false << "mouth";
            row("just below the C") << move << palette << QPointF(14, 2) << 0.0 << true << "after";
        }
        // A hat never goes into a mouth: it is not left drawn in one either.
        QTest::newRow("palette, a hat on the upper edge")
            << QStringLiteral("event_whenflagclicked") << true << QPointF(14, 0) << 0.0 << false << "aside";
    }
    void dropOverARepeat()
    {
        QFETCH(QString, opcode);
        QFETCH(bool, fromPalette);
        QFETCH(QPointF, at);
        QFETCH(qreal, share);
        QFETCH(bool, fromBottom);
        QFETCH(QString, expected);
        openCodeArea();
        if (QTest::currentTestFailed())
            return;
        vpjson::setProgram(m_picture, QString());
        m_vp->objectSelectChanged();
        QTRY_VERIFY(m_area->property("ids").toList().isEmpty());
        auto record = [&](const QString &op) { return blockOf(vpjson::programOf(m_picture), op); };

        // A repeat in the code area.
        QQuickItem *repeatRow = showRow("control_repeat");
        QVERIFY(repeatRow);
        const QPointF grip(repeatRow->width() / 4, repeatRow->height() * 0.2);
        QVERIFY(drag(global(m_view, repeatRow, grip), global(m_view, m_code, QPointF(40, 60) + grip)));
        QTRY_VERIFY_WITH_TIMEOUT(!record("control_repeat").isEmpty(), 5000);
        const QString repeatId = record("control_repeat").value("id").toString();
        QQuickItem *repeat = nullptr;
        QTRY_VERIFY((repeat = findNamed(m_view, "block_" + repeatId)));
        const qreal emptyHeight = repeat->height();

        // The block to drop: a palette row, or a block standing alone in the code area.
        QQuickItem *source = showRow(opcode);
        QVERIFY(source);
        const QPointF sourceGrip(source->width() / 4, source->height() / 2);
        QString droppedId;
        if (!fromPalette) {
            // Well below the repeat, clear of it.
            const QPointF alone(40, 60 + 2 * emptyHeight);
            QVERIFY2(m_code->height() > alone.y() + 2 * source->height(), qPrintable(QString::number(m_code->height())));
            QVERIFY(drag(global(m_view, source, sourceGrip), global(m_view, m_code, alone + sourceGrip)));
            QTRY_VERIFY_WITH_TIMEOUT(!record(opcode).isEmpty(), 5000);
            droppedId = record(opcode).value("id").toString();
            QVERIFY(record(opcode).value("topLevel").toBool());
            QTRY_VERIFY((source = findNamed(m_view, "block_" + droppedId)));
        }

        // Let go with the dragged block's top-left corner at `at` from the mouth.
        QTRY_VERIFY((repeat = findNamed(m_view, "block_" + repeatId)));
        const QVariantMap shape = m_area->property("geometry").toMap().value(repeatId).toMap();
        const qreal top = shape.value("top").toDouble();
        const qreal mouthHeight = emptyHeight - top - shape.value("bottom").toDouble() - 5;
        QVERIFY(top > 0 && mouthHeight > 0);
        const QPointF corner(at.x(), (fromBottom ? emptyHeight : top + share * mouthHeight) + at.y());
        QVERIFY(drag(global(m_view, source, sourceGrip), global(m_view, repeat, corner + sourceGrip)));

        const auto done = [&] {
            const QJsonObject loop = record("control_repeat");
            const QJsonObject dropped = record(opcode);
            if (dropped.isEmpty())
                return false;
            const QString inMouth = loop.value("inputs").toObject().value("SUBSTACK").toObject().value("extern").toString();
            const QString id = dropped.value("id").toString();
            if (expected == QLatin1String("mouth"))
                return inMouth == id && dropped.value("parent").toString() == repeatId;
            if (expected == QLatin1String("after"))
                return inMouth.isEmpty() && loop.value("next").toString() == id && dropped.value("parent").toString() == repeatId;
            return inMouth.isEmpty() && dropped.value("parent").toString().isEmpty()
                   && dropped.value("x").toString().toDouble()
                          >= loop.value("x").toString().toDouble() + loop.value("w").toString().toDouble();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(done(), qPrintable(vpjson::programOf(m_picture)), 5000);
        // What is drawn follows: the C grows around what it holds, and only then.
        QTRY_VERIFY((repeat = findNamed(m_view, "block_" + repeatId)));
        if (expected == QLatin1String("mouth"))
            QTRY_VERIFY(repeat->height() > emptyHeight);
        else
            QCOMPARE(repeat->height(), emptyHeight);
        if (opcode == QLatin1String("motion_movesteps")) {
            std::unique_ptr<QDialog> view(m_vp->createProgramView(nullptr));
            QVERIFY(view && view->findChild<QTextEdit *>());
            const QString text = view->findChild<QTextEdit *>()->toPlainText().replace(QLatin1String("\r\n"), QLatin1String("\n"));
            const QString shape = expected == QLatin1String("mouth")
                                      ? QStringLiteral("for i in range\\(10\\):\n +\\w+\\.move_step\\(10\\)")
                                      : QStringLiteral("for i in range\\(10\\):\n +pass\n+\\w+\\.move_step\\(10\\)");
            QVERIFY2(text.contains(QRegularExpression(shape)), qPrintable(text));
        }
        vpjson::setProgram(m_picture, QString());
        m_vp->objectSelectChanged();
    }

    void dragAScriptAndRunIt()
    {
        openCodeArea();
        if (QTest::currentTestFailed())
            return;
        CKVVPController *vp = m_vp;
        CKVRootObject *picture = m_picture;
        QQuickWidget *view = m_view;
        QQuickItem *code = m_code;
        auto showRow = [&](const QString &opcode) { return this->showRow(opcode); };

        // The green-flag hat into the code area.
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

        // Start: the picture moves 4 + 6 to the right; the cover lies over the
        // code area while the script runs and goes when it has ended, without Stop.
        const QPointF before = picture->getPos();
        QQuickItem *run = findNamed(view, "runButton");
        QQuickItem *cover = findNamed(view, "runningCover");
        QVERIFY(run && cover);
        QSignalSpy total(vp, &CKVVPController::vpTotalRunningChanged);
        QSignalSpy shown(cover, SIGNAL(visibleChanged()));
        const QPoint runAt = global(view, run, QPointF(run->width() / 2, run->height() / 2));
        QVERIFY(mwtest::xdotool({"mousemove", QString::number(runAt.x()), QString::number(runAt.y()), "click", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(picture->getPos().x() - before.x(), 10.0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(total.count(), 2, 5000);
        QVERIFY(!vp->vpTotalRunning());
        QTRY_VERIFY(!cover->isVisible());
        QVERIFY(shown.count() >= 2); // shown while it ran, hidden after
        QCOMPARE(picture->getPos().x() - before.x(), 10.0);
        QCOMPARE(run->property("text").toString(), QStringLiteral("Start"));
        QCoreApplication::processEvents();
        const QString folder = qEnvironmentVariableIsSet("VMC_SCREENSHOT_DIR")
                                   ? QString::fromLocal8Bit(qgetenv("VMC_SCREENSHOT_DIR"))
                                   : QDir::tempPath();
        const QString shot = QDir(folder).filePath(QStringLiteral("velmoracode-program-ran.png"));
        if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}) == 0)
            qInfo("screenshot: %s", qPrintable(shot));
    }

private:
    IFramework *m_framework = nullptr;
    CKvCallback m_callback;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
    CKVVPController *m_vp = nullptr;
    CKVRootObject *m_picture = nullptr;
    QQuickWidget *m_view = nullptr;
    QQuickItem *m_area = nullptr;
    QQuickItem *m_palette = nullptr;
    QQuickItem *m_code = nullptr;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbProgram)
#include "tst_mainwindow_xvfb_program.moc"
