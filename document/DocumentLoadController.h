#pragma once

#include <QAtomicInt>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CDocumentController;
class CDocumentOpenController;
class CLoaderStepHandshake;
class IDocumentLoadHost;
class IDocumentMessageHost;
class IDocumentOpenHost;
class IDocumentPdfPages;
class IDocumentViewHost;
class IDocumentWindowHost;
class IKvPage;
class QImage;
class QImageEx;
class QThreadPool;

// The PDF, EPS and RAW loaders: their option pages, the PDF and EPS loading
// threads' bodies and the GUI steps those threads hand over, one PDF page put
// into the current page, and the picture loader behind the progress page.
//
// A loading thread never touches documents, pages, objects, translations or
// widgets: it renders, then asks the GUI thread for each step through a queued
// signal and waits on a CLoaderStepHandshake, which a cancel or a time limit
// can end only while the GUI has not taken the step up. loadPdfPages and
// openEpsFile run on those threads; everything else on the GUI thread.
class CDocumentLoadController : public QObject
{
    Q_OBJECT

public:
    // Why a loading thread stopped early.
    enum LoaderStop { StopNone = 0, StopFailed = 1, StopCancelled = 2, StopTimedOut = 3, StopDocumentLimit = 4,
                      StopRefused = 5 };
    // One PDF load opens at most this many documents in all.
    static constexpr int kPdfDocumentLimit = 20;

    CDocumentLoadController(CDocumentController &documents, CDocumentOpenController &open,
                            IDocumentWindowHost &window, IDocumentViewHost &view, IDocumentMessageHost &messages,
                            IDocumentOpenHost &openHost, IDocumentLoadHost &load, QObject *parent = nullptr);
    ~CDocumentLoadController() override;

    // How long a loading thread waits for the GUI thread to take a step up
    // (60 s; 0 or less restores that).
    static void setLoaderStepTimeout(int milliseconds);
    // Run on the decoding thread before each picture decode (tests hold a decode there).
    static void setDecodeHook(std::function<void()> hook);

    // ---- PDF ----
    // The PDF options page; true when confirmed. singleMode: one page is chosen
    // to go into the current page.
    bool openPdfOptions(const QString &filePath, bool singleMode);
    // Every chosen page as a document of its own, on the PDF loading thread behind
    // the progress page: 0 nothing started, 1 failed, 2 finished (also cancelled).
    int loadPdfDocuments(const QString &path, const QString &objectType);
    // Body of the PDF loading thread.
    bool loadPdfPages(const QString &path, bool isObject, const QString &objectType);
    // The GUI steps of that thread: a new document, then the page's picture in it.
    void createPdfDoc();
    void insertPdfImage(IKvPage *page, QImageEx *image, const QString &name, bool isObject);
    // "Currently only 20 documents are supported!"
    void showPdfDocumentLimit();
    // The one page chosen in single-page mode goes into the current page.
    bool insertSinglePdfPage(const QString &path);
    // All chosen pages of the last PDF load were opened.
    bool isPdfLoadSucceeded() const { return m_pdfLoadSucceeded; }

    // ---- EPS ----
    // Probes the file and shows the EPS options; true when the load was started.
    bool openEpsOptions(const QString &path, bool modeEnable);
    // Runs the EPS loading thread behind the progress page; always true.
    bool confirmOpenEps(const QString &width, const QString &height, const QString &resolution, int model,
                        int antiAliasing);
    // Body of the EPS loading thread.
    void openEpsFile(const QString &width, const QString &height, const QString &resolution, int model,
                     int antiAliasing);
    // The bounding box at 300 dpi: option 1 its width, 2 its height; else empty.
    QString epsSize(int option);

    // ---- RAW ----
    bool openRawOptions(const QString &filePath);
    // The RAW reader's picture as a new document: 0 failed, 2 finished.
    int loadRawDocument(const QString &path);

