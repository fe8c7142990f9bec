#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class CKvChannelUIControl;
class CKvWarpUIControl;
class QAbstractItemModel;
class CObjectListModel;
class IChannelListHost;
class IKvChannelHost;

// The channel panel's rows: the list model QML shows (one row per channel of
// the current page), kept in step with the page and the channel controller,
// and the small pictures of the colour plates.
class CChannelListController : public QObject
{
    Q_OBJECT

public:
    explicit CChannelListController(IChannelListHost *host, QObject *parent = nullptr);
    ~CChannelListController() override;

    // Made with its roles when first asked for.
    CObjectListModel *model();
    // Writes rows into the model in place, only the rows the model has.
    void updateChannelModelData(const QVariantList &rows, bool withImages);
    void rebuildChannelModel(const QVariantList &rows);
    // Appends one row, or rebuilds the rows from the current page; the
    // controller (null while the panel is off) then refreshes its list and the
    // thumbnails of the alpha and spot-colour rows.
    void updateChannelListModel(const QVariantMap &row, bool append, CKvChannelUIControl *control);
    // Rebuilds the rows when the current page is another than last time.
    void followCurrentPage(CKvChannelUIControl *control);
    // Whether the window already reloads the rows on page changes.
    bool isFollowingPages() const { return m_followingPages; }
    void setFollowingPages(bool following) { m_followingPages = following; }
    // From now on the rows follow the current page whenever layers (the
    // layer panel's model, which reloads on every page change) resets; the
    // channel controller at that time (control(), null while the panel is
    // off) refreshes with them. Only the first call connects.
    void followPagesOf(QAbstractItemModel *layers, std::function<CKvChannelUIControl *()> control);
    // A colour plate ("no" a channel number) or the page's thumbnail, within
    // 100 x 100; null without a page or plate.
    QImage channelColourImage(const QVariantMap &params);
    // Makes the channel panel's controller over panelHost, a child of parent.
    // A modal canvas tool holds the panel: its mode follows warp's state (warp
    // may be null) and, through followPerspectiveWarp, the perspective warp.
    static CKvChannelUIControl *makePanel(IKvChannelHost *panelHost, CKvWarpUIControl *warp, QObject *parent);
    static void followPerspectiveWarp(CKvChannelUIControl *panel, bool perspectiveWarp);

private:
    IChannelListHost *m_host;
    std::unique_ptr<CObjectListModel> m_model;
    bool m_followingPages = false;
    // The page the rows were last built from.
    QString m_pageGuid;
};
