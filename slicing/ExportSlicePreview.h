#pragma once

#include <QQuickPaintedItem>

// The preview of the slice export dialog. Draws nothing until slices can be exported.
class CExportSlicePreview : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit CExportSlicePreview(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;
};
