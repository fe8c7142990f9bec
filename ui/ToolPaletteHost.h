#pragma once

#include <QString>

// What the tool palette asks of the window before it switches a tool: which
// tool is active, and whether the selected adjustment layer allows the new one.
class IToolPaletteHost
{
public:
    // The active tool's type number; -1 without a tool controller.
    virtual int activeToolType() const = 0;
    // False when the selected adjustment layer refuses tools of `toolType`.
    virtual bool adjustLayerWhetherSupportTools(const QString &toolType) = 0;

protected:
    virtual ~IToolPaletteHost() = default;
};
