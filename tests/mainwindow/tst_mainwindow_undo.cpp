/*
 * Checks that the history list, the undo and redo status and the document's modified mark keep in
 * step with the undo stack of the current document. Tests push CountingCommand edits onto
 * CUndoRedo, move through them with the window's undo, redo and undoRedoToIndex, and compare the
 * counter, the rows and the signals. The window and the history model are shared, while each test
 * gets a new document that counts as saved.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "mainwindow/KVMainWindow.h"
#include "ui/ObjectListModel.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/UndoRedo.h>

#include <QQmlContext>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>

namespace {

// An edit that only counts how often it was applied.
class CountingCommand : public CWbUndoCmd
{
public:
    // The counter belongs to the caller and must live as long as the command can still be undone
    // or redone. Pushing applies the command once through redo, so three pushes and two undos
    // leave the counter at 1.
    CountingCommand(const QString &name, int *applied) : m_applied(applied) { setText(name); }
    void redo() override { ++*m_applied; }
    void undo() override { --*m_applied; }

private:
    int *m_applied;
};

} // namespace

class TestMainWindowUndo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        // The model is fetched by the name under which QML sees it. The cast gives null if the
        // property is missing or of another type, and the check below then stops the run.
        m_history = qobject_cast<CObjectListModel *>(
            m_window->mainView()->rootContext()->contextProperty(QStringLiteral("historyListModel")).value<QObject *>());
        QVERIFY(m_history);
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        m_applied = 0;
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        // This makes the empty stack the saved state, against which the modified mark is measured
        // until a test saves again.
        m_window->markDocumentSaved(m_document);
        // The list is rebuilt here, since it is shared and could still show the rows of the
        // previous test.
        m_window->updateHistoryListModel();
    }

    void cleanup()
    {
        m_framework->closeDocument(m_document);
        m_document = nullptr;
    }

    void emptyStackGivesEmptyHistory()
    {
        QSignalSpy select(m_window, &CKVMainWindow::notifySwitchDocUpHistorySelect);
        m_window->updateHistoryListModel();
        QCOMPARE(m_history->length(), 0);
        // The selection is announced even when there is nothing to list, with index 0.
        QCOMPARE(select.count(), 1);
        QCOMPARE(select.at(0).at(0).toInt(), 0);
    }

    void pushesAppendRowsAndUndosClearThem()
    {
        QSignalSpy status(m_window, &CKVMainWindow::undoredoStatusChanged);
        QSignalSpy select(m_window, &CKVMainWindow::notifySwitchDocUpHistorySelect);
        push(3);
        QCOMPARE(rows(), (QList<bool>{true, true, true}));
        // The action index counts from 1, so row 2 carries 3; it equals the stack index reached
        // once that edit is applied.
        QCOMPARE(m_history->get(2, QStringLiteral("action_index")).toInt(), 3);
        QCOMPARE(m_history->get(0, QStringLiteral("action_name")).toString(), QStringLiteral("edit 1"));
        // The two arguments tell whether undo and whether redo is possible.
        QCOMPARE(status.last(), (QList<QVariant>{true, false}));

        m_window->undo();
        m_window->undo();
        QCOMPARE(m_applied, 1);
        // Undone edits stay in the list and only lose their done mark, so that they can be redone.
        QCOMPARE(rows(), (QList<bool>{true, false, false}));
        QCOMPARE(status.last(), (QList<QVariant>{true, true}));
        // Notifications in stack order: three pushes, then two undos.
        QList<int> indexes;
        for (const QList<QVariant> &args : select)
            indexes.append(args.at(0).toInt());
        QCOMPARE(indexes, (QList<int>{1, 2, 3, 2, 1}));

        // A push after two undos drops their rows before adding its own.
        push(1, QStringLiteral("later"));
        // One edit was still applied, so the new one becomes the second row and the two undone
        // rows are gone, from the list as well as from the stack.
        QCOMPARE(m_history->length(), 2);
        QCOMPARE(m_history->length(), CUndoRedo::GetInstance()->count());
        QCOMPARE(m_history->get(1, QStringLiteral("action_name")).toString(), QStringLiteral("later"));
        QCOMPARE(m_history->get(1, QStringLiteral("action_index")).toInt(), 2);

        // With nothing left to redo the rows stay as they are.
        m_window->redo();
        QCOMPARE(rows(), (QList<bool>{true, true}));
    }

    void jumpToAHistoryRow()
    {
        push(3);
        // The index is the number of edits that remain applied: going from 3 to 1 undoes two.
        m_window->undoRedoToIndex(true, 1);
        QCOMPARE(m_applied, 1);
        QCOMPARE(CUndoRedo::GetInstance()->index(), 1);
        QCOMPARE(rows(), (QList<bool>{true, false, false}));
        // A rebuild from the stack must give the same rows as the step-by-step updates did.
        m_window->updateHistoryListModel();
        QCOMPARE(rows(), (QList<bool>{true, false, false}));

        m_window->undoRedoToIndex(false, 3);
        QCOMPARE(m_applied, 3);
        QCOMPARE(rows(), (QList<bool>{true, true, true}));
        // The flag is false here as it was for the jump up to 3, yet this call goes down to 0, so
        // the index decides the direction.
        m_window->undoRedoToIndex(false, 0);
        QCOMPARE(m_applied, 0);
        QCOMPARE(rows(), (QList<bool>{false, false, false}));
    }

    void eachDocumentKeepsItsHistory()
    {
        push(2);
        IDocument *other = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(other);
        m_window->updateHistoryListModel();
        QCOMPARE(m_history->length(), 0);
        int otherApplied = 0;
        CUndoRedo::GetInstance()->push(new CountingCommand(QStringLiteral("other"), &otherApplied));
        // Only the current document's edit is undone: its counter drops to 0 and the first
        // document's stays at 2.
        m_window->undo();
        QCOMPARE(otherApplied, 0);
        QCOMPARE(m_applied, 2);

        m_framework->setCurrentDocument(m_document);
        m_window->updateHistoryListModel();
        QCOMPARE(rows(), (QList<bool>{true, true}));
        m_window->undo();
        QCOMPARE(m_applied, 1);
        QCOMPARE(otherApplied, 0);
        // Closed here because cleanup closes only m_document, and the command in this one points
        // to the local counter.
        m_framework->closeDocument(other);
    }

    void modifiedMarkFollowsTheSavedState()
    {
        push(2);
        QVERIFY(m_document->isModified());
        m_window->markDocumentSaved(m_document);
        QVERIFY(!m_document->isModified());

        // Undone past its save: unsaved, also at stack index 0.
        m_window->undo();
        QVERIFY(m_document->isModified());
        m_window->undo();
        QCOMPARE(CUndoRedo::GetInstance()->index(), 0);
        QVERIFY(m_document->isModified());

        // Back at index 2, where the save took place, the mark goes away again; the redo after it
        // finds nothing to do and leaves it so.
        m_window->undoRedoToIndex(false, 2);
        QVERIFY(!m_document->isModified());
        m_window->redo();
        QVERIFY(!m_document->isModified());
    }

    void freshDocumentUndoneToItsStartIsSaved()
    {
        push(1);
        QVERIFY(m_document->isModified());
        // Here the saved state is the empty stack set by init, so index 0 counts as saved, unlike
        // in the test above, which saved at 2.
        m_window->undo();
        QVERIFY(!m_document->isModified());
        m_window->redo();
        QVERIFY(m_document->isModified());
    }

    void nothingToUndoChangesNothing()
    {
        QSignalSpy status(m_window, &CKVMainWindow::undoredoStatusChanged);
        m_window->undo();
        m_window->redo();
        // Indexes outside the stack are ignored, below zero as well as past the end.
        m_window->undoRedoToIndex(true, -4);
        m_window->undoRedoToIndex(false, 99);
        QCOMPARE(m_applied, 0);
        QVERIFY(!m_document->isModified());
        QCOMPARE(status.last(), (QList<QVariant>{false, false}));
    }

private:
    void push(int n, const QString &name = QString())
    {
        for (int i = 0; i < n; ++i) {
            // Names go on from the stack's count, so the first edit of a new document is "edit 1";
            // a given name is used for all n edits.
            const QString text = name.isEmpty() ? QStringLiteral("edit %1").arg(CUndoRedo::GetInstance()->count() + 1) : name;
            CUndoRedo::GetInstance()->push(new CountingCommand(text, &m_applied));
        }
    }

    // One entry per row in list order, so a comparison also checks how many rows there are.
    QList<bool> rows() const
    {
        QList<bool> done;
        for (int i = 0; i < m_history->length(); ++i)
            done.append(m_history->get(i, QStringLiteral("action_done")).toBool());
        return done;
    }

    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CObjectListModel *m_history = nullptr;
    IDocument *m_document = nullptr;
    // Edits of m_document applied and not undone. The commands hold its address, which is why it
    // is a member that init resets.
    int m_applied = 0;
};

VMC_TEST_CLASS(TestMainWindowUndo)
#include "tst_mainwindow_undo.moc"
