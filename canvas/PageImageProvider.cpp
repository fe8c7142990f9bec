/*
 * Turns a picture address into a QImage. answerImage splits the address into parameters, picks a
 * branch by its leading word, and either renders from the page and its objects, decodes a file or
 * embedded data, or passes the request to the host. A null image is the common answer for a
 * missing object, page or file. The mask setup picture, the custom mask source and the export page
 * number are state set beforehand through the setters, and they change what later requests return.
 */
#include "canvas/PageImageProvider.h"

#include "canvas/PageImageHost.h"
#include "util/LocalPath.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ZipUtil.h>
#include <kvobjects/ArtPenImageSet.h>

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

namespace {

constexpr int kScribbleObjectType = 1020;
constexpr int kImageObjectType = 3;
constexpr int kThumbnailSide = 100;
// Counted in pixels, not bytes; it equals the area of the 2000 x 2000 box that pagePreview shrinks
// into.
constexpr qint64 kPreviewPixelLimit = 4000000;

// Decodes what the device holds unless its header promises too many pixel bytes.
QImage readImageFrom(QImageReader &reader)
{
    // Applies the orientation stored in the file, so rotated photos come out upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size comes from the header, before any pixels are allocated, at four bytes per pixel.
    // The 64-bit product matters: 40000 x 40000 x 4 is 6.4 billion and would overflow an int.
    if (size.isValid() && qint64(size.width()) * qint64(size.height()) * 4 > CPageImageProvider::kMaxImageBytes)
        return QImage();
    return reader.read();
}

// A picture drawn fitted and centred on a 100 x 100 checkerboard.
QImage onCheckerboard(const QImage &thumbnail)
{
    QImage composed(kThumbnailSide, kThumbnailSide, QImage::Format_ARGB32);
    QPainter painter(&composed);
    // The new image's memory is uninitialised, so the fill must cover all of it. A null thumbnail
    // leaves the bare checkerboard.
    painter.fillRect(composed.rect(), QBrush(UtilFunction::createCheckerboard(128, 128, 8, 10, 204)));
    if (!thumbnail.isNull()) {
        const int w = thumbnail.width();
        const int h = thumbnail.height();
        int drawW = kThumbnailSide;
        int drawH = kThumbnailSide;
        // Only the shorter side shrinks. A 200 x 50 picture gets drawH 25 and is placed at (0,
        // 37). The minimum of 1 keeps very thin pictures visible: 1000 x 5 would otherwise round
        // down to 0.
        if (h * kThumbnailSide < w * kThumbnailSide)
            drawH = qMax(1, h * kThumbnailSide / w);
        else if (w * kThumbnailSide < h * kThumbnailSide)
            drawW = qMax(1, w * kThumbnailSide / h);
        const QRect target((kThumbnailSide - drawW) / 2, (kThumbnailSide - drawH) / 2, drawW, drawH);
        painter.drawImage(target, thumbnail);
    }
    return composed;
}

} // namespace

CPageImageProvider::CPageImageProvider(IPageImageHost *host)
    : m_host(host)
{
}

QVariantMap CPageImageProvider::parsePageData(const QString &text)
{
    // Text before the first question mark is dropped; without one the whole text is read as the
    // query.
    const int mark = text.indexOf(QLatin1Char('?'));
    const QString query = mark < 0 ? text : text.mid(mark + 1);
    QVariantMap params;
    const QStringList parts = query.split(QLatin1Char('&'), Qt::KeepEmptyParts);
    for (const QString &part : parts) {
        // Only the piece between the first and second equals sign is kept, so "b=2=3" gives b the
        // value 2. A part with no equals sign is skipped, and a repeated name keeps its last
        // value. Nothing is percent-decoded here.
        const QStringList pieces = part.split(QLatin1Char('='), Qt::KeepEmptyParts);
        if (pieces.size() >= 2)
            params.insert(pieces.at(0), pieces.at(1));
    }
    return params;
}

QImage CPageImageProvider::readImageFile(const QString &path)
{
    // isFile() also turns folders away, so the reader is only given existing files.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    QImageReader reader(path);
    return readImageFrom(reader);
}

