/*
 * Replaces a picture by an upright or flattened PNG where that is needed and reports the path to
 * load. startScaleImage stores the job and starts the thread, run() does the work and reports the
 * end, and cancelProcess reports in its place. The atomics m_running and m_cancelled carry the
 * state between the caller and the thread; the plain job fields are written only after wait() has
 * returned.
 */
#include "imaging/effects/SimpleImageProcessThread.h"

#include "util/KVAppSetting.h"

#include <qimageex/QImageEx.h>
#include <zopsdutil/ZoPsdParser.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace {
const char kScaleForPuzzle[] = "scaleImageForPuzzle";
} // namespace

CSimpleImageProcessThread::CSimpleImageProcessThread() = default;

// run() neither checks for interruption nor has an event loop, so it is wait() that holds the
// destructor until the current picture is finished. A QThread must not be destroyed while it runs.
CSimpleImageProcessThread::~CSimpleImageProcessThread()
{
    requestInterruption();
    quit();
    wait();
}

// The same id gives the same 40 hex digits, so a later job for a cell replaces its earlier
// picture.
QString CSimpleImageProcessThread::tmpFileName(const QString &sourceId)
{
    return QString::fromLatin1(QCryptographicHash::hash(sourceId.toUtf8(), QCryptographicHash::Sha1).toHex())
           + QStringLiteral(".png");
}

bool CSimpleImageProcessThread::startScaleImage(const QString &sourceId, const QString &filePath)
{
    const qint64 startSecond = QDateTime::currentMSecsSinceEpoch() / 1000;
    // Blocks the calling thread. Whole seconds are compared, so the limit varies: a start at 100.9
    // s gives up at 110.0 s, after 9.1 seconds.
    while (m_running.loadAcquire()) {
        if (QDateTime::currentMSecsSinceEpoch() / 1000 - startSecond > 9)
            return false;
        QThread::msleep(10);
    }
    // A cancelled run may still be on its way out; the job fields are the
    // thread's until it has left.
    wait();
    m_sourceId = sourceId;
    m_filePath = filePath;
    m_processType = QLatin1String(kScaleForPuzzle);
    m_cancelled.storeRelease(0);
    // Set before start(), so a second call made before run() begins already finds the object busy.
    m_running.storeRelease(1);
    start(QThread::InheritPriority);
    return true;
}

// Only marks the job: the work goes on to its end in the thread. The empty path is reported on the
// caller's thread.
void CSimpleImageProcessThread::cancelProcess(const QString &sourceId)
{
    m_cancelled.storeRelease(1);
    m_running.storeRelease(0);
    if (m_reporter.processEnd)
        m_reporter.processEnd(QString(), QLatin1String(kScaleForPuzzle), sourceId);
}

void CSimpleImageProcessThread::run()
{
    m_running.storeRelease(1);
    QString path = m_filePath;
    if (m_processType == QLatin1String(kScaleForPuzzle))
        path = prepareForPuzzle();
    m_running.storeRelease(0);
    if (!m_cancelled.loadAcquire() && m_reporter.processEnd)
        m_reporter.processEnd(path, m_processType, m_sourceId);
}

QString CSimpleImageProcessThread::prepareForPuzzle()
{
    QString path = m_filePath;
    {
        QImageReader reader(m_filePath);
        reader.setAutoTransform(true);
        const QImageIOHandler::Transformations turn = reader.transformation();
        // These four orientations swap width and height. Half turns and plain mirrorings keep the
        // original path.
        const bool quarterTurn = turn == QImageIOHandler::TransformationRotate90
                                 || turn == QImageIOHandler::TransformationMirrorAndRotate90
                                 || turn == QImageIOHandler::TransformationFlipAndRotate90
                                 || turn == QImageIOHandler::TransformationRotate270;
        if (quarterTurn) {
            const QImage upright = reader.read();
            if (!upright.isNull()) {
                const QString saved = saveInTmp(upright);
                if (!saved.isEmpty())
                    path = saved;
            }
        }
    }
    // The suffix decides, in either case of letters. If any step fails, the path found so far
    // stays.
    if (QFileInfo(m_filePath).suffix().toLower() == QLatin1String("psd")) {
        CZoPsdParser parser;
        parser.setReadLimits(ZO_PreviewReadLimits());
        if (parser.openPsd(m_filePath)) {
            QImageEx composite;
            if (parser.readCompositImage(composite) && !composite.isNull()) {
                const QString saved = saveInTmp(composite);
                if (!saved.isEmpty())
                    path = saved;
            }
            parser.closePsd();
        }
    }
    return path;
}

// Writes a unique file next to the target and renames it, so that a reader
// never sees half a picture and two jobs never write into one file. Answers
// the path, empty when the folder or the file could not be written.
QString CSimpleImageProcessThread::saveInTmp(const QImageEx &image)
{
    QString folder = m_tmpFolder;
    if (folder.isEmpty())
        folder = QDir(CKVAppSetting::GetInstance()->getAppDataPath(false)).filePath(QStringLiteral("tmp"));
    if (!QDir().mkpath(folder))
        return QString();
    const QString target = QDir(folder).filePath(tmpFileName(m_sourceId));
    QSaveFile file(target);
    // On a failure the uncommitted file is dropped and an earlier target stays as it was.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "png") || !file.commit())
        return QString();
    if (m_reporter.tmpFileWritten)
        m_reporter.tmpFileWritten(target);
    return target;
}
