// The result files of real-time AI painting: saving a result under a chosen
// name, copies, sizes and default names.
#include "ai/AIPaintFiles.h"
#include "ai/AITaskScheduler.h"
#include "ai/RealTimeAIHost.h"
#include "ai/ZoRTAIController.h"
#include "framework/framework.h"
#include "util/FileFilter.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

// The format an extension names, or empty for one we do not write.
QByteArray formatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bmp"))
        return "BMP";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "JPG";
    if (suffix == QLatin1String("png"))
        return "PNG";
    return QByteArray();
}

} // namespace

QString CZoRTAIController::fitExtension(const QString &name, const QString &filter)
{
    if (name.isEmpty())
        return name;
    const QStringList suffixes = fileFilterExtensions(filter);
    if (suffixes.isEmpty())
        return name;
    // The extension is the file name's own: a dot in a folder's name is none.
    const int slash = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return name + suffixes.first();
    const QString ext = name.mid(dot);
    for (const QString &suffix : suffixes) {
        if (ext.compare(suffix, Qt::CaseInsensitive) == 0)
            return name;
    }
    return name.left(dot) + suffixes.first();
}

QString CZoRTAIController::saveImageAs(const QString &source, const QString &target)
{
    if (source.isEmpty() || target.isEmpty())
        return QString();
    QString path = target;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    const QByteArray format = formatOf(path);
    if (format.isEmpty())
        return QString();
    QImageReader reader(source);
    const QImage image = reader.read();
    if (image.isNull() || !image.save(path, format.constData()))
        return QString();
    return path;
}

QString CZoRTAIController::getSaveFilePath(const QString &defalutName)
{
    if (!m_rtHost || !m_rtHost->window() || !GetFramework())
        return QString();
    const QString proposed = m_rtHost->saveDir() + defalutName;
    const QString filters = aipaint::text("IDS_PNG_FILE", "PNG File") + QStringLiteral("(*.png);;")
                            + aipaint::text("IDS_JPEG_FILE", "JPEG File") + QStringLiteral("(*.jpg *.jpeg);;")
                            + aipaint::text("IDS_BMP_FILE", "BMP File") + QStringLiteral("(*.bmp)");
    QString chosenFilter;
    const QString name =
        m_rtHost->chooseSaveFile(aipaint::text("IDS_FILE_SAVE_AS", "Save as"), proposed, filters, &chosenFilter);
    return fitExtension(name, chosenFilter);
}

void CZoRTAIController::setAppSaveDir(const QString &strFile)
{
    if (!strFile.isEmpty() && m_rtHost)
        m_rtHost->setSaveDir(strFile);
}

void CZoRTAIController::asSaveImageFile(const QString &strFilePath, const QString &strNewPath)
{
    if (strFilePath.isEmpty() || strNewPath.isEmpty())
        return;
    QFile::remove(strNewPath);
    QFile::copy(strFilePath, strNewPath);
}

QSize CZoRTAIController::getImageFileSize(const QString &strFilePath) const
{
    if (strFilePath.isEmpty())
        return QSize();
    QImageReader reader(strFilePath);
    const QSize size = reader.size();
    return size.isValid() && reader.canRead() ? size : QSize(0, 0);
}

QString CZoRTAIController::genExpVideoFileName() const
{
    return QDate::currentDate().toString(QStringLiteral("MMdd"));
}

QString CZoRTAIController::getImageFileAt(int index) const
{
    const QStringList uploads = m_scheduler ? m_scheduler->pendingUploads() : QStringList();
    return uploads.value(index);
}

void CZoRTAIController::saveResultAs(const QString &path)
{
    if (!m_rtHost || !m_rtHost->window())
        return;
    const QString target = getSaveFilePath(aipaint::text("IDS_AIGC_DEFALUT_NAME", "Aigc"));
    if (target.isEmpty())
        return;
    saveImageAs(path, target);
    m_rtHost->setSaveDir(target);
}

void CZoRTAIController::onNotifyResultImageFinished(const QString &action, const QString &resultImageFilePath)
{
    if (resultImageFilePath.isEmpty())
        return;
    if (action == QLatin1String("download")) {
        saveResultAs(resultImageFilePath);
    } else if (action == QLatin1String("uploadcloudspace")) {
        m_cloudUploadPath = resultImageFilePath;
    } else if (action == QLatin1String("preview")) {
        m_previewImagePath = resultImageFilePath;
        shareAIPainting(m_previewImagePath);
    }
}
