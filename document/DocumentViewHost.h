#pragma once

#include <QString>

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
    // The page strip: its ratios and a page's thumbnail (-1: all).
    virtual void refreshPageRatios() = 0;
    virtual void updatePageScene(int index) = 0;

protected:
    ~IDocumentViewHost() = default;
};
