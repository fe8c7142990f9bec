// The open road (routing a file to its loader), the picture-load dispatcher by
// format, and the batch view's file kind.

#include "document/DocumentOpenController.h"

#include "document/DocumentController.h"
#include "document/DocumentMessageHost.h"
#include "document/DocumentOpenHost.h"
#include "document/DocumentViewHost.h"
#include "document/DocumentWindowHost.h"
#include "document/LayerListController.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"
#include "util/RawSuffixes.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>
#include <framework/ZipUtil.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QMimeDatabase>
#include <QTime>
#include <QTimer>

#include <utility>

namespace {

// Takes a path from the user, the web or another program, picks a loader by suffix and content,
// and finishes the document that results. openDocument stores a finishing callback in m_state and
// calls openDocumentImpl, which opens native archives itself and sends pictures, PDF and RAW files
// through doLoadImageEx. A picture load reports through the afterLoad callback, which sets up the
// document and then runs the finishing callback. Both callbacks must be stored before the load
// starts, because they can run before the starting call returns. Inserts enter at doLoadImage and
// share the same dispatcher. The batch functions at the end stand apart from loading.
const char kUnpackedMain[] = "kestrova.main";

// The text comes from the translator by key; defaultText is handed along as the fallback and is
// read as UTF-8.
QString openText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// The route of a file by what it holds; its name decides only when the
// content says nothing (a zip named .jpg is a native document).
QString mimeOfFile(const QString &path)
{
    QMimeDatabase db;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QMimeType byContent = db.mimeTypeForData(&file);
        // Plain text and the default type count as no answer: they fit too many files to choose a
        // loader by, so the extension decides then.
        if (byContent.isValid() && !byContent.isDefault() && byContent.name() != QLatin1String("text/plain"))
            return byContent.name();
    }
    // A file that cannot be opened for reading ends up here too, and is judged by its extension
    // alone.
    return db.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
}

QString timeStamp()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

} // namespace

