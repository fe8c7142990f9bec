#pragma once

#include <QList>
#include <QPointF>
#include <QString>

// Parameters shared between a tool's canvas overlay and its panel
// (IFramework::getToolParamBlock). Plain values; the overlay writes, the panel reads.
struct ToolParamBlock
{
    // G'MIC painter overlay: the filter and its handle geometry (page pixels).
    struct GmicPainter
    {
        QString name;
        double radiusPtX = 0;
        double radiusPtY = 0;
        double centreX = 0;
        double centreY = 0;
        double radius = 0;
        double objPosX = 0;
        double objPosY = 0;
        qint32 objW = 0;
        qint32 objH = 0;
    };

    // Control-point warp tool.
    struct Warp
    {
        double objPosX = 0;
        double objPosY = 0;
        QList<QPointF> controlPoints;
        QList<QPointF> snapshotPoints;
        bool transformMode = false;
    };

    GmicPainter gmic;
    Warp warp;
};
