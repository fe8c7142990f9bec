#pragma once

#include "canvas/CanvasViewBuilderHost.h"

#include <QObject>

#include <memory>

class CCanvasViewBuilder;
class CKVMainWindow;

// The window's side of building canvas views: answers the view builder for
// the window and owns it. A child of the window.
class CKVMainWindowViewBuilderHost : public QObject, public ICanvasViewBuilderHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowViewBuilderHost(CKVMainWindow *window);
    ~CKVMainWindowViewBuilderHost() override;

    // Builds the window's view builder (over its work area) with this host.
    static CCanvasViewBuilder *attach(CKVMainWindow *window);

    IFramework *framework() const override;
    CKVGraphicsView *initialView() const override;
    CKVGraphicsView *currentView() const override;
    void setCurrentView(CKVGraphicsView *view) override;
    QWidget *viewParent() override;
    void raiseOverlays() override;
    void wireView(CKVGraphicsView *view) override;
    void refreshRulers() override;
    void setLayerListPage(IKvPage *page) override;
    void fitPageInView() override;

private:
    CKVMainWindow *m_window;
    std::unique_ptr<CCanvasViewBuilder> m_builder;
};
