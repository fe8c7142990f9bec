/*
 * Drives a real framework's undo stack through the controller and compares three accounts of it:
 * the history rows, the number of edits in force and the document's modified flag. Test commands
 * change a shared counter when applied or taken back, so a step that did not reach the stack shows
 * up in the count. The stack's change notices are connected to the controller, which answers by
 * updating the rows and calling a fake host that logs what it was asked. Each test gets a fresh
 * document and controller, while the framework and the host stay for the whole run.
 */
#include "TestMain.h"

#include "document/UndoController.h"
#include "document/UndoHost.h"
#include "ui/ObjectListModel.h"
#include "util/UsageEvent.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/UndoRedo.h>

#include <QSignalSpy>
#include <QtTest>

namespace {

// An edit that only counts how often it was applied.
class UndoCountingCommand : public CWbUndoCmd
{
public:
    UndoCountingCommand(const QString &name, int *applied) : m_applied(applied) { setText(name); }
    // Pushing runs this once as well, so push(3) leaves the counter at 3 and two undos bring it
    // down to 1.
    void redo() override { ++*m_applied; }
    void undo() override { --*m_applied; }

private:
    // Points at the test object's counter, which has to outlive the commands on the stack.
    int *m_applied;
};

// The window as undo sees it: a real framework, a history model and a log
// of what the controller asked.
class FakeUndoHost : public IUndoHost
{
public:
    // Clearing frameworkRunning only hides the framework from the controller; the real one keeps
    // running, so the test can still push edits and close the document.
    IFramework *framework() const override { return frameworkRunning ? GetFramework() : nullptr; }
    CKVRootObject *currentObject() const override { return nullptr; }
    bool isPerspectiveWarp() const override { return perspective; }
    bool isWarpMode() const override { return warpMode; }
    void warpUndo() override { calls << QStringLiteral("warpUndo"); }
    void warpRedo() override { calls << QStringLiteral("warpRedo"); }
    // The interface asks for a const method that returns a model the controller can change, hence
    // the cast on a plain member.
    CObjectListModel *historyList() const override { return const_cast<CObjectListModel *>(&history); }
    void setDocumentModified(bool modified, IDocument *) override
    {
        // A bool is formatted as a number here, so clearing the mark is logged as "modified(0)".
        calls << QStringLiteral("modified(%1)").arg(modified);
    }
    void refreshProgramPanel() override { calls << QStringLiteral("programPanel"); }
    void syncHasGuide() override { calls << QStringLiteral("syncHasGuide"); }
    void refreshSelectedSettings() override { calls << QStringLiteral("settings"); }

    bool frameworkRunning = true;
    bool warpMode = false;
    bool perspective = false;
    CObjectListModel history;
    // Kept in call order, so tests can check the last entry or the whole list as well as count
    // entries.
    QStringList calls;
};

} // namespace

