/*
 * Keeps the ordered list of pictures picked for a batch job, with a count and a preview index
 * beside it, and tells the view of changes by signals. Clicks, select-all and clearing update the
 * three together; stepping moves only the index, and then asks the host for a new crop or
 * watermark preview. Pictures reach the view in two steps: the image is stored with the host's
 * provider, then callQmlRefeshImg is emitted. Dialogs, folder listing and job commands are all
 * passed to the host.
 */
#include "document/BatchViewController.h"

#include "document/BatchViewHost.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>

#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>

namespace {

const char kWatermarkImage[] = "WatermarkImage";
const QSize kPreviewBox(960, 680);

QString batchText(const char *key, const char *english)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QLatin1String(english));
}

} // namespace

CBatchViewController::CBatchViewController(IBatchViewHost &host, QMutex &photoListMutex, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_photoMutex(photoListMutex)
{
}

bool CBatchViewController::batchProcess(const QVariantMap &parameters)
{
    return m_host.runBatchCommand(parameters);
}

void CBatchViewController::batchProcessChangeFilter(const QString &fileFormat)
{
    // Clearing comes first, as the picks and row marks belong to the listing about to be replaced.
    batchProcessImageClear();
    m_host.listFolder(m_host.curDirectory(), fileFormat);
}

void CBatchViewController::batchProcessClickImage(const QString &strFileName, bool bAdd)
{
    writeLog(QStringLiteral("CKVMainWindow::batchProcessClickImage() : ") + strFileName);
    if (strFileName.isEmpty())
        return;
    // Removing first serves both cases. With a, b, c picked, adding a again gives b, c, a with
    // count 3 and preview index 2.
    m_selected.removeAll(strFileName);
    if (bAdd) {
        // Picking a picture again moves it to the end; it is counted once.
        m_selected.append(strFileName);
        m_count = m_selected.size();
        m_previewIndex = m_count - 1;
    } else {
        m_count = m_selected.size();
        // The index is only pulled back when it falls off the end: count 3 and index 2 become 2
        // and 1. Removing the last remaining picture leaves 0 and -1, the same state as
        // clearSelection.
        if (m_previewIndex >= m_count)
            m_previewIndex = m_count - 1;
    }
    emit notifySelectedImages(m_count);
    emit notifySelectedImageIndex(m_previewIndex, m_count);
}

// Closes the gap in the row numbers after one is given up: with curIndex 2, rows numbered 1, 3, 4
// become 1, 2, 3. Unpicked rows hold 0 and stay so for any curIndex from 0 up. Neither m_selected
// nor the count changes here.
void CBatchViewController::batchProcessDecPicIndex(int curIndex)
{
    writeLog(QStringLiteral("CKVMainWindow::batchProcessDecPicIndex()"));
    CObjectListModel *photos = m_host.photoList();
    if (!photos)
        return;
    QMutexLocker lock(&m_photoMutex);
    for (int row = 0; row < photos->rowCount(); ++row) {
        const int sortId = photos->get(row, QStringLiteral("sortId")).toInt();
        if (sortId > curIndex)
            photos->setProperty(row, QStringLiteral("sortId"), sortId - 1);
    }
}

void CBatchViewController::batchProcessSelectAll()
{
    writeLog(QStringLiteral("CKVMainWindow::batchProcessSelectAll()"));
    m_selected.clear();
    if (CObjectListModel *photos = m_host.photoList()) {
        // Held over the whole loop, so the scan thread cannot add or move rows between reading a
        // row and writing it back. It is released before the signals below are emitted.
        QMutexLocker lock(&m_photoMutex);
        for (int row = 0; row < photos->rowCount(); ++row) {
            QVariantMap item = photos->get(row);
            const QString url = item.value(QStringLiteral("image_url")).toString();
            // The tile for opening a file holds no picture.
            if (url.isEmpty())
                continue;
            m_selected.append(url);
            item.insert(QStringLiteral("selected_flag"), true);
            // The size is taken after the append, so numbering starts at 1 and skips no number for
            // rows without a picture.
            item.insert(QStringLiteral("sortId"), m_selected.size());
            photos->modifyItem(row, item);
        }
    }
    m_count = m_selected.size();
    m_previewIndex = m_count - 1;
    emit notifySelectedImageIndex(m_previewIndex, m_count);
    emit notifySelectedImages(m_count);
    emit notifyUpdatePreview();
}

void CBatchViewController::clearSelection()
{
    m_selected.clear();
    m_count = 0;
    m_previewIndex = -1;
    emit notifySelectedImages(0);
    emit notifySelectedImageIndex(-1, 0);
}

void CBatchViewController::batchProcessImageClear()
{
    writeLog(QStringLiteral("CKVMainWindow::batchProcessImageClear()"));
    clearSelection();
    if (CObjectListModel *photos = m_host.photoList()) {
        QMutexLocker lock(&m_photoMutex);
        for (int row = 0; row < photos->rowCount(); ++row) {
            photos->setProperty(row, QStringLiteral("selected_flag"), false);
            photos->setProperty(row, QStringLiteral("sortId"), 0);
        }
    }
    // A null image empties the provider's entry, so no watermark source from the earlier selection
    // remains for watermarkStep.
    if (m_host.isBatchPageOpen())
        m_host.setProviderImage(QLatin1String(kWatermarkImage), QImage());
    emit callQmlRefeshImg();
}

// Emits no signal and takes the index unchecked; the caller must keep it between -1 and the list's
// size less one.
void CBatchViewController::setSelection(const QStringList &images, int previewIndex)
{
    m_selected = images;
    m_count = m_selected.size();
    m_previewIndex = previewIndex;
}

QImage CBatchViewController::preparedImage(const QString &path)
{
    static const QStringList native{QStringLiteral("zqt"), QStringLiteral("zqd"), QStringLiteral("qvt"),
                                    QStringLiteral("qvd"), QStringLiteral("qwt"), QStringLiteral("qwd")};
    QImage image;
    // The suffix alone, in any letter case, decides which way a file is read.
    if (native.contains(QFileInfo(path).suffix().toLower())) {
        // Read from the archive in memory; a file that is not one leaves the view empty.
        if (QFileInfo(path).isFile() && !getBrumellePreviewImage(image, path))
            image = QImage();
        return image;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // size() gives the stored measures, before orientation. The bit test also catches 270 degrees
    // and the mirrored quarter turns, whose flags include it, so size is now as the viewer sees
    // it.
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    // Larger is judged by area: 1000 x 600 stays as it is, while 1200 x 800 is reduced to 960 x
    // 640. The 64-bit product keeps huge pictures from overflowing. An invalid size skips the
    // scaling.
    if (size.isValid() && qint64(size.width()) * size.height() > qint64(kPreviewBox.width()) * kPreviewBox.height()) {
        // Stored 4000 x 3000 with a quarter turn is seen as 3000 x 4000 and fits as 510 x 680; the
        // reader is then asked for 680 x 510.
        QSize scaled = size.scaled(kPreviewBox, Qt::KeepAspectRatio);
        // The reader scales before it turns the picture.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    reader.read(&image);
    return image;
}

void CBatchViewController::batchProcessPrepareImage(const QString &strFileName)
{
    if (strFileName.isEmpty())
        return;
    // The image must be in the provider before the signal, or the view would fetch the previous
    // one.
    m_host.setProviderImage(QStringLiteral("ShowBigPic"), preparedImage(strFileName));
    emit callQmlRefeshImg();
}

bool CBatchViewController::batchProcessIsFirstImage(const QString &imageUrl) const
{
    return !m_selected.isEmpty() && m_selected.first() == imageUrl;
}

void CBatchViewController::batchProcessForceThreadEnd()
{
    m_host.stopBatchThread();
}

bool CBatchViewController::stepPreview(int delta)
{
    // The bounds come from m_count, not the list. With count 3, index 2 refuses a step forward and
    // index 0 a step back; with nothing picked, 0 and -1 refuse both. Callers act only on true, so
    // no job is sent at either end.
    if (delta > 0 ? m_previewIndex >= m_count - 1 : m_previewIndex <= 0)
        return false;
    m_previewIndex += delta;
    emit notifySelectedImageIndex(m_previewIndex, m_count);
    return true;
}

void CBatchViewController::batchProcessCropPrevImage()
{
    writeLog(QStringLiteral("CKVMainWindow::batchProcessCropPrevImage()"));
    if (stepPreview(-1))
        batchProcess({{QStringLiteral("cmdType"), QStringLiteral("UpdateImage")}, {QStringLiteral("previewImageType"), 2}});
}

void CBatchViewController::batchProcessCropNextImage()
{
    writeLog(QStringLiteral("CKVMainWindow::batchProcessCropNextImage()"));
    if (stepPreview(1))
        batchProcess({{QStringLiteral("cmdType"), QStringLiteral("UpdateImage")}, {QStringLiteral("previewImageType"), 2}});
}

void CBatchViewController::watermarkStep(const QString &type)
{
    // The index has already moved by now, so an empty type steps without touching the preview
    // image.
    if (type.isEmpty())
        return;
    const QImage source = m_host.providerImage(QLatin1String(kWatermarkImage));
    // Without a watermark source the preview image stays as it was, but the view is still told to
    // refresh.
    if (!source.isNull())
        m_host.setProviderImage(QStringLiteral("WatermarkPreviewImage"), source);
    emit callQmlRefeshImg();
}

void CBatchViewController::batchProcessWatermarkPrevImage(const QString &type)
{
    writeLog(QStringLiteral("CKVMainWindow::batchProcessCropPrevImage()"));
    if (stepPreview(-1))
        watermarkStep(type);
}

void CBatchViewController::batchProcessWatermarkNextImage(const QString &type)
{
    writeLog(QStringLiteral("CKVMainWindow::batchProcessCropNextImage()"));
    if (stepPreview(1))
        watermarkStep(type);
}

void CBatchViewController::updateSelectedImages(int totalSelected)
{
    // Changes the count alone; the list and the index stay. The next click or select-all sets the
    // count from the list again.
    m_count = totalSelected;
    emit notifySelectedImages(m_count);
}

// ---- entries ---------------------------------------------------------------------

bool CBatchViewController::requireVideoPackage()
{
    if (m_host.videoEnabled())
        return true;
    m_host.showWarning(batchText("IDS_SETUP_MSG_TITLE", "Message"),
                       CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_CUTOUT_MSG_FUNCTION_DISABLE"),
                                                               QString()));
    return false;
}

void CBatchViewController::more(const QString &strIndex)
{
    // Checked before anything is changed, so a refusal leaves the window on its present page.
    if (strIndex == QLatin1String("video") && !requireVideoPackage())
        return;
    const int current = m_host.mainPageIndex();
    // Read before setPageIndex, which would otherwise make the old page look like 4. From page 2
    // with an empty strIndex the dialog receives "oldPageIndex=2".
    const QString oldPage = QStringLiteral("oldPageIndex=%1").arg(current);
    m_previousPage = current;
    m_host.setPageIndex(4);
    const QSize screen = m_host.screenSize();
    writeLog(QString::number(screen.width()) + QStringLiteral(", ----------------, ")
             + QString::number(screen.height()));
    const QSize size = m_host.windowSize();
    m_host.showDialog(QStringLiteral("KvPageMoreMain.qml"), strIndex.isEmpty() ? oldPage : strIndex, false, 0, 0,
                      size.width(), size.height());
}

void CBatchViewController::showCropPreview(double x, double y, double w, double h, const QString &cropAlignType)
{
    writeLog(QStringLiteral("CKVMainWindow::showCropPreview()"));
    // Tests the list itself, since updateSelectedImages can set a count with no pictures behind
    // it.
    if (m_selected.isEmpty()) {
        m_host.showInformationBox(batchText("IDS_NOT_SELECT_PIC", "Not select picture yet!"));
        return;
    }
    // Over the whole window: the picture and its frame are seen whole.
    const QSize size = m_host.windowSize();
    m_host.showDialog(QStringLiteral("KvPageMoreCropPreview.qml"), QString(), false, 0, 0, size.width(),
                      size.height());
    // Sent after the dialog is asked for, so that its page can receive the position and the crop
    // frame; the host's preview is started last.
    emit notifySelectedImageIndex(m_previewIndex, m_count);
    emit notifyCropPreviewParas(x, y, w, h, cropAlignType);
    m_host.showBatchCropPreview();
}

void CBatchViewController::showWaterMarkPreview()
{
    if (m_selected.isEmpty()) {
        m_host.showInformationBox(batchText("IDS_NOT_SELECT_PIC", "Not select picture yet!"));
        return;
    }
    // Over the whole window, as the crop preview: placed further left, a
    // picture wider than the page's left part would lose its left edge.
    const QSize size = m_host.windowSize();
    m_host.showDialog(QStringLiteral("KvPageMoreWaterMarkPreview.qml"), QString(), false, 0, 0, size.width(),
                      size.height());
    emit notifySelectedImageIndex(m_previewIndex, m_count);
    m_host.setProviderImage(QStringLiteral("WatermarkPreviewImage"), preparedImage(m_selected.first()));
    emit callQmlRefeshImg();
}
