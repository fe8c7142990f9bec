#include "framework/UndoRedo.h"

#include "framework/IFramework.h"
#include "framework/IFrameworkNotify.h"
#include "framework/ILocalize.h"

#include <QPointer>
#include <QUndoGroup>
#include <QUndoStack>

// ---------------------------------------------------------------------------
// CWbUndoCmd

CWbUndoCmd::CWbUndoCmd(QUndoCommand *parent) : QUndoCommand(parent) {}

CWbUndoCmd::~CWbUndoCmd() = default;

int CWbUndoCmd::getIdxCmd() const
{
    return m_idxCmd;
}

void CWbUndoCmd::setIdxCmd(int index)
{
    m_idxCmd = index;
}

QString CWbUndoCmd::getActionName(ILocalize *localize) const
{
    return localize ? localize->getString(text(), text()) : text();
}

// ---------------------------------------------------------------------------
// CKVLocalizeManager

CKVLocalizeManager *CKVLocalizeManager::GetInstance()
{
    static CKVLocalizeManager instance;
    return &instance;
}

void CKVLocalizeManager::setLocalizeInterface(ILocalize *localize)
{
    m_localize = localize;
}

ILocalize *CKVLocalizeManager::getLocalizeInterface() const
{
    return m_localize;
}

QString CKVLocalizeManager::getString(const QString &key, const QString &def) const
{
    return m_localize ? m_localize->getString(key, def) : def;
}

QString CKVLocalizeManager::getUndoActionName(const QUndoCommand *cmd) const
{
    if (!cmd)
        return QString();
    if (const auto *own = dynamic_cast<const CWbUndoCmd *>(cmd))
        return own->getActionName(m_localize);
    return getString(cmd->text(), cmd->text());
}

// ---------------------------------------------------------------------------
// CUndoRedo

struct CUndoRedo::Private
{
    QUndoGroup group;
    QUndoStack *scratch = nullptr; // child of the facade
    int limit = 0;
    // An undo group: begun by beginMacro, but the stack's macro opens only at
    // the first push inside it, so a group with nothing pushed leaves no step.
    // macroStack is the stack it opened on: endMacro closes it there even when
    // the active stack changed in between.
    QString macroText;
    int macroDepth = 0;
    QPointer<QUndoStack> macroStack;
    bool running = false;
};

namespace {
CUndoRedo *s_instance = nullptr;
}

CUndoRedo *CUndoRedo::GetInstance()
{
    if (!s_instance)
        s_instance = new CUndoRedo;
    return s_instance;
}

void CUndoRedo::ReleaseInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

CUndoRedo::CUndoRedo() : d(std::make_unique<Private>())
{
    d->scratch = new QUndoStack(this);
    d->group.addStack(d->scratch);
    d->group.setActiveStack(d->scratch);
    connect(&d->group, &QUndoGroup::indexChanged, this, &CUndoRedo::indexChanged);
    connect(&d->group, &QUndoGroup::canUndoChanged, this, &CUndoRedo::canUndoChanged);
    connect(&d->group, &QUndoGroup::canRedoChanged, this, &CUndoRedo::canRedoChanged);
    connect(&d->group, &QUndoGroup::activeStackChanged, this, &CUndoRedo::onGroupActiveStackChanged);
}

CUndoRedo::~CUndoRedo()
{
    // The group must not report the scratch stack's destruction to a half-destroyed facade.
    d->group.disconnect(this);
}

QUndoStack *CUndoRedo::stack() const
{
    QUndoStack *active = d->group.activeStack();
    return active ? active : d->scratch;
}

QUndoGroup *CUndoRedo::group() const
{
    return &d->group;
}

QUndoStack *CUndoRedo::scratchStack() const
{
    return d->scratch;
}

void CUndoRedo::onGroupActiveStackChanged(QUndoStack *active)
{
    // A page stack that was destroyed or removed leaves the group without an
    // active stack; the scratch stack takes over so push never lands nowhere.
    if (!active) {
        d->group.setActiveStack(d->scratch);
        return;
    }
    emit activeStackChanged(active);
}

