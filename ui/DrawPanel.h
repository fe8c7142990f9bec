#pragma once

#include <QQuickPaintedItem>

// The canvas ruler ("CDrawPanel" in QML). Seam: its ticks, labels and guide
// drags come with the shared widgets; until then it draws nothing.
class CDrawPanel : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit CDrawPanel(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;
};
