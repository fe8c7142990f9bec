#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

class IDocument;
class IKvPage;
class QDataStream;

// What the channel panel controller asks of the main window (imaging/ may not
// include the window itself).
class IKvChannelHost
{
public:
    using UndoStep = std::function<void(QDataStream &)>;

    virtual IKvPage *currentPage() = 0;
    virtual IDocument *currentDocument() = 0;
    // The documents of the window's canvas views, in view order (null for a
    // view without one).
    virtual QList<IDocument *> viewDocuments() = 0;
    // The window's channel list model, row by row.
    virtual int channelModelCount() = 0;
    virtual QVariant channelModelValue(int row, const QString &key) = 0;
    virtual void setChannelModelValue(int row, const QString &key, const QVariant &value) = 0;
    // Writes rows into the model in place; rebuilding clears and appends them all.
    virtual void updateChannelModelData(const QVariantList &rows, bool withImages) = 0;
    virtual void rebuildChannelModel(const QVariantList &rows) = 0;
    virtual QString translate(const QString &key, const QString &defaultText) = 0;
    // Opens a dialog page modal over the whole window, on top.
    virtual void showDialog(const QString &page, const QString &pageData) = 0;
    virtual int showMsgBox(const QString &title, const QString &text, int buttons, int icon) = 0;
    virtual void showMessage(const QString &title, const QString &text, const QString &buttons,
                             const QString &icon) = 0;
    // Pushes one step onto the page's stack whose redo and undo replay `data`.
    virtual void pushUndoProcess(IKvPage *page, UndoStep redo, UndoStep undo, const QByteArray &data,
                                 const QString &text) = 0;

protected:
    virtual ~IKvChannelHost() = default;
};
