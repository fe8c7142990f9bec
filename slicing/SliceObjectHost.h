#pragma once

#include <QPointF>

class IKvPage;
class QString;

// What the slice tool asks of the window: the page, the cursor, the view's
// zoom and pointer, the current tool, and its dialogs.
class ISliceObjectHost
{
public:
    virtual IKvPage *currentPage() = 0;
    virtual void setToolCursor(const QString &name, int angle) = 0;
    // The canvas cursor by its registered name.
    virtual void setCustomCursor(const QString &name) = 0;
    // Screen pixels per page pixel of the current view, above 0.
    virtual float viewZoom() = 0;
    virtual bool isSliceTool() = 0;
    // The global pointer mapped into the current view's scene.
    virtual QPointF cursorScenePos() = 0;
    virtual float objectWidthRatio() = 0;
    // The folder of the slice cursors and badges, ending in a separator.
    virtual QString sliceSkinFolder() = 0;
    virtual void showSliceDialog(const QString &name) = 0;

protected:
    virtual ~ISliceObjectHost() = default;
};
