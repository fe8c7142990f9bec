/*
 * Lets the document controllers reach the main window through narrow interfaces instead of through
 * the window class itself. Setup has two steps: attach builds the objects and wires controller
 * signals towards the window, and connectWindow later wires the opposite direction, so it needs
 * attach to have run. The window pointer is the only state held here. QObject stands first among
 * the bases because Qt's meta-object compiler requires it, with the interfaces after it.
 */
#pragma once

#include "document/DocumentCloseHost.h"
#include "document/DocumentStateHost.h"
#include "document/ObjectConvertHost.h"
#include "document/PictureChooserHost.h"

#include <QObject>

// Forward declarations are enough because this header uses both types only through pointers and
// references. A source file that calls into either one needs its full definition.
class CKVMainWindow;
class CKVMainWindowPrivate;

// The window's side of the current-document, close, object-conversion and
// picture-chooser controllers; a child of the window, so a controller never
// calls a window that is gone.
class CKVMainWindowDocumentStateHost : public QObject,
                                       public IDocumentStateHost,
                                       public IDocumentCloseHost,
                                       public IObjectConvertHost,
                                       public IPictureChooserHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowDocumentStateHost(CKVMainWindow *window);

    // Makes the host and its controllers (children of the window) and
    // connects the controllers' signals to the window's (a construction step).
    static void attach(CKVMainWindow *window, CKVMainWindowPrivate &d);
    // The window's signals and the page strip reach the current-document
    // controller (when the window connects its documents).
    void connectWindow();

    // IDocumentStateHost (framework, layerList, selectedObject shared with IObjectConvertHost)
    IFramework *framework() override;
    // One body overrides a function in each of the two interfaces that share it. A signature
    // change has to be made in both, or one of them is left without its override.
    CLayerListController *layerList() override;
    CMultiPageController *multiPageController() override;
    int mainPageIndex() override;
    // Returned by value, so a caller can close documents while walking its own copy without the
    // list changing underneath it. The copy holds plain pointers and keeps no document alive.
    QList<IDocument *> viewDocuments() override;
    QWidget *currentView() override;
    IDocument *currentViewDocument() override;
    QWidget *createDocumentView(IDocument *document) override;
    void adoptViewPage(IKvPage *page) override;
    void setViewPage(IKvPage *page) override;
    bool isRunWindowBusy() override;
    void fitPageInView() override;
    void restoreLastZoom() override;
    void recenterCurrentView() override;
    void updateViewInfoLabel(CKVRootObject *obj) override;
    void setEditState(bool editing) override;
    int closeDocument(int index, bool switchToHome) override;
    void markDocumentSaved(IDocument *document) override;
    void setDocInfoValue(const QString &key, const QVariant &value) override;
    void setObjInfo(const QVariantMap &info) override;
    void addUsageRecord(const QString &path) override;
    bool settleDocumentProfile(IDocument *document, const QString &path) override;
    void reloadUsageRecords() override;
    CObjectListModel *documentListModel() override;
    void updateDocumentListModel() override;
    void updateHistoryListModel() override;
    void createOriginalThumbnail() override;
    CKVRootObject *selectedObject() override;
    void setCurrentObject(CKVRootObject *obj) override;
    void syncHasGuide() override;
    void deactivatePainter() override;
    void refreshLayerList() override;
    void updateChannelImages(CKVRootObject *channel) override;
    void programDocumentChanged() override;
    void programPageSwitched() override;
    void resetPagePrograms(IKvPage *page) override;

    // IDocumentCloseHost
    IFramework *closingFramework() override;
    bool offerToSaveAll(const QList<IDocument *> &documents) override;
    void finishPainting() override;
    void stopProgramRun() override;
    void endStroke() override;
    bool closeWindow() override;
    void stopPrograms() override;
    void detachLayerList() override;
    void stopDocumentTimer() override;
    void closeCachedDialog() override;
    void releaseMainView() override;
    void clearDocumentCache(IDocument *document) override;
    void detachNotifySink() override;
    void clearViews() override;
    void leaveApplication() override;

    // IObjectConvertHost
    IKvPage *currentPage() override;
    CKVRootObject *rootObject() override;
    bool takesActiveAction(CKVRootObject *obj) override;
    void leaveTextTool() override;
    void selectionChanged(const QList<CKVRootObject *> &selected) override;
    void notifyObjectPosition(CKVRootObject *obj) override;
    void updateObjectInfo(CKVRootObject *obj) override;

    // IPictureChooserHost
    QString askPictureFile(const QString &filter) override;
    QStringList askPictureFiles(const QString &filter) override;
    void loadPicture(const QString &path) override;
    void loadSvg(const QString &path) override;
    void setFillProperty(bool isPage, int fillType, const QVariantMap &params) override;
    void notifyVectorShapeFill(int type, const QVariantMap &params) override;
    CObjectListModel *photoList() override;
    QString browserDefaultFolder() override;

private:
    // Not owned. As a child, the host is deleted from the window's QObject destructor, when the
    // CKVMainWindow part of that object has already been destroyed. Code that runs while the host
    // itself is being destroyed must therefore not call the window through this pointer.
    CKVMainWindow *m_window;
};
