/*
 * Gives a document its canvas view and brings that view to the front. The start view is used while
 * it is still free, otherwise a new one is made, and both ways end in the same steps. The order
 * matters: the host's current view is still the old one until setCurrentView(), and the page fit
 * at the end works on whichever view is current by then.
 */
#include "canvas/CanvasViewBuilder.h"

#include "canvas/CanvasViewBuilderHost.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/ImageEffectNames.h>

namespace {

const QString kCanvasViewStyleSheet = QStringLiteral("QGraphicsView { background-color: rgb(0,0,0); border:0px;}");

} // namespace

CCanvasViewBuilder::CCanvasViewBuilder(ICanvasViewBuilderHost *host, CWorkAreaController *workArea)
    : m_host(host)
    , m_workArea(workArea)
{
}

void CCanvasViewBuilder::initImageEffectMap()
{
    for (const ImageEffectName &entry : kImageEffectNames) {
        const QString name = QLatin1String(entry.name);
        // The first code entered for a name stays, so calling this again for each view adds
        // nothing twice.
        if (!m_imageEffectMap.contains(name))
            m_imageEffectMap.insert(name, entry.code);
    }
}

CKVGraphicsView *CCanvasViewBuilder::createGraphicsView(IDocument *document)
{
    CKVGraphicsView *view = nullptr;
    CKVGraphicsView *initial = m_host->initialView();
    if (initial && !initial->document()) {
        view = initial;
        view->setDocument(document);
        view->initScrollBars();
        // The first document takes the start view: the effect names must be
        // known for it as for every later view.
        initImageEffectMap();
        view->setStyleSheet(kCanvasViewStyleSheet);
    } else {
        if (CKVGraphicsView *current = m_host->currentView())
            current->hide();
        view = new CKVGraphicsView(document, m_host->viewParent());
        view->initScrollBars();
        m_host->refreshRulers();
        initImageEffectMap();
        view->setStyleSheet(kCanvasViewStyleSheet);
        m_host->raiseOverlays();
    }
    // A view already in the list keeps its wiring; wiring it again would connect its signals
    // twice.
    if (m_workArea->addView(view))
        m_host->wireView(view);
    // Has to come before setCurrentView(), after which the host no longer names the old view.
    if (CKVGraphicsView *previous = m_host->currentView(); previous && previous != view)
        previous->finishActivePainter();
    m_host->setCurrentView(view);
    if (IFramework *framework = m_host->framework())
        framework->setView(view);
    if (document) {
        document->attachView(view);
        IKvPage *page = document->getPage(document->getCurrentPageIndex());
        view->setPage(page);
        m_host->setLayerListPage(page);
    }
    view->setGeometry(m_workArea->canvasRect());
    m_host->fitPageInView();
    view->centerScrollBars(true);
    return view;
}
