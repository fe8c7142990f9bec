// Painter hooks of the framework singleton: the brush engine's slot and the
// routing of the page scene's input to it while the brush or eraser is on.

#include "Framework.h"

#include "framework/IDocument.h"
#include "framework/IFrameworkNotify.h"
#include "framework/IKvPage.h"

#include "kvpainter/IKvControllerApi.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QWidget>

namespace {

bool isPainterTool(int operationCode)
{
    return operationCode == OP_BRUSH || operationCode == OP_ERASER;
}

bool isSceneMouseEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseMove:
    case QEvent::GraphicsSceneMouseRelease:
        return true;
    default:
        return false;
    }
}

// A scene mouse event names the viewport it came from; the view is its parent.
QGraphicsView *viewOfEvent(const QGraphicsSceneMouseEvent *event)
{
    QWidget *viewport = event->widget();
    return viewport ? qobject_cast<QGraphicsView *>(viewport->parentWidget()) : nullptr;
}

} // namespace

void CFramework::setBrushController(IKvControllerApi *controller)
{
    // Only the pointer is kept: loading, shutting down and releasing the engine
    // are the program's.
    m_services.brushController = controller;
}

IKvControllerApi *CFramework::getPainterEngine()
{
    return m_services.brushController;
}

bool CFramework::isPainterReady()
{
    return m_services.brushController != nullptr;
}

bool CFramework::routePainterInput(IKvPage *page, QGraphicsSceneMouseEvent *event)
{
    IKvControllerApi *engine = m_services.brushController;
    if (!engine || !page || !event || !m_view.enabled || !isSceneMouseEvent(event)
        || !isPainterTool(m_tools.operationCode))
        return false;
    IDocument *doc = page->getDocument();
    if (!doc)
        return false;

    if (!doc->getActivePainter()) {
        // A stroke already running keeps receiving its moves and its release,
        // even when its object went away meanwhile (the engine drops it then).
        const bool press = event->type() == QEvent::GraphicsSceneMousePress;
        if (!press && !engine->isBusy())
            return false;
        if (press) {
            if (event->button() != Qt::LeftButton || !m_services.sink)
                return false;
            // The window makes the painter object; the same press then reaches
            // the engine so that the first dab lands under the pointer.
            if (!m_services.sink->notify(NC_NEED_PAINTER, 0, nullptr, 0) || !doc->getActivePainter())
                return false;
        }
    }

    QGraphicsView *view = viewOfEvent(event);
    if (!view)
        view = m_services.view.data();
    return engine->handleInputEvent(view, event);
}
