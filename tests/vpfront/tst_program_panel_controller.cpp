/*
 * Checks the controller that stands between the main window and block programs, using a fake
 * window that logs the calls it gets. A test sets the fake's public fields, calls the controller
 * and compares the log, in which the order of the entries counts. Where a program or an object is
 * needed, the fixture's controller or a listening shape is plugged into the fake. Covered are file
 * names for saving, scrolling during a run, the full-screen run window, refitting the page, stop
 * requests and marking the document as modified.
 */
#include "TestMain.h"
#include "VPFixture.h"

#include "vpfront/ProgramPanelController.h"
#include "vpfront/ProgramPanelHost.h"
#include "vpfront/VPFullScreenWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The window as the program panel's controller sees it: a canvas view that
// can be taken away, and a log of what it was asked.
class FakePanelHost : public IProgramPanelHost
{
public:
    QWidget window;
    // Held by a unique_ptr so that a test can move the view out; canvasView() then answers null,
    // as a window without a canvas would.
    std::unique_ptr<QScrollArea> view = std::make_unique<QScrollArea>();
    // These three pointers are borrowed and start as null, which stands for a window without
    // program, document or selection. Whatever a test puts here must outlive the calls it makes.
    CKVVPController *vp = nullptr;
    IDocument *document = nullptr;
    CKVRootObject *object = nullptr;
    bool switched = false;
    // The zoom index that the tests treat as "page fitted"; only with this one does a resize zoom
    // again.
    int zoom = -20;
    QStringList calls;

    CKVVPController *programController() override { return vp; }
    void takeSelectToolForRun() override { calls << "select tool"; }
    void restoreToolAfterRun() override { calls << "tool back"; }
    QAbstractScrollArea *canvasView() override { return view.get(); }
    void updateUndoRedoStatus() override { calls << "undo/redo"; }
    void notifySelectedObjectPosition() override { calls << "position"; }
    IDocument *currentDocument() override { return document; }
    void setDocumentModified(bool modified, IDocument *doc) override
    {
        // Only logs and leaves the document alone. A boolean prints as 1 or 0, so the entry is
        // "mark 1" for the host's own document and "mark 1 elsewhere" for another.
        calls << QStringLiteral("mark %1%2").arg(modified).arg(doc == document ? "" : " elsewhere");
    }
    // Reading the flag also clears it, so a second call answers false until a test sets it again.
    bool takeProgramPanelSwitched() override { return std::exchange(switched, false); }
    int lastZoomIndex() const override { return zoom; }
    void changeViewZoom(int index, bool fromToolbar) override
    {
        calls << QStringLiteral("zoom %1 %2").arg(index).arg(fromToolbar);
    }
    QWidget *windowWidget() override { return &window; }
    void slotMouseMove(const QPoint &) override { calls << "mouse"; }
    CKVRootObject *currentObject() override { return object; }
};

// A page object that notes the special properties it hears.
class ListeningShape : public fwtest::TestShapeObject
{
public:
    QList<int> heard;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        // Noted before the base class handles it, so a property is recorded even if the base class
        // refuses it.
        heard << id;
        return fwtest::TestShapeObject::SetSpecialProperty(id, stream, flag);
    }
    using fwtest::TestShapeObject::SetSpecialProperty;
};

} // namespace

