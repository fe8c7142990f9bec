#pragma once

#include "framework/BaseObject.h"

#include <QColor>
#include <QImage>

// An alpha or spot-colour channel of a page (type 903): a Grayscale8 picture of
// the page's size with a name, a colour indication (0 the colour marks the
// selected areas, 1 the masked areas, 2 spot colour), a display colour and a
// value (transparency in percent, or the density of a spot colour). The page
// owns its channel objects; they are never items of its scene.
class CChannelObject : public CBaseObject
{
public:
    CChannelObject();
    ~CChannelObject() override;

    // Longest name kept; longer names are cut.
    static constexpr int kMaxNameLength = 255;

    void setPicture(const QImage &grey, const QRectF &rect);
    QImage picture() const { return m_picture; }
    void setOptions(const QString &name, int indicate, const QColor &colour, int value);
    QString channelName() const { return m_name; }
    int indicate() const { return m_indicate; }
    QColor colour() const { return m_colour; }
    int value() const { return m_value; }
    bool isShown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }
    // The handle the channel had when it was saved (rows name it by that).
    QString savedHandle() const { return m_savedHandle; }

    QImage getImage() override { return m_picture; }
    void OnQPainterDraw(QPainter *painter) override;
    bool canDo(int op) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;

private:
    QImage m_picture;
    QString m_name;
    int m_indicate = 1;
    QColor m_colour = QColor(255, 0, 0);
    int m_value = 50;
    bool m_shown = false;
    QString m_savedHandle;
};
