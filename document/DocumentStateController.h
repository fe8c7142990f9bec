#pragma once

#include <QList>
#include <QObject>
#include <QString>

class CDocumentController;
class CKVRootObject;
class CMultiPageController;
class IDocument;
class IDocumentMessageHost;
class IDocumentStateHost;
class IKvPage;

// The window's current document: the open documents as the canvas views hold
// them, the native loader and the blank document a picture load fills, the
// current page and the switch between pages, the current object's
// information, the document-modified mark of the document list, the page
// size and the records that follow the current document. The window forwards
// its members of the same names here; the controller's signals travel on as
// the window's signals of the same names.
class CDocumentStateController : public QObject
{
    Q_OBJECT

public:
    CDocumentStateController(CDocumentController &documents, IDocumentStateHost &host,
                             IDocumentMessageHost &messages, QObject *parent = nullptr);

    // ---- the open documents ----
    int documentCount();
    IDocument *documentAt(int index);
    // The current view's place among the open documents; -1 when it shows none.
    int currentDocumentIndex();
    // The panels, the document list and the programs follow the current document.
    void notifyDocumentChanged(bool exitPainter);
    // The row of doc (else the current document) in the document list gets
    // or loses its "*".
    void setDocumentModified(bool modified, IDocument *doc);

    // ---- opening ----
    // Loads a native document into a new view; resultCode 1, or 102 when the
    // file was read with losses. False (the user told) when it cannot be read.
    bool openNativeDocument(const QString &path, int &resultCode);
    // A new blank document for a picture load, in a view of its own.
    void createDocument();
    // False (the user told, the recent files read again) when fileName is no file.
    bool checkUpdateFileRecords(const QString &fileName);
    // A file opened is added to the recent files (a document's own folder is not).
    void saveUsageRecord(const QString &path);
    // The recent-file records are read again.
    void readingFileRecords();
    // The history panel and the thumbnail the document started with.
    void buildHistoricalData(const QString &fileName);
    void upOriginalThumbnail(const QString &fileName);

    // ---- pages ----
    // The current page; the current view shows it when it shows none yet.
    IKvPage *currentPage();
    void switchToPage(int index);
    void triggerCurrentPageSize();
    // As triggerCurrentPageSize, also writing the size and resolution into
    // the document information.
    void triggerCurrentPageSizeEx();
    void updateDocSize(int width, int height, bool keepZoom);
    // The page strip's requests reach the document controller.
    void connectPageStrip(CMultiPageController *pages);

    // ---- objects ----
    void updateObjectInfo(CKVRootObject *obj);
    // The layer list, or for a channel object the channel panel, catches up with obj.
    void updateLayerOrChannelItem(CKVRootObject *obj);

    // ---- the canvas views follow the window ----
    // The status line names the one selected object (else none) and the document information.
    void updateViewStatusLine();
    // The canvas view shows only on the edit page.
    void mainPageChanged(int index);

signals:
    void documentCountChanged(int count);
    void currentDocumentChanged(int index);
    void undoredoStatusChanged(bool canUndo, bool canRedo);
    void updateCurPageSize(int width, int height);
    void updateDocInfo();
    void updateObjInfo();
    void notifyHistoryShowThumbnail(const QString &name);
    void notifyUpdatePageScene(int index);

private:
    CDocumentController &m_documents;
    IDocumentStateHost &m_host;
    IDocumentMessageHost &m_messages;
};
