// The window's side of the channel panel: the channel list model, the channel
// controller's host, and the channel notices' targets.
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/commands/UndoProcessCommand.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "imaging/KvWarpUIControl.h"
#include "imaging/channels/KvChannelHost.h"
#include "imaging/channels/KvChannelUIControl.h"
#include "ui/ObjectListModel.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/UndoRedo.h>

#include <qimageex/QImageEx.h>

#include <QQmlContext>
#include <QUndoStack>

namespace {

const QString kChannelRoles = QStringLiteral("channel_id,channel_name,channel_type,channel_show,channel_selected,"
                                             "allSingleNum,allShowNum,allSelectNum,channel_objid,image_url");

class CKVMainWindowChannelHost : public QObject, public IKvChannelHost
{
public:
    CKVMainWindowChannelHost(CKVMainWindow *window, CKVMainWindowPrivate *d)
        : QObject(window)
        , m_window(window)
        , d(d)
    {
    }

    IKvPage *currentPage() override { return m_window->getCurrentPage(); }
    IDocument *currentDocument() override { return m_window->getCurrentDocument(); }
    QList<IDocument *> viewDocuments() override
    {
        QList<IDocument *> docs;
        for (const QPointer<CKVGraphicsView> &view : qAsConst(d->canvas.views)) {
            if (view)
                docs.append(view->document());
        }
        return docs;
    }
    int channelModelCount() override { return m_window->channelListModel()->length(); }
    QVariant channelModelValue(int row, const QString &key) override
    {
        return m_window->channelListModel()->get(row, key);
    }
    void setChannelModelValue(int row, const QString &key, const QVariant &value) override
    {
        m_window->channelListModel()->setProperty(row, key, value);
    }
    void updateChannelModelData(const QVariantList &rows, bool withImages) override
    {
        m_window->updateChannelModelData(rows, withImages);
    }
    void rebuildChannelModel(const QVariantList &rows) override
    {
        CObjectListModel *model = m_window->channelListModel();
        model->clear();
        model->append(rows);
    }
    QString translate(const QString &key, const QString &defaultText) override
    {
        return CKVTranslator::GetInstance()->getString(key, defaultText);
    }
    void showDialog(const QString &page, const QString &pageData) override
    {
        const QSize size = m_window->getMainWindowSize();
        m_window->showDialog(page, pageData, true, 0, 0, size.width(), size.height(), true);
    }
    int showMsgBox(const QString &title, const QString &text, int buttons, int icon) override
    {
        return m_window->showMsgBox(title, text, buttons, icon);
    }
    void showMessage(const QString &title, const QString &text, const QString &buttons, const QString &icon) override
    {
        m_window->showMessage(title, text, buttons, icon);
    }
    void pushUndoProcess(IKvPage *page, UndoStep redo, UndoStep undo, const QByteArray &data,
                         const QString &text) override
    {
        QUndoStack *stack = page ? page->undoStack() : nullptr;
        if (!stack)
            return;
        auto *command = new CUndoProcessCommand(std::move(redo), std::move(undo), nullptr, text);
        command->data() = data;
        CUndoRedo *undoRedo = CUndoRedo::GetInstance();
        if (undoRedo->stack() == stack)
            undoRedo->push(command);
        else
            stack->push(command);
    }

private:
    CKVMainWindow *m_window;
    CKVMainWindowPrivate *d;
};

} // namespace

CKvChannelUIControl *CKVMainWindow::channelUIControl() const
{
    return d->services.channelControl;
}

CObjectListModel *CKVMainWindow::channelListModel() const
{
    if (!d->qml.channelList) {
        d->qml.channelList = std::make_unique<CObjectListModel>();
        d->qml.channelList->initRoles(kChannelRoles);
    }
    return d->qml.channelList.get();
}

