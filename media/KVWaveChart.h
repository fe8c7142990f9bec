#pragma once

#include <QQuickPaintedItem>

// A recorded sound's waveform. Draws nothing until sound recording is built.
//
// Seam `CKVWaveChart`, for Media I: draws nothing (no sound is recorded).
class CKVWaveChart : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit CKVWaveChart(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;
};
