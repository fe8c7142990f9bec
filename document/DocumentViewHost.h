#pragma once

#include <QString>

class IDocument;
class IKvPage;

// What the document controllers ask of the canvas views and the selection.
class IDocumentViewHost
{
public:
    virtual IKvPage *currentPage() = 0;
    // The current view leaves any edit mode (mode 0: plain).
    virtual void resetDocumentMode(int mode) = 0;
    virtual void centerScrollBars() = 0;
    virtual void changeViewZoom(int index, bool fromToolbar) = 0;
    virtual void updateDocSize(int width, int height, bool keepZoom) = 0;
    // The window's panels follow the current page's selection.
    virtual void doSelectObject() = 0;
    virtual void objectSelectionChanged(const QString &kind) = 0;
    virtual void triggerCurrentPageSize() = 0;
    // A page's thumbnail in the page strip repaints (-1: all).
    virtual void updatePageScene(int index) = 0;
    // QML is told the strip's selected page changed.
    virtual void pageSelectionChanged() = 0;
    // The current view shows the framework's current page.
    virtual void setViewPage(IKvPage *page) = 0;
    virtual void switchToPage(int index) = 0;

    // The view of a new document: the old one hides, the new one is made for
    // document, told the document information, placed and shown.
    virtual void hideCurrentView() = 0;
    virtual void createView(IDocument *document) = 0;
    virtual void updateNewViewInfo() = 0;
    virtual void placeNewView(int x, int y, int width, int height) = 0;
    virtual void showNewView() = 0;
    // The zoom goes back to fitting the page.
    virtual void resetZoom() = 0;

protected:
    virtual ~IDocumentViewHost() = default;
};
