#pragma once

#include <QQuickPaintedItem>

// One page thumbnail (registered as PageThumbView). Draws nothing until
// page thumbnails are built.
class CPageThumbnailView : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit CPageThumbnailView(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;
};