// The hosts are abstract interfaces owned elsewhere and used through references, so they must
// outlive this controller.
CDocumentOpenController::CDocumentOpenController(CDocumentController &documents, IDocumentWindowHost &window,
                                                 IDocumentViewHost &view, IDocumentMessageHost &messages,
                                                 IDocumentOpenHost &open, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_window(window)
    , m_view(view)
    , m_messages(messages)
    , m_open(open)
{
}

// Judges by the name only, never the content. The suffix is lowered first, so "IMG.NEF" is looked
// up as "nef".
bool CDocumentOpenController::isRawImageFile(const QString &filePath)
{
    return getFileTypeBySuffix(QFileInfo(filePath).suffix().toLower());
}

void CDocumentOpenController::showFormatNotAvailable(const QString &kind, const QString &path)
{
    // The two-argument arg() fills both places in one pass, so a "%2" that happens to stand in the
    // kind or path is not replaced in turn.
    m_messages.showQmlMessage(openText("IDS_SETUP_MSG_TITLE", "Message"),
                              openText("IDS_FORMAT_NOT_AVAILABLE", "%1 files cannot be opened yet: %2").arg(kind, path),
                              QStringLiteral("info"), true);
}

// Runs the callback openDocument stored, at most once per open. The pending flag is cleared before
// the call, so a nested call from inside the callback does nothing.
void CDocumentOpenController::runOpenFinished()
{
    if (!m_state.openFinishedPending)
        return;
    m_state.openFinishedPending = false;
    if (m_state.openFinished)
        m_state.openFinished(true);
}

// ---- the open road -----------------------------------------------------------------

void CDocumentOpenController::openDocument(const QString &filePath, bool clear, bool updateFolder, int fromType,
                                           const QString &appType, const QString &baseName)
{
    State &s = m_state;
    // An open that stops early opened nothing; the result of the one before
    // must not stand for it.
    s.lastOpenResult = 0;
    if (!m_window.settlePendingPerspective())
        return;
    // The main file of an unpacked document never changes the current folder, even when the caller
    // asks for folder updates.
    const bool folderFlag = updateFolder && !filePath.endsWith(QLatin1String(kUnpackedMain));
    s.lastAppType = appType;
    m_open.pauseStrawTool();
    // Leaves whichever full-window page is in front and closes its dialog, so that the opened
    // document can be seen. While puzzleOrBrowseEdit is set the switch gets -1 and no page is
    // closed.
    switch (s.puzzleOrBrowseEdit ? -1 : m_open.mainPageIndex()) {
    case 2:
        m_window.setPageIndex(0);
        m_open.closeDialog(QStringLiteral("PuzzleMain.qml"));
        break;
    case 3:
        m_window.setPageIndex(0);
        m_open.closeDialog(QStringLiteral("KvBrowseCtrl.qml"));
        break;
    case 4:
        m_window.setPageIndex(0);
        m_open.closeDialog(QStringLiteral("KvPageMoreMain.qml"));
        break;
    default:
        break;
    }

    QString fileName;
    if (!filePath.isEmpty()) {
        fileName = ::toLocalPath(filePath);
        if (!QFileInfo::exists(fileName)) {
            writeLog(QStringLiteral("CKVMainWindow::openDocument failed! ") + fileName);
            m_messages.showQmlMessage(openText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                                      openText("IDS_FILE_NOT_FOUND", "The file cannot be found:") + QLatin1Char(' ')
                                          + fileName,
                                      QStringLiteral("warning"), true);
            return;
        }
        // Path and flags are captured by value, since the callback may run after this function has
        // returned. The folder is changed only from here, so an open that fails does not move it.
        s.openFinished = [this, fileName, clear, folderFlag](bool ok) {
            emit openDocumentFinished();
            if (!clear && folderFlag)
                m_open.setCurrentFolder(QFileInfo(fileName).absolutePath());
            finishOpenedDocument(fileName, ok);
        };
        // Set before openDocumentImpl, which for a native document calls runOpenFinished before it
        // returns; set later, the callback would be skipped.
        s.openFinishedPending = true;
        s.lastOpenResult = openDocumentImpl(fileName, clear, folderFlag, fromType, baseName);
        // Usage is recorded for ordinary opens only: not for fromType 1 or 2, a cleared copy, or
        // an open that leaves the folder alone.
        if (s.lastOpenResult != 0 && fromType != 1 && fromType != 2 && !clear && folderFlag)
            m_window.saveUsageRecord(fileName);
    } else {
        // Without a path the user is asked for one; a non-empty appType selects the seal variant
        // of the question.
        fileName = appType.isEmpty() ? m_documents.getOpenDocumentName() : m_documents.getOpenDocumentNameSeal();
        if (fileName.isEmpty()) {
            // Nothing was chosen, so the appType stored above is dropped and cannot influence the
            // next open.
            s.lastAppType.clear();
            return;
        }
        // Unlike the callback for a given path, this one does not emit openDocumentFinished and
        // leaves the folder to the load itself, which gets updateFolder as true below.
        s.openFinished = [this, fileName](bool ok) { finishOpenedDocument(fileName, ok); };
        s.openFinishedPending = true;
        s.lastOpenResult = openDocumentImpl(fileName, false, true, 0, baseName);
        if (s.lastOpenResult != 0)
            m_window.saveUsageRecord(fileName);
    }
    // 0 also covers a file that was already open and has just been switched to, so the steps below
    // are for newly opened documents.
    if (s.lastOpenResult == 0)
        return;
    if (IFramework *framework = m_window.framework()) {
        if (IDocument *document = framework->getCurrentDocument())
            m_open.resetPlayRange(document->getPageCount());
    }
    // The name is taken and emptied in one step, so a requested cursor is applied to one open and
    // not to later ones.
    const QString cursor = std::exchange(s.pendingCursorName, QString());
    if (!cursor.isEmpty())
        m_open.setToolCursor(cursor);
    m_open.resumeStrawTool();
}

void CDocumentOpenController::openExternalDocument(const QString &filePath, bool clear)
{
    const QString path = ::toLocalPath(filePath);
    // Unsupported files are refused here, before openDocument pauses a tool or leaves a page.
    if (!UtilFunction::supportFileFormat(path)) {
        m_messages.showMessage(openText("IDS_SETUP_MSG_TITLE", "Message"),
                               openText("IDS_BATCH_FORMAT_NOT_SUPPORTED", "Target format not supported yet!"),
                               QStringLiteral("OK"), QStringLiteral("WARNING"));
        return;
    }
    openDocument(path, clear, true, 0, QString(), QString());
}

void CDocumentOpenController::openDocumentFromWeb(const QString &filePath, const QString &appType)
{
    // With clear set and fromType 1 the file opens as a fresh document: no search among the open
    // ones, no folder change, no usage record, and an "unnamed" name with a number instead of the
    // file's own.
    openDocument(filePath, true, false, 1, appType, QString());
    // Emitted whatever came of the open, so the page that asked for it is closed after a failure
    // as well.
    emit closeNewImageRequested();
}

// Returns 0 when no new document came of the call, otherwise the loader's code or 1. The checks
// run from cheap to costly, and each refusal returns before a document is made.
int CDocumentOpenController::openDocumentImpl(const QString &filePath, bool clear, bool updateFolder, int fromType,
                                              const QString &baseName)
{
    State &s = m_state;
    IFramework *framework = m_window.framework();
    if (filePath.isEmpty() || !framework)
        return 0;
    const QString fileName = ::toLocalPath(filePath);

    static const QStringList ownCopyApps = {QStringLiteral("BuckleSeal"), QStringLiteral("BuckleFigure"),
                                            QStringLiteral("SuperResolution"), QStringLiteral("SmartBeauty")};
    // A file already open is shown instead of being loaded twice. Cleared copies and the listed
    // apps skip this search, because they want a document of their own.
    if (!clear && !ownCopyApps.contains(s.lastAppType)) {
        const int count = m_window.documentCount();
        for (int i = 0; i < count; ++i) {
            IDocument *open = m_window.documentAt(i);
            if (open && open->getPath() == fileName) {
                m_window.setPageIndex(1);
                m_window.switchDocument(i);
                return 0;
            }
        }
    }
    // Comes after the search on purpose: a file that is already open can still be switched to when
    // no further document is allowed.
    if (!m_documents.checkOpenDocumentCount())
        return 0;

    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    QFile probe(fileName);
    // Readability is tested once here, so the option pages below are not shown for a folder or a
    // file that cannot be read.
    if (info.isDir() || !probe.open(QIODevice::ReadOnly)) {
        m_messages.showQmlMessage(openText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                                  openText("IDS_MSGBOX_FAILOPEN", "open failed") + QLatin1Char(' ') + fileName
                                      + QLatin1Char('\n')
                                      + openText("IDS_FILE_OPERATE_ERROR", "Check that the file exists and can be read."),
                                  QStringLiteral("warning"), true);
        return 0;
    }
    probe.close();

    // EPS, PDF and RAW files go through their option pages first; a reader
    // that is not there yet says so there.
    const bool rawFile = isRawImageFile(fileName);
    if (suffix == QLatin1String("eps") || suffix == QLatin1String("epsi") || suffix == QLatin1String("epsf")) {
        // The insert flag and object type belong to a load in progress, whose thread still reads
        // them; they are reset only when none is running.
        if (!s.epsLoading) {
            s.epsInsert = false;
            s.epsObjectType.clear();
        }
        // EPS ends here: the option page takes over, and the picture route below is not entered
        // from this call.
        return m_open.openEpsOptions(fileName, true) ? 1 : 0;
    }
    if (suffix == QLatin1String("pdf") || suffix == QLatin1String("ai")) {
        if (!m_open.openPdfOptions(fileName, false))
            return 0;
    } else if (rawFile) {
        m_open.setCurrentFolder(info.absolutePath());
        if (!m_open.openRawOptions(fileName))
            return 0;
    }

    // A native archive goes to its loader whatever its name says.
    QStringList entries;
    // The entry "format.json" is what marks a native archive; an ordinary zip without it is
    // treated like any other file.
    const bool nativeArchive = zipGetFileList(entries, fileName) && entries.contains(QStringLiteral("format.json"));
    // Left empty for a native archive, so none of the MIME tests below can match. A native archive
    // named "a.jpg" thus skips both the picture route and the profile check.
    const QString mime = nativeArchive ? QString() : mimeOfFile(fileName);
    // The suffixes named here stand beside the MIME test, so these files take the picture route
    // even where the MIME database does not report them as images.
    const bool imageRoute = rawFile
                            || (!nativeArchive
                                && (mime.startsWith(QLatin1String("image/")) || mime == QLatin1String("application/pdf")
                                    || suffix == QLatin1String("qvg") || suffix == QLatin1String("avif")
                                    || suffix == QLatin1String("mng")
                                    || mime == QLatin1String("application/illustrator")));
    // A picture's embedded profile is checked before it opens (RAW files once decoded).
    const bool picture = !rawFile && mime.startsWith(QLatin1String("image/")) && suffix != QLatin1String("svg")
                         && suffix != QLatin1String("svgz");
    // Cleared for every file, otherwise the profile accepted for the previous picture would be
    // applied to this one.
    s.profileChecked = false;
    s.checkedProfile.clear();
    if (imageRoute && picture) {
        if (!m_open.checkFileProfile(fileName, s.checkedProfile))
            return 0;
        s.profileChecked = true;
    }
    if (imageRoute) {
        s.windowModified = true;
        // Remembered so that afterLoadImage can tell a document made by a failed load from the one
        // the user already had.
        s.documentBeforeLoad = framework->getCurrentDocument();
        // Stored before the load, since a loader such as the PSD import calls it itself. The order
        // inside matters: afterLoadImage names the document, and the callback run by
        // runOpenFinished reads that name for the window title.
        s.afterLoad = [this, fileName, updateFolder, fromType](bool ok) {
            afterLoadImage(ok, fileName, updateFolder, fromType);
            m_state.documentBeforeLoad = nullptr;
            if (!ok)
                return;
            runOpenFinished();
            m_window.buildHistoricalData(fileName);
        };
        const int r = doLoadImageEx(fileName, false, QStringLiteral("image"), nullptr, baseName);
        // Codes 0 and 1 leave the report to this place; 2 means the loader has dealt with the
        // outcome itself, so calling again would finish the document or show a message twice.
        // Files with the suffix "pdf" are left out whatever their code.
        if (r < 2 && suffix != QLatin1String("pdf")) {
            // A copy is called, so the running function stays alive even if a nested load stores a
            // new afterLoad meanwhile.
            auto afterLoad = s.afterLoad;
            if (afterLoad)
                afterLoad(r > 0);
        }
        if (IDocument *document = framework->getCurrentDocument())
            document->setUpdateState(false);
        if (IKvPage *page = m_view.currentPage()) {
            page->updateLayerOrder();
            if (CLayerListController *layers = m_window.layerList())
                layers->setCurrentPage(page);
        }
        return r;
    }

    int resultCode = 1;
    // resultCode goes in as 1 and may be changed by the loader; it is looked at again at the end,
    // after a successful open.
    if (!m_open.openNativeDocument(fileName, resultCode))
        return 0;
    IDocument *document = framework->getCurrentDocument();
    if (clear) {
        if (!document)
            return 0;
        QString shortName = fileName;
        shortName.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Keeps what follows the last slash: "C:/a/b.zip" gives "b.zip". With no slash lastIndexOf
        // gives -1, and mid(0) keeps the whole name.
        shortName = shortName.mid(shortName.lastIndexOf(QLatin1Char('/')) + 1);
        if (fromType == 1) {
            QString name = openText("IDS_USER_NULL_IMAGENAME", "unnamed");
            if (!name.isEmpty())
                name += QLatin1Char(' ') + QString::number(m_window.takeUntitledNumber());
            document->setProperty(QLatin1String(DocumentKey::DocName), name);
            document->setProperty(QLatin1String(DocumentKey::IsOnline), true);
        } else {
            document->setProperty(QLatin1String(DocumentKey::DocName), shortName);
            document->setProperty(QLatin1String(DocumentKey::IsOnline), false);
        }
        // A cleared copy is cut loose from its file, so the search for open documents, which
        // compares paths, no longer finds it under that file.
        document->setPath(QString());
        document->setUpdateState(false);
    } else {
        // An unpacked document does not set the save directory and, if it has no name, takes its
        // folder's: "/work/poster/kestrova.main" becomes "poster".
        const bool unpacked = fileName.endsWith(QLatin1String(kUnpackedMain));
        if (!unpacked)
            m_window.setSaveDirectory(info.absolutePath());
        // A document keeps the name it was saved under; one written elsewhere
        // carries none, and is called after its file (or unpacked folder).
        if (document && document->getProperty(QLatin1String(DocumentKey::DocName)).toString().isEmpty())
            document->setProperty(QLatin1String(DocumentKey::DocName),
                                  unpacked ? QFileInfo(info.absolutePath()).fileName() : info.fileName());
    }
    // The variables and lists its pages kept become the document's.
    if (document && document->pageCount() > 0) {
        m_open.loadDocumentPrograms();
        m_window.programPageAdded(document->getCurrentPage());
    }
    m_window.notifyDocumentChanged(true);
    // Opened from the home page, the document is shown at once, as a picture is.
    m_window.showEditPage();
    // Must follow the naming above, because the callback copies the document's name into the
    // window's data and title.
    runOpenFinished();
    m_window.buildHistoricalData(fileName);
    // The document did open, yet this code calls for a message. It comes a second later from the
    // event loop, and not at all if the controller is gone by then.
    if (resultCode == 102)
        QTimer::singleShot(1000, this, [this, fileName]() { m_open.showFileErrorMessage(fileName, 3); });
    return 1;
}

// The common end of an open: brings the window's name, size, title and zoom into line with the
// current document. It does nothing after a failure or without a document.
void CDocumentOpenController::finishOpenedDocument(const QString &path, bool ok)
{
    IFramework *framework = m_window.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!ok || !document)
        return;
    const QString name = document->getProperty(QLatin1String(DocumentKey::DocName)).toString();
    if (!name.isEmpty())
        m_window.setDocInfoValue(QStringLiteral("docName"), name);
    QVariantMap info = m_window.docInfo();
    m_view.updateDocSize(info.value(QStringLiteral("docWidth")).toInt(),
                         info.value(QStringLiteral("docHeight")).toInt(), false);
    // docInfo hands out a copy, so it is read again to see what updateDocSize changed; the title
    // and the page sizes below use the new values.
    info = m_window.docInfo();
    m_window.setWindowTitle(info.value(QStringLiteral("docName")).toString());
    m_view.resetZoom();
    if (QMimeDatabase().mimeTypeForFile(path).name() == QLatin1String("application/pdf")) {
        const int w = info.value(QStringLiteral("docWidth")).toInt();
        const int h = info.value(QStringLiteral("docHeight")).toInt();
        for (IKvPage *page : document->pages()) {
            // PDF pages without a size yet get the document's, with one page of free scene on each
            // side: 100 x 200 gives a scene from (-100, -200) measuring 300 x 600. Pages that have
            // a size keep it.
            if (page->getSize().isEmpty()) {
                page->setRect(QRectF(0, 0, w, h));
                page->setSceneRect(QRectF(-w, -h, 3 * w, 3 * h));
            }
        }
    }
    m_documents.refreshPageRatios();
    m_documents.resetDefaultNameIndex();
}

