// CLayerListController: the layer selection around undoable commands, put back
// by undo and redo.

#include "document/LayerListController.h"

#include "document/LayerListModel.h"
#include "util/KVLog.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/UndoRedo.h>

#include <QDebug>
#include <QUndoStack>

namespace {

// Selections are stored as keys and not as pointers, since undo and redo can remove layers and
// bring them back; restoreSelection finds them again by key.
QStringList keysOf(const QList<CKVRootObject *> &objects)
{
    QStringList keys;
    for (CKVRootObject *obj : objects) {
        if (obj)
            keys.append(obj->getObjectKey());
    }
    return keys;
}

} // namespace

// Drops the records whose command is no longer on the stack. The stored pointer is only compared,
// never followed, because its command may have been freed.
void CLayerListController::pruneCommandRecords(QUndoStack *stack)
{
    if (!stack || !livePage())
        return;
    auto page = m_commandSelections.find(livePage());
    if (page == m_commandSelections.end())
        return;
    for (auto it = page->commands.begin(); it != page->commands.end();) {
        const CommandRecord &record = it.value();
        // command() gives null past the end of the stack, which never equals a stored command.
        // Since a new command can get the address of a freed one, the text and the number of
        // children must match too.
        const QUndoCommand *now = stack->command(record.position);
        // Still there, at the same place, the same command.
        const bool alive = now == record.command && now->text() == record.text && now->childCount() == record.children;
        if (alive)
            ++it;
        else
            it = page->commands.erase(it);
    }
}

// Opens a bracket around a command that this controller runs itself. While outerOpen is set, the
// overloads that take a page do nothing, so a notice from inside the command can't overwrite the
// selection noted here.
void CLayerListController::setBeforeCmdList(bool clearSelection)
{
    announceCommand(clearSelection);
    if (livePage() && m_commandSelections.contains(livePage()))
        m_commandSelections[livePage()].outerOpen = true;
}

void CLayerListController::setAfterCmdList()
{
    recordCommand();
    if (livePage() && m_commandSelections.contains(livePage()))
        m_commandSelections[livePage()].outerOpen = false;
}

// Ends the bracket without a record: with pendingIndex at -1 a later recordCommand stores nothing.
void CLayerListController::dropCmdList()
{
    IKvPage *page = livePage();
    if (!page || !m_commandSelections.contains(page))
        return;
    m_commandSelections[page].pendingIndex = -1;
    m_commandSelections[page].pendingBefore.clear();
    m_commandSelections[page].outerOpen = false;
}

void CLayerListController::announceCommand(bool clearSelection)
{
    IKvPage *page = livePage();
    QUndoStack *stack = page ? page->undoStack() : nullptr;
    if (!stack || !m_commandSelections.contains(page))
        return;
    PageRecord &record = m_commandSelections[page];
    // The push will free the commands above the index: their records go first.
    for (auto it = record.commands.begin(); it != record.commands.end();) {
        // With the index at 3 and five commands on the stack, the records for positions 3 and 4
        // go, as those are the commands a push deletes.
        if (it->position >= stack->index())
            it = record.commands.erase(it);
        else
            ++it;
    }
    // At the limit the oldest command goes too.
    if (stack->undoLimit() > 0 && stack->count() >= stack->undoLimit()) {
        for (auto it = record.commands.begin(); it != record.commands.end();) {
            if (it->position == 0)
                it = record.commands.erase(it);
            else
                ++it;
        }
    }
    record.pendingIndex = stack->index() + 1;
    // Taken before the selection is cleared below, otherwise undo would have nothing to bring
    // back.
    record.pendingBefore = keysOf(m_selected);
    if (clearSelection) {
        m_updating = true;
        page->clearSelection();
        // The rows to repaint are taken from the old list, so this comes before it is emptied.
        markLayersForUpdate(m_selected);
        m_selected.clear();
        markSelectionChanged();
        m_updating = false;
    }
}

