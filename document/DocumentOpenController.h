#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CDocumentController;
class IDocument;
class IDocumentMessageHost;
class IDocumentOpenHost;
class IDocumentViewHost;
class IDocumentWindowHost;
class QImage;

// The open road: a file is routed by what it holds to the native loader or to
// a picture loader, a file already open is switched to instead, and the
// document just opened is named, shown and recorded. Also the picture-load
// dispatcher by format, the batch view's file kind and the state the format
// loaders (CDocumentLoadController) share with it. GUI thread, except the EPS
// insert fields the EPS loading thread reads (see State).
class CDocumentOpenController : public QObject
{
    Q_OBJECT

public:
    // What the open and load roads and the format loaders share.
    struct State
    {
        // The collage page's name for the documents it opens, counted on.
        QString editTitle;
        int editTitleCounter = 1;
        QString lastAppType;
        int lastOpenResult = 0;
        // Run once with the result when an open has ended (the pending flag guards it).
        std::function<void(bool)> openFinished;
        bool openFinishedPending = false;
        // Run by the picture loader with the success flag.
        std::function<void(bool)> afterLoad;
        // The current document when the picture loader started (compared
        // only): a failed load that made no document of its own leaves that
        // one as it is.
        IDocument *documentBeforeLoad = nullptr;
        QString pendingCursorName;
        bool windowModified = false;
        bool loadReady = true;
        // A load failed for a reason of its own that replaces the read-error message.
        QString loadFailureText;
        // The user gave the open up in a question (a profile check): nothing to tell.
        bool openCancelled = false;
        // The profile the colour check settled for the document the open makes.
        QByteArray checkedProfile;
        bool profileChecked = false;
        // An EPS file goes into the current page (insert) as an object of this type
        // rather than becoming a document (read by the EPS loading thread); an EPS
        // load is under way (set by the EPS loader).
        bool epsInsert = false;
        bool epsLoading = false;
        QString epsObjectType;
        // The batch view's kind, folder and filter.
        QString batchType = QStringLiteral("rename");
        QString batchFolder;
        QString batchFileFormat = QStringLiteral("all_supported");
        // Set by the collage and browser pages around handing a picture to the
        // editor: their pages stay open while it opens.
        bool puzzleOrBrowseEdit = false;
    };

    CDocumentOpenController(CDocumentController &documents, IDocumentWindowHost &window, IDocumentViewHost &view,
                            IDocumentMessageHost &messages, IDocumentOpenHost &open, QObject *parent = nullptr);

    // For the loaders of document/ and the tests; the window uses the members below.
    State &state() { return m_state; }
    // The load under way has ended (a loader that finishes by itself says so).
    void setLoadReady() { m_state.loadReady = true; }
    // The picture loader runs nothing after its load.
    void clearAfterLoad() { m_state.afterLoad = [](bool) {}; }
    void clearWindowModified() { m_state.windowModified = false; }

    // ---- the open road ----
    // Opens a file as a document (an empty path asks for one). fromType: 0 a
    // file, 1 from the web bridge, 2 from the collage page.
    void openDocument(const QString &filePath, bool clear, bool updateFolder, int fromType, const QString &appType,
                      const QString &baseName);
    // 0 nothing opened (also a switch to an open document), 1 opened, 2 handed to a loader.
    int openDocumentImpl(const QString &filePath, bool clear, bool updateFolder, int fromType,
                         const QString &baseName);
    // Files dropped on the window's pages; types the program cannot read are refused.
    void openExternalDocument(const QString &filePath, bool clear);
    void openDocumentFromWeb(const QString &filePath, const QString &appType);
    int lastOpenResult() const { return m_state.lastOpenResult; }
    // The document just opened takes its name, size and fitting zoom.
    void finishOpenedDocument(const QString &path, bool ok);
    static bool isRawImageFile(const QString &filePath);
    // "%1 files cannot be opened yet: %2"
    void showFormatNotAvailable(const QString &kind, const QString &path);

    // ---- loading pictures ----
    // Inserts a picture file into the current page (one load at a time).
    bool doLoadImage(const QString &fileName, const QString &objectType, const QString &baseName);
    // The dispatcher by format: 0 failed, 1 loaded, 2 finished by the branch itself.
    int doLoadImageEx(const QString &fileName, bool insert, const QString &objectType, QImage *image,
                      const QString &baseName);
    // After a picture was loaded as a document (fromType as openDocument has it).
    void afterLoadImage(bool ok, const QString &path, bool updateFolder, int fromType);

    // ---- the batch view ----
    // Switches the batch view to the file kind of a batch job.
    void setBatchType(const QString &type);
    // Sets the kind without listing the folder again; false when it was that kind.
    bool changeBatchTypeQuietly(const QString &type);
    QString batchFileFormat() const { return m_state.batchFileFormat; }
    // Absolute paths of the files under folder and its sub-folders, hidden ones
    // left out, whose suffix (exact case) is in suffixes.
    static QStringList listFilesBySuffix(const QString &folder, const QStringList &suffixes);

signals:
    void openDocumentFinished();
    // The new-image page closes (a document came from the web bridge).
    void closeNewImageRequested();

private:
    void runOpenFinished();
    // A GIF as an animated image (a new document's, or inserted): 1 placed, 2 not (the user was told).
    int openAnimatedImage(const QString &fileName, bool insert, const QString &objectType, const QString &baseName);
    // The name a loaded document takes by where it came from (0 a file, 1 an
    // online picture, 2 the collage).
    void nameLoadedDocument(IDocument *document, const QString &path, int fromType);

    CDocumentController &m_documents;
    IDocumentWindowHost &m_window;
    IDocumentViewHost &m_view;
    IDocumentMessageHost &m_messages;
    IDocumentOpenHost &m_open;
    State m_state;
};
