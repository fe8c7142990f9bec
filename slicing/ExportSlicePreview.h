#pragma once

#include <QQuickPaintedItem>

// The preview of the slice export dialog. Draws nothing until slices can be exported.
//
// Seam `CExportSlicePreview`, for Slicing II and the GIF writer: draws nothing.
class CExportSlicePreview : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit CExportSlicePreview(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;
};