void CLayerListController::recordCommand()
{
    IKvPage *page = livePage();
    QUndoStack *stack = page ? page->undoStack() : nullptr;
    if (!stack || !m_commandSelections.contains(page))
        return;
    PageRecord &record = m_commandSelections[page];
    // The command just run lies right below the index; at index 0 there is none. The pending state
    // is reset at the end either way, so one announcement gives at most one record.
    const QUndoCommand *command = stack->index() > 0 ? stack->command(stack->index() - 1) : nullptr;
    if (!command) {
        qDebug().noquote() << QStringLiteral("CLayerSelectionSaver::setAfterCmdList get empty QUndoCommmand\uFF01");
    } else if (record.pendingIndex >= 0) {
        // A command recorded again (a macro that grew) keeps one record.
        for (auto it = record.commands.begin(); it != record.commands.end();) {
            if (it->command == command)
                it = record.commands.erase(it);
            else
                ++it;
        }
        CommandRecord entry;
        entry.command = command;
        entry.position = stack->index() - 1;
        entry.text = command->text();
        entry.children = command->childCount();
        entry.before = record.pendingBefore;
        entry.after = keysOf(m_selected);
        record.commands.insert(++m_nextCommandSerial, entry);
    }
    record.pendingIndex = -1;
    record.pendingBefore.clear();
}

// Acts only for the current page and only outside a bracket opened by the overload above. A page
// without a record reads as a default one here, and announceCommand then turns it away.
void CLayerListController::setBeforeCmdList(IKvPage *page)
{
    if (page && page == livePage() && !m_commandSelections.value(page).outerOpen)
        announceCommand(false);
}

void CLayerListController::setAfterCmdList(IKvPage *page)
{
    if (page && page == livePage() && !m_commandSelections.value(page).outerOpen)
        recordCommand();
}

// Selects the layers found by these keys, in the order stored. A mask and its body give the same
// layer, which is added once. There must be a current page; undoIndexChanged makes sure of that.
void CLayerListController::restoreSelection(const QStringList &keys, bool markOld)
{
    IKvPage *page = livePage();
    m_updating = true;
    if (markOld)
        markLayersForUpdate(m_selected);
    page->clearSelection();
    m_selected.clear();
    for (const QString &key : keys) {
        CKVRootObject *obj = page->findObjectByKey(key);
        // A layer that is gone is skipped; a mask stands for its body.
        if (obj && obj->isMaskObject())
            obj = obj->bodyObject();
        if (!obj || m_selected.contains(obj))
            continue;
        obj->doSelected(true, false);
        m_selected.append(obj);
    }
    markSelectionChanged();
    scheduleRefresh();
    m_updating = false;
}

void CLayerListController::undoIndexChanged(int idx)
{
    IKvPage *page = livePage();
    QUndoStack *stack = page ? page->undoStack() : nullptr;
    // Only the current page's own stack, while it is the active one.
    if (!stack || sender() != stack || CUndoRedo::GetInstance()->stack() != stack)
        return;
    // A history move may remove or bring back layers.
    updateAllLayers();
    if (m_commandSelections.contains(page)) {
        // Stale records go first, so the pointer comparison below can't match a freed command's
        // address.
        pruneCommandRecords(stack);
        const PageRecord &record = m_commandSelections[page];
        const QUndoCommand *command = nullptr;
        // A lower or equal index counts as undo. Going from 3 to 2 undoes command 2 and restores
        // the selection before it; going from 1 to 2 redoes command 1 and restores the one after
        // it. A jump from 5 to 2 also uses command 2, the last one undone.
        const bool undo = idx <= m_lastUndoIndex;
        if (undo && stack->count() > idx)
            command = stack->command(idx);
        else if (!undo && idx > 0 && stack->count() >= idx)
            command = stack->command(idx - 1);
        for (auto it = record.commands.cbegin(); command && it != record.commands.cend(); ++it) {
            if (it->command != command)
                continue;
            const QStringList keys = undo ? it->before : it->after;
            restoreSelection(keys, !undo);
            break;
        }
    }
    // Kept even when no record was found, since the next change is judged against it.
    m_lastUndoIndex = idx;
}