// ---- loading pictures ----------------------------------------------------------------

void CDocumentOpenController::afterLoadImage(bool ok, const QString &path, bool updateFolder, int fromType)
{
    // Ends a picture load in three steps: tell the user about a failure, update the folders, then
    // set up the current document. At most one message is shown, the loader's own text going
    // before the general one.
    State &s = m_state;
    writeLog(timeStamp() + QStringLiteral(" CKVMainWindow::handle_for_afterLoadImage"));
    // A load refused for a reason of its own says so; a cancelled one says nothing.
    const QString own = std::exchange(s.loadFailureText, QString());
    s.profileChecked = false;
    s.checkedProfile.clear();
    if (!ok && std::exchange(s.openCancelled, false)) {
        // The user said no; nothing failed.
    } else if (!ok && !own.isEmpty()) {
        m_messages.showQmlMessage(openText("IDS_MSGBOX_WARN_TITLE", "Warning"), own, QStringLiteral("warning"), true);
    } else if (!ok && m_open.isLoadingGoesOn()) {
        // The general read error appears only if the loading flag is still set, as Cancel clears
        // it, and only if the disk space check passes.
        if (m_open.checkDiskSpace(true)) {
            m_messages.showQmlMessage(openText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                                      openText("IDS_MSGBOX_ERRORREAD", "Cannot read this file:")
                                          + QStringLiteral(" %1").arg(path),
                                      QStringLiteral("warning"), true);
        }
    }
    if (ok && updateFolder) {
        m_open.setCurrentFolder(QFileInfo(path).absolutePath());
        m_window.setSaveDirectory(QFileInfo(path).absolutePath());
    }
    IFramework *framework = m_window.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    // No document is left to show, so the window goes back to the home page.
    if (!document) {
        m_open.showHomePage();
        return;
    }
    // A failed load still leaves the document its loader made: it is set up
    // as a loaded one, empty, so that it can be used or closed. A load that
    // failed before it made a document leaves the user's own untouched.
    if (!ok && document == std::exchange(s.documentBeforeLoad, nullptr))
        return;
    // A document left by a failed load gets no path and no name from the file it could not read.
    if (ok)
        nameLoadedDocument(document, path, fromType);
    // The steps the load itself took must not be undoable, and the document must start as saved;
    // hence the history is emptied before it is marked.
    CUndoRedo::GetInstance()->clear();
    m_window.markDocumentSaved(document);
    m_window.notifyDocumentChanged(false);
    document->setModified(false);
    m_documents.selectImageObject();
    m_window.showEditPage();
    m_open.showCurrentView();
}

