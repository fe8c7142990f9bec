/*
 * Feeds keys to the main window and checks what they change: the active tool, the zoom rate, a
 * dialog, the browse index or the signals sent. Most keys go straight into the window's key
 * handlers; the arrow test sends them to the canvas view instead. The tests share one window,
 * document and page, built once, and init() puts the shared modes back before each test. It clears
 * the selection but not the page's objects, so a test that adds an object takes it off again.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/ObjectListModel.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QSignalSpy>
#include <QtTest>

namespace {

// An SVG object in its editing state; keeps the codes it is handed.
class SvgRecorder : public CBaseObject
{
public:
    SvgRecorder() { setObjectType(11500); }

    // Answers id 7 with the state string and then a bool; the caller has to read them in that
    // order. Other ids go to the base class.
    bool GetAttribute(int id, QDataStream &stream) override
    {
        if (id != 7)
            return CBaseObject::GetAttribute(id, stream);
        stream << state << false;
        return true;
    }
    // Id 6 carries one qint32, which is noted and not acted on, so a Delete code leaves the object
    // where it is. The codes stay in order of arrival, which lets a test compare the whole
    // sequence.
    bool SetAttribute(int id, QDataStream &stream, bool record, bool undo) override
    {
        if (id != 6)
            return CBaseObject::SetAttribute(id, stream, record, undo);
        qint32 code = 0;
        stream >> code;
        codes.append(code);
        return true;
    }

    // Public so that a test can change it between two keys: "edit" keeps the keys with the object,
    // "add" lets them go on.
    QString state = QStringLiteral("edit");
    QList<int> codes;
};

// An int because the key handlers take the modifiers as one.
const int kCtrl = Qt::ControlModifier;

} // namespace

class TestMainWindowKeys : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: the framework comes from startProgram(), the view needs both the window
    // and the document, and the keys are sent once the window is on screen.
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getPage(0);
        m_page->setRect(QRectF(0, 0, 400, 300));
        m_view = m_window->createGraphicsView(m_document);
        m_window->resize(1400, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // The window goes before the program stops, as it still shows a document of the framework.
    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // The gatesComeFirst rows leave their gate on. Without this reset, blocked keys from one row
    // would still be blocked in the next test.
    void init()
    {
        m_window->setPageIndex(1);
        m_window->setKeyPressEvent(false);
        m_window->setLayerMaskType(-1);
        m_page->clearSelection();
        m_page->setCutterVisible(false);
        m_tools->setToolType(CZoToolController::SELECT);
    }

    // Each gate in turn takes the key before the tool keys see it.
    void gatesComeFirst_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("keys blocked") << "blocked";
        QTest::newRow("mask editing") << "mask";
        QTest::newRow("crop frame") << "crop";
        QTest::newRow("home page") << "home";
    }

    // One gate is set per row, then T is pressed. With no gate set, the same key gives one signal
    // in svgObjectTakesItsKeys, so a count of 0 here is down to the gate.
    void gatesComeFirst()
    {
        QFETCH(QString, mode);
        if (mode == QLatin1String("blocked"))
            m_window->setKeyPressEvent(true);
        else if (mode == QLatin1String("mask"))
            m_window->setLayerMaskType(2);
        else if (mode == QLatin1String("crop"))
            m_page->setCutterVisible(true);
        else
            m_window->setPageIndex(0);
        QSignalSpy chosen(m_window, &CKVMainWindow::notifyChooseLeftFunc);
        m_window->keyPressEvent(Qt::Key_T, 0, false);
        QCOMPARE(chosen.count(), 0);
    }

    void escapeEndsMaskEditing()
    {
        m_window->setLayerMaskEditState(1);
        m_window->setLayerMaskType(2);
        // The spies start after the two setters, so each count of 1 comes from Escape alone.
        QSignalSpy state(m_window, &CKVMainWindow::layerMaskEditStateChanged);
        QSignalSpy type(m_window, &CKVMainWindow::layerMaskTypeChanged);
        m_window->keyPressEvent(Qt::Key_Escape, 0, false);
        QCOMPARE(m_window->layerMaskEditState(), -1);
        QCOMPARE(m_window->layerMaskType(), -1);
        QCOMPARE(state.count(), 1);
        QCOMPARE(type.count(), 1);
    }

    void cropFrameLetsZoomThrough()
    {
        m_page->setCutterVisible(true);
        m_window->changeViewZoom(9, false);
        // One step in and one step out must end at this rate again. QCOMPARE on floats leaves room
        // for small rounding errors.
        const float before = m_window->lastZoomRate();
        m_window->keyPressEvent(Qt::Key_Equal, kCtrl, false);
        QVERIFY(m_window->lastZoomRate() > before);
        m_window->keyPressEvent(Qt::Key_Minus, kCtrl, false);
        QCOMPARE(m_window->lastZoomRate(), before);
    }

    void svgObjectTakesItsKeys()
    {
        auto *svg = new SvgRecorder;
        m_page->addObject(svg, QPointF(20, 20), false, false);
        m_page->selectObject(svg);
        // Watches the whole test: the single signal counted after T also shows that the three
        // earlier keys sent none.
        QSignalSpy chosen(m_window, &CKVMainWindow::notifyChooseLeftFunc);
        m_window->keyPressEvent(Qt::Key_Delete, 0, false);
        m_window->keyPressEvent(Qt::Key_Z, kCtrl, false);
        m_window->keyPressEvent(Qt::Key_Escape, 0, false);
        // Delete and Undo by their action numbers, Escape without one.
        QCOMPARE(svg->codes, (QList<int>{43, 19, -1}));
        // The object got Delete as a code, so the window must not remove it from the page as well.
        QVERIFY(m_page->getAllObjects().contains(svg));
        // Not in its editing state: the key goes on to the tool keys.
        svg->state = QStringLiteral("add");
        m_window->keyPressEvent(Qt::Key_T, 0, false);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(svg->codes.size(), 3);
        m_page->removeObject(svg, false);
    }

    // The canvas view leaves the arrows to the window, which nudges the selection.
    void arrowsOnTheCanvasNudgeTheSelection()
    {
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(Qt::darkGreen);
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        QVERIFY(obj);
        m_page->addObject(obj, QPointF(50, 50), false, false);
        m_page->selectObject(obj);
        const QPointF before = obj->GetGraphicsItemPtr()->pos();
        // Sent to the view, not to the window, so the picture moves only if the view passes the
        // key on.
        QTest::keyClick(m_view, Qt::Key_Right);
        QTest::keyClick(m_view, Qt::Key_Down);
        QTest::keyClick(m_view, Qt::Key_Down);
        const QPointF after = obj->GetGraphicsItemPtr()->pos();
        QVERIFY(after.x() > before.x());
        QVERIFY(after.y() > before.y());
        // Compares steps without fixing their size: if one Right adds 1 to x, two Downs must add 2
        // to y.
        QCOMPARE(after.y() - before.y(), 2 * (after.x() - before.x()));
        m_page->removeObject(obj, false);
    }

    void spaceHoldsTheHand()
    {
        // Not SELECT, the tool init() sets, so the last check can tell a return to the former tool
        // from a fall back to the default.
        m_tools->setToolType(CZoToolController::GRAFFITI);
        m_window->keyPressEvent(Qt::Key_Space, 0, false);
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::MOVE));
        QVERIFY(m_window->getSpacePressed());
        // Held down: repeats change nothing.
        m_window->keyPressEvent(Qt::Key_Space, 0, true);
        // A held key can also send repeated releases. If this one counted, the hand would be
        // dropped while Space is still down.
        m_window->keyReleaseEvent(Qt::Key_Space, 0, true);
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::MOVE));
        m_window->keyReleaseEvent(Qt::Key_Space, 0, false);
        QVERIFY(!m_window->getSpacePressed());
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::GRAFFITI));
    }

    void altTakesTheEyedropperForTheBucket()
    {
        m_tools->setToolType(CZoToolController::BUCKETPEN);
        QSignalSpy alt(m_window, &CKVMainWindow::notifyAltPressed);
        QSignalSpy label(m_window, &CKVMainWindow::notifyUpToolLabl);
        m_window->keyPressEvent(Qt::Key_Alt, int(Qt::AltModifier), false);
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::STRAWTOOL));
        m_window->keyReleaseEvent(Qt::Key_Alt, 0, false);
        QCOMPARE(m_tools->getToolType(), int(CZoToolController::BUCKETPEN));
        // One label signal for press and release together, while notifyAltPressed comes once for
        // each.
        QCOMPARE(label.count(), 1);
        QCOMPARE(label.at(0).at(0).toString(), QStringLiteral("INIT"));
        QCOMPARE(alt.count(), 2);
        QCOMPARE(alt.at(0).at(0).toBool(), true);
        QCOMPARE(alt.at(1).at(0).toBool(), false);
    }

    // Ctrl+Shift+Alt+S: the current page's slice object opens the export dialog.
    void sliceExportKeyOpensTheDialog()
    {
        const QString dialog = QStringLiteral("KvExportSlicingDialog.qml");
        m_window->setPageIndex(1);
        // No slice has been cut on the page yet, so the same keys must open nothing.
        m_window->keyPressEvent(Qt::Key_S, int(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier), false);
        QVERIFY(!m_window->dialogView(dialog));
        QVERIFY(m_window->doCutSlice(true));
        m_window->keyPressEvent(Qt::Key_S, int(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier), false);
        QVERIFY(m_window->dialogView(dialog));
        // Left open, the dialog would still be up when browserKeysStep checks that none is
        // visible.
        m_window->closeDialog(dialog);
    }

    // On the browser page the arrow keys step through the listed pictures.
    void browserKeysStep()
    {
        // The list gets four rows, with the files at 1 to 3. Right leads to 1; Left from there
        // gives 3, not 0, so stepping passes over row 0 and wraps round to c.png.
        CObjectListModel *photos = m_window->photoListModel();
        photos->clear();
        photos->append(QVariantMap{{QStringLiteral("image_url"), QString()}});
        for (const char *name : {"/tmp/a.png", "/tmp/b.png", "/tmp/c.png"})
            photos->append(QVariantMap{{QStringLiteral("image_url"), QString::fromLatin1(name)}});
        m_window->setPageIndex(3);
        QSignalSpy shown(m_window, &CKVMainWindow::setCurBrowserImageFileName);
        m_window->keyPressEvent(Qt::Key_Right, 0, false);
        QCOMPARE(m_window->browseIndex(), 1);
        m_window->keyPressEvent(Qt::Key_Left, 0, false);
        QCOMPARE(m_window->browseIndex(), 3);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.at(1).at(0).toString(), QStringLiteral("/tmp/c.png"));
        // Without Ctrl, on the browser page, this key must not bring up a dialog.
        m_window->keyPressEvent(Qt::Key_Equal, 0, false);
        QVERIFY(!m_window->hasVisibleDialog());
        // init() resets the page index but not this list.
        photos->clear();
        m_window->setPageIndex(0);
    }

private:
    // The framework is given a pointer to this, so it has to live until stopProgram() has run; as
    // a member it does.
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    // The one pointer here that this class deletes.
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    CKVGraphicsView *m_view = nullptr;
};

VMC_TEST_CLASS(TestMainWindowKeys)
#include "tst_mainwindow_keys.moc"