QUndoStack *CUndoRedo::createStack(QObject *parent)
{
    auto *created = new QUndoStack(parent);
    created->setUndoLimit(qMax(0, d->limit));
    d->group.addStack(created);
    return created;
}

void CUndoRedo::setActiveStack(QUndoStack *target)
{
    if (!target || !d->group.stacks().contains(target))
        target = d->scratch;
    if (d->group.activeStack() != target)
        d->group.setActiveStack(target);
}

void CUndoRedo::setUndoLimit(int limit)
{
    d->limit = qMax(0, limit);
}

int CUndoRedo::undoLimit() const
{
    return d->limit;
}

void CUndoRedo::report(int type, int index, int count)
{
    emit undoStackChanged(type, index, count);
    if (IFramework *framework = GetFramework()) {
        if (IFrameworkNotify *sink = framework->getNotify())
            sink->undoStackChanged(type, index, count);
    }
}

template <typename Step>
void CUndoRedo::runStep(Step step)
{
    const bool wasRunning = d->running;
    d->running = true;
    step();
    d->running = wasRunning;
}

bool CUndoRedo::isUndoRedoRunning() const
{
    return d->running;
}

void CUndoRedo::push(QUndoCommand *cmd)
{
    if (!cmd)
        return;
    QUndoStack *active = stack();
    if (d->macroDepth > 0 && !d->macroStack) {
        active->beginMacro(d->macroText);
        d->macroStack = active;
    }
    active->push(cmd);
    // Inside a macro the history gets one row when the macro closes.
    if (active != d->macroStack)
        report(0, active->index(), active->count());
}

void CUndoRedo::clear()
{
    QUndoStack *active = stack();
    // Clearing discards a macro being composed on this stack too; the group
    // stays open and its next push starts a new one.
    if (active == d->macroStack)
        d->macroStack = nullptr;
    active->clear();
}

bool CUndoRedo::canUndo() const
{
    return stack()->canUndo();
}

bool CUndoRedo::canRedo() const
{
    return stack()->canRedo();
}

void CUndoRedo::undo()
{
    QUndoStack *active = stack();
    if (!active->canUndo())
        return;
    runStep([active] { active->undo(); });
    report(1, active->index(), active->count());
}

void CUndoRedo::redo()
{
    QUndoStack *active = stack();
    if (!active->canRedo())
        return;
    runStep([active] { active->redo(); });
    report(2, active->index(), active->count());
}

int CUndoRedo::index() const
{
    return stack()->index();
}

int CUndoRedo::count() const
{
    return stack()->count();
}

const QUndoCommand *CUndoRedo::command(int index) const
{
    return stack()->command(index);
}

void CUndoRedo::undoToIndex(int target)
{
    QUndoStack *active = stack();
    target = qMax(0, target);
    if (active != d->macroStack && target < active->index()) {
        runStep([active, target] { active->setIndex(target); });
        report(5, active->index(), active->count());
    }
}

void CUndoRedo::redoToIndex(int target)
{
    QUndoStack *active = stack();
    target = qMin(target, active->count());
    const int before = active->index();
    if (active != d->macroStack && target > before) {
        runStep([active, target] { active->setIndex(target); });
        report(6, active->index(), active->index() - before);
    }
}

void CUndoRedo::beginMacro(const QString &text)
{
    // Nested groups belong to the outermost one: one step under its name.
    if (d->macroDepth++ == 0) {
        d->macroText = text;
        d->macroStack = nullptr;
    }
}

void CUndoRedo::endMacro()
{
    if (d->macroDepth == 0 || --d->macroDepth > 0)
        return;
    // Null when nothing was pushed, or when the stack went away with its page.
    QUndoStack *target = d->macroStack;
    d->macroStack = nullptr;
    d->macroText.clear();
    if (!target)
        return;
    target->endMacro();
    report(0, target->index(), target->count());
}

bool CUndoRedo::isMacroOpen() const
{
    return d->macroDepth > 0;
}
