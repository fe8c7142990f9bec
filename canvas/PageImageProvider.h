#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

class IPageImageHost;

// The "CodeImg" pictures QML pages show: layer thumbnails, masks, previews,
// stamps, plain files, each named by an id "kind?key=value&...". The window
// registers the provider on its engines and hands each request over to its own
// thread; answerImage runs there.
class CPageImageProvider
{
public:
    explicit CPageImageProvider(IPageImageHost *host);

    // Pictures whose header promises more pixel bytes than this are refused.
    static constexpr qint64 kMaxImageBytes = qint64(1) << 31;
    // The parameters after the first "?" (the whole text without one): "&"
    // separates parts, "=" key from value; parts without "=" are skipped.
    static QVariantMap parsePageData(const QString &text);
    // Reads a picture file (EXIF orientation applied); null when unreadable or too large.
    static QImage readImageFile(const QString &path);

    // Answers a "CodeImg" id; null for an id it does not know.
    QImage answerImage(const QString &id);
    // An "image://CodeImg/" URL, the document's original thumbnail
    // ("image://OriginalThumbnail") or a file path or "file:" URL as a picture.
    QImage getImageByUrl(const QString &url);

    // The mask the last "masksetup" picture left; the custom-mask source.
    QImage maskSetupImage() const;
    // The mask setup's shape: the picture of the mask chosen in the mask list.
    void setMaskSetupImage(const QImage &image);
    void setCustomMaskSource(const QImage &image);
    QImage customMaskSource() const;
    // The page the video export shows (1-based).
    void setVideoExportPage(int page);

private:
    QImage objectListImage(const QVariantMap &params);
    QImage stampPackagePreview(const QString &path);
    QImage selectedObjectImage(const QString &id);
    QImage pagePreview();

    IPageImageHost *m_host;
    QImage m_maskSetupImage;
    QImage m_customMaskSource;
    int m_videoExportPage = 1;
};
