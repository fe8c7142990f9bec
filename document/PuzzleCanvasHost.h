#pragma once

class QImage;
class QString;

// What the collage writer asks of the window: the shadow silhouette of a
// picture and a message to the user. GUI thread.
class IPuzzleCanvasHost
{
public:
    // A copy of the picture's shape in 0x333333, alpha kept, blurred.
    virtual void blurImage(QImage &image) = 0;
    virtual void showInformationBox(const QString &text) = 0;

protected:
    ~IPuzzleCanvasHost() = default;
};
