/*
 * Checks the undo singleton, its separate stacks for pages, and the manager that turns commands
 * into readable action names. Most tests push commands that write to a shared integer, then
 * compare that value, the stack's index and count, and the arguments of the signal sent for a
 * change. The singleton outlives a single test function, so cleanup() releases it after each one
 * and the next starts with an empty stack. Names are resolved through a replaceable translator,
 * which is tested with none installed and with a small dictionary.
 */
#include "TestMain.h"

#include "framework/ILocalize.h"
#include "framework/UndoRedo.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace {

// Sets a shared value; counts its own destruction.
class SetValueCmd : public CWbUndoCmd
{
public:
    // The old value is read at construction, not in redo(), so a command has to be created right
    // before it is pushed. Both pointers are borrowed and must outlive the command.
    SetValueCmd(int *target, int value, int *destroyed)
        : m_target(target), m_old(*target), m_new(value), m_destroyed(destroyed)
    {
        setText(QStringLiteral("IDS_SET_VALUE"));
    }
    // The stack deletes its commands out of the test's sight; this counter is how a test notices.
    ~SetValueCmd() override { ++*m_destroyed; }
    void undo() override { *m_target = m_old; }
    void redo() override { *m_target = m_new; }

private:
    int *m_target;
    int m_old;
    int m_new;
    int *m_destroyed;
};

// Supplies its own name and does not rely on its text, so the manager has to ask the command
// first. It also copes with a null translator, leaving just the prefix.
class NamedCmd : public CWbUndoCmd
{
public:
    QString getActionName(ILocalize *localize) const override
    {
        return QStringLiteral("custom:") + (localize ? localize->getString(QStringLiteral("IDS_OWN"), QString()) : QString());
    }
};

// Knows two keys and returns the caller's default for every other, which lets a test see what
// default the manager passes in.
class Dictionary : public ILocalize
{
public:
    QString getString(const QString &key, const QString &def) override
    {
        if (key == QLatin1String("IDS_SET_VALUE"))
            return QStringLiteral("Set value");
        if (key == QLatin1String("IDS_OWN"))
            return QStringLiteral("own");
        return def;
    }
};

using Report = QList<QVariant>;

// Builds the expected signal arguments. In the tests below the first is 0 for a push or a finished
// macro, 1 for undo, 2 for redo, 5 for undoToIndex and 6 for redoToIndex. The second is the new
// index. For redoToIndex the last one is the number of commands redone, not the size of the stack.
Report report(int type, int index, int count)
{
    return Report{type, index, count};
}

} // namespace

class UndoRedoTest : public QObject
{
    Q_OBJECT

private:
    // Commands on the stack keep pointers to these two members, so they belong to the test object
    // and not to a test function, whose locals would be gone when cleanup() deletes the commands.
    int m_value = 0;
    int m_destroyed = 0;

    void pushValue(int value) { CUndoRedo::GetInstance()->push(new SetValueCmd(&m_value, value, &m_destroyed)); }

private slots:
    void init()
    {
        m_value = 0;
        m_destroyed = 0;
    }

    void cleanup()
    {
        // Deletes leftover commands now, so that their destructors do not count into the next
        // test.
        CUndoRedo::ReleaseInstance();
        // The manager is not released, and the dictionary installed by actionNames() is a local of
        // that function, so the pointer must not remain.
        CKVLocalizeManager::GetInstance()->setLocalizeInterface(nullptr);
    }