// The window's side of running block programs, with a fake window.
class TestProgramPanelController : public QObject
{
    Q_OBJECT

private slots:
    void filterSuffix_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        // The suffix is taken from a single "*.ext" pattern in brackets. The rows below, without
        // brackets, with two patterns or with a bare star, leave no single suffix to choose and
        // give an empty one.
        QTest::newRow("the Scratch export") << "scratch 3 file (*.sb3)" << "sb3";
        QTest::newRow("a list export") << "CSV File (*.csv)" << "csv";
        QTest::newRow("no brackets: none") << "*.txt" << "";
        QTest::newRow("several patterns: none") << "Images (*.png *.jpg)" << "";
        QTest::newRow("any file: none") << "All files (*)" << "";
        QTest::newRow("no filter") << "" << "";
    }
    void filterSuffix()
    {
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QCOMPARE(CProgramPanelController::filterSuffix(filter), suffix);
    }

    // The save dialog as a user fills it: a name typed without a suffix is
    // saved under the filter's, one typed with its own keeps it.
    void savedNameTakesTheFilterSuffix_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no suffix") << "walk" << "walk.sb3";
        QTest::newRow("the suffix typed") << "walk.sb3" << "walk.sb3";
        QTest::newRow("another suffix") << "walk.zip" << "walk.zip";
    }
    void savedNameTakesTheFilterSuffix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        // A new empty folder for each case, so no file of the same name exists that the dialog
        // could ask about overwriting.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        bool answered = false;
        QTimer typing;
        // chooseFileName does not return until the dialog closes, so the typing has to come from a
        // timer that fires inside the dialog's own event loop. It polls, because the dialog does
        // not exist yet when the timer starts.
        connect(&typing, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            // Set before the key is sent, because the timer keeps firing and must not type a
            // second time.
            answered = true;
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                // Without the name field nothing could close the dialog and the test would hang,
                // so it is cancelled and the path comparison below fails instead.
                dialog->reject();
                return;
            }
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        typing.start(10);
        const QString path = CProgramPanelController::chooseFileName(
            true, QStringLiteral("Save"), folder.path(), QStringLiteral("scratch 3 file (*.sb3)"));
        QVERIFY(answered);
        // The typed name is resolved against the folder the dialog opened in: "walk" must come
        // back as the full path of walk.sb3 there.
        QCOMPARE(path, QDir(folder.path()).filePath(saved));
    }

    void runFreezesAndRestoresScrolling_data()
    {
        QTest::addColumn<bool>("withView");
        QTest::addColumn<QStringList>("started");
        QTest::addColumn<QStringList>("stopped");
        // The order is part of the check: the tool is taken before the run touches the view and
        // given back last. Without a view only the two tool calls remain.
        QTest::newRow("canvas view") << true << QStringList{"select tool", "undo/redo"}
                                     << QStringList{"position", "undo/redo", "tool back"};
        QTest::newRow("no view: only the tool") << false << QStringList{"select tool"}
                                                << QStringList{"tool back"};
    }
    void runFreezesAndRestoresScrolling()
    {
        QFETCH(bool, withView);
        QFETCH(QStringList, started);
        QFETCH(QStringList, stopped);
        FakePanelHost host;
        // Different steps for the two bars, so that values restored to the wrong bar would show.
        host.view->horizontalScrollBar()->setSingleStep(7);
        host.view->verticalScrollBar()->setSingleStep(11);
        // Keeps the view alive after it leaves the host, so that the end of the test can see that
        // its steps were not touched.
        std::unique_ptr<QScrollArea> kept;
        if (!withView)
            kept = std::move(host.view);
        CProgramPanelController programs(&host);

        programs.vpProgramStarted();
        // The exchange empties the log as well, so the comparison after the stop sees the stop's
        // calls alone.
        QCOMPARE(std::exchange(host.calls, {}), started);
        if (withView) {
            // With a single step of 0, line and wheel scrolling cannot move the canvas while the
            // program runs.
            QCOMPARE(host.view->horizontalScrollBar()->singleStep(), 0);
            QCOMPARE(host.view->verticalScrollBar()->singleStep(), 0);
        }
        programs.vpProgramStopped();
        QCOMPARE(host.calls, stopped);
        QAbstractScrollArea *view = withView ? host.view.get() : kept.get();
        QCOMPARE(view->horizontalScrollBar()->singleStep(), 7);
        QCOMPARE(view->verticalScrollBar()->singleStep(), 11);
    }

    void fullScreenHidesAndShowsTheView_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("heard");
        QTest::newRow("program mode: no object") << 0 << QList<int>{};
        // In mode 1 the selected object is told of the run through special property 5001; in mode
        // 0 the same object is selected but hears nothing.
        QTest::newRow("object mode: the selected object") << 1 << QList<int>{5001};
    }
    void fullScreenHidesAndShowsTheView()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, heard);
        vptest::Fixture f;
        auto *shape = new ListeningShape;
        f.page->addObject(shape, QPointF(), false, false);
        FakePanelHost host;
        host.vp = &f.vp;
        host.object = shape;
        CProgramPanelController programs(&host);
        // Both spies are created before full screen is entered, so their counts at the end cover
        // two entries and one exit.
        QSignalSpy copy(&programs, &CProgramPanelController::supportCopyObjsChanged);
        QSignalSpy fill(&programs, &CProgramPanelController::supportFillCanvasChanged);

        programs.enterVPFullScreenMode(mode);
        CVPFullScreenWindow *run = programs.fullScreenWindow();
        QVERIFY(run);
        // The run window belongs to the host's window, which deletes it as a Qt child if it is
        // still there when the host goes.
        QCOMPARE(run->parentWidget(), &host.window);
        QVERIFY(run->isVisible());
        QVERIFY(host.view->isHidden());
        QCOMPARE(shape->heard, heard);
        // Entering again while it shows keeps the one window and tells nothing.
        programs.enterVPFullScreenMode(mode);
        QCOMPARE(programs.fullScreenWindow(), run);
        QCOMPARE(shape->heard, heard);

        // Closing the run window leaves full screen.
        run->close();
        QVERIFY(!run->isVisible());
        // A widget that was never shown counts as hidden, so this holds only if leaving full
        // screen has shown the view.
        QVERIFY(!host.view->isHidden());
        // One signal for the whole round: entering twice and leaving once must not add up to more.
        QCOMPARE(copy.count(), 1);
        QCOMPARE(fill.count(), 1);
        // The window is kept for the next time.
        programs.enterVPFullScreenMode(0);
        QCOMPARE(programs.fullScreenWindow(), run);
        QVERIFY(run->isVisible());
        run->close();
    }

    void resizedPanelFitsThePageAgain_data()
    {
        QTest::addColumn<bool>("resized");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("fits");
        // Either flag alone is enough to fit the page again, provided the zoom is still at the
        // fitted index.
        QTest::newRow("width changed, page fitted") << true << false << -20 << true;
        QTest::newRow("tab switched, page fitted") << false << true << -20 << true;
        QTest::newRow("nothing changed") << false << false << -20 << false;
        // Both flags are set but the user has chosen another zoom, so nothing is zoomed. The flags
        // must be used up all the same, or the page fit set further down would trigger a late
        // zoom.
        QTest::newRow("width changed, other zoom") << true << true << 3 << false;
    }
    void resizedPanelFitsThePageAgain()
    {
        QFETCH(bool, resized);
        QFETCH(bool, switched);
        QFETCH(int, zoom);
        QFETCH(bool, fits);
        FakePanelHost host;
        host.switched = switched;
        host.zoom = zoom;
        CProgramPanelController programs(&host);
        if (resized)
            programs.markWorkAreaResized();

        programs.checkResizeWorkAreaForVPPanel();
        // The log entry means index -20 applied again, with the toolbar flag false.
        QCOMPARE(host.calls, fits ? QStringList{"zoom -20 0"} : QStringList{});
        QVERIFY(!programs.workAreaResized());
        // The field is read directly, because takeProgramPanelSwitched() would clear it and hide
        // whether the controller had done so.
        QVERIFY(!host.switched);
        // Both flags were used up: a later page fit stays.
        host.zoom = -20;
        host.calls.clear();
        programs.checkResizeWorkAreaForVPPanel();
        QVERIFY(host.calls.isEmpty());
    }

    void stopRequestOnlyWhileRunning_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("idle") << false;
        QTest::newRow("whole program running") << true;
    }
    void stopRequestOnlyWhileRunning()
    {
        QFETCH(bool, running);
        vptest::Fixture f;
        // A green-flag block with nothing below it is the whole program, the smallest one this
        // test can start.
        f.vp.updateBlockData(vptest::records(
            "[{'id':'hat','opcode':'event_whenflagclicked','topLevel':true,'next':'','parent':'',"
            "'blockType':1,'buckBlock':true,'x':'20','y':'20','inputs':{},'fields':{}}]"), {}, true);
        FakePanelHost host;
        host.vp = &f.vp;
        CProgramPanelController programs(&host);
        QSignalSpy stop(&programs, &CProgramPanelController::simStopProgramRunning);
        if (running)
            f.vp.startProgram();
        // Makes sure the case is what its title says before the stop request is tested; otherwise
        // a program that failed to start would look like the idle case.
        QCOMPARE(f.vp.vpRunning(), running);
        programs.doSimStopProgramRunning();
        QCOMPARE(stop.count(), running ? 1 : 0);
        if (running)
            f.vp.stopProgram();
    }

    void programEditsMarkTheDocument()
    {
        vptest::Fixture f;
        FakePanelHost host;
        CProgramPanelController programs(&host);
        // Without a document nothing is marked.
        programs.setCurrentModify(true);
        QVERIFY(host.calls.isEmpty());
        host.document = f.doc;
        programs.setCurrentModify(true);
        // The fake host does not change the document, so the controller itself must have set this
        // flag. The log below shows that the host was told as well, and about its own document.
        QVERIFY(f.doc->isModified());
        programs.setCurrentModify(false);
        QVERIFY(!f.doc->isModified());
        QCOMPARE(host.calls, (QStringList{"mark 1", "mark 0"}));
    }

    void panelNoticesWithoutProgramController()
    {
        // A fresh host has no program controller. Each notice below must then do nothing, even
        // with null or empty arguments, and must not reach the host, although its canvas view is
        // present.
        FakePanelHost host;
        CProgramPanelController programs(&host);
        programs.refreshProgramPanel();
        programs.programPageSwitched();
        programs.programPageAdded(nullptr);
        programs.programDocumentChanged();
        programs.programDocumentClosed(nullptr);
        programs.programPageDeleted(nullptr);
        programs.programObjectsDeleted({});
        programs.doSimStopProgramRunning();
        QVERIFY(host.calls.isEmpty());
    }
};

VMC_TEST_CLASS(TestProgramPanelController)
#include "tst_program_panel_controller.moc"
