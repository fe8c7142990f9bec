#pragma once

#include <QColor>
#include <QString>

// An object engine's pen: its size (1..1000), colour, type and whether it draws.
struct CBlockPenState
{
    int size = 1;
    QColor colour = QColor(QStringLiteral("#000000"));
    QString type;
    bool down = false;
};