    void pushRunsRedoOnceAndReports()
    {
        CUndoRedo *undo = CUndoRedo::GetInstance();
        QSignalSpy spy(undo, &CUndoRedo::undoStackChanged);
        pushValue(5);
        QCOMPARE(m_value, 5);
        QCOMPARE(undo->index(), 1);
        QCOMPARE(undo->count(), 1);
        QVERIFY(undo->canUndo());
        QVERIFY(!undo->canRedo());
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0), report(0, 1, 1));
        QCOMPARE(undo->command(0)->text(), QStringLiteral("IDS_SET_VALUE"));
        // Index 1 is one past the only command; the answer is null.
        QVERIFY(!undo->command(1));
        // A null command is ignored and adds no entry.
        undo->push(nullptr);
        QCOMPARE(undo->count(), 1);
    }

    void undoAndRedo()
    {
        CUndoRedo *undo = CUndoRedo::GetInstance();
        pushValue(1);
        pushValue(2);
        // The spy starts after the pushes, so it records only the undo and redo reports.
        QSignalSpy spy(undo, &CUndoRedo::undoStackChanged);
        undo->undo();
        QCOMPARE(m_value, 1);
        undo->redo();
        QCOMPARE(m_value, 2);
        undo->redo(); // nothing to redo: no report
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0), report(1, 1, 2));
        QCOMPARE(spy.at(1), report(2, 2, 2));
    }

    // Command n changes the value from n - 1 to n, so the value always equals the index reached. A
    // jump sends one report however many commands it runs, and takeFirst() empties the spy for the
    // next step.
    void jumpsToIndex()
    {
        CUndoRedo *undo = CUndoRedo::GetInstance();
        pushValue(1);
        pushValue(2);
        pushValue(3);
        QSignalSpy spy(undo, &CUndoRedo::undoStackChanged);

        undo->undoToIndex(0);
        QCOMPARE(m_value, 0);
        QCOMPARE(spy.takeFirst(), report(5, 0, 3));

        undo->redoToIndex(2);
        QCOMPARE(m_value, 2);
        QCOMPARE(spy.takeFirst(), report(6, 2, 2)); // two commands redone

        undo->undoToIndex(2); // not below the index: nothing
        undo->redoToIndex(1); // not above: nothing
        QVERIFY(spy.isEmpty());

        undo->redoToIndex(99); // clamped to the count
        QCOMPARE(m_value, 3);
        QCOMPARE(spy.takeFirst(), report(6, 3, 1));
        // A negative target is clamped to 0, so all three commands are undone.
        undo->undoToIndex(-5);
        QCOMPARE(m_value, 0);
        QCOMPARE(spy.takeFirst(), report(5, 0, 3));
    }

    void clearDeletesCommands()
    {
        CUndoRedo *undo = CUndoRedo::GetInstance();
        pushValue(1);
        pushValue(2);
        // Leaves one command done and one undone; clear() has to delete both kinds.
        undo->undo();
        undo->clear();
        QCOMPARE(undo->count(), 0);
        QCOMPARE(undo->index(), 0);
        QCOMPARE(m_destroyed, 2);
        QCOMPARE(m_value, 1); // clearing does not undo
        QVERIFY(!undo->canUndo());
    }

    void macroIsOneEntryAndOneReport()
    {
        CUndoRedo *undo = CUndoRedo::GetInstance();
        QSignalSpy spy(undo, &CUndoRedo::undoStackChanged);
        undo->beginMacro(QStringLiteral("IDS_GROUP"));
        QVERIFY(undo->isMacroOpen());
        pushValue(1);
        pushValue(2);
        // Commands inside an open macro run at once but are not reported one by one.
        QVERIFY(spy.isEmpty());
        undo->endMacro();
        QVERIFY(!undo->isMacroOpen());
        QCOMPARE(undo->count(), 1);
        QCOMPARE(spy.takeFirst(), report(0, 1, 1));
        // The single undo takes back both commands in reverse order: 2 to 1, then 1 to 0.
        undo->undo();
        QCOMPARE(m_value, 0);
        undo->endMacro(); // unbalanced: ignored
        QCOMPARE(undo->count(), 1);
    }

    void runningFlagDuringUndo()
    {
        CUndoRedo *undo = CUndoRedo::GetInstance();
        bool seenRunning = false;
        // The flag is set only while a command runs, so it has to be read from inside undo(). The
        // probe stores what it saw for the check afterwards.
        struct Probe : QUndoCommand
        {
            bool *seen;
            explicit Probe(bool *s) : seen(s) {}
            void undo() override { *seen = CUndoRedo::GetInstance()->isUndoRedoRunning(); }
        };
        undo->push(new Probe(&seenRunning));
        QVERIFY(!undo->isUndoRedoRunning());
        undo->undo();
        QVERIFY(seenRunning);
        QVERIFY(!undo->isUndoRedoRunning());
    }

    void pageStacks()
    {
        CUndoRedo *undo = CUndoRedo::GetInstance();
        QSignalSpy active(undo, &CUndoRedo::activeStackChanged);
        // Set before createStack(), because a QUndoStack accepts a limit only while it is empty.
        // The new stack must take it over.
        undo->setUndoLimit(2);
        QObject page;
        QUndoStack *stack = undo->createStack(&page);
        QCOMPARE(stack->undoLimit(), 2);
        QCOMPARE(undo->stack(), undo->scratchStack()); // created, not yet active
        undo->setActiveStack(stack);
        QCOMPARE(undo->stack(), stack);
        QCOMPARE(active.size(), 1);
        pushValue(1);
        pushValue(2);
        pushValue(3);
        // Three pushes with a limit of 2 drop the oldest command, and none of them may land on the
        // scratch stack.
        QCOMPARE(stack->count(), 2); // limit
        QCOMPARE(undo->scratchStack()->count(), 0);

        QUndoStack foreign;
        undo->setActiveStack(&foreign); // not one of ours: scratch
        QCOMPARE(undo->stack(), undo->scratchStack());
        // Made active again so that the deletion below hits the stack in use; the singleton must
        // fall back to scratch and not keep a dangling pointer.
        undo->setActiveStack(stack);
        delete stack; // the page closes
        QCOMPARE(undo->stack(), undo->scratchStack());
        pushValue(4);
        QCOMPARE(undo->count(), 1);
    }

    void actionNames()
    {
        CKVLocalizeManager *manager = CKVLocalizeManager::GetInstance();
        QVERIFY(manager);
        QCOMPARE(manager, CKVLocalizeManager::GetInstance());
        // These commands live on the call stack and are never pushed, since an undo stack would
        // try to delete them.
        SetValueCmd own(&m_value, 1, &m_destroyed);
        QUndoCommand plain;
        plain.setText(QStringLiteral("IDS_SET_VALUE"));
        NamedCmd named;

        // Without a translator the text keys stand.
        QCOMPARE(manager->getUndoActionName(&own), QStringLiteral("IDS_SET_VALUE"));
        QCOMPARE(manager->getString(QStringLiteral("k"), QStringLiteral("def")), QStringLiteral("def"));

        Dictionary dictionary;
        manager->setLocalizeInterface(&dictionary);
        QCOMPARE(manager->getLocalizeInterface(), &dictionary);
        QCOMPARE(manager->getUndoActionName(&own), QStringLiteral("Set value"));
        // A plain QUndoCommand has no getActionName(), so its text is used as the key.
        QCOMPARE(manager->getUndoActionName(&plain), QStringLiteral("Set value"));
        QCOMPARE(manager->getUndoActionName(&named), QStringLiteral("custom:own"));
        QCOMPARE(manager->getUndoActionName(nullptr), QString());
        // An unknown key comes back unchanged, so the user sees the key and not an empty name.
        plain.setText(QStringLiteral("IDS_UNKNOWN"));
        QCOMPARE(manager->getUndoActionName(&plain), QStringLiteral("IDS_UNKNOWN"));
    }

    void commandIndex()
    {
        CWbUndoCmd cmd;
        QCOMPARE(cmd.getIdxCmd(), -1);
        cmd.setIdxCmd(7);
        QCOMPARE(cmd.getIdxCmd(), 7);
        // QUndoStack attempts a merge only for commands whose id is not -1.
        QCOMPARE(cmd.id(), -1); // never merges
        QCOMPARE(cmd.getActionName(nullptr), QString());
        new CWbUndoCmd(&cmd); // owned by its parent
        QCOMPARE(cmd.childCount(), 1);
    }
};

VMC_TEST_CLASS(UndoRedoTest)

#include "tst_values_undo.moc"
