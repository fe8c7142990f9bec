#pragma once

class QImage;
class QString;

// Receives the preview of a newly built custom brush. The engine posts the call
// queued to the GUI thread, after the command that built the brush returned.
class IBrushPreviewCallback
{
public:
    virtual ~IBrushPreviewCallback() = default;
    virtual void onBrushPreview(const QImage &image, const QString &path) = 0;
};
