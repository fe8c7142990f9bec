#pragma once

#include <QString>

#include <functional>

class QWidget;

// The window's frame, tools and puzzle page as the image-effect controllers
// use them.
class IImageEffectWindowHost
{
public:
    virtual int windowWidth() = 0;
    // The current canvas view (its progress label shows the effect's percent).
    virtual QWidget *currentCanvasView() = 0;
    virtual void switchToSelectTool() = 0;
    // Merges the selected object's rotation into its picture; false when the
    // window has no merge operation.
    virtual bool mergeSelectedRotation() = 0;
    virtual void repaintWindow() = 0;
    // The puzzle's temporary files and big-image scalings (any thread).
    virtual void addPuzzleTempFile(const QString &path) = 0;
    virtual void addPendingScaling(const QString &sourceId, std::function<void()> cancel) = 0;
    virtual void removePendingScaling(const QString &sourceId) = 0;

protected:
    virtual ~IImageEffectWindowHost() = default;
};
