#include "imaging/channels/ChannelListController.h"

#include "imaging/KvWarpUIControl.h"
#include "imaging/channels/ChannelListHost.h"
#include "imaging/channels/KvChannelUIControl.h"
#include "ui/ObjectListModel.h"

#include <framework/IKvPage.h>

#include <qimageex/QImageEx.h>

#include <QAbstractItemModel>

namespace {

const QString kChannelListRoles = QStringLiteral("channel_id,channel_name,channel_type,channel_show,channel_selected,"
                                                 "allSingleNum,allShowNum,allSelectNum,channel_objid,image_url");

} // namespace

CChannelListController::CChannelListController(IChannelListHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CChannelListController::~CChannelListController() = default;

CObjectListModel *CChannelListController::model()
{
    if (!m_model) {
        m_model = std::make_unique<CObjectListModel>();
        m_model->initRoles(kChannelListRoles);
    }
    return m_model.get();
}

void CChannelListController::updateChannelModelData(const QVariantList &rows, bool withImages)
{
    CObjectListModel *list = model();
    // Only the rows the model has: the list may be longer than the model.
    for (int i = 0; i < rows.size() && i < list->length(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        list->setProperty(i, QStringLiteral("channel_id"), row.value(QStringLiteral("channel_id")).toString());
        list->setProperty(i, QStringLiteral("channel_name"), row.value(QStringLiteral("channel_name")).toString());
        list->setProperty(i, QStringLiteral("channel_type"), row.value(QStringLiteral("channel_type")).toInt());
        list->setProperty(i, QStringLiteral("channel_show"), row.value(QStringLiteral("channel_show")).toBool());
        list->setProperty(i, QStringLiteral("channel_selected"),
                          row.value(QStringLiteral("channel_selected")).toBool());
        for (const QString &counter : {QStringLiteral("allSingleNum"), QStringLiteral("allShowNum"),
                                       QStringLiteral("allSelectNum")})
            list->setProperty(i, counter, row.value(counter).toInt());
        if (row.contains(QStringLiteral("channel_objid")))
            list->setProperty(i, QStringLiteral("channel_objid"), row.value(QStringLiteral("channel_objid")));
        if (withImages)
            list->setProperty(i, QStringLiteral("image_url"), row.value(QStringLiteral("image_url")).toString());
    }
}

void CChannelListController::rebuildChannelModel(const QVariantList &rows)
{
    CObjectListModel *list = model();
    list->clear();
    list->append(rows);
}

void CChannelListController::updateChannelListModel(const QVariantMap &row, bool append,
                                                    CKvChannelUIControl *control)
{
    CObjectListModel *list = model();
    if (append) {
        list->append(row);
    } else {
        list->clear();
        if (IKvPage *page = m_host->currentPage())
            list->append(page->channelList());
    }
    if (!control)
        return;
    control->updateChannelList();
    // Thumbnails of the alpha and spot-colour rows.
    IKvPage *page = m_host->currentPage();
    for (int i = 0; page && i < list->length(); ++i) {
        const QString handle = list->get(i, QStringLiteral("channel_objid")).toString();
        if (CKVRootObject *obj = handle.isEmpty() ? nullptr : page->getChannelObject(handle))
            control->updateChannelImages(obj);
    }
}

void CChannelListController::followCurrentPage(CKvChannelUIControl *control)
{
    IKvPage *page = m_host->currentPage();
    const QString guid = page ? page->getGuid() : QString();
    if (guid == m_pageGuid)
        return;
    m_pageGuid = guid;
    updateChannelListModel(QVariantMap(), false, control);
}

void CChannelListController::followPagesOf(QAbstractItemModel *layers,
                                           std::function<CKvChannelUIControl *()> control)
{
    if (!layers || m_followingPages)
        return;
    m_followingPages = true;
    connect(layers, &QAbstractItemModel::modelReset, this,
            [this, control = std::move(control)] { followCurrentPage(control ? control() : nullptr); });
}

QImage CChannelListController::channelColourImage(const QVariantMap &params)
{
    IKvPage *page = m_host->currentPage();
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

CKvChannelUIControl *CChannelListController::makePanel(IKvChannelHost *panelHost, CKvWarpUIControl *warp,
                                                       QObject *parent)
{
    auto *panel = new CKvChannelUIControl(panelHost, parent);
    if (warp) {
        QObject::connect(warp, &CKvWarpUIControl::notifyWarpStateChanged, panel,
                         [panel](const QString &, bool state) { panel->setModeState(state); });
    }
    return panel;
}

void CChannelListController::followPerspectiveWarp(CKvChannelUIControl *panel, bool perspectiveWarp)
{
    if (panel && panel->getModeState() != perspectiveWarp)
        panel->setModeState(perspectiveWarp);
}
