#pragma once

#include <QQuickPaintedItem>

// One block of the block palettes. Draws nothing until the block palettes
// are built.
class CVPBlock : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit CVPBlock(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;
};
