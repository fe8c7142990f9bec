/*
 * Runs the editing commands of one CKVMainWindow and compares the page's objects, the undo stack
 * and the signals before and after. The window and a white base picture are made once; init()
 * opens that picture as a fresh document and empties the page before each case, and cleanup()
 * closes it. A case adds small red pictures, selects them on the page or in the layer list, calls
 * the window and reads the outcome from the objects. Page, window and layer list catch up with
 * each other later, so cases wait for the selection or call refreshNow() before they depend on it.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {

// A layer that refuses to be copied.
class NoCopyObject : public CBaseObject
{
public:
    // The rectangle is written straight into the member, so updateAfterObjRectChanged() has to
    // follow for the rest of the object to take on the 20 by 20 size.
    NoCopyObject()
    {
        setObjectType(OT_MATH_TOOL);
        m_objRect = QRectF(0, 0, 20, 20);
        updateAfterObjRectChanged(this, true);
    }
    // Only copy and cut are refused. Every other operation is left to the base class, so selecting
    // the object works as usual.
    bool canDo(int op) override { return op != CD_COPY && op != CD_CUT && CBaseObject::canDo(op); }
};

} // namespace

// Masks, clip masks, stacking, alignment, rotation and the clipboard through the
// window's own entry points.
class TestMainWindowMasksArrange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // Set before the window is built. The callback is a member of this class, so it outlives
        // the framework's use of it.
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_layers = m_window->layerListController();
        QVERIFY(m_folder.isValid());
        QImage picture(400, 300, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        // Saved as a file because init() opens it by path; the folder is a member and lasts as
        // long as the cases do.
        m_picture = m_folder.file(QStringLiteral("base.png"));
        QVERIFY(picture.save(m_picture, "PNG"));
    }

    void cleanupTestCase()
    {
        // The window goes before the program it runs on is stopped; m_layers was obtained from the
        // window and is not used after this.
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        QCOMPARE(m_window->openDocumentImpl(m_picture, false, false, 0, QString()), 1);
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        // The opened picture is itself an object on the page. Removing it lets the cases count
        // from zero.
        QVERIFY(m_page->removeObjects(m_page->getAllObjects(true), false));
        // Otherwise undo() in a case could reach back to the removal above.
        m_page->undoStack()->clear();
        refreshNow();
    }

    void cleanup()
    {
        while (m_window->documentCount() > 0) {
            // With the modified mark cleared, the document has no unsaved changes to deal with
            // when it closes.
            m_window->documentAt(0)->setModified(false);
            // Closing the first document moves the others up, so index 0 is right until none is
            // left.
            m_window->closeDocument(0);
        }
    }

    void createMaskAsksBeforeReplacing_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void createMaskAsksBeforeReplacing()
    {
        QFETCH(bool, yes);
        CKVRootObject *obj = addPicture(QStringLiteral("p"), QSize(40, 30));
        // The mask that is already there, made on the page directly so that no question comes up
        // at this point.
        CKVRootObject *old = m_page->createMask(obj, QStringLiteral("homomorphic"));
        QVERIFY(old);
        // A selected mask stands for its body.
        m_page->selectObject(obj);
        int asked = 0;
        // The window's createMask() blocks while its message box is open, so the answer has to be
        // arranged beforehand and is given from within the box's own event loop.
        QTimer *watch = mwtest::whenModalShown([&](QWidget *w) {
            ++asked;
            auto *box = static_cast<CKVMsgBox *>(w);
            yes ? box->OnButtonYes() : box->OnButtonNo();
        });
        // Counted after the first mask was made, so only the window's own step can add to it.
        const int steps = m_page->undoStack()->count();
        m_window->createMask(QStringLiteral("blank"), QStringLiteral("KvObjLayerMask.qml"));
        // The handler refers to local variables and must not answer boxes of later cases.
        delete watch;
        QCOMPARE(asked, 1);
        // A different pointer means the mask was replaced, which must happen exactly when the
        // answer was yes.
        QCOMPARE(obj->getMaskObject(MASK_PIXEL) != old, yes);
        // Yes adds one undo step for the whole replacement; no leaves the stack alone.
        QCOMPARE(m_page->undoStack()->count(), yes ? steps + 1 : steps);
        if (yes)
            QCOMPARE(obj->maskSelectState(), int(MASK_SELECT_PIXEL_MASK));
    }

    void maskEditStateFollowsTheFramework()
    {
        CKVRootObject *obj = addPicture(QStringLiteral("p"), QSize(40, 30));
        QVERIFY(m_page->createMask(obj, QStringLiteral("blank")));
        // enterMaskEditMode() takes a row of the layer list, so the list has to know the new
        // picture first.
        refreshNow();
        m_window->enterMaskEditMode(m_layers->indexOfLayer(obj), 0);
        QCOMPARE(m_window->layerMaskType(), int(MASK_PIXEL));
        QCOMPARE(m_window->layerMaskEditState(), int(MASK_SELECT_PIXEL_MASK));
        // Attached after edit mode was entered, so it counts just the one call that follows.
        QSignalSpy mode(m_window, &CKVMainWindow::notifyUpLayerMaskEditDisplayMode);
        m_window->upLayerMaskEditDisplayMode(0);
        QCOMPARE(mode.count(), 1);
        m_window->exitMaskEditMode(0);
        // Outside edit mode both the mask type and the edit state read -1.
        QCOMPARE(m_window->layerMaskType(), -1);
        QCOMPARE(m_window->layerMaskEditState(), -1);
        QVERIFY(!m_window->isMaskPanel());
    }

    void applyMaskById()
    {
        CKVRootObject *obj = addPicture(QStringLiteral("p"), QSize(40, 30));
        QVERIFY(m_page->createMask(obj, QStringLiteral("blank")));
        m_window->applyMask(QStringLiteral("12345678"), 0); // names nothing
        QVERIFY(obj->getMaskObject(MASK_PIXEL));
        // The picture was not selected, so the key alone decides which object is meant. Once
        // applied, the mask no longer exists as an object of its own.
        m_window->applyMask(obj->getObjectKey(), 0);
        QVERIFY(!obj->getMaskObject(MASK_PIXEL));
    }

    void clipMaskThroughTheWindow()
    {
        // Two pictures of the same size at the same place, so the upper one has a layer directly
        // below it.
        addPicture(QStringLiteral("source"), QSize(40, 30));
        CKVRootObject *top = addPicture(QStringLiteral("top"), QSize(40, 30));
        m_page->selectObject(top);
        // The window learns of the page's selection later, and the calls below work on the
        // window's selection.
        QTRY_COMPARE(m_window->getSelectedObject(), top);
        QVERIFY(m_window->canSetToBeClipMask());
        QVERIFY(m_window->setObjToClipMask());
        QVERIFY(top->isClipMask());
        QVERIFY(m_window->unsetObjToClipMask());
        QVERIFY(!top->isClipMask());
    }

    void alignNineWays_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QPointF>("share"); // of the room the page leaves around the picture
        // Modes count from 0 at the top left to 8 at the bottom right, row by row; the two outer
        // corners and the centre stand for the rest.
        QTest::newRow("top left") << 0 << QPointF(0, 0);
        QTest::newRow("centre") << 4 << QPointF(0.5, 0.5);
        QTest::newRow("bottom right") << 8 << QPointF(1, 1);
    }
    void alignNineWays()
    {
        QFETCH(int, mode);
        QFETCH(QPointF, share);
        const QRectF page = m_page->getRect();
        // The share is applied to the room left beside the 40 by 30 picture. On a page 400 by 300
        // at the origin, the centre row gives 180, 135.
        const QPointF topLeft(page.left() + (page.width() - 40) * share.x(), page.top() + (page.height() - 30) * share.y());
        CKVRootObject *obj = addPicture(QStringLiteral("p"), QSize(40, 30));
        obj->setPos(QPointF(77, 55), false);
        m_page->selectObject(obj);
        QTRY_COMPARE(m_window->getSelectedObject(), obj);
        m_window->alignObject(mode);
        // Measured in scene coordinates at the visible corner, so it shows where the picture
        // really appears whatever its own origin is.
        QCOMPARE(obj->GetGraphicsItemPtr()->mapToScene(obj->getClientRect().topLeft()), topLeft);
        // One undo must lead back to 77, 55, the place set before the alignment.
        m_window->undo();
        QCOMPARE(obj->GetGraphicsItemPtr()->mapToScene(obj->getClientRect().topLeft()), QPointF(77, 55));
    }

    void alignMultiObjects_data()
    {
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<QList<QPointF>>("corners");
        // All go to the smallest left edge, 10, and keep their heights on the page.
        QTest::newRow("left") << "left" << QList<QPointF>{{10, 100}, {10, 40}, {10, 20}};
        // The lower edges start at 100 + 20 = 120, 40 + 80 = 120 and 20 + 50 = 70. The lowest is
        // 120, so only the third picture moves, to 120 - 50 = 70.
        QTest::newRow("bottom") << "bottom" << QList<QPointF>{{10, 100}, {90, 40}, {310, 70}};
        // Three pictures 30 wide over 10 … 340: the gaps become 120 each.
        QTest::newRow("horizontal") << "horizontal" << QList<QPointF>{{10, 100}, {160, 40}, {310, 20}};
    }

    // The window's selection as a whole, as one undo step.
    void alignMultiObjects()
    {
        QFETCH(QString, alignment);
        QFETCH(QList<QPointF>, corners);
        // The sizes differ in height only, so left and horizontal alignment work with equal widths
        // while bottom alignment has to use each picture's own height.
        const QList<QPointF> starts{{10, 100}, {90, 40}, {310, 20}};
        const QList<QSize> sizes{{30, 20}, {30, 80}, {30, 50}};
        QList<CKVRootObject *> pictures;
        for (int i = 0; i < 3; ++i) {
            pictures.append(addPicture(QStringLiteral("p%1").arg(i), sizes.at(i)));
            pictures.last()->setPos(starts.at(i), false);
        }
        for (CKVRootObject *obj : qAsConst(pictures))
            obj->doSelected(true, false);
        // Reads the corners afresh on each call, so the same function serves after the alignment
        // and after the undo.
        auto cornersNow = [&pictures] {
            QList<QPointF> out;
            for (CKVRootObject *obj : qAsConst(pictures))
                out.append(obj->GetGraphicsItemPtr()->mapToScene(obj->getClientRect().topLeft()));
            return out;
        };
        m_window->alignMultiObjects(alignment);
        QCOMPARE(cornersNow(), corners);
        // A single undo has to put all three pictures back, which fails if each move were a step
        // of its own.
        m_window->undo();
        QCOMPARE(cornersNow(), starts);
    }

    void stackingWithUndo()
    {
        CKVRootObject *a = addPicture(QStringLiteral("a"), QSize(10, 10));
        CKVRootObject *b = addPicture(QStringLiteral("b"), QSize(10, 10));
        // The layer list must contain both pictures before a row can be looked up in it.
        refreshNow();
        m_layers->selectLayer(m_layers->indexOfLayer(a), false);
        m_window->doMenuFormatLayertop();
        // objects() runs from the bottom of the stack to the top, so the raised picture comes
        // last.
        QCOMPARE(m_page->objects(), (QList<CKVRootObject *>{b, a}));
        m_window->undo();
        QCOMPARE(m_page->objects(), (QList<CKVRootObject *>{a, b}));
    }

    void rotation_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("call"); // 0 rotate, 1 setRotate
        QTest::addColumn<int>("degree");
        QTest::addColumn<double>("result");
        // Whole turns leave the picture as it was. 450 degrees counts as a quarter turn, because
        // the comparison below ignores full turns.
        QTest::newRow("rotate 360") << 0 << 0 << 360 << 0.0;
        QTest::newRow("rotate -360") << 0 << 0 << -360 << 0.0;
        QTest::newRow("rotate 450") << 0 << 0 << 450 << 450.0;
        QTest::newRow("setRotate 30 back to 0") << 30 << 1 << 0 << 0.0;
    }
    void rotation()
    {
        QFETCH(int, start);
        QFETCH(int, call);
        QFETCH(int, degree);
        QFETCH(double, result);
        CKVRootObject *obj = addPicture(QStringLiteral("p"), QSize(40, 30));
        obj->rotateObj(start, true);
        m_page->selectObject(obj);
        QTRY_COMPARE(m_window->getSelectedObject(), obj);
        QSignalSpy fill(m_window, &CKVMainWindow::supportFillCanvasChanged);
        call == 0 ? m_window->rotate(degree) : m_window->setRotate(degree);
        // Compares angles modulo 360: a stored 90 against an expected 450 differs by -360, and the
        // remainder is 0. The 1 is added to both sides because qFuzzyCompare() does not work near
        // zero.
        QVERIFY(qFuzzyCompare(1 + std::fmod(obj->getRotate() - result, 360.0), 1.0));
        // A whole turn changes nothing, so the window must not report a change.
        if (call == 0 && degree % 360 == 0)
            QCOMPARE(fill.count(), 0);
    }

    void fillCanvasAndCopyFlags()
    {
        // With nothing selected, copying counts as supported but filling the canvas does not.
        QVERIFY(m_window->supportCopyObjs()); // nothing selected
        QVERIFY(!m_window->supportFillCanvas());
        CKVRootObject *obj = addPicture(QStringLiteral("p"), QSize(40, 30));
        m_page->selectObject(obj);
        QTRY_COMPARE(m_window->getSelectedObject(), obj);
        QVERIFY(m_window->supportFillCanvas());
        obj->setLocked(true, false, false);
        // The expected value is asked of the object itself, so the window has to follow the
        // object's own rule for locked layers.
        QCOMPARE(m_window->supportCopyObjs(), obj->canDo(CD_COPY));
    }

    void groupMirroredAndUndone()
    {
        CKVRootObject *a = addPicture(QStringLiteral("a"), QSize(10, 10));
        CKVRootObject *b = addPicture(QStringLiteral("b"), QSize(10, 10));
        // The two pictures are 10 wide at 0 and 90, so the group spans 0 to 100.
        b->setPos(QPointF(90, 0), false);
        CKVRootObject *group = m_page->createGroup(nullptr, nullptr, QStringLiteral("g"));
        QVERIFY(m_page->moveObjectsInStack(group, nullptr, {a, b}, false, QString(), false));
        // Takes the grouping off the stack, so that undo() below can only reverse the mirroring.
        m_page->undoStack()->clear();
        m_page->selectObject(group);
        QTRY_COMPARE(m_window->getSelectedObject(), group);
        m_window->mirror();
        // Mirrored about the middle at 50, the picture that covered 0 to 10 now covers 90 to 100.
        QCOMPARE(a->GetGraphicsItemPtr()->scenePos().x(), 90.0);
        m_window->undo();
        QCOMPARE(a->GetGraphicsItemPtr()->scenePos().x(), 0.0);
    }

    void copyPasteAndCut()
    {
        CKVRootObject *obj = addPicture(QStringLiteral("p"), QSize(40, 30));
        // Gives the original a block program, so that the check on the pasted copy has something
        // to find missing.
        obj->setOtherParams(QStringLiteral("vpjson"), QStringLiteral("{\"targets\":[]}"));
        refreshNow();
        m_layers->selectLayer(m_layers->indexOfLayer(obj), false);
        m_window->copy();
        m_window->paste();
        QCOMPARE(m_page->getAllObjects().size(), 2);
        // A pasted object is expected on top, which makes it the last in the list.
        CKVRootObject *pasted = m_page->getAllObjects().last();
        // On the page's centre, without a block program.
        const QPointF centre = pasted->GetGraphicsItemPtr()->mapToScene(pasted->getClientRect().center());
        QCOMPARE(centre, QPointF(m_page->getSize().width() / 2, m_page->getSize().height() / 2));
        QVERIFY(pasted->getOtherParams(QStringLiteral("vpjson")).toString().isEmpty());

        // An object that may not be copied stops both copy and cut.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        // Given to the page below and not deleted by the test.
        auto *fixed = new NoCopyObject;
        m_page->addObject(fixed, QPointF(5, 5), false, false);
        m_page->clearSelection();
        m_page->selectObject(obj);
        // The second argument adds to the selection, so the copyable picture stays selected too.
        m_page->selectObject(fixed, true);
        // Without the wait, copy() might see the picture alone and succeed.
        QTRY_COMPARE(m_layers->selectedLayers().size(), 2);
        QVERIFY(!m_window->supportCopyObjs());
        m_window->copy();
        // The text put there beforehand shows that a refused copy leaves the clipboard untouched.
        QCOMPARE(m_window->getClipboardData(), QStringLiteral("kept"));
        m_window->cut();
        // The picture could have been cut by itself, but one object that refuses stops the whole
        // command, so nothing is deleted.
        QVERIFY(m_page->getAllObjects().contains(obj));
        QVERIFY(m_page->getAllObjects().contains(fixed));
        m_window->copyToClipboard(QStringLiteral("text"));
        QCOMPARE(m_window->getClipboardData(), QStringLiteral("text"));
        // Another program's clipboard pastes nothing.
        const int layers = m_page->getAllObjects().size();
        // The clipboard now holds plain text instead of copied layers, so the number of objects
        // stays the same.
        m_window->paste();
        QCOMPARE(m_page->getAllObjects().size(), layers);
    }

    void cutDeletesOnlyWhatWasCopied()
    {
        CKVRootObject *obj = addPicture(QStringLiteral("p"), QSize(40, 30));
        refreshNow();
        m_layers->selectLayer(m_layers->indexOfLayer(obj), false);
        m_window->cut();
        QVERIFY(!m_page->getAllObjects().contains(obj));
        m_window->paste();
        // The page was empty after the cut, so the single object is the pasted one, and the cut
        // did leave a copy on the clipboard.
        QCOMPARE(m_page->getAllObjects().size(), 1);
    }

    void histogramPictureByObjectKey()
    {
        CKVRootObject *obj = addPicture(QStringLiteral("p"), QSize(40, 30));
        const QString id = QStringLiteral("objHistogram?objId=") + obj->getObjectKey();
        // The histogram has a fixed size of its own, whatever the size of the picture.
        QCOMPARE(m_window->requestImage(id, nullptr, QSize()).size(), QSize(340, 115));
        // A key that names no object gives a null image, not an empty chart.
        QVERIFY(m_window->requestImage(QStringLiteral("objHistogram?objId=77777777"), nullptr, QSize()).isNull());
    }

private:
    // Adds a plain red picture at 0, 0 without selecting it. Cases that need another place or a
    // selection set them afterwards.
    CKVRootObject *addPicture(const QString &name, const QSize &size)
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        obj->setOtherParams(QStringLiteral("object_name"), name);
        m_page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }

    // Asks for a rebuild of the layer list and waits until no refresh is pending. Needed before
    // indexOfLayer(), which works on the list as last built.
    void refreshNow()
    {
        m_layers->updateAllLayers();
        QTRY_VERIFY(!m_layers->isRefreshPending());
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    mwtest::QmlMessageCatcher m_qmlMessages;
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CLayerListController *m_layers = nullptr;
    // Set anew by init(); belongs to a document that cleanup() closes, so it holds for one case
    // only.
    IKvPage *m_page = nullptr;
    QString m_picture;
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowMasksArrange)
#include "tst_mainwindow_masksarrange.moc"
