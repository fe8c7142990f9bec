#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <functional>

class IBatchPreviewHost;

// The watermark page's picture: the shown batch picture, reduced as the
// page shows it, with the watermark drawn as the job draws it. The decoded
// picture is kept until another one is shown or forget() is called. GUI
// thread.
class CBatchWatermarkPreview
{
public:
    using Loader = std::function<QImage(const QString &path)>;

    CBatchWatermarkPreview(IBatchPreviewHost &host, Loader documentLoader);

    // "UpdateImage" with previewImageType 0 (the watermark) or 1 (the first
    // picture as it is); the command's watermark parameters. Without
    // "curSelectedImageIndex" the batch view's current picture is shown.
    void update(const QVariantMap &command);
    void forget() { m_source.clear(); }
    QString source() const { return m_source; }

    // A picture as the preview shows it: over 640,000 pixels it is decoded
    // fitted into 800 x 800; native documents and PSDs through the loader.
    QImage loadReduced(const QString &path) const;

private:
    IBatchPreviewHost &m_host;
    Loader m_loader;
    QImage m_image;
    QString m_source;
};
