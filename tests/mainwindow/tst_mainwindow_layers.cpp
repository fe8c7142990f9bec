/*
 * Drives a real main window over one small PNG and checks that layer edits made through the window
 * or the layer list controller reach the page, the undo stack and the panel's model. The window
 * and picture are made once; init then opens the picture as a new document, strips its objects and
 * empties the undo stack, so tests can compare undo counts with plain numbers. A test adds layers,
 * waits for the panel with refreshNow, because its rows follow the page through a delayed refresh,
 * and then acts. Object and page pointers belong to one test, since cleanup closes the documents.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/LayerNameManager.h>
#include <framework/ObjectTypes.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

// Layers edited through the window and the layer panel's controller: delete
// (with its group question), lock, selection both ways, rename, show and hide,
// each undone and redone.
class TestMainWindowLayers : public QObject
{
    Q_OBJECT

private slots:
    // The framework gets its callback before the window is built on it. The controller pointer is
    // taken from the window and is not deleted here.
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_layers = m_window->layerListController();
        QVERIFY(m_folder.isValid());
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(Qt::darkGreen);
        m_picture = m_folder.file(QStringLiteral("base.png"));
        QVERIFY(picture.save(m_picture, "PNG"));
    }

    void cleanupTestCase()
    {
        // The window goes first, while the program it was built on is still running.
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        QCOMPARE(m_window->openDocumentImpl(m_picture, false, false, 0, QString()), 1);
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        // Only the layers a test adds are on the page.
        const QList<CKVRootObject *> loaded = m_page->getAllObjects(true);
        QVERIFY(m_page->removeObjects(loaded, false));
        // Opening and emptying the document may have pushed steps. Tests expect counts such as 0
        // or 1, so the stack has to start empty after the removal, not before it.
        m_page->undoStack()->clear();
        refreshNow();
    }

    void cleanup()
    {
        // Closing index 0 until the count is zero needs no index arithmetic, however many
        // documents a test left open. The modified flag is dropped first because the edits are not
        // meant to be saved.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    void deleteAsksBeforeAGroupWithLayers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("no") << "no" << false;
    }

    // Runs the same delete with both answers. The undo and redo part applies to the "yes" row
    // alone, since "no" leaves nothing to undo.
    void deleteAsksBeforeAGroupWithLayers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        CKVRootObject *group = m_page->createEmptyGroup(QStringLiteral("group"));
        CKVRootObject *inner = addPicture(QStringLiteral("inner"));
        // Puts inner into the group so that it counts as a group with layers. The undo stack is
        // later expected to hold exactly one step, so this move and the calls that add layers must
        // not push steps of their own.
        QVERIFY(m_page->moveObjectsInStack(group, nullptr, {inner}, false, QString(), false));
        CKVRootObject *other = addPicture(QStringLiteral("other"));
        m_page->selectObject(group);
        int asked = 0;
        // The answer has to be armed before doDeleteObj, because the box is modal and the delete
        // waits for it. The cast below relies on the modal widget being a CKVMsgBox; a different
        // dialog there would make the call undefined.
        mwtest::whenModalShown([&](QWidget *w) {
            ++asked;
            auto *box = static_cast<CKVMsgBox *>(w);
            if (answer == QLatin1String("yes"))
                box->OnButtonYes();
            else
                box->OnButtonNo();
        });
        m_window->doDeleteObj();
        QCOMPARE(asked, 1);
        QCOMPARE(m_page->getAllObjects().contains(group), !deleted);
        // For "no" the inner layer must still be listed although it sits inside the group, so
        // getAllObjects() without an argument reaches nested layers too.
        QCOMPARE(m_page->getAllObjects().contains(inner), !deleted);
        QVERIFY(m_page->getAllObjects().contains(other));
        if (!deleted)
            return;
        // One step, undone and redone.
        QCOMPARE(m_page->undoStack()->count(), 1);
        m_window->undo();
        QVERIFY(m_page->getAllObjects().contains(group));
        QVERIFY(m_page->getAllObjects().contains(inner));
        m_window->redo();
        QVERIFY(!m_page->getAllObjects().contains(group));
        refreshNow();
        // Redo has taken the group and its inner layer away again, which leaves one panel row, the
        // one for other.
        QCOMPARE(m_layers->layerCount(), 1);
    }

    void deletingAnEmptyGroupOrAPictureDoesNotAsk_data()
    {
        QTest::addColumn<bool>("group");
        QTest::newRow("empty group") << true;
        QTest::newRow("picture") << false;
    }

    void deletingAnEmptyGroupOrAPictureDoesNotAsk()
    {
        QFETCH(bool, group);
        // Both rows share one body: the object is either a group without children or a plain
        // picture, and neither may raise the question.
        CKVRootObject *obj = group ? m_page->createEmptyGroup(QStringLiteral("empty")) : addPicture(QStringLiteral("p"));
        m_page->selectObject(obj);
        int asked = 0;
        // If a box did appear, it would be answered with "no", so the test would fail on its
        // checks instead of hanging in the modal loop.
        QTimer *watch = mwtest::whenModalShown([&](QWidget *w) {
            ++asked;
            static_cast<CKVMsgBox *>(w)->OnButtonNo();
        });
        m_window->doDeleteObj();
        // No box is expected, so the watch is still waiting here. It holds a reference to the
        // local counter and must be gone before the method returns.
        delete watch;
        QCOMPARE(asked, 0);
        QVERIFY(!m_page->getAllObjects().contains(obj));
    }

    // Two counters have to step back together: the layer number kept by UtilFunction and the next
    // name number CLayerNameManager keeps for the document. With 1, 2 and 3 in use and 4 next,
    // deleting the third layer makes 3 the next number in both.
    void deletingFreesTheNameNumber()
    {
        addPicture(QStringLiteral("Blank image 1"));
        addPicture(QStringLiteral("Blank image 2"));
        CKVRootObject *third = addPicture(QStringLiteral("Blank image 3"));
        // The pictures were added with ready-made names, so the numbers are entered by hand to
        // match them.
        UtilFunction::setLayerNumbers({1, 2, 3});
        CLayerNameManager::setNextNumber(m_page->getDocument(), 4);
        m_page->selectObject(third);
        m_window->doDeleteObj();
        QVERIFY(!m_page->getAllObjects().contains(third));
        QCOMPARE(UtilFunction::getNextLayerNumber(), 3);
        QCOMPARE(CLayerNameManager::getNewBlankImageName(m_page), QStringLiteral("Blank image 3"));
    }

    // Uses deleteObj, not doDeleteObj as the tests above do. The lock is set straight on the
    // object, so the group is locked before the delete looks at the selection.
    void aLockedGroupIsNotDeleted()
    {
        CKVRootObject *group = m_page->createEmptyGroup(QStringLiteral("locked"));
        group->setLocked(true, false, false);
        m_page->selectObject(group);
        m_window->deleteObj();
        QVERIFY(m_page->getAllObjects().contains(group));
    }

    // The lock command works as a toggle over the whole selection: two unlocked layers become
    // locked in one undo step, and a second call with both locked unlocks them.
    void lockSelectedIsOneStep()
    {
        CKVRootObject *a = addPicture(QStringLiteral("a"));
        CKVRootObject *b = addPicture(QStringLiteral("b"));
        refreshNow();
        // The second argument is the multi-selection switch: false replaces the selection, true
        // adds to it, which gives two selected layers.
        m_layers->selectLayer(m_layers->indexOfLayer(a), false);
        m_layers->selectLayer(m_layers->indexOfLayer(b), true);
        QCOMPARE(m_layers->selectedLayers().size(), 2);
        QVERIFY(m_window->lockSelectedObjects());
        QVERIFY(a->isLocked() && b->isLocked());
        QCOMPARE(m_page->undoStack()->count(), 1);
        m_window->undo();
        QVERIFY(!a->isLocked() && !b->isLocked());
        m_window->redo();
        QVERIFY(a->isLocked() && b->isLocked());
        // All locked: the command unlocks them.
        QVERIFY(m_window->lockSelectedObjects());
        QVERIFY(!a->isLocked() && !b->isLocked());
    }

    void panelEditsAreUndone_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("lock") << "lock";
        QTest::newRow("hide") << "hide";
        QTest::newRow("rename") << "rename";
    }

    // One body serves three edits. The lambda reads back the property the edit changes, so the
    // before and after values can be compared in the same way for lock, hide and rename.
    void panelEditsAreUndone()
    {
        QFETCH(QString, edit);
        CKVRootObject *obj = addPicture(QStringLiteral("layer"));
        refreshNow();
        // The row is looked up once and used again after the edit, which holds because none of the
        // three edits reorders the layers.
        const int row = m_layers->indexOfLayer(obj);
        QVERIFY(row >= 0);
        auto state = [&]() {
            if (edit == QLatin1String("lock"))
                return QVariant(obj->isLocked());
            if (edit == QLatin1String("hide"))
                return QVariant(obj->isShowContent());
            return QVariant(m_layers->getLayerName(obj));
        };
        const QVariant before = state();
        if (edit == QLatin1String("lock"))
            m_layers->lockLayer(row, true);
        else if (edit == QLatin1String("hide"))
            m_layers->showLayer(row, false);
        else
            m_layers->setLayerName(row, QStringLiteral("sky"));
        const QVariant after = state();
        QVERIFY(after != before);
        QCOMPARE(m_page->undoStack()->count(), 1);
        // The model must already show the current name right after the edit, without a refreshNow
        // in between.
        QCOMPARE(m_layers->getLayerListModel()->data(row, 258).toString(), m_layers->getLayerName(obj));
        m_window->undo();
        QCOMPARE(state(), before);
        m_window->redo();
        QCOMPARE(state(), after);
        // Hiding was undone and redone above, so the layer is hidden here; showing it again covers
        // the other direction.
        if (edit == QLatin1String("hide")) {
            m_layers->showLayer(row, true);
            QVERIFY(obj->isShowContent());
        }
    }

    // Writing the name a layer already has must not leave an empty undo step. The stack was
    // cleared in init, so the expected count is 0.
    void anUnchangedNamePushesNothing()
    {
        CKVRootObject *obj = addPicture(QStringLiteral("same"));
        refreshNow();
        m_layers->setLayerName(m_layers->indexOfLayer(obj), QStringLiteral("same"));
        QCOMPARE(m_page->undoStack()->count(), 0);
    }

    // Walks one selection through its states: a alone, a clicked again, a and b, b clicked off,
    // nothing. The page is compared straight after each click because it changes at once, while
    // the panel's own list is read after its refresh.
    void selectionFromThePanelReachesThePage()
    {
        CKVRootObject *a = addPicture(QStringLiteral("a"));
        CKVRootObject *b = addPicture(QStringLiteral("b"));
        refreshNow();
        const int rowA = m_layers->indexOfLayer(a);
        const int rowB = m_layers->indexOfLayer(b);
        m_layers->selectLayer(rowA, false);
        QCOMPARE(m_page->getSelectedObjects(), QList<CKVRootObject *>{a});
        QCOMPARE(m_layers->lastSelectedRow(), rowA);
        // The same row again: without multi-selection it stays selected.
        m_layers->selectLayer(rowA, false);
        QCOMPARE(m_page->getSelectedObjects(), QList<CKVRootObject *>{a});
        m_layers->selectLayer(rowB, true);
        QCOMPARE(m_page->getSelectedObjects().size(), 2);
        // With multi-selection a second click deselects.
        m_layers->selectLayer(rowB, true);
        QCOMPARE(m_page->getSelectedObjects(), QList<CKVRootObject *>{a});
        // Row -1 stands for no row: it clears the page's selection and also resets the last
        // selected row, which a later range selection would start from.
        m_layers->selectLayer(-1, false);
        QVERIFY(m_page->getSelectedObjects().isEmpty());
        QCOMPARE(m_layers->lastSelectedRow(), -1);
        QTRY_VERIFY(!m_layers->isRefreshPending());
        QVERIFY(m_layers->selectedLayers().isEmpty());
    }

    // The other direction: the page changes first and the panel follows later, so the first
    // comparison has to retry. Once the selected layers match, the model's selected flag, the last
    // selected row and the window's current object are expected to agree with them.
    void selectionFromTheCanvasReachesThePanel()
    {
        CKVRootObject *a = addPicture(QStringLiteral("a"));
        addPicture(QStringLiteral("b"));
        refreshNow();
        m_page->selectObject(a);
        QTRY_COMPARE(m_layers->selectedLayers(), QList<CKVRootObject *>{a});
        const int row = m_layers->indexOfLayer(a);
        QCOMPARE(m_layers->getLayerListModel()->data(row, 261).toBool(), true);
        QCOMPARE(m_layers->lastSelectedRow(), row);
        QCOMPARE(m_window->currentObject(), a);
        m_page->clearSelection();
        QTRY_VERIFY(m_layers->selectedLayers().isEmpty());
    }

    // The anchor is the row clicked before the shift-click and first is where the range must
    // begin. An anchor of -1 means there was none, and the range then starts at row 0.
    void shiftClickSelectsARange_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("first");
        QTest::newRow("from the last row") << 2 << 2;
        QTest::newRow("without one") << -1 << 0;
    }

    // The shift-click goes to row 5. With anchor 2 the rows 2 to 5 are selected, 5 - 2 + 1 = 4
    // layers; without an anchor rows 0 to 5 give 6. The seventh layer, row 6, lies past the click
    // and makes an overlong range fail the count.
    void shiftClickSelectsARange()
    {
        QFETCH(int, anchor);
        QFETCH(int, first);
        for (int i = 0; i < 7; ++i)
            addPicture(QStringLiteral("layer %1").arg(i));
        refreshNow();
        // Both branches set the starting point explicitly: selecting a row makes it the anchor,
        // and -1 removes one left by earlier selection.
        if (anchor >= 0)
            m_layers->selectLayer(anchor, false);
        else
            m_layers->selectLayer(-1, false);
        m_layers->selectMultiLayers(5);
        QCOMPARE(m_page->getSelectedObjects().size(), 5 - first + 1);
        for (int row = first; row <= 5; ++row)
            QVERIFY(m_page->getSelectedObjects().contains(m_layers->getLayerListModel()->getLayerObject(row)));
    }

    // With a selected first and b added to it, the shortcut changes a and leaves b visible,
    // although both are selected.
    void hideByShortcutTogglesOnlyTheFirst()
    {
        CKVRootObject *a = addPicture(QStringLiteral("a"));
        CKVRootObject *b = addPicture(QStringLiteral("b"));
        refreshNow();
        m_layers->selectLayer(m_layers->indexOfLayer(a), false);
        m_layers->selectLayer(m_layers->indexOfLayer(b), true);
        m_layers->doHideLayerByShortCut();
        QVERIFY(!a->isShowContent());
        QVERIFY(b->isShowContent());
    }

    // Selecting rows in quick succession must be gathered into one delayed refresh, yet all three
    // selections have to arrive.
    void threeQuickClicksMakeOneRefresh()
    {
        for (int i = 0; i < 3; ++i)
            addPicture(QStringLiteral("layer %1").arg(i));
        refreshNow();
        // The spy is created after refreshNow so that the refresh for the added layers is not
        // counted.
        QSignalSpy positioned(m_layers, &CLayerListController::notifyLayerPositioning);
        for (int row = 0; row < 3; ++row)
            m_layers->selectLayer(row, true);
        QVERIFY(m_layers->isRefreshPending());
        QTRY_VERIFY(!m_layers->isRefreshPending());
        QVERIFY(positioned.count() <= 1);
        QCOMPARE(m_layers->selectedLayers().size(), 3);
    }

    // Follows one selection through grouping, undo and merging. The merge uses the selection that
    // undo restored, so it would fail if undo brought back the layers but not their selection.
    void groupUndoAndMergeThroughTheWindow()
    {
        CKVRootObject *a = addPicture(QStringLiteral("a"));
        CKVRootObject *b = addPicture(QStringLiteral("b"));
        refreshNow();
        m_layers->selectLayer(m_layers->indexOfLayer(a), false);
        m_layers->selectLayer(m_layers->indexOfLayer(b), true);
        m_window->doCreateGroupObject(2, false);
        // The new group is found through its child, and the second layer must have the same
        // parent.
        CKVRootObject *group = a->parentObject();
        QVERIFY(group && b->parentObject() == group);
        QCOMPARE(m_window->getGroupChildCounts(group->getObjectKey()), 2);
        QCOMPARE(m_window->getGroupChildCounts(QString()), 0);
        refreshNow();
        QCOMPARE(m_layers->selectedLayers(), QList<CKVRootObject *>{group});
        // Undo brings back the panel's selection from before the step.
        m_window->undo();
        refreshNow();
        QVERIFY(!a->parentObject());
        QCOMPARE(m_layers->selectedLayers(), (QList<CKVRootObject *>{a, b}));
        QVERIFY(m_window->mergerSelectedObjects());
        // Two layers went in, so one object of the image type must be left on the page.
        QCOMPARE(m_page->getAllObjects().size(), 1);
        QCOMPARE(m_page->getAllObjects().first()->GetType(), int(OT_IMAGE));
    }

    void panelListFollowsTheLayers()
    {
        addPicture(QStringLiteral("one"));
        addPicture(QStringLiteral("two"));
        refreshNow();
        QQuickItem *list = nullptr;
        // The list item exists once the QML page has been built, so the search is repeated. The
        // extra parentheses keep the assignment as the tested value, and list is set when the loop
        // ends.
        QTRY_VERIFY((list = m_window->mainView()->rootObject()->findChild<QQuickItem *>(QStringLiteral("objLayerList"))));
        QTRY_COMPARE(list->property("count").toInt(), 2);
        m_page->selectObject(m_layers->getLayerListModel()->getLayerObject(1));
        m_window->doDeleteObj();
        refreshNow();
        QTRY_COMPARE(list->property("count").toInt(), 1);
        // The message catcher belongs to the whole class and is not emptied here, so a QML message
        // from an earlier test can fail this one as well.
        QVERIFY2(m_qmlMessages.messages().isEmpty(), qPrintable(m_qmlMessages.messages().join(QLatin1Char('\n'))));
    }

    // A row dragged with the mouse onto another row's middle becomes its mask;
    // the list must not take the drag over as a flick of its own.
    void aRowDraggedOntoAnotherBecomesItsMask()
    {
        CKVRootObject *a = addPicture(QStringLiteral("a"));
        addPicture(QStringLiteral("b"));
        CKVRootObject *c = addPicture(QStringLiteral("c"));
        refreshNow();
        m_layers->selectLayer(m_layers->indexOfLayer(c), false);
        refreshNow();
        // A window of working size, so the panel lays its rows out.
        m_window->resize(1600, 1000);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->setPageIndex(1);
        QQuickWidget *view = m_window->mainView();
        // Waits until the root item has taken the view's width; row positions read before that
        // would be out of date when the mouse events arrive.
        QTRY_COMPARE(view->rootObject()->width(), qreal(view->width()));
        QQuickItem *from = nullptr;
        QQuickItem *onto = nullptr;
        QTRY_VERIFY((from = layerRow(view->rootObject(), QStringLiteral("c"))) && (onto = layerRow(view->rootObject(), QStringLiteral("a"))));
        const QPoint start = rowBackground(from);
        const QPoint end = rowBackground(onto);
        // rowBackground answers (-1, -1) when a row lacks its buttons, which is caught here before
        // any event is sent.
        QVERIFY(start.x() >= 0 && end.x() >= 0);
        // Straight to the view's scene, as the widget hands its mouse on.
        ulong time = 1000;
        // Builds events as Qt does: a move has no causing button but the left one held, a release
        // has the left one as cause and none held. Time advances 16 ms per event, so the press is
        // at 1016, the eight moves run from 1032 to 1144 and the release is at 1160.
        auto mouse = [view, &time](QEvent::Type type, const QPoint &at) {
            QMouseEvent event(type, at, view->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            // The list tells a flick from a press by the events' times.
            event.setTimestamp(time += 16);
            QCoreApplication::sendEvent(view->quickWindow(), &event);
        };
        mouse(QEvent::MouseButtonPress, start);
        // Moves along a straight line in eighths; at step 8 the whole difference is added, so the
        // last move lands exactly on end.
        for (int step = 1; step <= 8; ++step)
            mouse(QEvent::MouseMove, start + (end - start) * step / 8);
        // Checked while the button is still down: the list must already name a's row as the drop
        // target before the release acts on it.
        QCOMPARE(view->rootObject()->findChild<QQuickItem *>(QStringLiteral("objLayerList"))->property("dropOntoRow").toInt(),
                 m_layers->indexOfLayer(a));
        mouse(QEvent::MouseButtonRelease, end);
        // The dragged layer stops being a layer of its own: it appears as a's pixel mask and
        // leaves the page's list.
        QTRY_VERIFY(a->getMaskObject(MASK_PIXEL));
        QVERIFY(!m_page->getAllObjects().contains(c));
        m_window->hide();
    }

private:
    // Adds a 20 by 10 red picture at the origin and returns it. The name is stored under the same
    // parameter that the panel shows, before the layer joins the page. Tests that expect an undo
    // count of 0 or 1 depend on this leaving no step.
    CKVRootObject *addPicture(const QString &name)
    {
        QImage picture(20, 10, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        obj->setOtherParams(QStringLiteral("object_name"), name);
        m_page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }

    // The panel row showing `name` (delegates are reached through the item
    // tree, not the object tree).
    static QQuickItem *layerRow(QQuickItem *item, const QString &name)
    {
        // In Qt Quick an item under a hidden parent counts as not visible, so whole hidden
        // branches are skipped. The search goes depth first and returns the first match, or null.
        if (!item || !item->isVisible())
            return nullptr;
        if (item->objectName() == QLatin1String("layerRow") && item->property("name").toString() == name)
            return item;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = layerRow(child, name))
                return found;
        }
        return nullptr;
    }

    // A point of the row's own background, in the view's coordinates: the gap
    // between its show and lock buttons.
    static QPoint rowBackground(QQuickItem *row)
    {
        const auto *show = row->findChild<QQuickItem *>(QStringLiteral("showButton"));
        const auto *lock = row->findChild<QQuickItem *>(QStringLiteral("lockButton"));
        if (!show || !lock)
            return QPoint(-1, -1);
        // Takes the middle between the right edge of the show button and the left edge of the lock
        // button. If show ends at 30 and lock starts at 50, x is 40. Pressing on a button would
        // trigger it and not start a drag.
        const qreal x = (show->mapToScene(QPointF(show->width(), 0)).x() + lock->mapToScene(QPointF(0, 0)).x()) / 2;
        return QPointF(x, row->mapToScene(QPointF(0, row->height() / 2)).y()).toPoint();
    }

    // Asks for the rows to be rebuilt and runs the event loop until that is done. Call it after
    // adding or removing layers and before using row numbers. A timeout here returns from this
    // helper, not from the calling test, which then goes on with the failure recorded.
    void refreshNow()
    {
        m_layers->updateAllLayers();
        QTRY_VERIFY(!m_layers->isRefreshPending());
    }

    mwtest::QmlMessageCatcher m_qmlMessages;
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CLayerListController *m_layers = nullptr;
    // Set anew by init for the current document; do not use it after cleanup has closed that
    // document.
    IKvPage *m_page = nullptr;
    QString m_picture;
    // Holds the picture that init opens for every test, so it has to live as long as the test
    // object.
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowLayers)
#include "tst_mainwindow_layers.moc"
