#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class CLayerListController;
class CMultiPageController;
class CObjectListModel;
class IDocument;
class IFramework;
class IKvPage;
class QWidget;

// What the window's current-document state asks of the window: its canvas
// views (one per open document, in the order of the document list), the
// records QML reads, and the panels that follow the current document, page
// and object (document/ may not include the window or the canvas).
class IDocumentStateHost
{
public:
    virtual IFramework *framework() = 0;
    virtual CLayerListController *layerList() = 0;
    // The page strip; null before the application instance exists.
    virtual CMultiPageController *multiPageController() = 0;
    // The window's main page (0 the start page, 1 the edit page).
    virtual int mainPageIndex() = 0;

    // ---- the canvas views ----
    // The documents of the views that show one, in tab order.
    virtual QList<IDocument *> viewDocuments() = 0;
    // The current view and its document; null when there is none.
    virtual QWidget *currentView() = 0;
    virtual IDocument *currentViewDocument() = 0;
    // A view made for document; it becomes the current one.
    virtual QWidget *createDocumentView(IDocument *document) = 0;
    // The current view shows page when it shows none yet.
    virtual void adoptViewPage(IKvPage *page) = 0;
    virtual void setViewPage(IKvPage *page) = 0;
    // The full-screen run window is shown and a program runs in it (or one
    // is chosen there): the pages belong to the program meanwhile.
    virtual bool isRunWindowBusy() = 0;
    virtual void fitPageInView() = 0;
    // The zoom goes back to the last index chosen.
    virtual void restoreLastZoom() = 0;
    // The current view centres its scroll bars and names the document information.
    virtual void recenterCurrentView() = 0;
    // The current view's status line names obj (may be null) and the document information.
    virtual void updateViewInfoLabel(CKVRootObject *obj) = 0;
    virtual void setEditState(bool editing) = 0;
    // Closes the document at index of the list (the start page shown when asked).
    virtual int closeDocument(int index, bool switchToHome) = 0;
    virtual void markDocumentSaved(IDocument *document) = 0;

    // ---- records ----
    virtual void setDocInfoValue(const QString &key, const QVariant &value) = 0;
    virtual void setObjInfo(const QVariantMap &info) = 0;
    // The recent-file records: a file added, and the list read again.
    virtual void addUsageRecord(const QString &path) = 0;
    // The profile check of a native document that just loaded (by the colour
    // settings' policy and ask switches, possibly asking the user): the document
    // gets the profile settled; false when the user cancelled the opening.
    virtual bool settleDocumentProfile(IDocument *document, const QString &path) = 0;
    virtual void reloadUsageRecords() = 0;
    virtual CObjectListModel *documentListModel() = 0;
    virtual void updateDocumentListModel() = 0;
    virtual void updateHistoryListModel() = 0;
    virtual void createOriginalThumbnail() = 0;

    // ---- the panels that follow the current document ----
    virtual CKVRootObject *selectedObject() = 0;
    virtual void setCurrentObject(CKVRootObject *obj) = 0;
    virtual void syncHasGuide() = 0;
    virtual void deactivatePainter() = 0;
    virtual void refreshLayerList() = 0;
    virtual void updateChannelImages(CKVRootObject *channel) = 0;
    // The block programs follow the documents and pages; a copied page starts without programs.
    virtual void programDocumentChanged() = 0;
    virtual void programPageSwitched() = 0;
    virtual void resetPagePrograms(IKvPage *page) = 0;

protected:
    virtual ~IDocumentStateHost() = default;
};
