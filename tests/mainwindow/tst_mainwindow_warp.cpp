/*
 * Runs the main window's picture tools on small documents: the perspective warp, the checks made
 * before warping or filling, the stretch handles, pixel editing and the slice tool. openPicture
 * loads the image saved by initTestCase and makes it the selected, current object; dragOnPicture
 * then feeds mouse events straight to it. The window, the object callback and the image file are
 * shared by the tests, while the documents are closed after each one. Results are read from the
 * picture's pixels and corners, the page and the window's signals.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "slicing/ZoSliceObj.h"
#include "ui/KVMsgBox.h"
#include "util/KVTranslator.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/UndoRedo.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <kvobjects/ImageObject.h>

#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// A drag on the picture's item, from one picture pixel to another.
void dragOnPicture(CImageObject *picture, const QPointF &from, const QPointF &to)
{
    // Callers give picture pixels, but the handlers expect item coordinates, so both ends pass
    // through this transform.
    const QTransform toItem = picture->paintTargetImageToItem();
    // The events go directly to the picture's handlers and not through the scene, so the item and
    // scene positions that the scene would fill in have to be set by hand.
    auto send = [picture](QEvent::Type type, const QPointF &itemPos, Qt::MouseButton button) {
        QGraphicsSceneMouseEvent event(type);
        event.setPos(itemPos);
        event.setScenePos(picture->mapToScene(itemPos));
        event.setButton(button);
        // The held buttons are those after the event: none once the left one is released.
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        if (type == QEvent::GraphicsSceneMousePress)
            picture->mousePressEvent(&event);
        else if (type == QEvent::GraphicsSceneMouseMove)
            picture->mouseMoveEvent(&event);
        else
            picture->mouseReleaseEvent(&event);
    };
    send(QEvent::GraphicsSceneMousePress, toItem.map(from), Qt::LeftButton);
    // A stop halfway makes the drag more than one jump; from (0, 0) to (30, 20) it passes (15,
    // 10). Moves name no changed button, unlike the press and the release.
    send(QEvent::GraphicsSceneMouseMove, toItem.map((from + to) / 2), Qt::NoButton);
    send(QEvent::GraphicsSceneMouseMove, toItem.map(to), Qt::NoButton);
    send(QEvent::GraphicsSceneMouseRelease, toItem.map(to), Qt::LeftButton);
}

// An object that remembers which transform handles were switched off.
class HandleRecorder : public CBaseObject
{
public:
    // Notes the call and passes it on, so the object still behaves like its base. A later call for
    // the same handle replaces the earlier note.
    void setHandlesDisable(int action, bool disable) override
    {
        disabled[action] = disable;
        CBaseObject::setHandlesDisable(action, disable);
    }
    // A handle that was never mentioned counts as enabled, so an object on which nothing was
    // switched gives all eight numbers.
    QList<int> enabledAmong20To27() const
    {
        QList<int> enabled;
        for (int handle = 20; handle <= 27; ++handle) {
            if (!disabled.value(handle, false))
                enabled << handle;
        }
        return enabled;
    }
    // Handle number to its last disable flag; a missing key means that no call named the handle.
    QMap<int, bool> disabled;
};

} // namespace

class TestMainWindowWarp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // The framework keeps using the callback through all the tests, so it is a member of this
        // class, which outlives the stopProgram call at the end.
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QVERIFY(m_folder.isValid());
        QImage image(120, 80, QImage::Format_RGB32);
        // One opaque colour makes the pixel checks simple: a transparent pixel can only come from
        // the warp, and an untouched one must match exactly, since PNG loses nothing.
        image.fill(QColor(30, 160, 90));
        m_path = m_folder.file(QStringLiteral("a.png"));
        QVERIFY(image.save(m_path));
    }

    void cleanupTestCase()
    {
        // Documents are closed while the window still exists, because closeAll works through it.
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    void cleanup() { closeAll(); }

    // Two corner moves, one undone, then the warp is applied or dropped.
    // Applied, the moved corner leaves the picture's corner empty, and one
    // undo of the page brings the pixels back.
    void perspectiveSteps_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirm") << true;
        QTest::newRow("cancel") << false;
    }

    void perspectiveSteps()
    {
        QFETCH(bool, confirm);
        CImageObject *picture = openPicture();
        QVERIFY(picture);
        // The spies are made before the warp starts, so that its very first signals are counted.
        QSignalSpy changed(m_window, &CKVMainWindow::isPerspectiveWarpChanged);
        QSignalSpy undoState(m_window, &CKVMainWindow::undoredoStatusChanged);

        // Step 1 starts the warp; further down 3 applies it and 0 drops it.
        m_window->doPerspectiveWarp(1);
        QVERIFY(m_window->isPerspectiveWarp());
        QVERIFY(picture->isPerspectiveWarpRunning());
        QCOMPARE(changed.count(), 1);
        CKVGraphicsView *view = m_window->getCurrentDrawView();
        QVERIFY(view && view->enterHintLabel());
        // isHidden tells whether the label itself was hidden. isVisible would not do, since it
        // also depends on the window, which this class does not show.
        QVERIFY(!view->enterHintLabel()->isHidden());
        QCOMPARE(view->enterHintLabel()->text(), QStringLiteral("Enter (edit)"));

        // Moves the top left corner, number 0, inwards.
        dragOnPicture(picture, QPointF(0, 0), QPointF(30, 20));
        // The first move takes the warp to its transform stage.
        QCOMPARE(m_window->perspectiveStep(), 2);
        QCOMPARE(view->enterHintLabel()->text(), QStringLiteral("Enter (confirm)"));
        // Moves the top right corner, number 1, which is the move undone below.
        dragOnPicture(picture, QPointF(120, 0), QPointF(100, 10));
        QCOMPARE(picture->perspectiveCorners().at(1), QPointF(100, 10));
        QVERIFY(!undoState.isEmpty());
        // The first argument says that undo is possible, which now refers to the corner moves.
        QCOMPARE(undoState.last().at(0).toBool(), true);

        // Undo walks the corner moves while the warp runs, not the page.
        m_window->undo();
        // Only the later move is taken back: corner 1 returns to (120, 0), while corner 0 keeps
        // its new place and the warp goes on.
        QCOMPARE(picture->perspectiveCorners().at(1), QPointF(120, 0));
        QCOMPARE(picture->perspectiveCorners().at(0), QPointF(30, 20));
        QVERIFY(m_window->isPerspectiveWarp());

        m_window->doPerspectiveWarp(confirm ? 3 : 0);
        QVERIFY(!m_window->isPerspectiveWarp());
        QVERIFY(!picture->isPerspectiveWarpRunning());
        QVERIFY(view->enterHintLabel()->isHidden());
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("perspective_warp_state")), QStringLiteral("close"));
        const QImage after = picture->getImage();
        QCOMPARE(after.size(), QSize(120, 80));
        // With the top left corner at (30, 20), pixel (2, 2) lies outside the warped shape and
        // becomes transparent. A dropped warp leaves it opaque.
        QCOMPARE(after.pixelColor(2, 2).alpha(), confirm ? 0 : 255);
        // The upper edge now runs from (30, 20) to (120, 0). At x = 118 it is at about y = 0.4, so
        // pixel (118, 2) is still inside and opaque in both cases.
        QCOMPARE(after.pixelColor(118, 2).alpha(), 255);
        QCOMPARE(after.pixelColor(60, 40), QColor(30, 160, 90));
        if (confirm) {
            // The finished warp is one step in the page's history, so a single undo through the
            // framework restores the corner.
            m_framework->undo();
            QCOMPARE(picture->getImage().pixelColor(2, 2), QColor(30, 160, 90));
        }
    }

    // No warp without a picture to warp: the button is reset, nothing runs.
    void perspectiveWithoutPicture()
    {
        m_window->setDocInfo({{QStringLiteral("docName"), QStringLiteral("Empty")}});
        m_window->doNewDocument(QString(), 0, 0, 400, 300);
        // Both the page's selection and the window's current object are emptied, so that neither
        // can offer a target for the warp.
        m_window->getCurrentPage()->clearSelection();
        m_window->setCurrentObject(nullptr);
        QSignalSpy reset(m_window, &CKVMainWindow::resetPerspectiveBtn);
        m_window->doPerspectiveWarp(1);
        QCOMPARE(reset.count(), 1);
        QVERIFY(!m_window->isPerspectiveWarp());
    }

    // Corner moves that cross the others do not count; the corners stay usable.
    void crossedCornerRefused()
    {
        CImageObject *picture = openPicture();
        QVERIFY(picture);
        m_window->doPerspectiveWarp(1);
        // The top left corner is dropped on the bottom right one, which would fold the shape, so
        // the corner must stay at (0, 0).
        dragOnPicture(picture, QPointF(0, 0), QPointF(120, 80));
        QCOMPARE(picture->perspectiveCorners().at(0), QPointF(0, 0));
        // Ends the warp that was started above, before cleanup closes the document.
        m_window->doPerspectiveWarp(0);
    }

    // The warp tools' target checks: one object, and a picture that may be
    // warped. The paint bucket asks the same without the selection messages.
    void adjustPenChecks_data()
    {
        // True asks checkPaintBucket, false checkAdjustPen. An empty boxKey means that no message
        // box may appear.
        QTest::addColumn<bool>("bucket");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("noWarp");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("boxKey");
        QTest::addColumn<QString>("boxText");
        QTest::newRow("nothing selected") << false << 0 << false << false << "IDS_MSGINFO_SELECTOBJECT_WARNING"
                                          << "Please select an object first.";
        QTest::newRow("two selected") << false << 2 << false << false << "IDS_MSGINFO_SELECTMULTIOBJECT_WARNING"
                                      << "Please select only one object.";
        QTest::newRow("picture that may not be warped")
            << false << 1 << true << false << "IDS_WARP_TOOLTIP3" << "can't warp";
        QTest::newRow("picture") << false << 1 << false << true << "" << "";
        // With the wrong number of objects the bucket refuses as the pen does, but without a box.
        QTest::newRow("bucket, nothing selected") << true << 0 << false << false << "" << "";
        QTest::newRow("bucket, two selected") << true << 2 << false << false << "" << "";
        // The mark that makes the pen refuse a picture does not stop the bucket.
        QTest::newRow("bucket, picture that may not be warped") << true << 1 << true << true << "" << "";
        QTest::newRow("bucket, picture") << true << 1 << false << true << "" << "";
    }

    void adjustPenChecks()
    {
        QFETCH(bool, bucket);
        QFETCH(int, selected);
        QFETCH(bool, noWarp);
        QFETCH(bool, accepted);
        QFETCH(QString, boxKey);
        QFETCH(QString, boxText);
        CImageObject *picture = openPicture();
        QVERIFY(picture);
        IKvPage *page = m_window->getCurrentPage();
        // Set on each row, so that the outcome never depends on what the picture was loaded with.
        picture->getObjectData()->noWarp = noWarp ? 1 : 0;
        if (selected == 0) {
            page->clearSelection();
        } else if (selected == 2) {
            QImage other(40, 30, QImage::Format_ARGB32);
            other.fill(Qt::blue);
            CKVRootObject *second = m_framework->createImageObject(OT_IMAGE, other, -1, true);
            QVERIFY(m_window->addImageObject(second, true, QStringLiteral("image"), 72, QStringLiteral("b.png"), QString()));
            page->selectObject(picture);
            // The second argument keeps the earlier selection; the count of 2 below makes sure of
            // it.
            page->selectObject(second, true);
            QCOMPARE(page->getSelectedObjects().size(), 2);
        }
        QStringList boxes;
        QTimer closer;
        // A modal box blocks the check that opened it, so the answer has to come from a timer that
        // fires inside the box's own event loop. It must be running before the check is called.
        // Each box found is noted by its texts and then rejected.
        connect(&closer, &QTimer::timeout, this, [&boxes]() {
            auto *box = qobject_cast<CKVMsgBox *>(QApplication::activeModalWidget());
            // Ticks that find no box of this class do nothing and wait for the next one.
            if (!box)
                return;
            QStringList texts;
            for (QLabel *label : box->findChildren<QLabel *>())
                texts << label->text();
            // The texts of all labels are joined, so it does not matter which of them holds the
            // message.
            boxes << texts.join(QLatin1Char('|'));
            box->reject();
        });
        closer.start(10);
        const bool answer = bucket ? m_window->checkPaintBucket() : m_window->checkAdjustPen();
        closer.stop();
        // On failure the texts of the boxes that appeared are printed, which usually names the
        // reason for the answer.
        QVERIFY2(answer == accepted, qPrintable(boxes.join(QLatin1Char('/'))));
        if (boxKey.isEmpty()) {
            QVERIFY(boxes.isEmpty());
            return;
        }
        QCOMPARE(boxes.size(), 1);
        // The expected text takes the same way through the translator as the key demands, so the
        // check does not depend on the language in use.
        const QString text = CKVTranslator::GetInstance()->getString(boxKey, boxText);
        // Only the first 20 characters are compared; a shorter text is taken whole.
        QVERIFY2(boxes.first().contains(text.left(20)), qPrintable(boxes.first()));
    }

    // Each stretch mode leaves its own handles; handle 2 always goes.
    void stretchModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<int>>("enabled");
        QTest::newRow("deform") << "deform" << QList<int>{20, 21, 23, 26};
        QTest::newRow("free stretch") << "free_stretch" << QList<int>{20, 21, 22, 23, 24, 25, 26, 27};
        QTest::newRow("horizontal stretch") << "horizontal_stretch" << QList<int>{22, 27};
        QTest::newRow("vertical stretch") << "vertical_stretch" << QList<int>{24, 25};
        // A mode that is not known leaves all eight handles on, just as the free stretch does.
        QTest::newRow("unknown mode") << "twist" << QList<int>{20, 21, 22, 23, 24, 25, 26, 27};
    }

    void stretchModes()
    {
        QFETCH(QString, mode);
        QFETCH(QList<int>, enabled);
        // A new recorder for each row starts with an empty record, so nothing carries over from
        // the mode before.
        HandleRecorder obj;
        m_window->applyStretchMode(&obj, mode);
        QCOMPARE(obj.disabled.value(2), true);
        QCOMPARE(obj.enabledAmong20To27(), enabled);
    }

    // Leaving pixel editing tells the page that nothing is edited.
    void leaveImageEditing()
    {
        CImageObject *picture = openPicture();
        QVERIFY(picture);
        IKvPage *page = m_window->getCurrentPage();
        page->setEditingObject(picture, true);
        // QCOMPARE wants both sides to have the same type, hence the cast to the base class.
        QCOMPARE(page->getEditingObject(), static_cast<CKVRootObject *>(picture));
        // Turning editing on leaves the page's editing object as it was; only turning it off
        // clears it.
        m_window->doActivateImageEditing(true);
        QCOMPARE(page->getEditingObject(), static_cast<CKVRootObject *>(picture));
        m_window->doActivateImageEditing(false);
        QVERIFY(!page->getEditingObject());
    }

    // The slice tool's start gives each page one slice object, fitted to the page.
    void oneSliceObjectAPage()
    {
        m_window->setDocInfo({{QStringLiteral("docName"), QStringLiteral("Slices")}});
        m_window->doNewDocument(QString(), 0, 0, 400, 300);
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        QSignalSpy shown(m_window, &CKVMainWindow::notifyShowSliceChanged);
        // True also shows the slices and emits the signal, while false further down only brings
        // the object up to date.
        QCOMPARE(m_window->doCutSlice(true), page);
        auto *slice = dynamic_cast<CZoSliceObj *>(page->getSliceObject());
        QVERIFY(slice);
        QVERIFY(slice->getAllSliceVisible());
        QCOMPARE(shown.count(), 1);
        // The slice object takes the page size cut down to whole numbers.
        QCOMPARE(slice->getSize(), QSizeF(int(page->getSize().width()), int(page->getSize().height())));

        // A slice drawn and undone: the window says whether the page has one.
        QSignalSpy cut(m_window, &CKVMainWindow::hasCutSliceChanged);
        QSignalSpy selected(m_window, &CKVMainWindow::notifySliceSelectChanged);
        // The slice object exists by now, but without a slice in it the page does not count as
        // cut.
        QVERIFY(!m_window->hasCutSlice());
        slice->pushAddSliceCommand(QRect(10, 10, 100, 50), true);
        QVERIFY(m_window->hasCutSlice());
        QCOMPARE(cut.count(), 1);
        QVERIFY(selected.count() >= 1);
        // Slices have an undo stack of their own; taking back the only one changes the answer
        // again and gives the second signal.
        slice->undoStack()->undo();
        QVERIFY(!m_window->hasCutSlice());
        QCOMPARE(cut.count(), 2);

        // After a change of size the next call must refit the slice object that is there, not add
        // another: the pointer stays the same and the size becomes 640 by 480.
        m_window->getCurrentDocument()->setSize(QSizeF(640, 480));
        QCOMPARE(m_window->doCutSlice(false), page);
        QCOMPARE(page->getSliceObject(), slice);
        QCOMPARE(slice->getSize(), QSizeF(640, 480));
        // Still 1, as the call with false announces nothing; the next one with true makes it 2.
        QCOMPARE(shown.count(), 1);
        m_window->doCutSlice(true);
        QCOMPARE(page->getSliceObject(), slice);
        QCOMPARE(shown.count(), 2);
        QVERIFY(dynamic_cast<QGraphicsItem *>(slice)->isVisible());
    }

private:
    // Returns the picture selected and current, or null if the file did not open or the page holds
    // no image, so callers check the result before they use it.
    CImageObject *openPicture()
    {
        if (m_window->openDocumentImpl(m_path, false, false, 0, QString()) != 1)
            return nullptr;
        IKvPage *page = m_framework->getCurrentDocument()->getCurrentPage();
        CImageObject *picture = nullptr;
        // If a page held several images, the last one would be taken.
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                picture = dynamic_cast<CImageObject *>(obj);
        }
        if (!picture)
            return nullptr;
        page->selectObject(picture);
        // Selecting may already have made the picture the window's current object; it is set by
        // hand only if that did not happen.
        if (m_window->currentObject() != picture)
            m_window->setCurrentObject(picture);
        return picture;
    }

    void closeAll()
    {
        while (m_window->documentCount() > 0) {
            // The first document is closed again and again, as the others move up. The modified
            // mark is cleared before each so that no unsaved change stands in the way.
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    // Holds the picture that openPicture loads anew for each test, so it has to last as long as
    // this class.
    vmctest::TempFolder m_folder;
    QString m_path;
};

VMC_TEST_CLASS(TestMainWindowWarp)

#include "tst_mainwindow_warp.moc"
