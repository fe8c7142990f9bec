/*
 * Adapts the main window to the two interfaces through which the channel controller and the
 * channel list reach it, so those classes need not know the window. Each call is passed on to the
 * window, its channel list model or a service, and nothing is cached here. One object serves both
 * interfaces, which is why a method such as translate is declared once. Undo steps are the
 * exception to plain forwarding: the host picks the stack they go to.
 */
#pragma once

#include "imaging/channels/ChannelListHost.h"
#include "imaging/channels/KvChannelHost.h"

#include <QObject>

class CKVMainWindow;

// The window's side of the channel controller and of the channel list; a
// child of the window.
class CKVMainWindowChannelHost : public QObject, public IKvChannelHost, public IChannelListHost
{
public:
    explicit CKVMainWindowChannelHost(CKVMainWindow *window);

    IKvPage *currentPage() override;
    IDocument *currentDocument() override;
    QList<IDocument *> viewDocuments() override;
    int channelModelCount() override;
    QVariant channelModelValue(int row, const QString &key) override;
    void setChannelModelValue(int row, const QString &key, const QVariant &value) override;
    void updateChannelModelData(const QVariantList &rows, bool withImages) override;
    void rebuildChannelModel(const QVariantList &rows) override;
    QString translate(const QString &key, const QString &defaultText) override;
    void showDialog(const QString &page, const QString &pageData) override;
    int showMsgBox(const QString &title, const QString &text, int buttons, int icon) override;
    void showMessage(const QString &title, const QString &text, const QString &buttons,
                     const QString &icon) override;
    void pushUndoProcess(IKvPage *page, UndoStep redo, UndoStep undo, const QByteArray &data,
                         const QString &text) override;

private:
    // Not owned: the window is this object's QObject parent, so the pointer stays valid for the
    // host's lifetime.
    CKVMainWindow *m_window;
};
