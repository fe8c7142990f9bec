/*
 * Draws a page's backdrop, items and overlays, and routes mouse and key events between running
 * programs, the framework, the page and the items. Between beginContentRender and endContentRender
 * it instead paints only the chosen root items, without backdrop or guides. A mouse press is
 * announced to a running program first, then offered to the framework's painter and the page; it
 * reaches the items through QGraphicsScene only if neither takes it. The private object carries
 * the render state and the handle grab that spans from press to release.
 */
#include "framework/BlockEngine.h"

#include "Document.h"
#include "Page.h"

#include "ProgramHost.h"

#include "framework/GuideManager.h"
#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"
#include "framework/IFramework.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionGraphicsItem>

#include <vector>

class CKVPageScenePrivate
{
public:
    IKvPage *page = nullptr;   // the page owns its scene
    bool rendering = false;
    // Counts only while rendering is set; rendersHiddenContent() tests both.
    bool includeHiddenContent = false;
    // Plain pointers that drawItems follows, so the items must stay alive until endContentRender()
    // clears the set.
    QSet<const QGraphicsItem *> roots;
    // The selected object whose handle a press took (held until the buttons are up).
    QPointer<QGraphicsObject> handleGrab;

    // Null when there is no page or it is another kind of IKvPage, so callers test the result
    // before using it.
    CPage *ownPage() const { return dynamic_cast<CPage *>(page); }
};

namespace {

// The selected object whose resize or rotate handle lies under the point,
// topmost first. A view looks items up by their shape, which leaves out the
// handles reaching past the body; the point lookup asks the items themselves.
QGraphicsObject *selectedHandleAt(QGraphicsScene *scene, const QPointF &scenePos)
{
    if (scene->selectedItems().isEmpty())
        return nullptr;
    const QList<QGraphicsItem *> under = scene->items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder);
    for (QGraphicsItem *item : under) {
        if (!item->isSelected() || !item->isVisible())
            continue;
        auto *obj = dynamic_cast<CKVRootObject *>(item);
        auto *graphics = item->toGraphicsObject();
        if (!obj || !graphics)
            continue;
        // The handle test wants item coordinates. A hit that is only a move does not count as a
        // handle, and the search goes on to the items below.
        const int code = obj->HitTestHandle(item->mapFromScene(scenePos));
        if (code != CObjAction::ACT_NONE && code != CObjAction::ACT_MOVE)
            return graphics;
    }
    return nullptr;
}

} // namespace

CKVPageScene::CKVPageScene(IKvPage *page, QObject *parent)
    : QGraphicsScene(parent)
    , d(std::make_unique<CKVPageScenePrivate>())
{
    d->page = page;
}

CKVPageScene::~CKVPageScene() = default;

IKvPage *CKVPageScene::page() const
{
    return d->page;
}

// Must be paired with endContentRender(): until then the backdrop, channel view and guides stay
// off. Calls do not nest, as a second begin replaces the roots and a single end clears everything.
void CKVPageScene::beginContentRender(const QSet<const QGraphicsItem *> &roots,
                                      bool includeHiddenContent)
{
    d->rendering = true;
    d->includeHiddenContent = includeHiddenContent;
    d->roots = roots;
}

void CKVPageScene::endContentRender()
{
    d->rendering = false;
    d->includeHiddenContent = false;
    d->roots.clear();
}

bool CKVPageScene::isRenderingContent() const
{
    return d->rendering;
}

bool CKVPageScene::rendersHiddenContent() const
{
    return d->rendering && d->includeHiddenContent;
}

bool CKVPageScene::paintsItem(const QGraphicsItem *item) const
{
    if (!d->rendering)
        return true;
    // Climbing the parents makes a root cover its whole subtree. If B is a root, its child C is
    // painted because the climb meets B, but B's parent A is not.
    for (const QGraphicsItem *at = item; at; at = at->parentItem()) {
        if (d->roots.contains(at))
            return true;
    }
    return false;
}

void CKVPageScene::drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                             const QStyleOptionGraphicsItem options[], QWidget *widget)
{
    if (!d->rendering) {
        QGraphicsScene::drawItems(painter, numItems, items, options, widget);
        return;
    }
    QSet<const QGraphicsItem *> wantedTops;
    // Items are filtered by whole top-level trees, since a root may sit deep inside one. Which
    // items within a tree paint is the finer question that paintsItem() answers.
    for (const QGraphicsItem *root : qAsConst(d->roots))
        wantedTops.insert(root->topLevelItem());
    std::vector<QGraphicsItem *> kept;
    std::vector<QStyleOptionGraphicsItem> keptOptions;
    for (int i = 0; i < numItems; ++i) {
        if (wantedTops.contains(items[i]->topLevelItem())) {
            kept.push_back(items[i]);
            // Options are matched to items by index, so both lists must skip the same entries.
            keptOptions.push_back(options[i]);
        }
    }
    QGraphicsScene::drawItems(painter, int(kept.size()), kept.data(), keptOptions.data(), widget);
}

void CKVPageScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    // A render paints the page fill itself: no view backdrop, no checkerboard.
    if (d->rendering)
        return;
    QGraphicsScene::drawBackground(painter, rect);
    if (!d->page)
        return;
    const QRectF pageRect = d->page->getRect();
    const QRectF area = pageRect.intersected(rect);
    if (area.isEmpty())
        return;
    // The fill covers only the exposed overlap, but the brush gets the full page rectangle. For a
    // page of 100x100 at the origin and an exposed 50x50 at (80, 80), the filled area is 20x20.
    painter->fillRect(area, d->page->getBackground().createBrushByProp(true, pageRect));
}