// Type 1 gets a numbered "unnamed", type 2 the edit title with a running number, and the rest the
// file's path and name. Only the last kind is tied to its file; only type 1 is marked online.
void CDocumentOpenController::nameLoadedDocument(IDocument *document, const QString &path, int fromType)
{
    State &s = m_state;
    if (fromType == 1) {
        QString name = openText("IDS_USER_NULL_IMAGENAME", "unnamed");
        if (!name.isEmpty()) {
            name += QLatin1Char(' ') + QString::number(m_window.takeUntitledNumber());
            document->setProperty(QLatin1String(DocumentKey::DocName), name);
        }
    } else if (fromType == 2) {
        // The counter moves on after use: with title "Edit" and counter 3 this document is "Edit3"
        // and the next "Edit4". An empty title uses up no number.
        if (!s.editTitle.isEmpty())
            document->setProperty(QLatin1String(DocumentKey::DocName),
                                  QString(s.editTitle + QString::number(s.editTitleCounter++)));
    } else {
        document->setPath(path);
        document->setProperty(QLatin1String(DocumentKey::DocName), QFileInfo(path).fileName());
    }
    document->setProperty(QLatin1String(DocumentKey::IsOnline), fromType == 1);
}

// Inserts a file into the current document. loadReady admits one insert at a time: it is cleared
// here and must be set again when the load ends, or every later insert is refused.
bool CDocumentOpenController::doLoadImage(const QString &fileName, const QString &objectType, const QString &baseName)
{
    State &s = m_state;
    if (!s.loadReady)
        return false;
    s.loadReady = false;
    m_window.showEditPage();
    // Replaces the callback left by the last open, which would otherwise rename the user's
    // document after the inserted file and clear its undo history.
    s.afterLoad = [](bool) {};
    const QString path = ::toLocalPath(fileName);
    return doLoadImageEx(path, true, objectType, nullptr, baseName) != 0;
}

