#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

// What the crop previews ask of the window: the picked pictures and the one
// shown, the two picture providers ("WatermarkImage" of the crop page,
// "CropPreviewImage" of the big preview; false when that page is not open),
// and the pages' reload.
class IBatchPreviewHost
{
public:
    virtual QStringList batchImages() = 0;
    virtual int batchPreviewIndex() = 0;
    virtual bool setPreviewPicture(const QString &provider, const QImage &image) = 0;
    virtual void refreshPreviewPages() = 0;

protected:
    virtual ~IBatchPreviewHost() = default;
};

// The picture under the crop frame of the crop page and the big preview:
// the current batch picture, decoded once and kept until another picture is
// shown or forget() is called. The pages draw the frame themselves. GUI thread.
class CBatchCropPreview
{
public:
    using Loader = std::function<QImage(const QString &path)>;

    CBatchCropPreview(IBatchPreviewHost &host, Loader loader);

    // The crop page asks for its picture ("UpdateImage" with previewImageType
    // 2): nothing while the index lies outside the list or the picture cannot
    // be read (what was shown stays).
    void update();
    // The big preview opened: the kept picture goes into it.
    void showBig();
    // The next preview decodes its picture again.
    void forget() { m_source.clear(); }

    QString source() const { return m_source; }

    // A picture as the previews show it: a native document's stored preview,
    // a PSD's composite, any other file with its orientation applied.
    static QImage loadPicture(const QString &path);

private:
    IBatchPreviewHost &m_host;
    Loader m_loader;
    QImage m_image;
    QString m_source;
};
