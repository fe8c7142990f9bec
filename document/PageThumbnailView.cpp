/*
 * Paints a page's thumbnail, clipped to rounded corners, asking the document for the picture at
 * every paint and keeping no copy. All items listen to one shared notifier and repaint on each
 * notice without comparing page numbers.
 */
#include "document/PageThumbnailView.h"

#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QPainter>
#include <QPainterPath>

CPageThumbnailView::CPageThumbnailView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    connect(static_cast<CPageSceneNotifier *>(pageSceneNotifier()), &CPageSceneNotifier::pageSceneUpdated, this,
            &CPageThumbnailView::onNotifyUpdatePageScene);
}

QObject *CPageThumbnailView::pageSceneNotifier()
{
    // Created on the first call and shared by all items. Qt drops an item's connection when the
    // item is destroyed.
    static CPageSceneNotifier notifier;
    return &notifier;
}

void CPageThumbnailView::setPageNo(int pageNo)
{
    // The change signal is left to the page panel, which sets the number once.
    if (m_pageNo == pageNo)
        return;
    m_pageNo = pageNo;
    update();
}

void CPageThumbnailView::onNotifyUpdatePageScene(int)
{
    update();
}

void CPageThumbnailView::paint(QPainter *painter)
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRectF bounds = boundingRect();
    const int w = int(bounds.width());
    const int h = int(bounds.height());
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getPage(m_pageNo) : nullptr;
    // The sizes were cut to whole pixels, so an item 0.6 wide counts as empty.
    if (!page || w <= 0 || h <= 0)
        return;
    const QImage picture = page->thumbnail(w, h, true);
    if (picture.isNull())
        return;
    // The corners grow with the interface scale: a ratio of 1.5 gives a radius of 10.5.
    const double radius = 7.0 * double(CKVAppSetting::GetInstance()->getObjectWidthRatio());
    QPainterPath clip;
    // The clip takes the picture's size, not the item's, so the corners are rounded where the
    // picture ends.
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(picture.size())), radius, radius);
    painter->setClipPath(clip);
    painter->setBackground(Qt::transparent);
    painter->drawImage(QPointF(0, 0), picture, QRectF(QPointF(0, 0), bounds.size()));
}
