#pragma once

#include <QObject>

// The current tool and its parameters ("ZoToolController" in QML, also the
// registered type CZoToolController). No tool is active yet.
class CZoToolController : public QObject
{
    Q_OBJECT

public:
    explicit CZoToolController(QObject *parent = nullptr);

    // The active tool's type number; 0 while no tool is active.
    Q_INVOKABLE int getToolType() const;
};
