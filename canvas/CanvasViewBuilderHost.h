#pragma once

class CKVGraphicsView;
class IFramework;
class IKvPage;
class QWidget;

// What building a document's canvas view needs of the window: the start-up
// and current views, the window as the views' parent, the widgets kept above
// a new view, the wiring of a view's signals to the window, the rulers, the
// layer list's page and the page fit. GUI thread.
class ICanvasViewBuilderHost
{
public:
    // Null before the framework runs.
    virtual IFramework *framework() const = 0;
    // The view made with the window, until the first document takes it.
    virtual CKVGraphicsView *initialView() const = 0;
    virtual CKVGraphicsView *currentView() const = 0;
    virtual void setCurrentView(CKVGraphicsView *view) = 0;
    virtual QWidget *viewParent() = 0;
    // The material list tool bar and the tips view stay above a new view.
    virtual void raiseOverlays() = 0;
    // Gives a view new to the list the tool controller and the window, and
    // connects its signals to the window.
    virtual void wireView(CKVGraphicsView *view) = 0;
    virtual void refreshRulers() = 0;
    virtual void setLayerListPage(IKvPage *page) = 0;
    virtual void fitPageInView() = 0;

protected:
    virtual ~ICanvasViewBuilderHost() = default;
};
