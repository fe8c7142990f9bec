#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

class CLayerListController;
class CMultiPageController;
class CObjectListModel;
class IDocument;
class IFramework;
class IKvPage;
class QImage;

// What the document controllers ask of the window as a whole: the open
// documents, the records QML reads, and the program's page notices
// (document/ may not include the window itself).
class IDocumentWindowHost
{
public:
    virtual IFramework *framework() = 0;
    virtual CLayerListController *layerList() = 0;

    // The open documents.
    virtual int documentCount() = 0;
    virtual IDocument *documentAt(int index) = 0;
    virtual void switchDocument(int index) = 0;
    // A new blank document becomes the current one.
    virtual void createDocument() = 0;
    virtual void notifyDocumentChanged(bool exitPainter) = 0;
    virtual void markDocumentSaved(IDocument *document) = 0;
    virtual bool loadImageWithProgress(const QString &path, bool insert, const QString &objectType,
                                       QImage *image) = 0;

    // The window's records and title.
    // The edit page is shown (the start page or another page may be up).
    virtual void showEditPage() = 0;
    virtual void setDocInfoValue(const QString &key, const QVariant &value) = 0;
    // The play range follows the page count; QML is told.
    virtual void setPlayRangeMax(int count) = 0;
    virtual void setWindowTitle(const QString &title) = 0;
    virtual void saveUsageRecord(const QString &path) = 0;
    virtual void buildHistoricalData(const QString &path) = 0;
    virtual void updateUndoRedoStatus() = 0;
    virtual void notifyImageProcessFinished() = 0;
    // The grey image effect goes to the selected picture (through the image
    // worker, which runs it when it gets to it).
    virtual void makeSelectedPictureGrey() = 0;
    // QML is told the document information changed.
    virtual void notifyDocInfo() = 0;
    virtual void updateDocumentListModel() = 0;
    virtual void setDocumentModified(bool modified, IDocument *document) = 0;
    // The window's own modified mark is cleared.
    virtual void clearWindowModified() = 0;
    virtual QVariantMap userOperRecord() = 0;
    virtual void setUserOperRecord(const QVariantMap &changes) = 0;
    virtual void setSaveDirectory(const QString &folder) = 0;
    // The last folder used: the picture folder follows it and QML is told.
    virtual void setCurDirectory(const QString &folder) = 0;
    virtual void announceSaveFolder() = 0;
    // False when a pending perspective warp is there and the user would not apply it.
    virtual bool settlePendingPerspective() = 0;
    // A running picture warp ends before the document is saved, switched or
    // closed (ask: the control-point warp asks whether to keep its effect).
    // False when it cannot end now or the user chose to stay: stop.
    virtual bool finishWarpBeforeDocumentChange(bool ask) = 0;
    // The costume editor: a costume is open in the current document, its new
    // picture goes back to its animated image, and editing ends.
    virtual bool isCostumeEditing() const = 0;
    virtual void saveEditedCostume(const QImage &picture) = 0;
    virtual void endCostumeEditing() = 0;
    // The block programs stop: before a document is written to its file
    // (storeScreenSize true: the program keeps the screen size) or when a
    // save command begins (false).
    virtual void stopRunningPrograms(bool storeScreenSize) = 0;
    // The window's main page (1: the edit page).
    virtual void setPageIndex(int index) = 0;
    virtual void mainLayoutChanged(const QString &target) = 0;
    virtual QVariantMap docInfo() = 0;
    // The next number for a repeated untitled name.
    virtual int takeUntitledNumber() = 0;
    virtual void updateHistoryListModel() = 0;
    // The thumbnail the document started with is stored; upOriginalThumbnail
    // shows it (with the document's original name) in the history panel.
    virtual void createOriginalThumbnail() = 0;
    virtual void upOriginalThumbnail() = 0;
    virtual CMultiPageController *multiPageController() = 0;
    virtual QString saveDirectory() = 0;
    // The puzzle page is up (its inserts take no EPS pictures).
    virtual bool isPuzzlePageShown() = 0;
    // The document list QML shows (one row per open document).
    virtual CObjectListModel *documentListModel() = 0;

    // The block programs follow the pages.
    virtual void programPageAdded(IKvPage *page) = 0;
    virtual void programPageDeleted(IKvPage *page) = 0;
    virtual void programPageSwitched() = 0;

protected:
    virtual ~IDocumentWindowHost() = default;
};
