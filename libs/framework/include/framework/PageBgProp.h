#pragma once

#include "framework/FrameworkGlobal.h"

#include <QBrush>
#include <QColor>
#include <QGradient>
#include <QImage>
#include <QJsonObject>
#include <QMetaType>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

class IKvPage;
class QDataStream;

// Fill of a page background or of an object ("fill_data"). A value type; may
// be used on any thread except for the QPixmap accessors.
class FRAMEWORK_EXPORT CPageBgProp
{
public:
    enum FillType { FillNone = 0, FillColor = 1, FillGradient = 2, FillLocalPicture = 3, FillOnlinePicture = 4, FillPixmap = 5 };

    CPageBgProp(IKvPage *page = nullptr); // not explicit: "return {};" must keep working
    CPageBgProp(const CPageBgProp &other) = default;
    CPageBgProp &operator=(const CPageBgProp &other) = default;
    ~CPageBgProp() = default;

    void CopyData(const CPageBgProp &src);

    // Set on every page background; cleared on a fill stored on an object. Only
    // decides whether a transparent fill shows the checkerboard.
    bool m_bPageBackground = false;
    int m_nFillType = FillNone;
    // 1 when the page came from a GIF or SVG, else 0.
    int m_nSourceKind = 0;

    // type 1: "color" (text), "alpha" (0-255, or 0-1.0 as a double);
    // type 2: "stops" (JSON text or list of {"position", "color"}), "type"
    //         (0 linear, 1 radial, 2 conical), "alpha", "beginPos", "endPos"
    //         (texts "x,y" in fractions of the filled rectangle);
    // types 3, 4: "image" or "path" (file path; the picture is read from it
    //         here, once, and travels with the fill); every type: "action".
    void setData(int type, const QVariantMap &data);

    int fillType() const { return m_nFillType; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QGradientStops stops() const { return m_stops; }
    void setStops(const QGradientStops &stops) { m_stops = stops; }
    int gradientKind() const { return m_gradientKind; }
    QPointF beginPos() const { return m_begin; }
    QPointF endPos() const { return m_end; }
    QPixmap pixmap() const; // GUI thread
    void setPixmap(const QPixmap &pixmap); // GUI thread; makes the fill type 5
    QImage image() const { return m_image; }
    void setImage(const QImage &image); // makes the fill type 5
    QString imagePath() const { return m_imagePath; }
    QString action() const { return m_action; }
    bool isFillEnable() const { return m_fillEnabled; }
    void setFillEnable(bool enable) { m_fillEnabled = enable; }
    bool useTransparentImage() const { return m_useTransparentImage; }
    void setUseTransparentImage(bool use) { m_useTransparentImage = use; }
    IKvPage *page() const { return m_page; }

    // Brush for `rect`: gradients and pictures are laid out on the rectangle; a
    // transparent page background gives the checkerboard. Pictures come from
    // the fill itself, never from a file.
    QBrush createBrushByProp(bool forPage, const QRectF &rect = QRectF()) const;

    // The "fill_data" bytes. load leaves the record unchanged on failure.
    bool save(QDataStream &stream) const;
    bool load(QDataStream &stream);

    // Readable form with the keys of setData plus "fillType", "pageBackground",
    // "sourceKind", "fillEnable", "useTransparentImage", "gradientKind" and
    // "image" (Base64 PNG, fill types 3 to 5). fromJson resets to defaults first and
    // answers false, with defaults, for a malformed record.
    QJsonObject toJson() const;
    bool fromJson(const QJsonObject &json);

    bool operator==(const CPageBgProp &other) const;
    bool operator!=(const CPageBgProp &other) const { return !(*this == other); }

private:
    IKvPage *m_page = nullptr; // not owned, not saved
    QColor m_color = Qt::white;
    QGradientStops m_stops;
    int m_gradientKind = 0;
    QPointF m_begin{0.0, 0.0};
    QPointF m_end{1.0, 1.0};
    QImage m_image;
    QString m_imagePath;
    QString m_action;
    bool m_fillEnabled = true;
    bool m_useTransparentImage = false;
};

FRAMEWORK_EXPORT QDataStream &operator<<(QDataStream &stream, const CPageBgProp &prop);
FRAMEWORK_EXPORT QDataStream &operator>>(QDataStream &stream, CPageBgProp &prop);

Q_DECLARE_METATYPE(CPageBgProp)