// Sends one file to the loader for its format. 0 means nothing was loaded, 1 that it was loaded or
// handed on, 2 that the branch dealt with the outcome itself and the caller must not report it
// again.
int CDocumentOpenController::doLoadImageEx(const QString &fileName, bool insert, const QString &objectType,
                                           QImage *image, const QString &baseName)
{
    State &s = m_state;
    writeLog(timeStamp() + QStringLiteral(" CKVMainWindow::doLoadImageEx ") + fileName);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.isEmpty()) {
        s.loadReady = true;
        return 0;
    }
    // What the content says outranks the suffix: a JPEG named "a.png" is handled as "jpeg". The
    // suffix stands when QImageReader does not recognise the content.
    QString format = suffix;
    const QString byContent = QString::fromLatin1(QImageReader::imageFormat(fileName));
    if (!byContent.isEmpty() && byContent.compare(suffix, Qt::CaseInsensitive) != 0)
        format = byContent.toLower();

    static const QStringList nativeKinds = {QStringLiteral("qvd"), QStringLiteral("qvt"), QStringLiteral("zqd"),
                                            QStringLiteral("zqt")};
    if (insert && nativeKinds.contains(format)) {
        // The preview of an old native archive is read in memory, never through a shared file.
        QImage preview;
        if (getBrumellePreviewImage(preview, fileName) && !preview.isNull())
            return m_window.loadImageWithProgress(fileName, insert, objectType, &preview) ? 1 : 0;
    }

    if (format == QLatin1String("pdf") || format == QLatin1String("ai")) {
        // Opening leaves the whole PDF to its loader. Inserting asks for the pages first, and both
        // a refused option page and a page inserted on the spot return 2, as nothing remains to be
        // done.
        if (!insert)
            return m_open.loadPdfDocuments(fileName, objectType);
        s.loadReady = true;
        if (!m_open.openPdfOptions(fileName, true))
            return 2;
        if (m_open.insertSinglePdfPage(fileName)) {
            m_window.saveUsageRecord(fileName);
            return 2;
        }
        return 1;
    }
    // A picture already decoded by the caller skips the EPS and RAW readers and goes on to the
    // general loader.
    if (!image && (format == QLatin1String("eps") || format == QLatin1String("epsi"))) {
        // One EPS load at a time: its thread reads the context set here.
        if (s.epsLoading) {
            s.loadReady = true;
            return 0;
        }
        // An open needs a new document to receive the picture; an insert uses the current one.
        if (!insert)
            m_window.createDocument();
        s.epsInsert = insert;
        s.epsObjectType = objectType;
        return m_open.openEpsOptions(fileName, false) ? 1 : 0;
    }
    // Only an open takes this way; a RAW file being inserted goes on to the general loader at the
    // end.
    if (!image && !insert && isRawImageFile(fileName))
        return m_open.loadRawDocument(fileName);
    if (format == QLatin1String("svg")) {
        const int result = m_open.loadSvgObject(fileName, insert, objectType, QStringLiteral("open"), baseName);
        if (result)
            m_window.saveUsageRecord(fileName);
        return result;
    }

    if (format == QLatin1String("psd") || format == QLatin1String("psb")) {
        // The import finishes the document itself and tells the user what
        // went wrong (or the user cancelled it).
        s.loadReady = true;
        if (!m_open.loadPsdFile(fileName, insert)) {
            // Together with the 0 returned, this makes afterLoadImage stay silent, so no general
            // read error follows what the import has already said.
            s.openCancelled = true;
            return 0;
        }
        m_window.saveUsageRecord(fileName);
        // Returning 2 keeps openDocumentImpl from calling afterLoad, so it is called here. An
        // insert has no document to set up.
        if (!insert && s.afterLoad)
            s.afterLoad(true);
        return 2;
    }

    // Goes by the suffix, not the detected format, so GIF content under another name passes on to
    // the general loader.
    if (suffix == QLatin1String("gif")) {
        s.loadReady = true;
        return openAnimatedImage(fileName, insert, objectType, baseName);
    }

    // Seam compressed SVG on the open road, for Pictures from outside: such a file opens
    // nothing and the user gets "%1 files cannot be opened yet: %2".
    QString unavailable;
    if (format == QLatin1String("svgz"))
        unavailable = QStringLiteral("SVGZ");
    if (!unavailable.isEmpty()) {
        s.loadReady = true;
        // On an open, the 0 below leads to afterLoadImage, which shows this text in place of the
        // general read error.
        s.loadFailureText =
            openText("IDS_FORMAT_NOT_AVAILABLE", "%1 files cannot be opened yet: %2").arg(unavailable, fileName);
        return 0;
    }
    return m_window.loadImageWithProgress(fileName, insert, objectType, image) ? 1 : 0;
}

