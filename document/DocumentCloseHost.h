#pragma once

#include <QList>

class IDocument;
class IFramework;

// What closing the window asks of it: its open documents, the save
// questions, and the parts it takes apart in order once the close goes on.
class IDocumentCloseHost
{
public:
    // The framework the window runs on; null when it is gone or another one runs.
    virtual IFramework *closingFramework() = 0;
    // The documents of the canvas views that show one, in tab order, and the current view's.
    virtual QList<IDocument *> viewDocuments() = 0;
    virtual IDocument *currentViewDocument() = 0;
    // Every changed document is asked about in turn; false when one was
    // cancelled or its save failed.
    virtual bool offerToSaveAll(const QList<IDocument *> &documents) = 0;

    // ---- before the question ----
    // A painter active on the current view finishes and lets the viewport go
    // (unless the brush engine is busy).
    virtual void finishPainting() = 0;
    // A running block program is asked to stop (quitting).
    virtual void stopProgramRun() = 0;
    // A stroke in progress ends (quitting).
    virtual void endStroke() = 0;
    // The window's own close; false when it stayed open.
    virtual bool closeWindow() = 0;

    // ---- the window stays open ----
    // The block programs of the current document stop.
    virtual void stopPrograms() = 0;

    // ---- taking apart, in this order ----
    virtual void detachLayerList() = 0;
    virtual void stopDocumentTimer() = 0;
    virtual void closeCachedDialog() = 0;
    virtual void releaseMainView() = 0;
    // The local caches kept for document go (its framework current meanwhile).
    virtual void clearDocumentCache(IDocument *document) = 0;
    // The framework stops telling the window.
    virtual void detachNotifySink() = 0;
    virtual void clearViews() = 0;
    // The application forgets the window; the material tool bar closes.
    virtual void leaveApplication() = 0;

protected:
    virtual ~IDocumentCloseHost() = default;
};
