// The window's side of the channel panel: the channel list and the channel
// controller are made here and the window's members forward to the list.
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowChannelHost.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "imaging/KvWarpUIControl.h"
#include "imaging/channels/ChannelListController.h"
#include "imaging/channels/KvChannelUIControl.h"
#include "ui/ObjectListModel.h"

#include <QQmlContext>

namespace {

// Makes the host on first use and keeps it in the state, so the list controller and the panel
// control share one host, whichever asks first.
CKVMainWindowChannelHost *channelHostOf(CKVMainWindow *window, MainWindowChannelState &state)
{
    if (!state.host)
        state.host = new CKVMainWindowChannelHost(window);
    return state.host;
}

} // namespace

CChannelListController *CKVMainWindow::channelList() const
{
    MainWindowChannelState &state = d->channels;
    if (!state.list) {
        // Made on first use, from const readers too; the window owns it.
        auto *window = const_cast<CKVMainWindow *>(this);
        // state.list stays null until this constructor returns. The controller must therefore not
        // call the host's model methods while it is being constructed: they lead back into
        // channelList(), which would start making another list.
        state.list = new CChannelListController(channelHostOf(window, state), window);
    }
    return state.list;
}

CKvChannelUIControl *CKVMainWindow::channelUIControl() const
{
    return d->uiControls.channelControl;
}

CObjectListModel *CKVMainWindow::channelListModel() const
{
    return channelList()->model();
}

// Safe to repeat as far as the panel goes: the control is made once, and a later call returns
// before the context properties and the connection are set up again.
void CKVMainWindow::attachChannelControl(QQmlContext *context)
{
    // Asking for the model also makes the list controller, even when the channel function turns
    // out to be unsupported.
    CObjectListModel *model = channelListModel();
    // The lambda looks the control up each time it is called, because the control does not exist
    // yet on the first pass and is stored further down.
    if (d->layerList)
        channelList()->followPagesOf(d->layerList->getLayerListModel(), [this] { return d->uiControls.channelControl; });
    if (!isSupportFunction(QStringLiteral("channel")) || d->uiControls.channelControl)
        return;
    auto *control = CChannelListController::makePanel(channelHostOf(this, d->channels), d->uiControls.warpControl, this);
    // Stored before the list update at the end, which passes d->uiControls.channelControl on to
    // the list.
    d->uiControls.channelControl = control;
    if (context) {
        context->setContextProperty(QStringLiteral("channelUIControl"), control);
        context->setContextProperty(QStringLiteral("channelModel"), model);
    }
    // With the control as context object, the connection ends when the control is destroyed, so
    // the captured pointer is not used after that.
    connect(this, &CKVMainWindow::isPerspectiveWarpChanged, control,
            [this, control] { CChannelListController::followPerspectiveWarp(control, isPerspectiveWarp()); });
    // First fill of the list: an empty row and no append.
    updateChannelListModel(QVariantMap(), false);
}

void CKVMainWindow::updateChannelModelData(const QVariantList &rows, bool withImages)
{
    channelList()->updateChannelModelData(rows, withImages);
}

void CKVMainWindow::updateChannelListModel(const QVariantMap &row, bool append)
{
    channelList()->updateChannelListModel(row, append, d->uiControls.channelControl);
}

// Announces the colour to the panels, then passes it to the channel control if the id is one of
// its own. For example, "alphaChannel" leads to both signals, while an id outside the list leads
// to updateCustomColor alone.
void CKVMainWindow::notifyCustomColor(const QString &customId, const QColor &colour)
{
    emit updateCustomColor(customId, {{QStringLiteral("color"), colour}});
    static const QStringList kChannelIds = {QStringLiteral("alphaChannel"), QStringLiteral("spotColorChannel"),
                                            QStringLiteral("createAlphaChannel"), QStringLiteral("createSpotColorChannel")};
    // The control may not have been made, so the id is compared only after the null check.
    if (CKvChannelUIControl *control = d->uiControls.channelControl; control && kChannelIds.contains(customId))
        emit control->changeColor(customId, colour);
}

QImage CKVMainWindow::channelColourImage(const QVariantMap &params)
{
    return channelList()->channelColourImage(params);
}