void CKVMainWindow::attachChannelControl(QQmlContext *context)
{
    CObjectListModel *model = channelListModel();
    // The rows follow the current page: the layer list reloads whenever it changes.
    if (d->layerList && !d->qml.channelPageWatch) {
        d->qml.channelPageWatch = true;
        connect(d->layerList->getLayerListModel(), &QAbstractItemModel::modelReset, this, [this] {
            IKvPage *page = getCurrentPage();
            const QString guid = page ? page->getGuid() : QString();
            if (guid == d->qml.channelPageGuid)
                return;
            d->qml.channelPageGuid = guid;
            updateChannelListModel(QVariantMap(), false);
        });
    }
    if (!isSupportFunction(QStringLiteral("channel")) || d->services.channelControl)
        return;
    auto *control = new CKvChannelUIControl(new CKVMainWindowChannelHost(this, d.get()), this);
    d->services.channelControl = control;
    if (context) {
        context->setContextProperty(QStringLiteral("channelUIControl"), control);
        context->setContextProperty(QStringLiteral("channelModel"), model);
    }
    // Modal canvas tools hold the panel.
    if (CKvWarpUIControl *warp = d->services.warpControl) {
        connect(warp, &CKvWarpUIControl::notifyWarpStateChanged, control,
                [control](const QString &, bool state) { control->setModeState(state); });
    }
    connect(this, &CKVMainWindow::isPerspectiveWarpChanged, control, [this, control] {
        if (control->getModeState() != isPerspectiveWarp())
            control->setModeState(isPerspectiveWarp());
    });
    updateChannelListModel(QVariantMap(), false);
}

void CKVMainWindow::updateChannelModelData(const QVariantList &rows, bool withImages)
{
    CObjectListModel *model = channelListModel();
    // Only the rows the model has: the list may be longer than the model.
    for (int i = 0; i < rows.size() && i < model->length(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        model->setProperty(i, QStringLiteral("channel_id"), row.value(QStringLiteral("channel_id")).toString());
        model->setProperty(i, QStringLiteral("channel_name"), row.value(QStringLiteral("channel_name")).toString());
        model->setProperty(i, QStringLiteral("channel_type"), row.value(QStringLiteral("channel_type")).toInt());
        model->setProperty(i, QStringLiteral("channel_show"), row.value(QStringLiteral("channel_show")).toBool());
        model->setProperty(i, QStringLiteral("channel_selected"),
                           row.value(QStringLiteral("channel_selected")).toBool());
        for (const QString &counter : {QStringLiteral("allSingleNum"), QStringLiteral("allShowNum"),
                                       QStringLiteral("allSelectNum")})
            model->setProperty(i, counter, row.value(counter).toInt());
        if (row.contains(QStringLiteral("channel_objid")))
            model->setProperty(i, QStringLiteral("channel_objid"), row.value(QStringLiteral("channel_objid")));
        if (withImages)
            model->setProperty(i, QStringLiteral("image_url"), row.value(QStringLiteral("image_url")).toString());
    }
}

void CKVMainWindow::updateChannelListModel(const QVariantMap &row, bool append)
{
    CObjectListModel *model = channelListModel();
    if (append) {
        model->append(row);
    } else {
        model->clear();
        if (IKvPage *page = getCurrentPage())
            model->append(page->channelList());
    }
    CKvChannelUIControl *control = d->services.channelControl;
    if (!control)
        return;
    control->updateChannelList();
    // Thumbnails of the alpha and spot-colour rows.
    IKvPage *page = getCurrentPage();
    for (int i = 0; page && i < model->length(); ++i) {
        const QString handle = model->get(i, QStringLiteral("channel_objid")).toString();
        if (CKVRootObject *obj = handle.isEmpty() ? nullptr : page->getChannelObject(handle))
            control->updateChannelImages(obj);
    }
}

void CKVMainWindow::notifyCustomColor(const QString &customId, const QColor &colour)
{
    emit updateCustomColor(customId, {{QStringLiteral("color"), colour}});
    static const QStringList kChannelIds = {QStringLiteral("alphaChannel"), QStringLiteral("spotColorChannel"),
                                            QStringLiteral("createAlphaChannel"), QStringLiteral("createSpotColorChannel")};
    if (CKvChannelUIControl *control = d->services.channelControl; control && kChannelIds.contains(customId))
        emit control->changeColor(customId, colour);
}

QImage CKVMainWindow::channelColourImage(const QVariantMap &params)
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return QImage();
    bool ok = false;
    const int no = params.value(QStringLiteral("no")).toInt(&ok);
    QImage picture;
    if (ok && no >= 0) {
        QImageEx plate;
        if (!page->getColorChannelImage(plate, 0, no))
            return QImage();
        picture = plate;
    } else {
        picture = page->thumbnail(100, 100, true);
    }
    return picture.isNull() ? picture : picture.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
