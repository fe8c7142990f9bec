#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

#include <functional>

// An image view with a fit mode and a transparency checkerboard ("ZqImage" in
// QML). Fill mode 1 fits the image into the item keeping its aspect ratio and
// centres it; any other mode stretches it over the item. Without a transparent
// background the item is tiled with grey and white 4-pixel squares.
class ZqImage : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString imgSrc READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(bool isBgTransparent READ isBgTransparent WRITE setBgTransparent NOTIFY bgTransparentChanged)

public:
    using ImageLoader = std::function<QImage(const QString &)>;

    explicit ZqImage(QQuickItem *parent = nullptr);

    // How sources are read: the main window installs its own loader (which
    // knows "image://CodeImg/" as well); without one, file URLs and paths are
    // read from disk.
    static void setImageLoader(ImageLoader loader);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    int fillMode() const { return m_fillMode; }
    void setFillMode(int mode);
    bool isBgTransparent() const { return m_bgTransparent; }
    void setBgTransparent(bool transparent);
    // The image as last scaled for painting (null when the source did not load).
    QImage image() const { return m_image; }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void fillModeChanged();
    void bgTransparentChanged();

private:
    QString m_source;
    QImage m_image;
    int m_fillMode = 0;
    bool m_bgTransparent = true;
};
