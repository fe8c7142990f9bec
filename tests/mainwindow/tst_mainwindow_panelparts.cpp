/*
 * Drives the program side of the main window's panel through one shared rig, which is started once
 * before the tests and stopped after them. A test writes a block program as JSON into the current
 * page, tells the controller that the selection changed, and waits for the QML canvas to show the
 * blocks. It then clicks, drags or calls QML functions, and checks the effect in the page's JSON,
 * in item properties or in the settings. Since page, zoom and run state are shared, tests put back
 * what they changed, so that the next one starts from an empty program that is not running.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"
#include "vpfront/KVVPController.h"
#include "vpfront/VPProgramJson.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QImageReader>
#include <QMouseEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Parts of the block panel: the menu fields of the code area's blocks, the
// items the panel makes on the controller's request and the running cover's
// animation.
class TestMainWindowPanelParts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString complaints;
        // The rig takes the factory by pointer and reports problems in two ways: a false result,
        // and text gathered in complaints. A start that succeeds but leaves text behind also fails
        // here, and Qt Test then runs none of the test functions.
        QVERIFY(m_rig.start(&m_factory, &complaints));
        QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
    }
    void cleanupTestCase()
    {
        m_rig.stop();
    }

    // The controller's clone request makes an item of the named file under
    // the given parent, with the given properties.
    void cloneRequestMakesTheItem()
    {
        const QString source = QStringLiteral("qrc:/qml/visualprogram/blocks/FieldChooser.qml");
        // The parent travels as a QObject pointer inside a QVariant, and the map's keys become
        // properties of the new item. The blockId is a made-up value that serves only to find this
        // item again below.
        emit m_rig.vp->notifyBlockClone(
            source, QVariant::fromValue<QObject *>(m_rig.area),
            QVariantMap{{"slot", "STYLE"}, {"current", "all around"}, {"blockId", "made-by-request"},
                        {"choices", QVariantList{QVariantMap{{"value", "all around"}, {"text", "all around"}}}}});
        QObject *made = nullptr;
        // The object name is shared by every chooser list, so the blockId tells this one apart.
        // Looking at direct children only also proves that the item was put under the requested
        // parent and not deeper.
        for (QObject *child : m_rig.area->findChildren<QObject *>(QStringLiteral("fieldChooser"), Qt::FindDirectChildrenOnly))
            if (child->property("blockId").toString() == QLatin1String("made-by-request"))
                made = child;
        QVERIFY(made);
        QCOMPARE(made->parent(), m_rig.area);
        QCOMPARE(made->property("slot").toString(), QStringLiteral("STYLE"));
        QCOMPARE(made->property("choices").toList().size(), 1);
        QTRY_VERIFY(made->property("opened").toBool());
        // The item destroys itself some time after closing, so the raw pointer must not be used
        // from here on. QPointer turns null on destruction, which makes the removal observable.
        QPointer<QObject> guard(made);
        QMetaObject::invokeMethod(made, "close");
        QTRY_VERIFY(guard.isNull()); // a closed list removes itself
    }

    // A click on a menu field lists the page's other objects by name; the
    // chosen one is stored by its GUID and shown by its name.
    void objectMenuStoresTheGuid()
    {
        IKvPage *page = m_rig.document->getCurrentPage();
        // The list is a pop-up the code area owns, open until it removes itself.
        auto chooserOpen = [this] {
            // Asks for the opened property rather than for mere existence, because a list that is
            // closing can still be a child of the area until it is deleted.
            for (QObject *o : m_rig.area->findChildren<QObject *>(QStringLiteral("fieldChooser"), Qt::FindDirectChildrenOnly))
                if (o->property("opened").toBool())
                    return true;
            return false;
        };
        QImage pixels(40, 30, QImage::Format_ARGB32);
        pixels.fill(Qt::red);
        CKVRootObject *cat = m_rig.framework->createImageObject(OT_IMAGE, pixels, -1, true, page);
        QVERIFY(cat);
        QVERIFY(page->addObject(cat, QPointF(200, 200), false, false));
        // The name is what the menu and the block's label show; the GUID read next is what the
        // program stores. The test needs both to tell them apart.
        cat->setOtherParams(QStringLiteral("object_name"), QStringLiteral("Cat"));
        const QString catGuid = cat->getObjectGUID();
        const QString id = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000011");
        // One top-level block whose TO field starts at "_random_", so a later GUID in that place
        // can only come from the choice made in the list.
        vpjson::setProgram(page, QStringLiteral("{\"blocks\":[{\"id\":\"%1\",\"opcode\":\"motion_goto\","
                                                "\"blockType\":0,\"buckBlock\":true,\"topLevel\":true,\"x\":\"40\","
                                                "\"y\":\"40\",\"next\":\"\",\"parent\":\"\",\"inputs\":{},"
                                                "\"fields\":{\"TO\":{\"value\":\"_random_\"}}}]}")
                                     .arg(id));
        // Follows each setProgram in these tests: writing the JSON changes the page, and this call
        // makes the canvas show the new program.
        m_rig.vp->objectSelectChanged();
        // The whole block within the view.
        m_rig.area->setProperty("zoom", 0.5);
        QQuickItem *opener = nullptr;
        // The field's click area, found again after each relayout.
        auto findOpener = [&] {
            // Walks from canvas to block to slot to click area and yields null as soon as one step
            // is missing. The width check rejects an item that exists but has not been laid out
            // yet, whose centre would be no use for a click.
            QQuickItem *block = mwtest::findItem(mwtest::namedItem(m_rig.view, "canvas"), "block_" + id);
            QQuickItem *slot = block ? mwtest::findItem(block, QStringLiteral("slot_TO")) : nullptr;
            opener = slot ? mwtest::findItem(slot, QStringLiteral("fieldOpener")) : nullptr;
            return opener && opener->isVisible() && opener->width() > 0;
        };
        // QTRY_VERIFY evaluates its expression again on each poll, so opener is looked up afresh
        // until it is usable. The next line waits until its centre lies inside the view, since a
        // click outside would reach nothing.
        QTRY_VERIFY(findOpener());
        QTRY_VERIFY(m_rig.view->rect().contains(mwtest::centreOf(opener)));
        QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, mwtest::centreOf(opener));
        QQuickItem *row = nullptr;
        // The search starts at the window's root item, so the row is found wherever the pop-up is
        // placed in the scene. Rows are named "choice_" plus the stored value, hence the GUID here
        // and the double underscore in the next check, for the value "_mouse_".
        QTRY_VERIFY((row = mwtest::findItem(m_rig.view->quickWindow()->contentItem(), "choice_" + catGuid)) && row->isVisible());
        QVERIFY(mwtest::findItem(m_rig.view->quickWindow()->contentItem(), QStringLiteral("choice__mouse_")));
        m_rig.view->grabFramebuffer(); // the offscreen view lays the list out when it renders
        QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, mwtest::centreOf(row));
        // Compares a piece of compact JSON text, so the field must hold the value alone, without
        // spaces or further keys.
        QTRY_VERIFY(vpjson::programOf(page).contains(QStringLiteral("{\"TO\":{\"value\":\"%1\"}}").arg(catGuid)));
        QTRY_VERIFY(!chooserOpen());
        // The block shows the name, not the GUID.
        QQuickItem *block = mwtest::findItem(mwtest::namedItem(m_rig.view, "canvas"), "block_" + id);
        QVERIFY(block);
        // The label joins the block's own words with the chosen object's name: "go to" and "Cat"
        // give "go to Cat".
        QTRY_COMPARE(mwtest::findItem(block, QStringLiteral("label"))->property("text").toString(), QStringLiteral("go to Cat"));

        // An open list closes when the panel hides its pop-ups, and when the
        // whole program starts; a running program leaves the fields shut.
        QTRY_VERIFY(findOpener());
        QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, mwtest::centreOf(opener));
        QTRY_VERIFY(chooserOpen());
        emit m_rig.vp->notifyHidePopup();
        QTRY_VERIFY(!chooserOpen());
        QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, mwtest::centreOf(opener));
        QTRY_VERIFY(chooserOpen());
        m_rig.vp->startProgram();
        // Waits until the whole program really runs before looking at the list, so that the
        // closing and the refusal below are tested in the running state.
        QTRY_VERIFY(m_rig.vp->vpTotalRunning());
        QTRY_VERIFY(!chooserOpen());
        QVariant opened;
        // Calls the area's function directly instead of clicking, so the refusal is shown to come
        // from the area itself. Arguments and result are wrapped in QVariant because that is how
        // untyped QML functions appear to C++.
        QMetaObject::invokeMethod(m_rig.area, "openFieldChooser", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, id),
                                  Q_ARG(QVariant, "TO"), Q_ARG(QVariant, QPointF(10, 10)));
        QCOMPARE(opened.toBool(), false);
        // The fields stay shut while the program runs, so the next part can open a list only after
        // the stop has taken effect.
        m_rig.vp->stopProgram();
        QTRY_VERIFY(!m_rig.vp->vpTotalRunning());

        // The speaker of a new dialog is chosen the same way and kept in its input.
        const QString dialogId = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000013");
        // Here the menu's value sits under inputs, not fields, and starts empty. The new program
        // replaces the former one as a whole.
        vpjson::setProgram(page, QStringLiteral("{\"blocks\":[{\"id\":\"%1\",\"opcode\":\"looks_newdialog\","
                                                "\"blockType\":0,\"buckBlock\":true,\"topLevel\":true,\"x\":\"40\","
                                                "\"y\":\"40\",\"next\":\"\",\"parent\":\"\",\"fields\":{},"
                                                "\"inputs\":{\"WHO\":{\"value\":\"\",\"extern\":\"\"},"
                                                "\"MESSAGE\":{\"value\":\"Hi\",\"extern\":\"\"}}}]}")
                                     .arg(dialogId));
        m_rig.vp->objectSelectChanged();
        QTRY_VERIFY(mwtest::findItem(mwtest::namedItem(m_rig.view, "canvas"), "block_" + dialogId));
        QMetaObject::invokeMethod(m_rig.area, "openFieldChooser", Q_RETURN_ARG(QVariant, opened),
                                  Q_ARG(QVariant, dialogId), Q_ARG(QVariant, "WHO"), Q_ARG(QVariant, QPointF(10, 10)));
        QVERIFY(opened.toBool());
        QObject *list = nullptr;
        // The lambda is called on the spot and runs again on each poll. It matches by blockId, so
        // a leftover list of the former block is not taken for this one.
        QTRY_VERIFY([&] {
            for (QObject *o : m_rig.area->findChildren<QObject *>(QStringLiteral("fieldChooser"), Qt::FindDirectChildrenOnly))
                if (o->property("blockId").toString() == dialogId)
                    list = o;
            return list != nullptr;
        }());
        QVERIFY(list->property("input").toBool());
        // The object's entry comes first, which is why index 0 is chosen below. On an empty list
        // value(0) gives an invalid variant and so an empty string, which fails the comparison
        // without an out-of-range access.
        QCOMPARE(list->property("choices").toList().value(0).toMap().value("value").toString(), catGuid);
        QMetaObject::invokeMethod(list, "choose", Q_ARG(QVariant, 0));
        // Parses the program instead of searching its text, because WHO also carries an extern
        // key. A missing step in the chain gives an undefined value and in the end an empty
        // string, never a crash.
        QTRY_COMPARE(QJsonDocument::fromJson(vpjson::programOf(page).toUtf8()).object().value("blocks").toArray()
                         .at(0).toObject().value("inputs").toObject().value("WHO").toObject().value("value").toString(),
                     catGuid);

        // A menu with nothing to offer (the page has no costumes) opens no list.
        const QString costumeId = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000014");
        vpjson::setProgram(page, QStringLiteral("{\"blocks\":[{\"id\":\"%1\",\"opcode\":\"looks_switchcostumeto\","
                                                "\"blockType\":0,\"buckBlock\":true,\"topLevel\":true,\"x\":\"40\","
                                                "\"y\":\"40\",\"next\":\"\",\"parent\":\"\",\"inputs\":{},"
                                                "\"fields\":{\"COSTUME\":{\"value\":\"\"}}}]}")
                                     .arg(costumeId));
        m_rig.vp->objectSelectChanged();
        QTRY_VERIFY(mwtest::findItem(mwtest::namedItem(m_rig.view, "canvas"), "block_" + costumeId));
        QMetaObject::invokeMethod(m_rig.area, "openFieldChooser", Q_RETURN_ARG(QVariant, opened),
                                  Q_ARG(QVariant, costumeId), Q_ARG(QVariant, "COSTUME"), Q_ARG(QVariant, QPointF(10, 10)));
        QCOMPARE(opened.toBool(), false);
        // Puts back the zoom, the empty program and the page's content, since later tests work on
        // the same area and page.
        m_rig.area->setProperty("zoom", 1.0);
        vpjson::setProgram(page, QString());
        m_rig.vp->objectSelectChanged();
        page->removeObject(cat, false);
    }

    // The canvas reports the selected object's centre while no program runs;
    // the palette's set and go-to position blocks start there.
    void positionBlocksStartAtTheObject()
    {
        IKvPage *page = m_rig.document->getCurrentPage();
        QImage pixels(40, 30, QImage::Format_ARGB32);
        pixels.fill(Qt::green);
        CKVRootObject *box = m_rig.framework->createImageObject(OT_IMAGE, pixels, -1, true, page);
        QVERIFY(box && page->addObject(box, QPointF(100, 60), false, false));
        // The fractions are chosen to tell truncation from rounding. The 40 by 30 picture has its
        // centre at 100.7 + 20 = 120.7 and 60.2 + 15 = 75.2; rounding would report 121 for x,
        // truncation gives 120.
        box->setPos(QPointF(100.7, 60.2), false);
        // The document's view, as the window makes it when it shows a document.
        CKVGraphicsView *view = m_rig.window->createGraphicsView(m_rig.document);
        QVERIFY(view && view->positionLabel());
        // Attached before the label is updated, and kept to the end of the test so that its count
        // also shows the report that must not come while the program runs.
        QSignalSpy reported(m_rig.vp, &CKVVPController::objSelectedChanged);
        view->updateInfoLabel(box, {});
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.at(0), (QVariantList{120, 75})); // centre (120.7, 75.2), truncated
        // Asks the area for the record a palette row would produce and returns the start value of
        // one input. An unknown opcode or input ends as an empty string, so the comparison fails
        // plainly.
        auto first = [&](const char *opcode, const char *input) {
            QVariant record;
            const QVariant row = QVariantMap{{QStringLiteral("opcode"), QString::fromLatin1(opcode)}};
            QMetaObject::invokeMethod(m_rig.area, "paletteRecord", Q_RETURN_ARG(QVariant, record), Q_ARG(QVariant, row));
            return record.toMap().value("inputs").toMap().value(input).toMap().value("value").toString();
        };
        // Only the first query waits for the area to take in the report; after that the position
        // is known and the others can be compared at once.
        QTRY_COMPARE(first("motion_gotoxy", "X"), QStringLiteral("120"));
        QCOMPARE(first("motion_gotoxy", "Y"), QStringLiteral("75"));
        QCOMPARE(first("motion_setx", "X"), QStringLiteral("120"));
        QCOMPARE(first("motion_glidesecstoxy", "Y"), QStringLiteral("75"));
        // A relative move does not depend on where the object stands, so its input keeps the
        // default 10.
        QCOMPARE(first("motion_changexby", "DX"), QStringLiteral("10"));

        // A code tab made after the report starts there too.
        QQmlComponent tab(m_rig.view->engine(), QUrl(QStringLiteral("qrc:/qml/visualprogram/mainwindow/CodeTabContent.qml")));
        // The created object has no parent and belongs to the caller, so the unique_ptr deletes it
        // even when a check returns early. On failure create gives null and errorString holds the
        // reason.
        std::unique_ptr<QObject> later(tab.create(m_rig.view->rootContext()));
        QVERIFY2(later, qPrintable(tab.errorString()));
        QVariant record;
        const QVariant gotoRow = QVariantMap{{QStringLiteral("opcode"), QStringLiteral("motion_gotoxy")}};
        QMetaObject::invokeMethod(later.get(), "paletteRecord", Q_RETURN_ARG(QVariant, record), Q_ARG(QVariant, gotoRow));
        QCOMPARE(record.toMap().value("inputs").toMap().value("X").toMap().value("value").toString(), QStringLiteral("120"));
        later.reset();

        // Not while the whole program runs.
        m_rig.vp->startProgram();
        QTRY_VERIFY(m_rig.vp->vpRunning());
        view->updateInfoLabel(box, {});
        // The count is still 1 from the first report, so the second update emitted nothing.
        QCOMPARE(reported.size(), 1);
        m_rig.vp->stopProgram();
        page->removeObject(box, false);
    }

    // The arrow beside the program tab widens the panel and brings it back.
    void arrowWidensThePanel()
    {
        QQuickItem *arrow = nullptr;
        QTRY_VERIFY((arrow = mwtest::namedItem(m_rig.view, "extendProgramPanel")) && arrow->isVisible());
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        // The test works from either state: it remembers the current one, flips it and flips it
        // back.
        const bool before = m_rig.window->extendVPPanel();
        // Invokes the button's signal by name, which runs its handlers without depending on where
        // the arrow lies in the view.
        QMetaObject::invokeMethod(arrow, "clicked");
        QCOMPARE(m_rig.window->extendVPPanel(), !before);
        // The flag changes at once, but the width reaches the settings later, hence the wait.
        // Starting narrow, the first click gives 1056 and the second 680; starting wide, it is the
        // other way round.
        QTRY_COMPARE(setting->getWorkArea().value("rightPanelWidth").toInt(), before ? 680 : 1056);
        QMetaObject::invokeMethod(arrow, "clicked");
        QCOMPARE(m_rig.window->extendVPPanel(), before);
        QTRY_COMPARE(setting->getWorkArea().value("rightPanelWidth").toInt(), before ? 1056 : 680);
    }

    // A block being dragged keeps its label and slots.
    void draggedBlockKeepsItsLabel()
    {
        IKvPage *page = m_rig.document->getCurrentPage();
        const QString id = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000012");
        vpjson::setProgram(page, QStringLiteral("{\"blocks\":[{\"id\":\"%1\",\"opcode\":\"motion_movesteps\","
                                                "\"blockType\":0,\"buckBlock\":true,\"topLevel\":true,\"x\":\"40\","
                                                "\"y\":\"40\",\"next\":\"\",\"parent\":\"\","
                                                "\"inputs\":{\"STEPS\":{\"value\":\"10\",\"extern\":\"\"}},\"fields\":{}}]}")
                                     .arg(id));
        m_rig.vp->objectSelectChanged();
        QQuickItem *block = nullptr;
        QTRY_VERIFY((block = mwtest::findItem(mwtest::namedItem(m_rig.view, "canvas"), "block_" + id)));
        // Grabs the block 6 pixels inside its left edge at half height, on the part ahead of the
        // STEPS slot, so the press takes hold of the block and not of its input.
        const QPoint from = block->mapToScene(QPointF(6, block->height() / 2)).toPoint();
        QTest::mousePress(m_rig.view, Qt::LeftButton, {}, from);
        // Moves with the button held (QTest's moves carry no buttons).
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = from + QPoint(10 * step, 10 * step);
            // A move has no button that changed, so the first button argument is NoButton, while
            // the second says that the left one is held. Four such moves of 10 pixels each way end
            // at the offset (40, 40), where the release follows.
            QMouseEvent move(QEvent::MouseMove, at, m_rig.view->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(m_rig.view, &move);
        }
        // A non-empty dragId means that the drag is under way. The geometry must be read before
        // the release, as the point is what the block looks like while it is moved.
        QTRY_VERIFY(!m_rig.area->property("dragId").toString().isEmpty());
        const QVariantList parts = block->property("geometry").toMap().value("parts").toList();
        QCOMPARE(parts.size(), 3); // "move", the STEPS slot, "steps"
        QVERIFY(mwtest::findItem(block, QStringLiteral("slot_STEPS"))->isVisible());
        QTest::mouseRelease(m_rig.view, Qt::LeftButton, {}, from + QPoint(40, 40));
        QTRY_VERIFY(m_rig.area->property("dragId").toString().isEmpty());
        vpjson::setProgram(page, QString());
        m_rig.vp->objectSelectChanged();
    }

    // While the whole program runs the cover plays the running animation, a
    // square in the middle; the picture is an animated GIF of 150 pixels.
    void runningCoverPlaysTheAnimation()
    {
        // Reads the picture from the source tree, relative to the test data directory. The path is
        // joined from adjacent string literals, so the macro must expand to a literal too.
        QImageReader gif(QStringLiteral(VMC_TEST_DATA_DIR "/../../resources/skin/common/vp/vp_running.gif"));
        QCOMPARE(gif.format(), QByteArray("gif"));
        QVERIFY(gif.supportsAnimation());
        // One frame would show a still picture even if the format supports animation.
        QVERIFY(gif.imageCount() > 1);
        QCOMPARE(gif.size(), QSize(150, 150));

        QQuickItem *animation = mwtest::namedItem(m_rig.view, "runningAnimation");
        QVERIFY(animation);
        QVERIFY(!animation->isVisible());
        m_rig.vp->startProgram();
        QTRY_VERIFY(animation->isVisible());
        QVERIFY(animation->property("source").toUrl().toString().endsWith(QLatin1String("/vp/vp_running.gif")));
        QVERIFY(animation->property("playing").toBool());
        QCOMPARE(animation->width(), animation->height());
        QQuickItem *cover = mwtest::namedItem(m_rig.view, "runningCover");
        // Maps the middle of the animation's top edge into the cover and compares x only, so this
        // checks horizontal centring. With a cover of 680 and a picture of 150, the left edge is
        // at 265, and 265 + 75 = 340 is half of 680.
        QCOMPARE(animation->mapToItem(cover, QPointF(animation->width() / 2, 0)).x(), cover->width() / 2);
        m_rig.vp->stopProgram();
        QTRY_VERIFY(!animation->isVisible());
    }

    // Back from the program tab to the properties tab, the panel gets the
    // properties width again (not the folded strip); the program tab then
    // gets its own width back.
    void propertiesTabGetsItsWidthBack()
    {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        // The expected width follows the extend flag, so the test holds whether the panel is wide
        // or narrow at this point.
        const int program = m_rig.window->extendVPPanel() ? 1056 : 680;
        QTRY_COMPARE(setting->getWorkArea().value("rightPanelWidth").toInt(), program);
        QQuickItem *settings = mwtest::namedItem(m_rig.view, "settingsTab");
        QQuickItem *programTab = mwtest::namedItem(m_rig.view, "programTab");
        QVERIFY(settings && programTab);
        QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, mwtest::centreOf(settings));
        // The properties width is 360 in both cases; returning to the program tab must bring back
        // the width worked out above, not a fixed one.
        QTRY_COMPARE(setting->getWorkArea().value("rightPanelWidth").toInt(), 360);
        QTest::mouseClick(m_rig.view, Qt::LeftButton, {}, mwtest::centreOf(programTab));
        QTRY_COMPARE(setting->getWorkArea().value("rightPanelWidth").toInt(), program);
        QTRY_VERIFY(mwtest::namedItem(m_rig.view, "codeTabContent")->isVisible());
    }

private:
    // Handed to the rig by pointer, so it has to outlive it. Members are destroyed in reverse
    // order, which is why it is declared first.
    CKvCallback m_factory;
    mwtest::ProgramPanelRig m_rig;
};

// The class is declared in a .cpp file and uses Q_OBJECT, so the moc output has to be included
// after it for its meta-object code to be built.
VMC_TEST_CLASS(TestMainWindowPanelParts)
#include "tst_mainwindow_panelparts.moc"
