#pragma once

#include <QQuickPaintedItem>

// One slice in the slice export dialog. Draws nothing until slices can be exported.
//
// Seam `CExportSliceItem`, for Slicing II and the GIF writer: draws nothing.
class CExportSliceItem : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit CExportSliceItem(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;
};
