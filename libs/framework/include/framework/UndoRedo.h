#pragma once

#include "framework/FrameworkGlobal.h"

#include <QObject>
#include <QString>
#include <QUndoCommand>

#include <memory>

class ILocalize;
class QUndoGroup;
class QUndoStack;

// Base of every undoable edit. Its text() is a text key ("IDS_..."), turned into
// the displayed name through the localize manager. Virtual slots: those of
// QUndoCommand (destructor, undo, redo, id, mergeWith), then the three below.
class FRAMEWORK_EXPORT CWbUndoCmd : public QUndoCommand
{
public:
    explicit CWbUndoCmd(QUndoCommand *parent = nullptr);
    ~CWbUndoCmd() override;

    virtual int getIdxCmd() const;
    virtual void setIdxCmd(int index);
    // The name shown in the undo history; default: the localised text() with
    // text() itself as fallback (also without a translator).
    virtual QString getActionName(ILocalize *localize) const;

private:
    int m_idxCmd = -1;
};

// Process-wide facade over the undo stacks. Every page owns one QUndoStack,
// created through createStack(); the active stack is the current page's, or a
// scratch stack while no page is current. push, index, count and command speak
// of the active stack. GUI thread only.
class FRAMEWORK_EXPORT CUndoRedo : public QObject
{
    Q_OBJECT

public:
    static CUndoRedo *GetInstance();
    static void ReleaseInstance();

    // The active stack takes the command, runs its redo() once before returning
    // and reports the push; with an open macro the command joins the macro.
    void push(QUndoCommand *cmd);
    // Deletes the active stack's commands.
    void clear();

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    int index() const;
    int count() const;
    const QUndoCommand *command(int index) const;
    // Moves back (or forward) to `index`; moves in the other direction are ignored.
    void undoToIndex(int index);
    void redoToIndex(int index);

    // True while an undo, redo or index jump executes (commands may ask).
    bool isUndoRedoRunning() const;

    void beginMacro(const QString &text);
    void endMacro();
    bool isMacroOpen() const;

    QUndoStack *stack() const;
    QUndoGroup *group() const;

    // A new stack with the current limit, registered in the group and owned by
    // `parent` (a page). It becomes active only through setActiveStack.
    QUndoStack *createStack(QObject *parent);
    // Null, or a stack not created here, selects the scratch stack. A destroyed
    // active stack falls back to the scratch stack by itself.
    void setActiveStack(QUndoStack *stack);
    QUndoStack *scratchStack() const;

    void setUndoLimit(int limit);
    int undoLimit() const;

signals:
    void indexChanged(int index);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    void activeStackChanged(QUndoStack *stack);
    // Same codes as IFrameworkNotify::undoStackChanged: 0 push, 1 undo, 2 redo,
    // 5 undo to index, 6 redo to index (count = commands redone).
    void undoStackChanged(int type, int index, int count);

private:
    CUndoRedo();
    ~CUndoRedo() override;

    void report(int type, int index, int count);
    template <typename Step>
    void runStep(Step step);
    void onGroupActiveStackChanged(QUndoStack *stack);

    struct Private;
    std::unique_ptr<Private> d;
};

// Holds the program's translator and names undo commands with it.
class FRAMEWORK_EXPORT CKVLocalizeManager
{
public:
    static CKVLocalizeManager *GetInstance();

    void setLocalizeInterface(ILocalize *localize);
    ILocalize *getLocalizeInterface() const;
    // `def` when no translator is set.
    QString getString(const QString &key, const QString &def) const;
    // A CWbUndoCmd names itself; any other command is its translated text();
    // null gives "".
    QString getUndoActionName(const QUndoCommand *cmd) const;

private:
    CKVLocalizeManager() = default;

    ILocalize *m_localize = nullptr;
};
