/*
 * One object plays the window for three interfaces, so requests from different controllers land in
 * the same steps list and their order can be compared. Queries are answered from public fields
 * that a test sets beforehand. The views list pairs documents with the widgets it owns, and
 * current points at one of those widgets or is null. Creating, finding and closing views all work
 * through that list, and closeDocument also closes the document in the framework, so the two stay
 * in step.
 */
#pragma once

// The window as the current-document, close and picture-chooser controllers
// see it: one plain widget per open document stands for its canvas view, and
// what the controllers asked is recorded in order.

#include "document/DocumentCloseHost.h"
#include "document/DocumentStateHost.h"
#include "document/PictureChooserHost.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>
#include <map>
#include <memory>

class FakeDocumentStateHost : public IDocumentStateHost, public IDocumentCloseHost, public IPictureChooserHost
{
public:
    explicit FakeDocumentStateHost(IFramework *framework)
        : m_framework(framework)
    {
    }

    // A view for document (made current), as the window's createGraphicsView does.
    QWidget *addView(IDocument *document)
    {
        auto view = std::make_unique<QWidget>();
        // Taken before the move below, which leaves the local pointer empty; current and the
        // caller hold this plain pointer while views owns the widget.
        QWidget *raw = view.get();
        views.push_back({document, std::move(view)});
        current = raw;
        return raw;
    }
    QWidget *viewOf(IDocument *document)
    {
        for (auto &entry : views) {
            // The first match wins if a document was given more than one view.
            if (entry.first == document)
                return entry.second.get();
        }
        return nullptr;
    }

    // IDocumentStateHost
    IFramework *framework() override { return m_framework; }
    // No layer list or page controller exists here, so callers get null from this and the next
    // method.
    CLayerListController *layerList() override { return nullptr; }
    CMultiPageController *multiPageController() override { return nullptr; }
    int mainPageIndex() override { return pageIndex; }
    QList<IDocument *> viewDocuments() override
    {
        QList<IDocument *> documents;
        for (auto &entry : views) {
            // Views without a document are left out, so positions here can differ from those in
            // views. With views for A, null and C, the document C has index 1 although its view is
            // third.
            if (entry.first)
                documents.append(entry.first);
        }
        return documents;
    }
    QWidget *currentView() override { return current; }
    IDocument *currentViewDocument() override
    {
        // Looks the document up by widget, so the answer follows current. It is null when no view
        // is current and also when the current view was added without a document.
        for (auto &entry : views) {
            if (entry.second.get() == current)
                return entry.first;
        }
        return nullptr;
    }
    QWidget *createDocumentView(IDocument *document) override
    {
        steps << QStringLiteral("createView");
        return addView(document);
    }
    void adoptViewPage(IKvPage *page) override
    {
        // Only the first page is adopted; later ones are ignored until setViewPage puts null back.
        // setViewPage itself replaces the page unconditionally.
        if (!viewPage)
            viewPage = page;
    }
    void setViewPage(IKvPage *page) override { viewPage = page; }
    bool isRunWindowBusy() override { return runWindowBusy; }
    void fitPageInView() override { steps << QStringLiteral("fitPage"); }
    void restoreLastZoom() override { steps << QStringLiteral("restoreZoom"); }
    void recenterCurrentView() override { steps << QStringLiteral("recenter"); }
    void updateViewInfoLabel(CKVRootObject *obj) override
    {
        steps << QStringLiteral("infoLabel");
        // Keeps just the object of the latest call, while steps shows how often the label was
        // updated.
        labelObject = obj;
    }
    void setEditState(bool editing) override { editState = editing; }
    int closeDocument(int index, bool switchToHome) override
    {
        steps << QStringLiteral("closeDocument %1 %2").arg(index).arg(switchToHome);
        // The index counts in viewDocuments order, not in views. Outside that range the result is
        // null and the framework is not asked to close anything.
        IDocument *document = viewDocuments().value(index);
        for (auto it = views.begin(); it != views.end(); ++it) {
            if (it->first == document) {
                // Erasing the entry destroys its widget, so current must let go of it first. No
                // other view is chosen in its place.
                if (it->second.get() == current)
                    current = nullptr;
                views.erase(it);
                // The erase invalidates the iterator, so the loop must not go on with it.
                break;
            }
        }
        // The view is already gone when the framework closes the document, so viewDocuments no
        // longer lists it during that call.
        if (document)
            m_framework->closeDocument(document);
        return 0;
    }
    void markDocumentSaved(IDocument *) override { steps << QStringLiteral("markSaved"); }
    void setDocInfoValue(const QString &key, const QVariant &value) override { docInfo.insert(key, value); }
    void setObjInfo(const QVariantMap &info) override { objInfo = info; }
    void addUsageRecord(const QString &path) override { usage << path; }
    // Nothing is added to steps for this check; a test steers it through profileCheckAnswer alone.
    bool settleDocumentProfile(IDocument *, const QString &) override { return profileCheckAnswer; }
    bool profileCheckAnswer = true;
    void reloadUsageRecords() override { steps << QStringLiteral("reloadUsage"); }
    CObjectListModel *documentListModel() override { return listModel; }
    void updateDocumentListModel() override { steps << QStringLiteral("listModel"); }
    void updateHistoryListModel() override { steps << QStringLiteral("historyModel"); }
    void createOriginalThumbnail() override { steps << QStringLiteral("originalThumbnail"); }
    CKVRootObject *selectedObject() override { return selected; }
    void setCurrentObject(CKVRootObject *obj) override
    {
        steps << QStringLiteral("currentObject");
        currentObject = obj;
    }
    void syncHasGuide() override { steps << QStringLiteral("syncHasGuide"); }
    void deactivatePainter() override { steps << QStringLiteral("deactivatePainter"); }
    void refreshLayerList() override { steps << QStringLiteral("refreshLayers"); }
    void updateChannelImages(CKVRootObject *) override { steps << QStringLiteral("channelImages"); }
    void programDocumentChanged() override { steps << QStringLiteral("programDocument"); }
    void programPageSwitched() override { steps << QStringLiteral("programPage"); }
    void resetPagePrograms(IKvPage *) override { steps << QStringLiteral("resetPagePrograms"); }