    // ---- pictures ----
    // Decodes a picture file behind the progress page (image: already decoded)
    // and places it as a new document or into the current page.
    bool loadImageWithProgress(const QString &fileName, bool insert, const QString &objectType, QImage *image);
    bool placeLoadedImage(const QImage &image, bool insert, const QString &path);
    // The same, keeping the file's EXIF block (TIFF structure and XMP) with the
    // new object and its extra channels as the page's channels alpha1, alpha2, ...;
    // a new document made from a CMYK file is a CMYK document.
    bool placeLoadedImage(const QImage &image, bool insert, const QString &path, const QByteArray &exif,
                          const QList<QImage> &channels = QList<QImage>(), bool cmyk = false);
    // The costume editor's picture as a document of its own.
    void initAnimatedPortraitDocument(const QImage &image);
    // Inserts the files into the current page one after another, as inserting
    // each does (its undo step, its message), while the raster pictures among
    // them are decoded ahead on the decoding threads; the number inserted.
    // beforeEach, when given, runs with each file's position before it goes in.
    int insertImageFiles(const QStringList &files, const QString &objectType,
                         const std::function<void(int)> &beforeEach = {});

signals:
    void notifyShowMessage(const QString &message);
    // A warning box with its title (emitted on the loading threads too).
    void notifyShowWarning(const QString &title, const QString &text);
    void notifyImageProcessProgress(int percent);
    void notifyCreatePdfDoc();
    void notifyInsertPdfImage(IKvPage *page, QImageEx *image, QString name, bool isObject);
    void notifyPdfDocumentCount();
    // The receiving slot owns the picture.
    void notifyInsertEpsImage(QImageEx *image, QString width, QString height, QString resolution, int model);
    void notifyInsertEpsObject(const QString &path, bool success, const QString &objectType, QImageEx *image);
    // The window's notifyImageProcessFinished, whoever emitted it (the picture
    // decode waits for it).
    void imageProcessFinished();
    // A picture an online feature asked for was loaded: its page takes over.
    void notifyShowBinarization();
    void notifyShowOnlineCutout(const QString &appType);
    void notifyShowOnlineSuperPoints();
    void notifyShowSmartBeauty();
    // A picture decoded ahead is ready (emitted on the controller's thread,
    // told by the decoding threads).
    void decodedAhead();

private:
    struct DecodeAhead;
    struct AheadOwner;
    struct AheadJob;
    struct AheadJobs;
    static AheadJobs &aheadJobs();
    // The body of each decoding task: decodes the next entry handed over.
    static void decodeNextAhead();
    // Drops what files already inserted left, then starts decoding the next
    // files of the running insert while fewer than the window's worth wait.
    void scheduleDecodeAhead();
    // The picture decoded ahead for path, waited for; null when there is none.
    std::shared_ptr<DecodeAhead> takeDecodedAhead(const QString &path);

    QString openFailedText(const QString &path) const;
    // A picture that could not be inserted: a warning with the reason.
    void showInsertFailure(const QString &text);
    // The online feature that asked for the loaded picture takes over.
    void finishOnlineFeature();
    void waitForWindowStartup();

    CDocumentController &m_documents;
    CDocumentOpenController &m_open;
    IDocumentWindowHost &m_window;
    IDocumentViewHost &m_view;
    IDocumentMessageHost &m_messages;
    IDocumentOpenHost &m_openHost;
    IDocumentLoadHost &m_load;

    // The running PDF load: its hand-over (shared with its thread), the plan and
    // values the thread reads (set before it starts, unchanged until it ends).
    struct PdfPlanEntry
    {
        int index;
        bool selected;
    };
    std::shared_ptr<CLoaderStepHandshake> m_pdfHandshake;
    QList<PdfPlanEntry> m_pdfPlan;
    QString m_pdfFileName;
    int m_pdfDpi = 0;
    std::shared_ptr<IDocumentPdfPages> m_pdfRenderer;
    bool m_pdfLoadSucceeded = false;
    // Why the running load's thread stopped (LoaderStop; written by either thread).
    QAtomicInt m_loaderStopReason{StopNone};
    // The running insert's files, the one being inserted (-1: none), the next
    // to decode ahead, and those decoding or decoded, in the insert's order.
    QStringList m_aheadFiles;
    int m_aheadCurrent = -1;
    int m_aheadNext = 0;
    QList<std::shared_ptr<DecodeAhead>> m_ahead;
    // Its threads (made on first use; the destructor waits for them) and what
    // they tell when a picture is ready.
    std::shared_ptr<AheadOwner> m_aheadOwner;
    std::unique_ptr<QThreadPool> m_decodePool;
};
