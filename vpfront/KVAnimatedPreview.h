#pragma once

#include <QQuickPaintedItem>

// The costume preview of the costume editor. Draws nothing until costumes
// can be edited.
//
// Seam `CKVAnimatedPreview`, for Costumes: draws nothing until costumes can
// be edited.
class CKVAnimatedPreview : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit CKVAnimatedPreview(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;
};