void CKVPageScene::drawForeground(QPainter *painter, const QRectF &rect)
{
    QGraphicsScene::drawForeground(painter, rect);
    if (d->rendering)
        return;
    CPage *page = d->ownPage();
    if (page)
        page->paintChannelView(painter, rect);
    // Guides are painted after the channel view and so lie on top of it.
    CGuideManager *guides = page ? page->document()->guideManager() : nullptr;
    if (guides)
        guides->paintGuides(painter, page->getRect(), rect);
}

void CKVPageScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    IFramework *framework = GetFramework();
    if (framework && !framework->isEnabled()) {
        event->ignore();
        return;
    }
    if (programsListen()) {
        emit mouseEventForVP(ENGINE_MOUSE_PRESS, event->buttons(), event->scenePos());
        CPage *page = d->ownPage();
        IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
        // Without an own page or a loaded driver the list is empty, so neither pointer is
        // followed. The loop stops at the first object with an engine, so a press marks at most
        // one.
        for (CKVRootObject *obj : page && driver ? page->objectsAt(event->scenePos())
                                                : QList<CKVRootObject *>()) {
            if (QObject *engine = page->objectEngine(obj)) {
                driver->setObjBeClicked(engine, true);
                break;
            }
        }
    }
    if (framework && framework->routePainterInput(d->page, event))
        return;
    if (CPage *page = d->ownPage()) {
        // createAtPress is tried only when the selection has declined the press.
        if (page->routeSelectionInput(event) || page->createAtPress(event))
            return;
    }
    // A selected object's handle wins over whatever lies under it.
    if (event->button() == Qt::LeftButton && !mouseGrabberItem()) {
        if (QGraphicsObject *owner = selectedHandleAt(this, event->scenePos())) {
            owner->grabMouse();
            // Qt may refuse a grab, so only one that took effect is remembered for the release.
            if (mouseGrabberItem() == owner)
                d->handleGrab = owner;
        }
    }
    // With a grabber set, QGraphicsScene delivers the press to it instead of the topmost item
    // under the pointer.
    QGraphicsScene::mousePressEvent(event);
}

void CKVPageScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    IFramework *framework = GetFramework();
    // Programs ask where the pointer is (mouse x and y) whether or not input is on.
    if (framework)
        framework->reportMouseScenePos(event->scenePos());
    if (framework && !framework->isEnabled()) {
        event->ignore();
        return;
    }
    if (framework && framework->routePainterInput(d->page, event))
        return;
    if (CPage *page = d->ownPage()) {
        if (page->routeSelectionInput(event))
            return;
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void CKVPageScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    IFramework *framework = GetFramework();
    const bool enabled = !framework || framework->isEnabled();
    if (programsListen())
        emit mouseEventForVP(ENGINE_MOUSE_RELEASE, event->buttons(), event->scenePos());
    CPage *own = d->ownPage();
    // The tests run in order and stop early: disabled input asks nobody, and the page is asked
    // only if the painter declined. There is no early return, because the clean-up below must run
    // in each case.
    if (enabled && !(framework && framework->routePainterInput(d->page, event))
        && !(own && own->routeSelectionInput(event)))
        QGraphicsScene::mouseReleaseEvent(event);
    else
        event->ignore();
    // An explicit grabMouse() is not undone by Qt on release. If left and right are down and left
    // goes up, buttons() still holds right and the grab stays. The QPointer is null if the object
    // was deleted meanwhile.
    if (d->handleGrab && event->buttons() == Qt::NoButton) {
        // The handlers above may have moved the object to another scene or changed the grabber, so
        // both are checked before letting go.
        if (d->handleGrab->scene() == this && mouseGrabberItem() == d->handleGrab.data())
            d->handleGrab->ungrabMouse();
        d->handleGrab.clear();
    }
    // A creation drag ends with the release, also when input was switched off meanwhile.
    if (CPage *page = d->ownPage())
        page->endCreationDrag();
}

// True only while input is on and the page's document runs a program; the emitting handlers all
// ask here first.
bool CKVPageScene::programsListen() const
{
    IFramework *framework = GetFramework();
    if (!framework || !framework->isEnabled())
        return false;
    CPage *page = d->ownPage();
    return page && page->document() && page->document()->isProgramRunning();
}

void CKVPageScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Emitted before the selection is asked, so a program hears the double click even if the
    // selection takes it.
    if (programsListen())
        emit mouseEventForVP(ENGINE_MOUSE_DOUBLE_CLICK, event->buttons(), event->scenePos());
    if (CPage *page = d->ownPage()) {
        if (page->routeSelectionInput(event))
            return;
    }
    QGraphicsScene::mouseDoubleClickEvent(event);
}

void CKVPageScene::keyPressEvent(QKeyEvent *event)
{
    // The first argument is false for a press and true for a release. The key still goes on to the
    // focused item afterwards.
    if (programsListen())
        emit keyEventForVP(false, event->key(), event->isAutoRepeat());
    QGraphicsScene::keyPressEvent(event);
}

void CKVPageScene::keyReleaseEvent(QKeyEvent *event)
{
    if (programsListen())
        emit keyEventForVP(true, event->key(), event->isAutoRepeat());
    QGraphicsScene::keyReleaseEvent(event);
}
