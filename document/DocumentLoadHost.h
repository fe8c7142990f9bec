#pragma once

#include <qimageex/QImageEx.h>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>

class CKVRootObject;
class QImageEx;

// The PDF controller as the loaders see it: the pages the PDF dialog offered
// and chose, and their renderings. renderPage is called on the PDF loading
// thread, everything else on the GUI thread.
class IDocumentPdfPages
{
public:
    virtual ~IDocumentPdfPages() = default;

    virtual bool isAvailable() = 0;
    // The indices of the chosen pages, in order.
    virtual QList<int> chosenPages() = 0;
    // The row of page index is marked chosen in the dialog's page list.
    virtual bool isPageSelected(int index) = 0;
    virtual QString fileName() = 0;
    virtual int dpi() = 0;
    // The dialog's page list is emptied.
    virtual void clearPages() = 0;
    virtual QImageEx renderPage(int index) = 0;
    // A page of single-page mode.
    virtual QImageEx renderSinglePage(int index) = 0;
};

// One EPS reader for one file (a new one for every use, any thread).
class IDocumentEpsReader
{
public:
    virtual ~IDocumentEpsReader() = default;

    virtual bool isAvailable() = 0;
    virtual bool open(const QString &path, int resolution, int model, int antiAliasing) = 0;
    virtual QSizeF boundingBoxSize() = 0;
    virtual QImageEx readImage(int width, int height) = 0;
};

// What the PDF, EPS and RAW loaders and the picture loader ask of the window
// beyond the other document hosts: the readers of those formats (they live
// above document/), the progress page and its cancel flag, the option pages,
// the loading threads and a few view values (the cancel flag is read through
// IDocumentOpenHost::isLoadingGoesOn). GUI thread, except createEpsReader,
// which the EPS loading thread calls.
class IDocumentLoadHost
{
public:
    // The PDF controller in use; null when there is none.
    virtual std::shared_ptr<IDocumentPdfPages> pdfPages() = 0;
    virtual std::unique_ptr<IDocumentEpsReader> createEpsReader() = 0;
    // The RAW reader in use is there and can decode.
    virtual bool isRawReaderAvailable() = 0;
    // The picture the RAW reader decoded; false when it has none.
    virtual bool takeRawImage(QImageEx &image) = 0;

    // The loading progress page and the flag its Cancel clears (polled from the threads).
    virtual void setLoadingGoesOn(bool goesOn) = 0;
    virtual void showProgressDialog() = 0;
    virtual bool isProgressDialogVisible() = 0;
    // An option page shown modally over the whole window; its answer ("modal_result"
    // with the rest of what it gave) once it closed.
    virtual QVariantMap runOptionDialog(const QString &page, const QString &pageData) = 0;
    // The window has finished its start-up.
    virtual bool isStartupComplete() = 0;

    // The loading threads: each runs one load and returns when it ended (a
    // nested event loop runs meanwhile). The PDF one answers whether it succeeded.
    virtual bool runPdfLoadingThread(const QString &path, const QString &objectType) = 0;
    virtual void runEpsLoadingThread(const QString &width, const QString &height, const QString &resolution,
                                     int model, int antiAliasing) = 0;

    // A picture object goes to the current page as an inserted picture does;
    // offset moves it from where it would go (the trimmed margin of an insert).
    virtual bool addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi, const QString &path,
                                const QString &baseName, const QPoint &offset) = 0;
    // Keeps the loaded picture's EXIF block (QImageEx::getExifData) with its new object.
    virtual void setObjectExifData(const QImageEx &image, CKVRootObject *object) = 0;
    // An online result that came as a loaded picture is finished on its new
    // object (crop, mask picture, angle of the online-process record).
    virtual void finishAddedOnlineResult() = 0;
    // The canvas is making a picture object (the window ignores its notices meanwhile).
    virtual void setCreatingImage(bool creating) = 0;
    // The page was made smaller or larger than the picture ("the canvas was adjusted").
    virtual void showCanvasAdjustedMessage() = 0;
    // The zoom index the window and its toolbar show.
    virtual void setZoomIndex(int index) = 0;
    // The last zoom index given to a document.
    virtual int lastZoomIndex() = 0;
    // The position of the current view among the window's views (-1: none).
    virtual int currentViewIndex() = 0;
    // The current view's viewport (invalid without a view).
    virtual QSize viewportSize() = 0;
    virtual void refreshPageRatios() = 0;

protected:
    virtual ~IDocumentLoadHost() = default;
};
