// The window's side of the channel controller and of the channel list.
#include "mainwindow/KVMainWindowChannelHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/commands/UndoProcessCommand.h"
#include "canvas/WorkAreaController.h"
#include "imaging/channels/ChannelListController.h"
#include "ui/ObjectListModel.h"
#include "util/KVTranslator.h"

#include <framework/IKvPage.h>
#include <framework/UndoRedo.h>

#include <QUndoStack>

// The window is both QObject parent and m_window, so it deletes this host and outlives it. The
// methods use m_window without a null check, so it must not be null.
CKVMainWindowChannelHost::CKVMainWindowChannelHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

IKvPage *CKVMainWindowChannelHost::currentPage()
{
    return m_window->getCurrentPage();
}

IDocument *CKVMainWindowChannelHost::currentDocument()
{
    return m_window->getCurrentDocument();
}

// Collects one entry per live view, in view order. Two views on one document give that document
// twice, so a caller that must touch each document once has to drop duplicates itself.
QList<IDocument *> CKVMainWindowChannelHost::viewDocuments()
{
    QList<IDocument *> docs;
    for (const QPointer<CKVGraphicsView> &view : m_window->d->workArea->views()) {
        // A QPointer turns null when its view is destroyed, so the list can hold dead entries;
        // these are skipped, and the result can be shorter than the view list.
        if (view)
            docs.append(view->document());
    }
    return docs;
}

int CKVMainWindowChannelHost::channelModelCount()
{
    return m_window->channelListModel()->length();
}

QVariant CKVMainWindowChannelHost::channelModelValue(int row, const QString &key)
{
    return m_window->channelListModel()->get(row, key);
}

void CKVMainWindowChannelHost::setChannelModelValue(int row, const QString &key, const QVariant &value)
{
    m_window->channelListModel()->setProperty(row, key, value);
}

void CKVMainWindowChannelHost::updateChannelModelData(const QVariantList &rows, bool withImages)
{
    m_window->updateChannelModelData(rows, withImages);
}

// Goes straight to the list controller, while updateChannelModelData takes the way through the
// window's own forwarder; both end at the same controller.
void CKVMainWindowChannelHost::rebuildChannelModel(const QVariantList &rows)
{
    m_window->channelList()->rebuildChannelModel(rows);
}

QString CKVMainWindowChannelHost::translate(const QString &key, const QString &defaultText)
{
    return CKVTranslator::GetInstance()->getString(key, defaultText);
}

void CKVMainWindowChannelHost::showDialog(const QString &page, const QString &pageData)
{
    // The dialog gets the window's current size at position 0, 0; the size is read at the call, so
    // a later resize is not followed here.
    const QSize size = m_window->getMainWindowSize();
    m_window->showDialog(page, pageData, true, 0, 0, size.width(), size.height(), true);
}

int CKVMainWindowChannelHost::showMsgBox(const QString &title, const QString &text, int buttons, int icon)
{
    return m_window->showMsgBox(title, text, buttons, icon);
}

void CKVMainWindowChannelHost::showMessage(const QString &title, const QString &text, const QString &buttons,
                                           const QString &icon)
{
    m_window->showMessage(title, text, buttons, icon);
}

// Puts one undoable step on the page's history. With no page or no stack it returns before the
// command is made, so neither redo nor undo is run or kept.
void CKVMainWindowChannelHost::pushUndoProcess(IKvPage *page, UndoStep redo, UndoStep undo, const QByteArray &data,
                                               const QString &text)
{
    QUndoStack *stack = page ? page->undoStack() : nullptr;
    if (!stack)
        return;
    auto *command = new CUndoProcessCommand(std::move(redo), std::move(undo), nullptr, text);
    // The data must be in place before the push, because QUndoStack runs a command's redo as it is
    // pushed. The stack then owns the command.
    command->data() = data;
    CUndoRedo *undoRedo = CUndoRedo::GetInstance();
    // The shared CUndoRedo is used only when it holds this page's stack. Otherwise the page's
    // stack is pushed to directly, so the step still lands in the history of the page it belongs
    // to.
    if (undoRedo->stack() == stack)
        undoRedo->push(command);
    else
        stack->push(command);
}
