#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSize>
#include <QStringList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariantList>

class IDocument;
class IDocumentMessageHost;
class IDocumentReadyHost;
class IDocumentViewHost;
class IDocumentWindowHost;
class IKvPage;
class QGraphicsScene;
class QImageEx;

// New blank documents, the pages of the current document, the documents made
// from PDF and EPS pictures, the picture-size cache and the open-file dialogs. The window forwards its page members here and answers the
// controller through the host interfaces, which outlive it.
class CDocumentController : public QObject
{
    Q_OBJECT

public:
    CDocumentController(IDocumentWindowHost &window, IDocumentViewHost &view, IDocumentMessageHost &messages,
                        QObject *parent = nullptr);

    // ---- PDF and EPS pictures ----
    // A new document holding the picture (owned by the call), named after the
    // EPS file being opened; a document already open from that file is shown.
    void insertEpsImage(QImageEx *image, const QString &width, const QString &height, const QString &resolution,
                        int model);
    void insertEpsObject(const QString &path, bool success, const QString &name, QImageEx *image);
    // The EPS file being opened (insertEpsImage names its document after it).
    QString epsFilePath() const { return m_epsFilePath; }
    void setEpsFilePath(const QString &path) { m_epsFilePath = path; }
    // The view that was current when a costume's editing document opened
    // (-1 none): closing that document goes back to it.
    int portraitReturnIndex() const { return m_portraitReturnIndex; }
    void setPortraitReturnIndex(int index) { m_portraitReturnIndex = index; }

    // ---- pages ----
    // A blank page at index (else after the last), keeping the document's resolution.
    void insertPage(int index);
    // A blank page right after the page at `index` (the page bar's "+"), also
    // after the last page, where insertPage's rule would put it before it.
    void insertPageAfter(int index);
    void deletePage(int index);

    // ---- accessors ----
    IDocument *currentDocument();
    // 1-based; 1 without a document.
    int currentPageIndex();
    QImageEx currentImage();
    // The current page's scene, size and a thumbnail of at most 250 x 150.
    void multiPageListOf(QGraphicsScene **scene, QImage &thumbnail, QSizeF &size);

    // Fits a page into the sides a new document may have, keeping its ratio.
    static void clampPageSize(int &width, int &height);

    // ---- new documents ----
    // The new-picture page (after a pending perspective warp is settled).
    void doMenuNewDocument(const QString &inputType);
    // The start page's new-document layout, when one more document may open.
    void newDocument();
    // A blank document from the window's document information (name, size,
    // resolution, colour space, background), its view at the given place.
    void doNewDocument(int x, int y, int width, int height);
    // The page strip: one row per page with its ratio, the current one selected.
    void refreshPageRatios();
    // The strip catches up with the document's pages; the current thumbnail repaints.
    void refreshPageState();
    // The numbers of the blank layers of the current page, so new ones count on.
    void resetDefaultNameIndex();

    // ---- moving between pages ----
    void nextPage();
    void previousPage();
    void gotoPage(int index);
    void movePage(int from, int to);
    void movePages(const QList<int> &indexes, int target);
    QString originalName();

    // ---- picture-file queries ----
    // The displayed size (turned as the file says); cached by path when asked.
    QSize getImageSize(const QString &filePath, bool isCache);
    void addSizeCache(const QString &filePath, const QSize &size);
    bool checkSizeCachePathExist(const QString &filePath) const;
    // The cached size; invalid when the path is not cached.
    QSize cachedImageSize(const QString &filePath) const;
    static int getImgTransformation(const QString &filePath);
    // The file types the custom brush file chooser offers: pictures the
    // window opens, then the raw formats apart.
    static QString customPainterFileFilter();
    // Appends the picture types of the open dialogs to filter (PDF and EPS only
    // when it names them already).
    static void getImageFileFilter(QString &filter);

    // ---- open documents ----
    // False (and the user told) when no further document may be opened.
    bool checkOpenDocumentCount();
    void showCanvasAdjustedMessage();
    static bool checkFileExists(const QString &fullFileName);
    // A changed document's name loses its trailing "*" in the document list.
    void changeDocNameForAsterisk();

    // ---- temporary files ----
    // Any thread: a file made for an open document, removed by deleteTmpFile.
    void addTempFile(const QString &path);
    void deleteTmpFile();
    // Removes the named files (and their PNG siblings) that lie inside the
    // data folder's tmp/, and the current document's beauty original.
    void doCleanTmpFile(const QVariantList &fileList);

    // ---- a document made or loaded ----
    // What a ready document asks of the tools, the motion playback, the
    // program panel and the AI windows; null (tests) leaves those steps out.
    void setReadyHost(IDocumentReadyHost *host) { m_ready = host; }
    IDocumentReadyHost *readyHost() const { return m_ready; }
    // Selects the first unlocked object of the current page (the picture of
    // a loaded file) and lets the panels follow it.
    void selectImageObject();

    // ---- open-file dialogs ----
    QString getOpenDocumentName();
    QString getOpenDocumentNameSeal();
    QString getOpenFileForAddName(const QString &selectedFilter);
    QStringList getOpenFileForAddNameList(const QString &selectedFilter);

    // The number the next untitled document is named with (counts up).
    int takeUntitledNumber() { return m_nextUntitledNumber++; }

private:
    void afterPageMove();

    IDocumentWindowHost &m_window;
    IDocumentViewHost &m_view;
    IDocumentMessageHost &m_messages;
    IDocumentReadyHost *m_ready = nullptr;
    QString m_epsFilePath;
    int m_portraitReturnIndex = -1;
    // Names given to new blank documents in this run (never emptied).
    QMap<QString, int> m_usedDocNames;
    // Picture sizes by path, first occurrence wins.
    QStringList m_sizeCachePaths;
    QList<QSize> m_sizeCacheSizes;
    QMutex m_tempFileMutex;
    QStringList m_tempFileList;
    int m_nextUntitledNumber = 1;
};
