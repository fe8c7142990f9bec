#pragma once

#include <QImage>
#include <QQuickPaintedItem>

// The page picture of the slice export dialog, at the page's size (the
// dialog scales the item to zoom).
class CExportSlicePreview : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit CExportSlicePreview(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};
