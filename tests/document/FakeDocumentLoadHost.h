#pragma once

// The window's side of the PDF, EPS and RAW loaders for the tests: PDF pages
// and EPS pictures that are plain pictures, option pages answering what the
// test set, and loading threads that are real threads running the
// controller's thread bodies.

#include "document/DocumentLoadController.h"
#include "document/DocumentLoadHost.h"
#include "document/DocumentOpenHost.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QColor>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <functional>

// Page i renders as a picture 400 + 10 i wide unless it is the failing one.
class FakePdfPages : public IDocumentPdfPages
{
public:
    bool isAvailable() override { return available; }
    QList<int> chosenPages() override { return chosen; }
    bool isPageSelected(int index) override { return selected.contains(index); }
    QString fileName() override { return name; }
    int dpi() override { return 72; }
    void clearPages() override { ++clears; }
    QImageEx renderPage(int index) override
    {
        QMutexLocker lock(&mutex);
        rendered << index;
        if (index == failing)
            return QImageEx();
        QImageEx picture(400 + 10 * index, 500, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        return picture;
    }
    QImageEx renderSinglePage(int index) override { return renderPage(index); }

    bool available = true;
    QList<int> chosen;
    QList<int> selected;
    QString name;
    int failing = -1;
    int clears = 0;
    QMutex mutex;
    QList<int> rendered;
};

// What the EPS readers were asked, shared by every reader the host makes.
struct FakeEpsLog
{
    QMutex mutex;
    QString path;
    int resolution = -2;
    int model = -2;
    int antiAliasing = -2;
    QSize rasterSize;
    // When valid, the reader's pictures come at this size, in this colour.
    QSize renderedSize;
    QColor colour = Qt::black;
};

// Opens files that begin as PostScript does, with a box of 72 x 144 points.
class FakeEpsReader : public IDocumentEpsReader
{
public:
    explicit FakeEpsReader(FakeEpsLog *log)
        : m_log(log)
    {
    }

    bool isAvailable() override { return true; }
    bool open(const QString &path, int resolution, int model, int antiAliasing) override
    {
        QMutexLocker lock(&m_log->mutex);
        m_log->path = path;
        m_log->resolution = resolution;
        m_log->model = model;
        m_log->antiAliasing = antiAliasing;
        QFile file(path);
        m_open = file.open(QIODevice::ReadOnly) && file.read(4) == "%!PS";
        return m_open;
    }
    QSizeF boundingBoxSize() override { return m_open ? QSizeF(72, 144) : QSizeF(-1, -1); }
    QImageEx readImage(int width, int height) override
    {
        QMutexLocker lock(&m_log->mutex);
        m_log->rasterSize = QSize(width, height);
        if (!m_open || width <= 0 || height <= 0)
            return QImageEx();
        QImageEx picture(m_log->renderedSize.isValid() ? m_log->renderedSize : QSize(width, height),
                         QImage::Format_ARGB32);
        picture.fill(m_log->colour);
        return picture;
    }

private:
    FakeEpsLog *m_log;
    bool m_open = false;
};

class FakeDocumentLoadHost : public IDocumentLoadHost
{
public:
    explicit FakeDocumentLoadHost(bool *loadingGoesOn)
        : m_loadingGoesOn(loadingGoesOn)
    {
    }

    std::shared_ptr<IDocumentPdfPages> pdfPages() override { return pdf; }
    std::unique_ptr<IDocumentEpsReader> createEpsReader() override
    {
        return std::make_unique<FakeEpsReader>(&eps);
    }
    bool isRawReaderAvailable() override { return rawAvailable; }
    bool takeRawImage(QImageEx &image) override
    {
        image = rawImage;
        return rawAvailable && !rawImage.isNull();
    }
    void setLoadingGoesOn(bool goesOn) override { *m_loadingGoesOn = goesOn; }
    void showProgressDialog() override { ++progressShown; }
    bool isProgressDialogVisible() override { return false; }
    QVariantMap runOptionDialog(const QString &page, const QString &pageData) override
    {
        dialogs << page + QLatin1Char('?') + pageData;
        return dialogAnswer;
    }
    bool isStartupComplete() override { return true; }
    bool runPdfLoadingThread(const QString &path, const QString &objectType) override
    {
        bool succeeded = false;
        runThread([&] { succeeded = controller->loadPdfPages(path, false, objectType); });
        return succeeded;
    }
    void runEpsLoadingThread(const QString &width, const QString &height, const QString &resolution, int model,
                             int antiAliasing) override
    {
        runThread([&] { controller->openEpsFile(width, height, resolution, model, antiAliasing); });
    }
    bool addImageObject(CKVRootObject *obj, bool insert, const QString &, int resolution, const QString &,
                        const QString &, const QPoint &offset) override
    {
        resolutions.append(resolution);
        offsets.append(offset);
        IKvPage *page = currentPage ? currentPage() : nullptr;
        // As the window does: a document opened from a picture takes its size.
        if (page && obj && !insert)
            page->setRect(QRectF(QPointF(0, 0), obj->getSize()));
        return page && page->addObject(obj, QPointF(0, 0), true, true);
    }
    void setObjectExifData(const QImageEx &image, CKVRootObject *object) override
    {
        exifBlocks.append(image.getExifData());
        if (CObjectData *record = object ? object->getObjectData() : nullptr)
            record->dpiX = exifDpi;
    }
    QList<QByteArray> exifBlocks;
    // The resolution the EXIF reader finds in a block (0: none), and the
    // resolutions pictures were added with.
    int exifDpi = 0;
    QList<int> resolutions;
    QList<QPoint> offsets;
    void finishAddedOnlineResult() override { ++onlineResultsFinished; }
    int onlineResultsFinished = 0;
    void setCreatingImage(bool) override {}
    void showCanvasAdjustedMessage() override { ++canvasAdjusted; }
    void setZoomIndex(int index) override { zoomIndex = index; }
    int lastZoomIndex() override { return 9; }
    int currentViewIndex() override { return -1; }
    QSize viewportSize() override { return QSize(); }
    void refreshPageRatios() override {}

    CDocumentLoadController *controller = nullptr;
    std::shared_ptr<FakePdfPages> pdf = std::make_shared<FakePdfPages>();
    FakeEpsLog eps;
    bool rawAvailable = false;
    QImageEx rawImage;
    QVariantMap dialogAnswer;
    QStringList dialogs;
    std::function<IKvPage *()> currentPage;
    int progressShown = 0;
    int canvasAdjusted = 0;
    int zoomIndex = 0;

private:
    // A real thread, as the window's loading threads are; a nested event loop
    // carries the queued GUI steps meanwhile.
    static void runThread(const std::function<void()> &body)
    {
        QThread *thread = QThread::create(body);
        QEventLoop loop;
        QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        thread->start();
        loop.exec();
        thread->wait();
        delete thread;
    }

    bool *m_loadingGoesOn;
};