    // IDocumentCloseHost
    IFramework *closingFramework() override { return frameworkRuns ? m_framework : nullptr; }
    bool offerToSaveAll(const QList<IDocument *> &documents) override
    {
        steps << QStringLiteral("offer %1").arg(documents.size());
        // Runs while the offer is still open, so a test can act in the middle of a close. As
        // saveAnswer is read afterwards, the callback may still change the answer.
        if (onOffer)
            onOffer();
        return saveAnswer;
    }
    void finishPainting() override { steps << QStringLiteral("finishPainting"); }
    void stopProgramRun() override { steps << QStringLiteral("stopProgramRun"); }
    void endStroke() override { steps << QStringLiteral("endStroke"); }
    bool closeWindow() override
    {
        steps << QStringLiteral("close");
        return windowCloses;
    }
    void stopPrograms() override { steps << QStringLiteral("stopPrograms"); }
    void detachLayerList() override { steps << QStringLiteral("detachLayerList"); }
    void stopDocumentTimer() override { steps << QStringLiteral("stopTimer"); }
    void closeCachedDialog() override { steps << QStringLiteral("closeDialogs"); }
    void releaseMainView() override { steps << QStringLiteral("releaseMainView"); }
    void clearDocumentCache(IDocument *document) override
    {
        // Records the position among the open views, or -1 when the document has no view any more,
        // for instance after closeDocument removed it.
        steps << QStringLiteral("clearCache %1").arg(viewDocuments().indexOf(document));
        // Notes whether the document was the framework's current one at the moment its cache was
        // cleared, one entry per call in the order of the clearCache steps.
        currentWhileClearing << (m_framework->getCurrentDocument() == document);
    }
    void detachNotifySink() override { steps << QStringLiteral("detachSink"); }
    void clearViews() override { steps << QStringLiteral("clearViews"); }
    void leaveApplication() override { steps << QStringLiteral("leaveApplication"); }

    // IPictureChooserHost
    QString askPictureFile(const QString &filter) override
    {
        // The filter is kept even if the answer is an empty chosenFile, so a test can check what
        // was asked for in a cancelled choice too.
        filters << filter;
        return chosenFile;
    }
    QStringList askPictureFiles(const QString &filter) override
    {
        filters << filter;
        return chosenFiles;
    }
    void loadPicture(const QString &path) override { steps << QStringLiteral("loadPicture ") + path; }
    void loadSvg(const QString &path) override { steps << QStringLiteral("loadSvg ") + path; }
    void setFillProperty(bool isPage, int fillType, const QVariantMap &params) override
    {
        // Filling the page with type 2 and image a.png gives "fill page 2 a.png". Without an
        // "image" entry the text ends in a space after the type. Other parameters are not
        // recorded.
        steps << QStringLiteral("fill %1 %2 %3")
                     .arg(isPage ? QStringLiteral("page") : QStringLiteral("selection"))
                     .arg(fillType)
                     .arg(params.value(QStringLiteral("image")).toString());
    }
    void notifyVectorShapeFill(int type, const QVariantMap &params) override
    {
        steps << QStringLiteral("shapeFill %1 %2").arg(type).arg(params.value(QStringLiteral("image")).toString());
    }
    CObjectListModel *photoList() override { return photos; }
    QString browserDefaultFolder() override { return defaultFolder; }

    // Owns the widgets, in the order the views were added; erasing an entry or destroying the fake
    // deletes them.
    std::vector<std::pair<IDocument *, std::unique_ptr<QWidget>>> views;
    // Points into views without owning, so a test that removes entries itself has to reset it as
    // closeDocument does.
    QWidget *current = nullptr;
    IKvPage *viewPage = nullptr;
    bool runWindowBusy = false;
    int pageIndex = 1;
    bool editState = false;
    QStringList steps;
    QStringList usage;
    QVariantMap docInfo;
    QVariantMap objInfo;
    CKVRootObject *selected = nullptr;
    CKVRootObject *currentObject = nullptr;
    CKVRootObject *labelObject = nullptr;
    // Borrowed from the test, like photos and the object pointers; the fake never deletes them.
    CObjectListModel *listModel = nullptr;
    bool frameworkRuns = true;
    bool saveAnswer = true;
    bool windowCloses = true;
    std::function<void()> onOffer;
    QList<bool> currentWhileClearing;
    QString chosenFile;
    QStringList chosenFiles;
    QStringList filters;
    CObjectListModel *photos = nullptr;
    QString defaultFolder;

private:
    // Not owned; it must outlive the calls made on this fake, since closing a document and
    // clearing a cache both use it.
    IFramework *m_framework;
};