// Loads an animated picture as one object. It belongs to this function until addImageObject
// accepts it, so each earlier way out releases it. Failures return 2, since the message for a bad
// file is shown here.
int CDocumentOpenController::openAnimatedImage(const QString &fileName, bool insert, const QString &objectType,
                                               const QString &baseName)
{
    IFramework *framework = m_window.framework();
    QMovie movie(fileName);
    CKVRootObject *obj = framework && movie.isValid() ? framework->createObject(OT_ANIMATED_IMAGE, -1, true, nullptr)
                                                      : nullptr;
    // The frames are read (and a damaged or oversized file refused) before a document is made for them.
    if (!obj || !obj->loadFromFile(fileName)) {
        if (obj)
            obj->Release();
        m_open.showFileErrorMessage(fileName, 0);
        return 2;
    }
    if (!insert)
        m_window.createDocument();
    // Only an accepted object is handed over; 300 is passed as its dpi.
    if (!m_open.addImageObject(obj, insert, objectType, 300, fileName, baseName)) {
        obj->Release();
        return 2;
    }
    m_window.saveUsageRecord(fileName);
    return 1;
}

// ---- the batch view ------------------------------------------------------------------

void CDocumentOpenController::setBatchType(const QString &type)
{
    State &s = m_state;
    if (type == s.batchType)
        return;
    // The new type is stored before anyone is notified, so whoever reacts to the notice already
    // finds it in place.
    const QString old = std::exchange(s.batchType, type);
    auto listsFolders = [](const QString &kind) {
        return kind == QLatin1String("rename") || kind == QLatin1String("transform");
    };
    // Only "rename" and "transform" list folders, so the list is refreshed on leaving or entering
    // one of them, once per change. From "rename" to "pdf2png" it is filtered to "pdf"; between
    // two other types nothing is sent.
    if (listsFolders(old)) {
        m_open.notifyFolderChanged(s.batchFolder, true,
                                   type == QLatin1String("pdf2png") ? QStringLiteral("pdf") : s.batchFileFormat);
    } else if (listsFolders(type)) {
        m_open.notifyFolderChanged(s.batchFolder, true, s.batchFileFormat);
    }
}

// Collects the absolute paths of matching files in the folder and all below it; an empty folder
// name gives an empty list.
QStringList CDocumentOpenController::listFilesBySuffix(const QString &folder, const QStringList &suffixes)
{
    QStringList files;
    if (folder.isEmpty())
        return files;
    // Hidden files and folders are skipped; links are not followed, so a link
    // back up the tree cannot make the walk endless.
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = info.fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        // Only the part after the last dot counts, and case matters: "a.tar.gz" matches "gz" but
        // not "tar.gz", and "a.JPG" does not match "jpg". Callers must list each spelling they
        // want.
        if (suffixes.contains(name.mid(dot + 1), Qt::CaseSensitive))
            files.append(info.absoluteFilePath());
    }
    return files;
}

// Changes the type as setBatchType does but sends no folder notice; the answer tells the caller
// whether anything changed.
bool CDocumentOpenController::changeBatchTypeQuietly(const QString &type)
{
    if (m_state.batchType == type)
        return false;
    m_state.batchType = type;
    return true;
}
