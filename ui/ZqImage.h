#pragma once

#include <QQuickPaintedItem>
#include <QString>

// An image view with a fit mode and a transparency checkerboard ("ZqImage" in
// QML). Seam: loading and drawing come with the shared widgets; until then it
// keeps its properties and draws nothing.
class ZqImage : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString imgSrc READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(bool isBgTransparent READ isBgTransparent WRITE setBgTransparent NOTIFY bgTransparentChanged)

public:
    explicit ZqImage(QQuickItem *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    int fillMode() const { return m_fillMode; }
    void setFillMode(int mode);
    bool isBgTransparent() const { return m_bgTransparent; }
    void setBgTransparent(bool transparent);

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void fillModeChanged();
    void bgTransparentChanged();

private:
    QString m_source;
    int m_fillMode = 0;
    bool m_bgTransparent = true;
};