QImage CPageImageProvider::answerImage(const QString &id)
{
    // Must stay ahead of the other host calls, as the host has nothing to serve once its view is
    // gone.
    if (!m_host->isServing())
        return QImage();
    const QVariantMap params = parsePageData(id);
    // A missing parameter reads as an empty string, and as 0 where toInt() follows.
    const auto text = [&params](const char *key) { return params.value(QLatin1String(key)).toString(); };
    IFramework *framework = m_host->framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;

    // The first matching prefix wins and case counts. No prefix tested here begins another; a new
    // one that starts with an existing word would have to be tested before it.
    if (id.startsWith(QLatin1String("objectList")))
        return objectListImage(params);
    if (id.startsWith(QLatin1String("channelColor")))
        return m_host->channelColourImage(params);
    if (id.startsWith(QLatin1String("BinaryColorImage"))) {
        IKvPage *page = m_host->currentPage();
        const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
        if (selected.isEmpty() || !selected.first())
            return QImage();
        quint32 *levels = m_host->colorLevelTable();
        // The length passed is the table's size in bytes, and 0 goes with a null table so that the
        // two agree.
        return selected.first()->getImageByName(QStringLiteral("original_histogram"), levels, levels ? 1024 : 0);
    }
    if (id.startsWith(QLatin1String("base64"))) {
        // Padding lost to the split at equals signs does no harm, since fromBase64 decodes without
        // it. The buffer reads bytes in place, so both must live until the read is done.
        QByteArray bytes = QByteArray::fromBase64(text("data").toUtf8());
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "PNG");
        return readImageFrom(reader);
    }
    if (id.startsWith(QLatin1String("effect")))
        return m_host->effectThumbnail(id);
    if (id.startsWith(QLatin1String("biestamp"))) {
        CArtPenImageSet set;
        set.setPath(toLocalPath(text("url")));
        return set.loadBieFile() ? set.makePreview(256, 256, false) : QImage();
    }
    if (id.startsWith(QLatin1String("pststamp")))
        return stampPackagePreview(toLocalPath(text("url")));
    if (id.startsWith(QLatin1String("masksetup"))) {
        // The shape the setup places: the mask chosen in the mask list; the
        // object's own transparency while none was chosen.
        if (!m_maskSetupImage.isNull())
            return m_maskSetupImage;
        CKVRootObject *obj = m_host->selectedObject();
        if (!obj)
            return QImage();
        // Each side is capped separately: an object of 3000 x 500 is asked for at 1000 x 500.
        const QSize size = obj->getSize().toSize().boundedTo(QSize(1000, 1000));
        const QImage preview = obj->getPreviewImage(size.width(), size.height(), false, 1);
        return preview.isNull() ? preview : UtilFunction::imageAlphaToMask(preview);
    }
    if (id.startsWith(QLatin1String("maskcustom"))) {
        CKVRootObject *obj = m_host->selectedObject();
        if (!obj)
            return QImage();
        // Taken once and reused, so changing the brightness or mask type does not fetch the
        // original again. It also survives a change of selection; setting a null source makes the
        // next request take the picture anew. A 4000 x 2000 original is kept at 1000 x 500.
        if (m_customMaskSource.isNull()) {
            const QImage original = obj->getImageByName(QStringLiteral("original"));
            m_customMaskSource = original.width() > 1000 || original.height() > 1000
                                     ? original.scaled(1000, 1000, Qt::KeepAspectRatio, Qt::FastTransformation)
                                     : original;
        }
        return UtilFunction::imageToMaskType(m_customMaskSource, text("masktype").toInt(),
                                             qBound(-127, text("brightness").toInt(), 127));
    }
    if (id.startsWith(QLatin1String("preview")))
        return document ? pagePreview() : QImage();
    if (id.startsWith(QLatin1String("videoexport"))) {
        // The stored number counts from 1 and getPage from 0, so page 1 asks for index 0.
        IKvPage *page = document ? document->getPage(m_videoExportPage - 1) : nullptr;
        return page ? page->renderImage(true, true) : QImage();
    }
    // Without "index=" the address falls through to selectedObjectImage, which answers null for
    // it.
    if (id.startsWith(QLatin1String("portraitexport")) && id.contains(QLatin1String("index=")))
        return m_host->costumePicture(text("index").toInt());
    if (id.startsWith(QLatin1String("rawreadpreview")))
        return m_host->rawReaderPreview();
    if (id.startsWith(QLatin1String("objHistogram")))
        return m_host->layerHistogramImage(params);
    if (id.startsWith(QLatin1String("pdfView")))
        return m_host->pdfThumbnail(text("portraitId").toInt());
    if (id.startsWith(QLatin1String("rawreadhistogram")))
        return m_host->rawReaderHistogram(params);
    if (id.startsWith(QLatin1String("animatedportrait")))
        return m_host->costumeThumbnail(text("portraitId").toInt());
    if (id.startsWith(QLatin1String("SmartBeauty"))) {
        QString path = toLocalPath(text("url"));
        // An address without a usable url falls back to the path kept in the document's property,
        // which needs an open document.
        if (path.isEmpty()) {
            if (!document)
                return QImage();
            path = toLocalPath(document->getProperty(QStringLiteral("BeautyOriginal")).toString());
        }
        return readImageFile(path);
    }
    if (id.startsWith(QLatin1String("fileImage")))
        return readImageFile(toLocalPath(text("path")));
    return selectedObjectImage(id);
}

