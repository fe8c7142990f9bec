#pragma once

#include "framework/IKvPage.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantList>

class CChannelObject;
class CPage;

// Keys of a channel row.
namespace ChannelKeys {
constexpr const char *Id = "channel_id";
constexpr const char *Name = "channel_name";
constexpr const char *Type = "channel_type";
constexpr const char *Show = "channel_show";
constexpr const char *Selected = "channel_selected";
constexpr const char *ObjId = "channel_objid";
constexpr const char *ImageUrl = "image_url";
constexpr const char *Indicate = "color_indicate";
constexpr const char *Colour = "channel_color";
constexpr const char *Transparent = "channel_transparent";
constexpr const char *Density = "channel_densty";
constexpr const char *SingleNum = "allSingleNum";
constexpr const char *ShowNum = "allShowNum";
constexpr const char *SelectNum = "allSelectNum";
} // namespace ChannelKeys

// A page's channels besides its rows: the channel objects by handle, the
// colour channels' visibility and the picture they give the drawn page.
class CPageChannels : public QObject, public CZoPageChannalInfo
{
public:
    CPageChannels(CPage *page, QObject *parent);
    ~CPageChannels() override;

    // Channels besides the composite a page holds at most.
    static constexpr int kMaxChannels = 55;

    void setChannalVisible(int no, bool visible, const QString &reserved) override;
    bool colourVisible(int no) const { return no >= 1 && no <= 7 ? m_visible[no] : true; }

    CChannelObject *object(const QString &handle) const { return m_objects.value(handle); }
    // Takes ownership; answers the handle.
    QString adopt(CChannelObject *obj);

    // The composite and colour rows of a page of that mode.
    static QVariantList defaultRows(bool cmyk);
    // The colour channel numbers of a mode, in row order.
    static QList<int> colourNumbers(bool cmyk);
    // Shows, hides and selects colour channels and channel objects as the rows say.
    void syncFromRows(const QVariantList &rows, bool cmyk);

    // The drawn page: hidden colour channels taken out and the shown channels
    // laid over `picture`, which holds `source` (scene coordinates).
    void applyToPicture(QImage &picture, const QRectF &source, const QRectF &pageRect,
                        const QVariantList &rows, bool cmyk);
    void paintOver(QPainter *painter, const QRectF &exposed, const QRectF &pageRect,
                   const QVariantList &rows, bool cmyk);
    // While set, renders show the page as if every colour channel were shown.
    bool unmasked = false;

    // Saving and loading with the page: rows and framed records of the objects they name.
    void saveTo(const QVariantList &rows, QVariantList &outRows, QList<QByteArray> &outRecords) const;
    // The sound part of the stored rows and records; answers the page's new rows.
    QVariantList loadFrom(const QVariantList &rows, const QList<QByteArray> &records, bool cmyk,
                          const QSize &pageSize, const QRectF &pageRect);

private:
    bool anyColourHidden(bool cmyk) const;
    QList<CChannelObject *> shownObjects(const QVariantList &rows) const;
    QImage overlayOf(CChannelObject *obj);

    CPage *m_page;
    bool m_visible[8] = {true, true, true, true, true, true, true, true};
    QHash<QString, CChannelObject *> m_objects;
    struct Overlay
    {
        qint64 key = 0;
        QRgb colour = 0;
        int indicate = 0;
        int value = 0;
        QImage image;
    };
    QHash<QString, Overlay> m_overlays;
};
