/*
 * Replaces a view's transform with its old translation plus one scale that fits the page.
 */
#include "ui/FitViewToPage.h"

#include <framework/IKvPage.h>

#include <QGraphicsView>

#include <algorithm>

void fitViewToPage(QGraphicsView *view, IKvPage *page)
{
    if (!view || !page)
        return;
    const QSizeF size = page->getSize();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const double W = view->width();
    const double H = view->height();
    const QTransform old = view->transform();
    const double dx = old.dx();
    const double dy = old.dy();
    view->resetTransform();
    view->setTransform(QTransform::fromTranslate(dx, dy));
    // The smaller ratio wins: a 1920 x 1080 view and a 1280 x 960 page give min(1.125, 1.5) =
    // 1.125.
    const double s = std::min(H / size.height(), W / size.width());
    view->scale(s, s);
}