QImage CPageImageProvider::pagePreview()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return QImage();
    // Override cursors stack, so each set needs its restore. Any return added between here and the
    // restore below would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QRectF rect = page->getRect();
    QImage image(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // An empty page rectangle gives a null image, which is returned without rendering.
    if (!image.isNull()) {
        // Clears the uninitialised memory, so parts the page does not paint stay transparent.
        image.fill(Qt::transparent);
        page->renderInto(image, QColor(255, 255, 255, 0), 0, true, rect);
        // The area decides, not the sides: 3000 x 2000 is 6 million pixels and becomes 2000 x
        // 1333, while 8000 x 400 is 3.2 million and stays as it is.
        if (qint64(image.width()) * image.height() > kPreviewPixelLimit)
            image = image.scaled(2000, 2000, Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    QApplication::restoreOverrideCursor();
    return image;
}

QImage CPageImageProvider::objectListImage(const QVariantMap &params)
{
    // The key is the framework's object key; nothing else names an object.
    const QString key = params.value(QStringLiteral("objId")).toString();
    // An empty key skips both lookups and ends with a null thumbnail.
    IKvPage *page = key.isEmpty() ? nullptr : m_host->currentPage();
    CKVRootObject *obj = page ? m_host->findObjectByKey(key) : nullptr;
    // A channel's handle names no page object: the page looks it up itself.
    if (!obj && page)
        obj = page->getChannelObject(key);
    QImage thumbnail;
    if (obj) {
        if (obj->GetType() == kScribbleObjectType) {
            const QSizeF size = obj->getSize();
            // Rendered at up to 256 a side and then fitted into 100 x 100. An object of 400 x 100
            // is asked for at 256 x 100.
            thumbnail = obj->getPreviewImage(qMin(256, int(size.width())), qMin(256, int(size.height())), false, 1);
            if (!thumbnail.isNull())
                thumbnail = thumbnail.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation);
        } else {
            // Text objects with missing fonts get their own icon with the text objects' font list.
            thumbnail = obj->getPreviewImage(kThumbnailSide, kThumbnailSide, false, 1);
        }
    }
    // Only the presence of the name counts, not its value, but parsePageData keeps it only when an
    // equals sign follows. With it, even an object that was not found gives a checkerboard instead
    // of null.
    if (params.contains(QStringLiteral("withTransparentBG")))
        return onCheckerboard(thumbnail);
    return thumbnail;
}

QImage CPageImageProvider::stampPackagePreview(const QString &path)
{
    QStringList entries;
    if (path.isEmpty() || !QFileInfo(path).isFile() || !zipGetFileList(entries, path))
        return QImage();
    // Extracted into a folder of this request alone and read into memory.
    QTemporaryDir folder;
    const QString name = QStringLiteral("preview_01.jpg");
    // The map names the single entry wanted. The folder is deleted when this function returns, so
    // its path must not be handed out.
    if (!folder.isValid() || !zipExtractFile(folder.path(), path, QMap<QString, bool>{{name, true}}))
        return QImage();
    const QImage preview = readImageFile(folder.filePath(name));
    if (preview.isNull())
        return preview;
    // Smaller previews are enlarged as well: 512 x 256 becomes 1024 x 512.
    return preview.scaled(1024, 1024, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage CPageImageProvider::selectedObjectImage(const QString &id)
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj || obj->GetType() != kImageObjectType)
        return QImage();
    // Packs the number as QDataStream writes a qint32, four bytes with the highest first, so 19
    // becomes 00 00 00 13 in hex.
    const auto parameterBytes = [](qint32 value) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << value;
        return bytes;
    };
    // Matched by prefix, so a query may follow; the two names below must match exactly, and
    // "grey?x=1" gives null.
    if (id.startsWith(QLatin1String("original")))
        return obj->getImageBySpecialProperty(200, 200, true, 0, QByteArray());
    if (id == QLatin1String("grey"))
        return obj->getImageBySpecialProperty(200, 200, true, 202, parameterBytes(0));
    if (id == QLatin1String("thumb"))
        return obj->getImageBySpecialProperty(200, 200, true, 202, parameterBytes(19));
    return QImage();
}

QImage CPageImageProvider::getImageByUrl(const QString &url)
{
    const QString provider = QStringLiteral("image://CodeImg/");
    // The provider's prefix is cut off, because the host expects the bare id.
    if (url.startsWith(provider))
        return m_host->requestCodeImage(url.mid(provider.size()));
    if (url.startsWith(QLatin1String("image://OriginalThumbnail"))) {
        IFramework *framework = m_host->framework();
        IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
        return document ? document->getProperty(QStringLiteral("OriginalThumbnail")).value<QImage>() : QImage();
    }
    // Any other address is taken as a local file.
    return readImageFile(toLocalPath(url));
}

void CPageImageProvider::setMaskSetupImage(const QImage &image)
{
    // A null image switches "masksetup" back to the selected object's own transparency.
    m_maskSetupImage = image;
}

QImage CPageImageProvider::maskSetupImage() const
{
    return m_maskSetupImage;
}

void CPageImageProvider::setCustomMaskSource(const QImage &image)
{
    m_customMaskSource = image;
}

QImage CPageImageProvider::customMaskSource() const
{
    return m_customMaskSource;
}

void CPageImageProvider::setVideoExportPage(int page)
{
    // Has to be set before "videoexport" is requested, as the address itself carries no page
    // number.
    m_videoExportPage = page;
}
