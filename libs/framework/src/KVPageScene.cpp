#include "framework/BlockEngine.h"

#include "Document.h"
#include "Page.h"

#include "framework/GuideManager.h"
#include "framework/IFramework.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

class CKVPageScenePrivate
{
public:
    IKvPage *page = nullptr;   // the page owns its scene

    CPage *ownPage() const { return dynamic_cast<CPage *>(page); }
};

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

void CKVPageScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsScene::drawBackground(painter, rect);
    if (!d->page)
        return;
    const QRectF pageRect = d->page->getRect();
    const QRectF area = pageRect.intersected(rect);
    if (area.isEmpty())
        return;
    painter->fillRect(area, d->page->getBackground().createBrushByProp(true, pageRect));
}

void CKVPageScene::drawForeground(QPainter *painter, const QRectF &rect)
{
    QGraphicsScene::drawForeground(painter, rect);
    CPage *page = d->ownPage();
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
    if (framework && framework->routePainterInput(d->page, event))
        return;
    if (CPage *page = d->ownPage()) {
        if (page->createAtPress(event))
            return;
    }
    QGraphicsScene::mousePressEvent(event);
}

void CKVPageScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    IFramework *framework = GetFramework();
    if (framework && !framework->isEnabled()) {
        event->ignore();
        return;
    }
    if (framework && framework->routePainterInput(d->page, event))
        return;
    QGraphicsScene::mouseMoveEvent(event);
}

void CKVPageScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    IFramework *framework = GetFramework();
    const bool enabled = !framework || framework->isEnabled();
    if (enabled && !(framework && framework->routePainterInput(d->page, event)))
        QGraphicsScene::mouseReleaseEvent(event);
    else
        event->ignore();
    // A creation drag ends with the release, also when input was switched off meanwhile.
    if (CPage *page = d->ownPage())
        page->endCreationDrag();
}
