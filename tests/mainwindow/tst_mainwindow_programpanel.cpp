/*
 * Exercises the block editor in the window's live QML view and checks the outcome in the
 * controller, in QML properties and in the program JSON kept on the page. The usual path is to
 * store a program with vpjson::setProgram, call objectSelectChanged() so that the panel reads it,
 * act by mouse, key or an invoked QML function, and poll until the result shows. The tests share
 * one rig with its window, document and controller, started once and stopped at the end. A test
 * that stores a program therefore clears it again, or its blocks would appear in the next one.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "document/MultiPageController.h"
#include "mainwindow/KVMainWindow.h"
#include "vpfront/KVVPController.h"
#include "vpfront/VPProgramJson.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

namespace {

// The rows are read anew on each call, so the function can be polled while the palette is being
// rebuilt. A row without an opcode yields an empty string and does not match.
bool paletteHas(QQuickItem *area, const QString &opcode)
{
    for (const QVariant &row : area->property("paletteRows").toList())
        if (row.toMap().value("opcode").toString() == opcode)
            return true;
    return false;
}

} // namespace

// The block panel of the right panel, in the window's own view.
class TestMainWindowProgramPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The right panel shows the program tab, without a warning.
        QString complaints;
        // Warnings raised while the panel loads are gathered in `complaints` and checked
        // separately, so a failure prints their text.
        QVERIFY(m_rig.start(&m_callback, &complaints));
        QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
    }
    void cleanupTestCase()
    {
        m_rig.stop();
    }

    void toolbarFollowsTheSelection()
    {
        // Copy and delete depend on a selected block; paste and full screen do not, and stay
        // enabled with nothing selected.
        m_rig.vp->setSelectedBlock(QString());
        QVERIFY(!mwtest::namedItem(m_rig.view, "copyButton")->isEnabled());
        QVERIFY(!mwtest::namedItem(m_rig.view, "deleteButton")->isEnabled());
        QVERIFY(mwtest::namedItem(m_rig.view, "pasteButton")->isEnabled());
        QVERIFY(mwtest::namedItem(m_rig.view, "fullScreenButton")->isEnabled());
        // No block has this id. The buttons go by the controller's selected id being non-empty,
        // not by a block being found for it.
        m_rig.vp->setSelectedBlock(QStringLiteral("some-block"));
        QVERIFY(mwtest::namedItem(m_rig.view, "copyButton")->isEnabled());
        QVERIFY(mwtest::namedItem(m_rig.view, "deleteButton")->isEnabled());
        m_rig.vp->setSelectedBlock(QString());
    }

    void runningCoverTakesClicks()
    {
        QQuickItem *code = mwtest::namedItem(m_rig.view, "codeArea");
        QQuickItem *cover = mwtest::namedItem(m_rig.view, "runningCover");
        QVERIFY(code && cover);
        // Taken once and used for both clicks, so the only difference between them is whether the
        // cover lies over the code area.
        const QPoint inCode = mwtest::centreOf(code);
        m_rig.vp->startProgram();
        QTRY_VERIFY(cover->isVisible());
        // With the cover up, the click must leave this id alone. The same click after
        // stopProgram() clears it, which proves that the first one was held back and did not
        // simply miss.
        m_rig.vp->setSelectedBlock(QStringLiteral("kept"));
        QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, inCode);
        QCOMPARE(m_rig.vp->selectedBlock(), QStringLiteral("kept"));
        m_rig.vp->stopProgram();
        QTRY_VERIFY(!cover->isVisible());
        QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, inCode);
        QCOMPARE(m_rig.vp->selectedBlock(), QString());
    }

    void zoomIsHeld_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("zoom");
        // Starting from 1.0, 25 wheel notches in either direction must end exactly on the limit,
        // 2.0 or 0.5.
        QTest::newRow("up past 2.0") << 25 << 2.0;
        QTest::newRow("down past 0.5") << -25 << 0.5;
    }
    void zoomIsHeld()
    {
        QFETCH(int, steps);
        QFETCH(double, zoom);
        // Set back for each row, because the view is shared and the row before has left the zoom
        // at its limit.
        m_rig.area->setProperty("zoom", 1.0);
        const QPoint at = mwtest::centreOf(mwtest::namedItem(m_rig.view, "codeArea"));
        for (int i = 0; i < std::abs(steps); ++i) {
            // 120 is one notch of an ordinary wheel in Qt's units, and its sign gives the
            // direction. The control key is part of the event, since it is the zoom gesture that
            // is tested.
            QWheelEvent wheel(at, m_rig.view->mapToGlobal(at), QPoint(), QPoint(0, steps > 0 ? 120 : -120),
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            // Sent straight to the view's internal Quick window and handled before sendEvent
            // returns, so the zoom can be compared without polling.
            QCoreApplication::sendEvent(m_rig.view->quickWindow(), &wheel);
        }
        QCOMPARE(m_rig.area->property("zoom").toDouble(), zoom);
    }

    void greenFlagOnlyOnTheFirstPage()
    {
        QTRY_VERIFY(paletteHas(m_rig.area, "event_whenflagclicked"));
        // This page is not removed at the end of the test, so from here on the document has a
        // second page. The tests below work on page 0, which is made current again.
        m_rig.document->insertPage(1, m_rig.document->createPage());
        m_rig.document->setCurrentPageIndex(1);
        // The page is changed on the document itself, so the controller is told explicitly; after
        // that the palette is built for the new page.
        m_rig.vp->switchPage();
        QTRY_VERIFY(!paletteHas(m_rig.area, "event_whenflagclicked"));
        m_rig.document->setCurrentPageIndex(0);
        m_rig.vp->switchPage();
        QTRY_VERIFY(paletteHas(m_rig.area, "event_whenflagclicked"));
    }

    // The variable dialog marks an empty or taken name and stays; a free name
    // makes the variable and closes.
    void variableDialogChecksTheName()
    {
        // The QML path is also the key under which the window finds the dialog's view and its
        // result.
        const QString name = QStringLiteral("visualprogram/blocks/variable/CreateVariableDlg.qml");
        // Opens the dialog and looks its view up afresh. The view from an earlier opening must not
        // be used once that dialog has closed.
        auto open = [&] {
            m_rig.window->showDialog(name, QStringLiteral("isModify=0&isPage=1"), false, 100, 100, 560, 520);
            QQuickWidget *view = m_rig.window->dialogView(name);
            return view;
        };
        QQuickWidget *view = open();
        QVERIFY(view);
        QQuickItem *field = mwtest::namedItem(view, "nameField");
        QVERIFY(field);
        // The key press goes to whichever item has the focus, so the field is given it first.
        field->forceActiveFocus();
        mwtest::pressKey(view, Qt::Key_Return);
        QVERIFY(!field->property("errorText").toString().isEmpty());
        // Still open after Return on an empty name: the error text was set and no result was
        // given.
        QVERIFY(m_rig.window->dialogView(name));
        field->setProperty("text", QStringLiteral("score"));
        // Queued before the wait begins, because waitDialogResult blocks until the dialog ends; a
        // key pressed after that line would never be reached.
        QTimer::singleShot(0, m_rig.window, [view] { mwtest::pressKey(view, Qt::Key_Return); });
        QCOMPARE(m_rig.window->waitDialogResult(name), QStringLiteral("confirm"));
        QVERIFY(m_rig.vp->getVariables().contains(QStringLiteral("score")));

        // Second round with "score" now taken: Return must set the error and keep the dialog open,
        // so that Escape can still end it with "cancel".
        view = open();
        field = mwtest::namedItem(view, "nameField");
        field->setProperty("text", QStringLiteral("score"));
        field->forceActiveFocus();
        mwtest::pressKey(view, Qt::Key_Return);
        QVERIFY(!field->property("errorText").toString().isEmpty());
        QTimer::singleShot(0, m_rig.window, [view] { mwtest::pressKey(view, Qt::Key_Escape); });
        QCOMPARE(m_rig.window->waitDialogResult(name), QStringLiteral("cancel"));
        // Takes the variable away again, which also proves that the confirmed dialog had really
        // made it.
        QVERIFY(m_rig.vp->deleteVariable(QStringLiteral("score")));
    }

    // The message dialogs add a message and delete it again.
    void messageDialogs()
    {
        const QString create = QStringLiteral("visualprogram/blocks/variable/CreateMsgDlg.qml");
        m_rig.window->showDialog(create, QStringLiteral("guid="), false, 100, 100, 460, 300);
        QQuickWidget *view = m_rig.window->dialogView(create);
        QVERIFY(view);
        // The blanks around the name must be cut off: the list is searched below for exactly "go".
        mwtest::namedItem(view, "nameField")->setProperty("text", QStringLiteral("  go  "));
        QTimer::singleShot(0, m_rig.window, [view] { mwtest::pressKey(view, Qt::Key_Return); });
        QCOMPARE(m_rig.window->waitDialogResult(create), QStringLiteral("confirm"));
        QVERIFY(m_rig.vp->getMsg(false).contains(QStringLiteral("go")));

        const QString remove = QStringLiteral("visualprogram/blocks/event/DeleteMsgDlg.qml");
        m_rig.window->showDialog(remove, QString(), false, 100, 100, 460, 420);
        view = m_rig.window->dialogView(remove);
        QVERIFY(view);
        QQuickItem *dialog = view->rootObject();
        // Nothing is ticked yet, so there is nothing to confirm. One tick enables the button.
        QCOMPARE(dialog->property("confirmEnabled").toBool(), false);
        // tick is a QML function with untyped parameters, which is why its arguments are wrapped
        // as QVariant.
        QMetaObject::invokeMethod(dialog, "tick", Q_ARG(QVariant, QStringLiteral("go")), Q_ARG(QVariant, true));
        QVERIFY(dialog->property("confirmEnabled").toBool());
        QTimer::singleShot(0, m_rig.window, [view] { mwtest::pressKey(view, Qt::Key_Return); });
        QCOMPARE(m_rig.window->waitDialogResult(remove), QStringLiteral("confirm"));
        QVERIFY(!m_rig.vp->getMsg(false).contains(QStringLiteral("go")));
    }

    // A broadcast block's menu lists the page's messages and stores a choice.
    void messageMenuFollowsTheMessages()
    {
        IKvPage *page = m_rig.document->getCurrentPage();
        const QString first = CKVVPController::defaultMsgName();
        // One top-level broadcast block whose message is still empty. Its id "b1" is what addMsg
        // and chooseMessage refer to below.
        vpjson::setProgram(page, QStringLiteral("{\"blocks\":[{\"id\":\"b1\",\"opcode\":\"event_broadcast\","
                                                "\"blockType\":0,\"buckBlock\":true,\"topLevel\":true,\"x\":\"20\","
                                                "\"y\":\"20\",\"fields\":{\"BROADCAST_OPTION\":{\"value\":\"\"}}}]}"));
        m_rig.vp->objectSelectChanged();
        QQuickItem *menu = nullptr;
        // The menu is looked up again on every poll and the pointer renewed, since a rebuilt block
        // brings a new menu item and the old pointer would dangle.
        QTRY_VERIFY((menu = mwtest::findItem(mwtest::namedItem(m_rig.view, "canvas"), "messageMenu")));
        // The first entry is skipped; what follows must be the default message and nothing else.
        QCOMPARE(menu->property("model").toStringList().mid(1), QStringList{first});
        // Giving the block's id makes the new message the block's own choice too, so its menu must
        // show "go" without anyone choosing it.
        QVERIFY(m_rig.vp->addMsg(QStringLiteral("go"), QStringLiteral("b1")));
        QTRY_VERIFY((menu = mwtest::findItem(mwtest::namedItem(m_rig.view, "canvas"), "messageMenu"))
                    && menu->property("model").toStringList().size() == 4);
        QCOMPARE(menu->property("currentText").toString(), QStringLiteral("go"));
        // Choosing the default message stores it on the block.
        QMetaObject::invokeMethod(m_rig.area, "chooseMessage", Q_ARG(QVariant, QStringLiteral("b1")), Q_ARG(QVariant, 2));
        // Searched as text, so the stored JSON has to be compact: "value":"name" without blanks.
        QTRY_VERIFY(vpjson::programOf(page).contains(QStringLiteral("\"value\":\"") + first + QLatin1Char('"')));
        vpjson::setProgram(page, QString());
        m_rig.vp->objectSelectChanged();
    }

    // The palette's broadcast and receive blocks carry a message: the page's
    // first, the one just made from a block, the first again when theirs goes.
    void paletteMessageBlocks()
    {
        IKvPage *page = m_rig.document->getCurrentPage();
        const QString first = CKVVPController::defaultMsgName();
        // Has the QML side build the record a dragged palette block would get and returns the
        // message in it. A missing row gives "(no row)", which cannot be mistaken for a row whose
        // message is empty.
        const auto carried = [this](const QString &opcode) {
            for (const QVariant &row : m_rig.area->property("paletteRows").toList()) {
                if (row.toMap().value("opcode").toString() != opcode)
                    continue;
                QVariant record;
                QMetaObject::invokeMethod(m_rig.area, "paletteRecord", Q_RETURN_ARG(QVariant, record),
                                          Q_ARG(QVariant, row));
                // The record arrives as a JavaScript object inside the QVariant, so it is turned
                // into a plain map before the fields are read: fields, BROADCAST_OPTION, value.
                return qvariant_cast<QJSValue>(record).toVariant().toMap().value("fields").toMap()
                    .value("BROADCAST_OPTION").toMap().value("value").toString();
            }
            return QStringLiteral("(no row)");
        };
        vpjson::setProgram(page, QStringLiteral("{\"blocks\":[{\"id\":\"b1\",\"opcode\":\"event_broadcast\","
                                                "\"blockType\":0,\"buckBlock\":true,\"topLevel\":true,\"x\":\"20\","
                                                "\"y\":\"20\",\"fields\":{\"BROADCAST_OPTION\":{\"value\":\"\"}}}]}"));
        m_rig.vp->objectSelectChanged();
        for (const char *opcode : {"event_broadcast", "event_broadcastandwait", "event_whenbroadcastreceived"})
            QTRY_COMPARE(carried(QLatin1String(opcode)), first);
        // The palette follows the newest choice: "go" is carried after it was made from block b1,
        // and the default message once "go" has been deleted.
        QVERIFY(m_rig.vp->addMsg(QStringLiteral("go"), QStringLiteral("b1")));
        QTRY_COMPARE(carried(QStringLiteral("event_broadcastandwait")), QStringLiteral("go"));
        m_rig.vp->deleteMsg({QStringLiteral("go")});
        QTRY_COMPARE(carried(QStringLiteral("event_broadcastandwait")), first);
        vpjson::setProgram(page, QString());
        m_rig.vp->objectSelectChanged();
    }

    // A reporter double-clicked by itself shows its answer beside it until
    // the code area is pressed; a drag started meanwhile carries its block.
    void lonelyReporterShowsItsValue()
    {
        IKvPage *page = m_rig.document->getCurrentPage();
        const QString id = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000a1");
        // An addition of 2 and 3 that stands alone: top level, with no parent and no next block.
        // The expected answer is therefore 5. %1 takes the id, which also names the block's item
        // on the canvas.
        vpjson::setProgram(page, QStringLiteral("{\"blocks\":[{\"id\":\"%1\",\"opcode\":\"operator_add\","
                                                "\"blockType\":12,\"buckBlock\":false,\"topLevel\":true,"
                                                "\"x\":\"40\",\"y\":\"40\",\"next\":\"\",\"parent\":\"\","
                                                "\"inputs\":{\"NUM1\":{\"value\":\"2\",\"extern\":\"\"},"
                                                "\"NUM2\":{\"value\":\"3\",\"extern\":\"\"}},\"fields\":{}}]}")
                                     .arg(id));
        m_rig.vp->objectSelectChanged();
        QQuickItem *bubble = mwtest::namedItem(m_rig.view, "reportedValue");
        QVERIFY(bubble);
        QVERIFY(!bubble->isVisible());
        // The block's item has to exist before it is run, since the bubble is placed beside it.
        QTRY_VERIFY(mwtest::findItem(mwtest::namedItem(m_rig.view, "canvas"), "block_" + id));
        // Stands in for the double click on the reporter.
        QMetaObject::invokeMethod(m_rig.area, "runAlone", Q_ARG(QVariant, id));
        QTRY_VERIFY(bubble->isVisible());
        QCOMPARE(mwtest::namedItem(m_rig.view, "reportedText")->property("text").toString(), QStringLiteral("5"));
        // The reporter runs alone until a drag lets its block go.
        QVERIFY(m_rig.vp->vpRunning());
        // The palette is moved to the control blocks first; the row of the wait block is then
        // polled for until its item exists.
        QMetaObject::invokeMethod(m_rig.area, "showCategory", Q_ARG(QVariant, QStringLiteral("control")));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = mwtest::findItem(mwtest::namedItem(m_rig.view, "palette"), "palette_control_wait")));
        QVariant began;
        // The point is where the row is held, in the row's own coordinates. The function answers
        // whether a drag has begun.
        QMetaObject::invokeMethod(m_rig.area, "beginDrag", Q_RETURN_ARG(QVariant, began),
                                  Q_ARG(QVariant, QVariant::fromValue(row)), Q_ARG(QVariant, QPointF(4, 4)));
        QVERIFY(began.toBool());
        const QString dragged = m_rig.area->property("dragId").toString();
        QVERIFY(!dragged.isEmpty());
        // The dragged block is already entered under its new id while the drag is still going on.
        QVERIFY(m_rig.area->property("byId").toMap().contains(dragged));
        QMetaObject::invokeMethod(m_rig.area, "endDrag");
        // Checked without polling: the program has to be stopped by the time endDrag returns.
        QVERIFY(!m_rig.vp->vpRunning());
        // Does what a press on the code area does; the bubble is still visible up to this point,
        // even though the run has ended.
        QMetaObject::invokeMethod(m_rig.area, "clearSelection");
        QVERIFY(!bubble->isVisible());
        vpjson::setProgram(page, QString());
        m_rig.vp->objectSelectChanged();
    }

    // A copied page starts without programs; its original keeps its own.
    void copiedPageStartsEmpty()
    {
        IKvPage *page = m_rig.document->getCurrentPage();
        // Holds one block and one message, so both kinds of content can be seen to stay behind
        // with the original.
        const QString program = QStringLiteral("{\"blocks\":[{\"id\":\"h\",\"opcode\":\"event_whenflagclicked\"}],"
                                               "\"broadcasts\":[{\"name\":\"go\"}]}");
        vpjson::setProgram(page, program);
        const int index = m_rig.document->getCurrentPageIndex();
        m_rig.instance->getMultiPageController()->copyPage(index);
        // The copy takes the original's index and pushes the original one place on: with the page
        // at 0, the copy is at 0 and the original at 1. The pointer saved in `page` still names
        // the original.
        IKvPage *copy = m_rig.document->getPage(index);
        QVERIFY(copy != page);
        QCOMPARE(vpjson::programOf(page), program);
        QVERIFY(!vpjson::programOf(copy).contains(QStringLiteral("event_whenflagclicked")));
        m_rig.document->setCurrentPageIndex(index);
        // Read with the copy as the current page: "go" did not come along, and only the default
        // message is there.
        QCOMPARE(m_rig.vp->getMsg(true), QStringList{CKVVPController::defaultMsgName()});
        // Removes the copy, after which the original is back at this index.
        m_rig.document->removePage(index);
        vpjson::setProgram(page, QString());
    }

    // The block menu: switch off and on, a note, a copy that follows the
    // pointer and drops on a click, delete.
    void blockMenu()
    {
        IKvPage *page = m_rig.document->getCurrentPage();
        const QString id = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001");
        vpjson::setProgram(page, QStringLiteral("{\"blocks\":[{\"id\":\"%1\",\"opcode\":\"motion_movesteps\","
                                                "\"blockType\":0,\"buckBlock\":true,\"topLevel\":true,\"x\":\"40\","
                                                "\"y\":\"40\",\"next\":\"\",\"parent\":\"\",\"disabled\":false,"
                                                "\"inputs\":{\"STEPS\":{\"value\":\"10\",\"extern\":\"\"}},\"fields\":{}}]}")
                                     .arg(id));
        m_rig.vp->objectSelectChanged();
        // Returns the block with this opcode at position `index` in the stored program, or an
        // empty object when there are fewer. The program is parsed on every call, so polling sees
        // each change.
        auto record = [&](const QString &opcode, int index = 0) {
            QList<QJsonObject> found;
            for (const QJsonValue &b : QJsonDocument::fromJson(vpjson::programOf(page).toUtf8()).object()
                                          .value("blocks").toArray())
                if (b.toObject().value("opcode").toString() == opcode)
                    found << b.toObject();
            return index < found.size() ? found.at(index) : QJsonObject();
        };
        // Right-clicks the block and then clicks the menu entry. It returns false when the block
        // or the entry does not show up in time or the entry is disabled, so a test can also
        // assert that an entry is refused.
        auto choose = [&](const char *entry) {
            QQuickItem *block = nullptr;
            // The item is searched for at each use, because an earlier menu action may have made
            // the canvas build it again.
            if (!QTest::qWaitFor([&] { return (block = mwtest::findItem(mwtest::namedItem(m_rig.view, "canvas"), "block_" + id)); }))
                return false;
            QTest::mouseClick(m_rig.view, Qt::RightButton, {}, block->mapToScene(QPointF(8, 8)).toPoint());
            QQuickItem *row = nullptr;
            // Searched from the window's content item: a popup's rows are placed in the window's
            // overlay, not beneath the item that opened it.
            if (!QTest::qWaitFor([&] { return (row = mwtest::findItem(m_rig.view->quickWindow()->contentItem(), QLatin1String(entry))) && row->isVisible(); }))
                return false;
            // Leaves with the menu still open; the caller has to close it before going on.
            if (!row->isEnabled())
                return false;
            // Clicked once the menu has opened and laid out its rows.
            QObject *popup = nullptr;
            // The popup is an object and not an item, so it is found among the children by object
            // name instead of in the item tree.
            for (QObject *o : m_rig.area->findChildren<QObject *>(QStringLiteral("blockMenu")))
                popup = o;
            if (!popup || !QTest::qWaitFor([&] { return popup->property("opened").toBool(); }))
                return false;
            // The offscreen view lays the menu's rows out when it renders.
            m_rig.view->grabFramebuffer();
            QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, mwtest::centreOf(row));
            return true;
        };
        // The same entry works both ways: the first click sets `disabled`, the second takes it off
        // again.
        QVERIFY(choose("menuSwitch"));
        QTRY_VERIFY(record("motion_movesteps").value("disabled").toBool());
        QVERIFY(choose("menuSwitch"));
        QTRY_VERIFY(!record("motion_movesteps").value("disabled").toBool());

        QVERIFY(choose("menuAddNote"));
        QTRY_VERIFY(record("motion_movesteps").value("hasNote").toBool());
        // The block stands at x 40, and its new note is stored with note_x 150.
        QCOMPARE(record("motion_movesteps").value("note_x").toDouble(), 150.0);
        QVERIFY(mwtest::findItem(mwtest::namedItem(m_rig.view, "canvas"), "note_" + id));
        QVERIFY(!choose("menuAddNote")); // one note a block
        // The refused entry left the menu open. Escape closes it, so that the next right click
        // starts afresh.
        QTest::keyClick(m_rig.view, Qt::Key_Escape);

        // The copy follows the pointer and stays where the click drops it.
        QVERIFY(choose("menuCopy"));
        QTRY_VERIFY(m_rig.area->property("floating").toBool());
        // The pointer's path over the layer (the offscreen view sends no hover).
        QQuickItem *layer = mwtest::namedItem(m_rig.view, "floatLayer");
        QVERIFY(layer && layer->isVisible());
        QMetaObject::invokeMethod(m_rig.area, "floatTo", Q_ARG(QVariant, 100), Q_ARG(QVariant, 100));
        // The second move brings the copy from y 100 to y 250, well below the original at y 40.
        QMetaObject::invokeMethod(m_rig.area, "floatTo", Q_ARG(QVariant, 130), Q_ARG(QVariant, 250));
        // The click falls on the layer that lies over the view while a copy floats; it ends the
        // floating and stores the copy.
        QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, mwtest::centreOf(layer));
        QTRY_VERIFY(!record("motion_movesteps", 1).isEmpty());
        QVERIFY(!m_rig.area->property("floating").toBool());
        // The order of the stored blocks is not relied on: the copy is whichever of the two does
        // not have the original's id.
        const QJsonObject copy = record("motion_movesteps", 0).value("id").toString() == id
                                     ? record("motion_movesteps", 1) : record("motion_movesteps", 0);
        QVERIFY(copy.value("id").toString() != id);
        // Positions are stored as strings, hence the conversion. Above 150 means that the copy
        // stayed where it was dropped and not near the original.
        QVERIFY(copy.value("y").toString().toDouble() > 150);
        QVERIFY(copy.value("topLevel").toBool());

        // The entry is chosen on the block with the original id, so the copy stays behind and is
        // cleared together with the program.
        QVERIFY(choose("menuDelete"));
        QTRY_VERIFY(!vpjson::programOf(page).contains(id));
        vpjson::setProgram(page, QString());
        m_rig.vp->objectSelectChanged();
    }

    // A category button scrolls the palette to its blocks and is the one checked.
    void categoryButtonScrollsThePalette()
    {
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = mwtest::findItem(m_rig.area, QStringLiteral("category_control"))) && button->isVisible());
        // Rendering once lays the buttons out; before that, the centre used for the click could be
        // wrong.
        m_rig.view->grabFramebuffer();
        QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, mwtest::centreOf(button));
        QQuickItem *palette = mwtest::namedItem(m_rig.view, "palette");
        QQuickItem *wait = nullptr;
        QTRY_VERIFY((wait = mwtest::findItem(palette, QStringLiteral("palette_control_wait"))) && wait->isVisible());
        // The row's top seen from the palette's own top edge. It must lie in the upper quarter,
        // with 1 allowed for rounding: in a palette 400 high, from -1 to just under 100.
        const qreal top = palette->mapFromItem(wait, QPointF(0, 0)).y();
        QVERIFY2(top >= -1 && top < palette->height() / 4, qPrintable(QString::number(top)));
        // The checked button is told by its fill: a visible colour when checked, fully transparent
        // when not. Motion must have lost its mark as control gained it.
        QTRY_VERIFY(button->property("color").value<QColor>().alpha() > 0);
        QQuickItem *motion = mwtest::findItem(m_rig.area, QStringLiteral("category_motion"));
        QVERIFY(motion && motion->property("color").value<QColor>().alpha() == 0);
    }

    // When the rows are built again with the category buttons set back (a
    // reopened document starts on its first category), the checked button is
    // again the category of the blocks at the palette's top, and the palette
    // stays where it was.
    void checkedCategoryFollowsThePaletteOnRefresh()
    {
        QQuickItem *control = nullptr;
        QTRY_VERIFY((control = mwtest::findItem(m_rig.area, QStringLiteral("category_control"))) && control->isVisible());
        m_rig.view->grabFramebuffer();
        QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, mwtest::centreOf(control));
        // Awaited before the scroll position is read, so that `scrolled` belongs to the control
        // blocks.
        QTRY_COMPARE(m_rig.area->property("shownCategory").toString(), QStringLiteral("control"));
        QQuickItem *palette = mwtest::namedItem(m_rig.view, "palette");
        QQuickItem *wait = nullptr;
        QTRY_VERIFY((wait = mwtest::findItem(palette, QStringLiteral("palette_control_wait"))) && wait->isVisible());
        const qreal scrolled = palette->property("contentY").toReal();

        // Moves the mark to the sound button alone and leaves the palette where it is, which sets
        // buttons and blocks at odds.
        m_rig.vp->setCurrBlockType(QStringLiteral("sound"));
        QTRY_VERIFY(control->property("color").value<QColor>().alpha() == 0);
        // Builds the rows again. The mark must return to control, taken from what stands at the
        // palette's top, and the scroll position must not follow the button.
        m_rig.vp->objectSelectChanged();
        QTRY_VERIFY(control->property("color").value<QColor>().alpha() > 0);
        QCOMPARE(m_rig.area->property("shownCategory").toString(), QStringLiteral("control"));
        QCOMPARE(palette->property("contentY").toReal(), scrolled);
        QQuickItem *sound = mwtest::findItem(m_rig.area, QStringLiteral("category_sound"));
        QVERIFY(sound && sound->property("color").value<QColor>().alpha() == 0);
    }

    // A new custom block: its definition in the code area, a call of it in the palette.
    void newCustomBlock()
    {
        IKvPage *page = m_rig.document->getCurrentPage();
        vpjson::setProgram(page, QString());
        m_rig.vp->objectSelectChanged();
        // A label and one number argument. Both count as entries, so the definition ends up with
        // two arguments.
        const QVariantList items = QJsonDocument::fromJson(
            R"([{"type":"label","name":"jump"},{"type":"number","name":"height","default":"","argumentid":"a1"}])")
                                       .array().toVariantList();
        // Emitted from here in place of the dialog that collects the items; the panel's handler
        // does the rest.
        emit m_rig.vp->notifyNewCustomBlock(items, true);
        QJsonObject definition;
        // The lambda runs at every poll, and its last result stays in `definition` for the checks
        // that follow; an empty object means that no definition is stored yet.
        QTRY_VERIFY(!(definition = [&] {
                         for (const QJsonValue &b : QJsonDocument::fromJson(vpjson::programOf(page).toUtf8())
                                                        .object().value("blocks").toArray())
                             if (b.toObject().value("opcode").toString() == "procedures_definition")
                                 return b.toObject();
                         return QJsonObject();
                     }()).isEmpty());
        QCOMPARE(definition.value("arguments").toArray().size(), 2);
        QVERIFY(definition.value("norefresh").toBool());
        QVERIFY(definition.value("extra_type").toBool());
        const QVariantList rows = m_rig.area->property("paletteRows").toList();
        QVERIFY(!rows.isEmpty());
        // The call is the last palette row and refers to its definition by id, so the two can be
        // matched.
        const QVariantMap last = rows.last().toMap();
        QCOMPARE(last.value("opcode").toString(), QStringLiteral("procedures_call"));
        QCOMPARE(last.value("definition").toMap().value("id").toString(), definition.value("id").toString());

        // Made while the code area is scrolled away, the definition is scrolled into view.
        QQuickItem *code = mwtest::namedItem(m_rig.view, "codeArea");
        QVERIFY(code);
        code->setProperty("contentY", 300);
        // Read back to make sure that the area really scrolled; if it had stayed at 0, the check
        // for the way back would prove nothing.
        QCOMPARE(code->property("contentY").toDouble(), 300.0);
        // A second definition from the same items. Its place is at the top of the code area, so
        // contentY has to go from 300 back to 0.
        emit m_rig.vp->notifyNewCustomBlock(items, false);
        QTRY_COMPARE(code->property("contentY").toDouble(), 0.0);
        vpjson::setProgram(page, QString());
        m_rig.vp->objectSelectChanged();
    }

    // A variable gets its reporter in the palette; the set block offers it and
    // a placed block's field menu stores the choice.
    void variablesInThePalette()
    {
        IKvPage *page = m_rig.document->getCurrentPage();
        // One variable is global and one is not; in both calls the second argument agrees with the
        // isGlobal entry of the map.
        QVERIFY(m_rig.vp->addVariable(QVariantMap{{"name", "score"}, {"icon", 0}, {"defaultvalue", "0"}, {"isGlobal", 1}},
                                  true));
        QVERIFY(m_rig.vp->addVariable(QVariantMap{{"name", "lives"}, {"icon", 0}, {"defaultvalue", "3"}, {"isGlobal", 0}},
                                  false));
        m_rig.vp->objectSelectChanged();
        // The reporters of all variables share the opcode data_value, so a row is told apart by
        // its choice, the variable's name.
        auto rowOf = [&](const QString &opcode, const QString &choice) {
            for (const QVariant &row : m_rig.area->property("paletteRows").toList())
                if (row.toMap().value("opcode") == opcode && row.toMap().value("choice") == choice)
                    return true;
            return false;
        };
        QTRY_VERIFY(rowOf("data_value", "score"));
        QVERIFY(rowOf("data_value", "lives"));
        // Only the opcode is given, so paletteRecord has to fill in the variable by itself. Which
        // of the two it takes first is left open.
        QVariantMap setRow{{"opcode", "data_setvariableto"}};
        QVariant record;
        QMetaObject::invokeMethod(m_rig.area, "paletteRecord", Q_RETURN_ARG(QVariant, record), Q_ARG(QVariant, setRow));
        const QString first = record.toMap().value("fields").toMap().value("VARIABLE").toMap().value("value").toString();
        QVERIFY(first == "score" || first == "lives");

        const QString id = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000002");
        QString program = vpjson::programOf(page);
        QJsonObject json = QJsonDocument::fromJson(program.toUtf8()).object();
        // Only the "blocks" entry is replaced in the program read back from the page. Writing a
        // whole new program would drop what addVariable has stored there.
        json.insert("blocks", QJsonArray{QJsonObject{{"id", id}, {"opcode", "data_setvariableto"}, {"blockType", 0},
                                                     {"buckBlock", true}, {"topLevel", true}, {"x", "40"}, {"y", "40"},
                                                     {"next", ""}, {"parent", ""},
                                                     {"inputs", QJsonObject{{"VALUE", QJsonObject{{"value", "0"}, {"extern", ""}}}}},
                                                     {"fields", QJsonObject{{"VARIABLE", QJsonObject{{"value", "lives"}}}}}}});
        vpjson::setProgram(page, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
        m_rig.vp->objectSelectChanged();
        QQuickItem *menu = nullptr;
        // Block, slot and menu are looked up one inside the other, and each may be null until the
        // canvas is built, so the whole chain is tried again at each poll.
        QTRY_VERIFY([&] {
            QQuickItem *block = mwtest::findItem(mwtest::namedItem(m_rig.view, "canvas"), "block_" + id);
            QQuickItem *slot = block ? mwtest::findItem(block, QStringLiteral("slot_VARIABLE")) : nullptr;
            menu = slot ? mwtest::findItem(slot, QStringLiteral("fieldMenu")) : nullptr;
            return menu && menu->isVisible();
        }());
        QCOMPARE(menu->property("currentText").toString(), QStringLiteral("lives"));
        // Stands in for picking "score" in the field menu, which showed "lives" as stored.
        QMetaObject::invokeMethod(m_rig.area, "setFieldValue", Q_ARG(QVariant, id), Q_ARG(QVariant, "VARIABLE"),
                                  Q_ARG(QVariant, "score"));
        QTRY_VERIFY(vpjson::programOf(page).contains(QStringLiteral("{\"VARIABLE\":{\"value\":\"score\"}}")));
        vpjson::setProgram(page, QString());
        // The document has a program of its own beside the page's, and both are cleared so that
        // neither variable is left for the tests that follow.
        vpjson::setProgram(m_rig.document, QString());
        m_rig.vp->objectSelectChanged();
    }

    // An inserted page gets a program holding only the default message.
    void insertedPageGetsTheDefaultMessage()
    {
        // The pages are remembered by pointer, so the new one is found wherever it was inserted,
        // without assuming its index.
        QSet<IKvPage *> before;
        for (int i = 0; i < m_rig.document->getPageCount(); ++i)
            before.insert(m_rig.document->getPage(i));
        // Inserted through the window and not through the document, because the path a user takes
        // is the one that must supply the message.
        m_rig.window->insertPage(m_rig.document->getCurrentPageIndex());
        QCOMPARE(m_rig.document->getPageCount(), before.size() + 1);
        IKvPage *added = nullptr;
        int addedIndex = -1;
        for (int i = 0; i < m_rig.document->getPageCount(); ++i) {
            if (!before.contains(m_rig.document->getPage(i))) {
                added = m_rig.document->getPage(i);
                addedIndex = i;
            }
        }
        QVERIFY(added);
        // Compared as whole text: the program holds the message list and not even an empty
        // "blocks" entry.
        const QString expected = QStringLiteral("{\"broadcasts\":[{\"name\":\"%1\"}]}")
                                     .arg(CKVVPController::defaultMsgName());
        QCOMPARE(vpjson::programOf(added), expected);
        m_rig.document->removePage(addedIndex);
        // Inserting may have changed the current page, so page 0 is made current and the
        // controller told before the next test.
        m_rig.document->setCurrentPageIndex(0);
        m_rig.vp->switchPage();
    }

    // The position blocks take the selected object's place as their values and
    // stay in their rows: the list, not the block, places a palette row.
    void positionRowsKeepTheirPlaces()
    {
        IKvPage *page = m_rig.document->getCurrentPage();
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::red);
        CKVRootObject *picture = m_rig.framework->createImageObject(OT_IMAGE, image, -1, true, page);
        QVERIFY(picture);
        page->addObject(picture, QPointF(0, 0), false, false);
        page->selectObject(picture);
        // The controller learns of the selection in its own time, so the test waits for it before
        // asking for a refresh.
        QTRY_VERIFY(m_rig.vp->currentObject() == picture);
        m_rig.vp->objectSelectChanged();

        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = mwtest::findItem(m_rig.area, QStringLiteral("category_motion"))) && button->isVisible());
        QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, mwtest::centreOf(button));
        QQuickItem *palette = mwtest::namedItem(m_rig.view, "palette");
        QQuickItem *move = nullptr;
        QQuickItem *gotoXY = nullptr;
        QTRY_VERIFY((move = mwtest::findItem(palette, QStringLiteral("palette_motion_movesteps"))) && move->isVisible());
        QTRY_VERIFY((gotoXY = mwtest::findItem(palette, QStringLiteral("palette_motion_gotoxy"))) && gotoXY->isVisible());
        // Both places are noted before any value changes. The same two items are read again after
        // each signal, so the rows must take new values in place and not be built anew.
        const qreal moveY = move->y();
        const qreal gotoY = gotoXY->y();
        QVERIFY(gotoY > moveY);
        auto xValue = [&] {
            return gotoXY->property("record").toMap().value("inputs").toMap().value("X").toMap().value("value").toString();
        };
        for (int x : {37, 38}) {
            // Only the signal is sent and the picture does not move. Two values in a row, 37 and
            // then 38, show that later updates arrive as well as the first.
            emit m_rig.vp->objSelectedChanged(x, 12);
            QTRY_COMPARE(xValue(), QString::number(x));
            QCOMPARE(gotoXY->y(), gotoY);
            QCOMPARE(move->y(), moveY);
        }
        // The selection is dropped before the picture is removed, so the controller is not left
        // with a removed object as its current one.
        page->clearSelection();
        page->removeObject(picture, false);
        m_rig.vp->objectSelectChanged();
    }

    // A palette block dropped with its middle over the code area stays, even
    // when its left edge is still over the palette, and is moved fully into
    // view; one dropped with its middle over the palette is thrown away.
    void dropIsJudgedByTheBlocksMiddle_data()
    {
        QTest::addColumn<double>("leftOfEdge");
        QTest::addColumn<bool>("kept");
        // The share of the block's width that ends up left of the code area: at 0.25 the middle is
        // a quarter width inside it, at 0.75 a quarter width outside.
        QTest::newRow("middle over the code") << 0.25 << true;
        QTest::newRow("middle over the palette") << 0.75 << false;
    }
    void dropIsJudgedByTheBlocksMiddle()
    {
        QFETCH(double, leftOfEdge);
        QFETCH(bool, kept);
        IKvPage *page = m_rig.document->getCurrentPage();
        vpjson::setProgram(page, QString());
        m_rig.vp->objectSelectChanged();
        // The code area must be empty first, because the number of ids is what decides the test.
        QTRY_VERIFY(m_rig.area->property("ids").toList().isEmpty());
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = mwtest::findItem(m_rig.area, QStringLiteral("category_control"))) && button->isVisible());
        QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, mwtest::centreOf(button));
        QQuickItem *palette = mwtest::namedItem(m_rig.view, "palette");
        QQuickItem *wait = nullptr;
        QTRY_VERIFY((wait = mwtest::findItem(palette, QStringLiteral("palette_control_wait"))) && wait->isVisible());
        QQuickItem *code = mwtest::namedItem(m_rig.view, "codeArea");
        QVERIFY(code);

        // Grab the block near its left end and let go so that the given share
        // of its width lies left of the code area's edge.
        const QPointF grab(wait->mapToScene(QPointF(4, wait->height() / 2)));
        const qreal edge = code->mapToScene(QPointF(0, 0)).x();
        const QPointF to(edge - leftOfEdge * wait->width() + 4, code->mapToScene(QPointF(0, code->height() / 2)).y());
        mwtest::dragInView(m_rig.view, grab, to);

        // Whether the block is kept or thrown away, the drag itself must be over.
        QVERIFY(m_rig.area->property("dragId").toString().isEmpty());
        QCOMPARE(m_rig.area->property("ids").toList().size(), kept ? 1 : 0);
        if (kept) {
            const QString id = m_rig.area->property("ids").toList().first().toString();
            QQuickItem *block = nullptr;
            QTRY_VERIFY((block = mwtest::findItem(mwtest::namedItem(m_rig.view, "canvas"), "block_" + id)));
            // The block was let go partly over the palette, so it must have been moved right to
            // the edge; 1 is allowed for rounding.
            QVERIFY(block->mapToScene(QPointF(0, 0)).x() >= edge - 1);
        }
        vpjson::setProgram(page, QString());
        m_rig.vp->objectSelectChanged();
    }

private:
    // Declared before the rig, which is given its address in start(). Members are destroyed in
    // reverse order, so the callback outlives the rig.
    CKvCallback m_callback;
    mwtest::ProgramPanelRig m_rig;
};

VMC_TEST_CLASS(TestMainWindowProgramPanel)
#include "tst_mainwindow_programpanel.moc"
