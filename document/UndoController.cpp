/*
 * Sends undo and redo to the history in charge at that moment: the perspective warp of the current
 * picture, the other warp mode, or the framework's page history. Changes of the page history come
 * in through undoStackChanged, which adjusts the affected rows of the history list, while
 * updateHistoryListModel rebuilds the list from the stack. Both rely on row r standing for command
 * r, so rows and commands must stay in step. The modified mark is derived from the clean state of
 * the undo stacks of a document's pages, which markDocumentSaved sets.
 */
#include "document/UndoController.h"

#include "document/UndoHost.h"
#include "ui/ObjectListModel.h"
#include "util/UsageEvent.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QDataStream>
#include <QUndoStack>

namespace {

// The picture's special property that steps the perspective warp (written:
// true redoes, false undoes) and reports whether it can (read: two flags).
constexpr int kPerspectiveUndoProperty = 227;

// index counts from 1: it is the stack index right after this command, the value undoRedoToIndex
// takes to stop there.
QVariantMap undoHistoryRow(int index, const QString &name, bool done)
{
    return {{QStringLiteral("action_index"), index},
            {QStringLiteral("action_name"), name},
            {QStringLiteral("action_done"), done}};
}

} // namespace

CUndoController::CUndoController(IUndoHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CUndoController::~CUndoController() = default;

// True guarantees a current object, which stepPerspectiveWarp dereferences without a test of its
// own. If the mode is on but the object is not a picture, undo and redo go on to their next cases.
bool CUndoController::inPerspectiveWarp() const
{
    CKVRootObject *obj = m_host->currentObject();
    return m_host->isPerspectiveWarp() && m_host->framework() && obj && obj->GetType() == OT_IMAGE;
}

void CUndoController::stepPerspectiveWarp(bool redo)
{
    QByteArray bytes;
    {
        // The inner block ends the writing stream before the same bytes are opened for reading.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << redo;
    }
    QDataStream in(bytes);
    m_host->currentObject()->SetSpecialProperty(kPerspectiveUndoProperty, in, false);
    // The page's stack has not moved, so only the two button flags are refreshed, from the picture
    // itself.
    refreshWarpUndoRedoStatus();
}

void CUndoController::afterStackMoved()
{
    refreshModifiedMark();
    updateUndoRedoStatus();
    m_host->refreshProgramPanel();
}

void CUndoController::undo()
{
    // The order decides: when both warp modes are reported, the perspective warp takes the step.
    // Either way the function returns before the page history is touched.
    if (inPerspectiveWarp()) {
        stepPerspectiveWarp(false);
        return;
    }
    if (m_host->isWarpMode()) {
        m_host->warpUndo();
        return;
    }
    IFramework *framework = m_host->framework();
    if (!framework)
        return;
    framework->undo();
    afterStackMoved();
}

void CUndoController::redo()
{
    if (inPerspectiveWarp()) {
        stepPerspectiveWarp(true);
        return;
    }
    if (m_host->isWarpMode()) {
        m_host->warpRedo();
        return;
    }
    IFramework *framework = m_host->framework();
    if (!framework)
        return;
    framework->redo();
    afterStackMoved();
}

void CUndoController::undoRedoToIndex(int index)
{
    CUndoRedo *stack = CUndoRedo::GetInstance();
    // A warp keeps its own steps: the page's history stays where it is until it ends.
    if (!stack || !m_host->framework() || m_host->isWarpMode() || m_host->isPerspectiveWarp())
        return;
    // index is the number of commands left done. With five commands and the stack at 3, 1 undoes
    // two, 5 redoes two, and 3 moves nothing but still refreshes.
    if (index < stack->index())
        stack->undoToIndex(index);
    else if (index > stack->index())
        stack->redoToIndex(index);
    afterStackMoved();
}

void CUndoController::updateUndoRedoStatus()
{
    // Without a framework nothing is emitted, so listeners keep the last state they were given.
    if (IFramework *framework = m_host->framework())
        emit undoredoStatusChanged(framework->canUndo(), framework->canRedo());
}

void CUndoController::refreshWarpUndoRedoStatus()
{
    CKVRootObject *obj = m_host->currentObject();
    if (!m_host->isPerspectiveWarp() || !obj)
        return;
    QByteArray bytes;
    // Open both ways because the object writes its answer into the stream and the flags are then
    // read from the same one.
    QDataStream in(&bytes, QIODevice::ReadWrite);
    obj->GetSpecialProperty(kPerspectiveUndoProperty, in);
    // Writing leaves the position at the end; without the rewind there would be nothing to read
    // and both flags would come out false.
    in.device()->seek(0);
    bool canUndo = false;
    bool canRedo = false;
    in >> canUndo >> canRedo;
    emit undoredoStatusChanged(canUndo, canRedo);
}

void CUndoController::updateHistoryListModel()
{
    CObjectListModel *history = m_host->historyList();
    // Cleared before the stack is looked up, so the list ends up empty when there is no stack.
    history->clear();
    CUndoRedo *stack = m_host->framework() ? CUndoRedo::GetInstance() : nullptr;
    if (!stack)
        return;
    const int current = stack->index();
    QVariantList rows;
    for (int i = 0; i < stack->count(); ++i) {
        const QUndoCommand *command = stack->command(i);
        if (!command)
            continue;
        // With the stack at 3 of five commands, i = 0 to 2 are done and 3 and 4 are undone; their
        // action_index values run from 1 to 5.
        rows.append(
            undoHistoryRow(i + 1, CKVLocalizeManager::GetInstance()->getUndoActionName(command), i < current));
    }
    history->append(rows);
    emit notifySwitchDocUpHistorySelect(current);
}

void CUndoController::undoStackChanged(int type, int index, int count)
{
    onUndoStackChanged(type, index, count);
    m_host->syncHasGuide();
    // A push comes from the rows themselves (or an edit they show already);
    // undo and redo change values behind them.
    if (type == 1 || type == 2 || type == 5 || type == 6)
        m_host->refreshSelectedSettings();
}

// index is the stack's position after the change. Types 1 and 2 change one row, 5 and 6 a range;
// the row bounds are checked because the list may be shorter than the stack.
void CUndoController::onUndoStackChanged(int type, int index, int count)
{
    CUndoRedo *stack = m_host->framework() ? CUndoRedo::GetInstance() : nullptr;
    if (!stack)
        return;
    CObjectListModel *history = m_host->historyList();
    const int rows = history->length();
    const int commands = stack->count();
    const QString done = QStringLiteral("action_done");
    switch (type) {
    case 0:
        // The pushed command lies just below the new index. With five rows and two undone, a push
        // leaves four commands: rows 3 and 4 are removed and the new one becomes row 3.
        if (const QUndoCommand *command = stack->command(index - 1)) {
            const QString name = CKVLocalizeManager::GetInstance()->getUndoActionName(command);
            // A push drops the commands that were undone: their rows go too.
            if (commands - 1 < rows)
                history->remove(commands - 1, rows - (commands - 1));
            usageevent::record(usageevent::make(QStringLiteral("action"), name));
            history->append(undoHistoryRow(index, name, true));
        }
        break;
    case 1:
        // The command just undone is the one the index now points at.
        if (index >= 0 && index < rows)
            history->setProperty(index, done, false);
        break;
    case 2:
        if (index - 1 >= 0 && index - 1 < rows)
            history->setProperty(index - 1, done, true);
        break;
    case 5:
        // Everything from the new index on is undone, so count is not needed here.
        for (int row = qMax(0, index); row < rows; ++row)
            history->setProperty(row, done, false);
        break;
    case 6:
        // Index 5 after redoing 2 marks rows 3 and 4 as done.
        for (int row = qMax(0, index - count); row < qMin(index, rows); ++row)
            history->setProperty(row, done, true);
        break;
    // Other types leave the rows alone but still refresh the mark, the buttons and the selection
    // below.
    default:
        break;
    }
    refreshModifiedMark();
    updateUndoRedoStatus();
    emit notifySwitchDocUpHistorySelect(index);
}

bool CUndoController::isDocumentAtSavedState(IDocument *doc)
{
    if (!doc)
        return true;
    const QList<IKvPage *> pages = doc->pages();
    for (IKvPage *page : pages) {
        // A page without a stack counts as unchanged; a single unclean stack is enough to make the
        // document modified.
        if (QUndoStack *stack = page ? page->undoStack() : nullptr; stack && !stack->isClean())
            return false;
    }
    return true;
}

void CUndoController::markDocumentSaved(IDocument *doc)
{
    IFramework *framework = m_host->framework();
    if (!doc && framework)
        doc = framework->getCurrentDocument();
    if (!doc)
        return;
    const QList<IKvPage *> pages = doc->pages();
    for (IKvPage *page : pages) {
        // Each page's present position becomes its saved state, so undoing past it marks the
        // document modified again.
        if (QUndoStack *stack = page ? page->undoStack() : nullptr)
            stack->setClean();
    }
    doc->setModified(false);
    m_host->setDocumentModified(false, doc);
}

void CUndoController::refreshModifiedMark(IDocument *doc)
{
    IFramework *framework = m_host->framework();
    if (!doc && framework)
        doc = framework->getCurrentDocument();
    if (!doc)
        return;
    // Computed afresh each time, so undoing back to the saved position clears the mark.
    const bool modified = !isDocumentAtSavedState(doc);
    doc->setModified(modified);
    m_host->setDocumentModified(modified, doc);
}