class TestDocumentUndoController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
        // The roles are set once because the model lives as long as the host; the tests read rows
        // back by these names.
        m_host.history.initRoles(QStringLiteral("action_index,action_name,action_done"));
    }

    void cleanupTestCase() { ReleaseFramework(); }

    void init()
    {
        m_applied = 0;
        // The host is shared by the tests, so a test that stopped early with a warp or a missing
        // framework must not pass that state on.
        m_host.frameworkRunning = true;
        m_host.warpMode = false;
        m_host.perspective = false;
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_undo = new CUndoController(&m_host);
        // The stack's notices reach the controller as the framework's notices reach the window.
        connect(CUndoRedo::GetInstance(), &CUndoRedo::undoStackChanged, m_undo, &CUndoController::undoStackChanged);
        // Makes the empty stack the saved state, which is what lets the row "undo to the saved
        // start" end unmodified.
        m_undo->markDocumentSaved(m_document);
        // Rebuilds the rows for the new document, so none stay from the test before.
        m_undo->updateHistoryListModel();
        // Comes last so that calls logged during this setup don't count in a test's expectations.
        m_host.calls.clear();
    }

    void cleanup()
    {
        // Deleting the controller first also ends its connection to the stack, so a notice sent
        // while the document closes can't reach it.
        delete m_undo;
        m_framework->closeDocument(m_document);
        m_document = nullptr;
    }

    // Each row: edits pushed, then steps ("u" undo, "r" redo, "jN" to row N);
    // the history rows' done flags, the edits applied and the unsaved mark after.
    void historyFollowsTheStack_data()
    {
        QTest::addColumn<int>("pushes");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<bool>>("done");
        QTest::addColumn<int>("applied");
        QTest::addColumn<bool>("modified");

        QTest::newRow("pushes") << 3 << QStringList() << QList<bool>{true, true, true} << 3 << true;
        QTest::newRow("two undos") << 3 << QStringList{"u", "u"} << QList<bool>{true, false, false} << 1 << true;
        QTest::newRow("undo to the saved start") << 1 << QStringList{"u"} << QList<bool>{false} << 0 << false;
        QTest::newRow("undo and redo") << 2 << QStringList{"u", "r"} << QList<bool>{true, true} << 2 << true;
        QTest::newRow("jump back") << 3 << QStringList{"j1"} << QList<bool>{true, false, false} << 1 << true;
        // A jump target is the number of edits left applied: j0 undoes all three and j3 redoes
        // them.
        QTest::newRow("jump back and forth") << 3 << QStringList{"j0", "j3"} << QList<bool>{true, true, true} << 3
                                             << true;
        QTest::newRow("nothing to redo") << 2 << QStringList{"r", "r"} << QList<bool>{true, true} << 2 << true;
        // The text after "j" is parsed as a signed number, so these are jumps to -4 and 99; on an
        // empty stack both must change nothing.
        QTest::newRow("nothing to undo") << 0 << QStringList{"u", "j-4", "j99"} << QList<bool>{} << 0 << false;
    }

    void historyFollowsTheStack()
    {
        QFETCH(int, pushes);
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, done);
        QFETCH(int, applied);
        QFETCH(bool, modified);

        push(pushes);
        for (const QString &step : steps) {
            if (step == QLatin1String("u"))
                m_undo->undo();
            else if (step == QLatin1String("r"))
                m_undo->redo();
            else
                m_undo->undoRedoToIndex(step.mid(1).toInt());
        }
        QCOMPARE(rows(), done);
        QCOMPARE(m_applied, applied);
        QCOMPARE(m_document->isModified(), modified);
        // The static check must agree with the document's own flag: at the saved state means not
        // modified.
        QCOMPARE(CUndoController::isDocumentAtSavedState(m_document), !modified);
        // Rebuilt from the stack, the rows are the same.
        m_undo->updateHistoryListModel();
        QCOMPARE(rows(), done);
    }

    void aPushAfterUndosDropsTheirRows()
    {
        QSignalSpy select(m_undo, &CUndoController::notifySwitchDocUpHistorySelect);
        QSignalSpy status(m_undo, &CUndoController::undoredoStatusChanged);
        push(3);
        m_undo->undo();
        m_undo->undo();
        push(1, QStringLiteral("later"));
        // Two undos leave only the first edit applied, so the new push replaces edits 2 and 3 and
        // becomes the second row, with action_index 2.
        QCOMPARE(m_host.history.length(), 2);
        QCOMPARE(m_host.history.get(1, QStringLiteral("action_name")).toString(), QStringLiteral("later"));
        QCOMPARE(m_host.history.get(1, QStringLiteral("action_index")).toInt(), 2);
        QList<int> indexes;
        for (const QList<QVariant> &args : select)
            indexes.append(args.at(0).toInt());
        // One selection per stack change: three pushes give 1, 2, 3, two undos give 2, 1, and the
        // last push gives 2.
        QCOMPARE(indexes, (QList<int>{1, 2, 3, 2, 1, 2}));
        // After a push there is something to undo and nothing to redo.
        QCOMPARE(status.last(), (QList<QVariant>{true, false}));
        // Every notice of the stack also brings the guides up to date.
        QCOMPARE(m_host.calls.count(QStringLiteral("syncHasGuide")), 6);
        // The two undos changed values behind the settings rows; the pushes
        // came from an edit the rows show already.
        QCOMPARE(m_host.calls.count(QStringLiteral("settings")), 2);
        m_undo->undo();
        m_undo->redo();
        QCOMPARE(m_host.calls.count(QStringLiteral("settings")), 4);
    }

    // Each new command is a usage event of its own; undo and redo are none.
    void aPushIsAUsageEvent()
    {
        QList<QVariantMap> events;
        usageevent::setReceiver([&events](const QVariantMap &event) { events.append(event); });
        push(2);
        m_undo->undo();
        m_undo->redo();
        // Taken out before the checks, since a failing QCOMPARE returns at once and would leave a
        // receiver that refers to the destroyed local list.
        usageevent::setReceiver(nullptr);
        QCOMPARE(events.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(events.at(i).value(QStringLiteral("bhv_type")).toString(), QStringLiteral("action"));
            // Undo and redo only switch a row's done flag, so row i still belongs to event i.
            QCOMPARE(events.at(i).value(QStringLiteral("bhv_name")).toString(),
                     m_host.history.get(i, QStringLiteral("action_name")).toString());
            QCOMPARE(events.at(i).value(QStringLiteral("userid")).toString(), QStringLiteral("0"));
            QCOMPARE(events.at(i).value(QStringLiteral("bhv_timestamp")).type(), QVariant::LongLong);
            QCOMPARE(events.at(i).value(QStringLiteral("bhv_event")).toString(), QString());
        }
    }

    // The warp tools keep their own stack: the framework's stays as it is.
    void warpModeStepsTheWarpStack_data()
    {
        QTest::addColumn<bool>("redo");
        QTest::addColumn<QString>("call");
        QTest::newRow("undo") << false << QStringLiteral("warpUndo");
        QTest::newRow("redo") << true << QStringLiteral("warpRedo");
    }

    void warpModeStepsTheWarpStack()
    {
        QFETCH(bool, redo);
        QFETCH(QString, call);
        push(2);
        // Leaves one edit applied and one undone, so a wrong step on the framework's stack in
        // either direction would move the counter off 1.
        m_undo->undo();
        m_host.calls.clear();
        m_host.warpMode = true;
        redo ? m_undo->redo() : m_undo->undo();
        QCOMPARE(m_host.calls, QStringList{call});
        QCOMPARE(m_applied, 1);
    }

    // A jump to a history row waits for a running warp to end: the page's
    // stack and its rows stay as they are.
    void historyJumpWaitsForTheWarp_data()
    {
        QTest::addColumn<bool>("perspective");
        QTest::newRow("free or control-point warp") << false;
        QTest::newRow("perspective warp") << true;
    }

    void historyJumpWaitsForTheWarp()
    {
        QFETCH(bool, perspective);
        push(3);
        (perspective ? m_host.perspective : m_host.warpMode) = true;
        // Without the warp this jump would undo two edits and leave the counter at 1.
        m_undo->undoRedoToIndex(1);
        QCOMPARE(m_applied, 3);
        QCOMPARE(rows(), (QList<bool>{true, true, true}));
        // Once the warp is over the jump goes through.
        m_host.warpMode = m_host.perspective = false;
        m_undo->undoRedoToIndex(1);
        QCOMPARE(m_applied, 1);
    }

    void withoutTheFrameworkNothingMoves()
    {
        push(2);
        m_host.calls.clear();
        m_host.frameworkRunning = false;
        QSignalSpy status(m_undo, &CUndoController::undoredoStatusChanged);
        m_undo->undo();
        m_undo->undoRedoToIndex(0);
        m_undo->updateUndoRedoStatus();
        QCOMPARE(m_applied, 2);
        QCOMPARE(status.count(), 0);
        QVERIFY(m_host.calls.isEmpty());
        // With no framework to read from, a rebuild empties the list, dropping the two rows the
        // pushes made.
        m_undo->updateHistoryListModel();
        QCOMPARE(m_host.history.length(), 0);
    }

    void savedMarkFollowsTheStacks()
    {
        push(2);
        QVERIFY(m_document->isModified());
        // The saved state is now two edits deep, so undoing one modifies the document and redoing
        // it brings it back to saved.
        m_undo->markDocumentSaved();
        QVERIFY(!m_document->isModified());
        QCOMPARE(m_host.calls.last(), QStringLiteral("modified(0)"));
        m_undo->undo();
        QVERIFY(m_document->isModified());
        m_undo->redo();
        QVERIFY(!m_document->isModified());
        // No document counts as having nothing unsaved.
        QVERIFY(CUndoController::isDocumentAtSavedState(nullptr));
    }

private:
    void push(int n, const QString &name = QString())
    {
        // Unnamed edits are numbered from the stack's count, so push(3) on an empty stack gives
        // "edit 1" to "edit 3".
        for (int i = 0; i < n; ++i) {
            const QString text =
                name.isEmpty() ? QStringLiteral("edit %1").arg(CUndoRedo::GetInstance()->count() + 1) : name;
            CUndoRedo::GetInstance()->push(new UndoCountingCommand(text, &m_applied));
        }
    }

    QList<bool> rows() const
    {
        QList<bool> done;
        for (int i = 0; i < m_host.history.length(); ++i)
            done.append(m_host.history.get(i, QStringLiteral("action_done")).toBool());
        return done;
    }

    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    CUndoController *m_undo = nullptr;
    FakeUndoHost m_host;
    int m_applied = 0;
};

VMC_TEST_CLASS(TestDocumentUndoController)
#include "tst_document_undocontroller.moc"
