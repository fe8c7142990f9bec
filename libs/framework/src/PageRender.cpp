// CPage: pictures of the page content. A render holds the page fill and the
// page's objects as they are drawn; guides, selection frames and handles, the
// crop frame, the slice object and any other helper item of the view stay out.

#include "Page_p.h"
#include "ObjectShadow.h"

#include "archive/ArchiveImage.h"

#include "framework/BaseObject.h"
#include "framework/BlockEngine.h"
#include "framework/DocumentPictures.h"
#include "framework/IDocument.h"
#include "framework/KVRootObject.h"

#include <qimageex/QImageEx.h>

#include <QGraphicsItem>

#include <memory>
#include <QPainter>
#include <QUndoStack>
#include <QtMath>

namespace {

// No picture of 2^31 bytes or more (32-bit pixels) is ever allocated.
constexpr qint64 kMaxRenderBytes = qint64(1) << 31;

bool isFiniteRect(const QRectF &rect)
{
    return qIsFinite(rect.x()) && qIsFinite(rect.y()) && qIsFinite(rect.width())
        && qIsFinite(rect.height());
}

bool isRenderable(const QSize &size)
{
    return size.width() > 0 && size.height() > 0
        && qint64(size.width()) * size.height() * 4 < kMaxRenderBytes;
}

// Whole pixels covering `rect` at one pixel per page pixel.
QSize pixelSize(const QRectF &rect)
{
    // A hair of tolerance: 100.0000001 wide is still 100 pixels.
    return QSize(qCeil(rect.width() - 1e-6), qCeil(rect.height() - 1e-6));
}

QImage blankImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

QSet<const QGraphicsItem *> itemsOf(const QList<CKVRootObject *> &objs,
                                    const QList<QGraphicsItem *> &items)
{
    QSet<const QGraphicsItem *> roots;
    for (CKVRootObject *obj : objs) {
        if (QGraphicsItem *item = obj ? obj->GetGraphicsItemPtr() : nullptr)
            roots.insert(item);
    }
    for (QGraphicsItem *item : items) {
        if (item)
            roots.insert(item);
    }
    return roots;
}

// Scene bounds of what an item draws: its client rectangle and its members'.
QRectF contentBounds(const QGraphicsItem *item)
{
    QRectF bounds;
    const auto *obj = dynamic_cast<const CKVRootObject *>(item);
    if (obj) {
        auto *object = const_cast<CKVRootObject *>(obj);
        const QRectF client = object->getClientRect();
        // A layer style may draw beyond the object: its shadows and strokes belong to it.
        auto *styled = dynamic_cast<CBaseObject *>(object);
        const QRectF drawn = styled ? styled->styledClientRect() : client;
        // So does a shadow.
        bounds = item->mapRectToScene(drawn | ObjectShadow::bounds(object->getOtherParams(), client));
    } else
        bounds = item->sceneBoundingRect();
    const QList<QGraphicsItem *> children = item->childItems();
    for (const QGraphicsItem *child : children) {
        if (child->isVisible())
            bounds |= contentBounds(child);
    }
    return bounds;
}

} // namespace

// Draws `source` (scene coordinates) into `target` of the painter: the colour,
// the page fill unless the flags skip it, then the roots with their members.
void CPage::paintContent(QPainter &painter, const QRectF &target, const QRectF &source,
                         const QColor &background, int flags, bool pageFill,
                         const QSet<const QGraphicsItem *> &roots)
{
    // Pictures still being decoded arrive first, decoded side by side.
    if (CDocumentPictures *pictures = CDocumentPictures::of(getDocument()))
        pictures->awaitPage(d->guid);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / source.width(), target.height() / source.height());
    painter.translate(-source.topLeft());
    if (background.isValid() && background.alpha() > 0)
        painter.fillRect(source, background);
    const QRectF fillArea = d->rect.intersected(source);
    if (pageFill && !(flags & RENDER_SKIP_BACKGROUND) && !fillArea.isEmpty())
        painter.fillRect(fillArea, d->background.createBrushByProp(false, d->rect));
    painter.restore();

    d->scene->beginContentRender(roots, flags & RENDER_HIDDEN_CONTENT);
    d->scene->render(&painter, target, source, Qt::IgnoreAspectRatio);
    d->scene->endContentRender();
}

QSet<const QGraphicsItem *> CPage::contentRoots() const
{
    QSet<const QGraphicsItem *> roots;
    for (CKVRootObject *obj : qAsConst(d->topLevel)) {
        if (QGraphicsItem *item = obj->GetGraphicsItemPtr())
            roots.insert(item);
    }
    // Pen trails are part of the page's picture.
    if (d->penLayer)
        roots.insert(d->penLayer);
    return roots;
}

QImage CPage::renderArea(const QRectF &source, const QColor &background, int flags, bool pageFill,
                         const QSet<const QGraphicsItem *> &roots, const QSize &size, bool smooth)
{
    if (!isFiniteRect(source) || source.isEmpty() || !isRenderable(size))
        return QImage();
    QImage out = blankImage(size);
    if (out.isNull())
        return out;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    paintContent(painter, QRectF(QPointF(0, 0), size), source, background, flags, pageFill, roots);
    painter.end();
    applyChannelView(out, source);
    return out;
}

QImageEx CPage::render(const QRectF &rect, const QColor &background, int flags)
{
    const QRectF wanted = rect.isValid() && !rect.isEmpty() ? rect : d->rect;
    if (!isFiniteRect(wanted))
        return QImageEx();
    // One pixel per page pixel: the source grows to whole pixels.
    const QSize size = pixelSize(wanted);
    const QRectF source(wanted.topLeft(), QSizeF(size));
    return QImageEx(renderArea(source, background, flags, true, contentRoots(), size, true));
}

QImage CPage::renderImage(bool withBackground, bool highQuality)
{
    const QSize size = pixelSize(d->rect);
    return renderArea(QRectF(d->rect.topLeft(), QSizeF(size)), QColor(),
                      withBackground ? 0 : RENDER_SKIP_BACKGROUND, true, contentRoots(), size,
                      highQuality);
}

bool CPage::renderInto(QImage &target, const QColor &background, int flags, bool smooth,
                       const QRectF &source)
{
    const QRectF wanted = source.isValid() && !source.isEmpty() ? source : d->rect;
    if (target.isNull() || !isFiniteRect(wanted) || target.format() == QImage::Format_Indexed8)
        return false;
    QPainter painter(&target);
    if (!painter.isActive())
        return false;
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    paintContent(painter, QRectF(target.rect()), wanted, background, flags, true, contentRoots());
    painter.end();
    applyChannelView(target, wanted);
    return true;
}

QImage CPage::renderObjects(const QColor &background, int flags, const QList<CKVRootObject *> &objs,
                            const QList<QGraphicsItem *> &items, QRect &outRect, bool b)
{
    outRect = QRect();
    QSet<const QGraphicsItem *> roots;
    QRectF bounds;
    for (const QGraphicsItem *item : itemsOf(objs, items)) {
        // Only what lies on this page's scene and shows.
        if (item->scene() != d->scene || !item->isVisible())
            continue;
        roots.insert(item);
        bounds |= contentBounds(item);
    }
    if (roots.isEmpty() || !isFiniteRect(bounds) || bounds.isEmpty())
        return QImage();
    const QRect area = bounds.toAlignedRect();
    QImage out = renderArea(QRectF(area), background, flags, false, roots, area.size(), true);
    if (!out.isNull())
        outRect = area;
    return out;
}

QImage CPage::renderSelection(const QColor &background, bool nonPng,
                              const QList<CKVRootObject *> &objs,
                              const QList<QGraphicsItem *> &items)
{
    QList<CKVRootObject *> chosen = objs;
    if (chosen.isEmpty() && items.isEmpty())
        chosen = getSelectedObjects();
    // Formats without alpha get white where nothing is drawn.
    const QColor fill = background.isValid() ? background : (nonPng ? QColor(Qt::white) : QColor());
    QRect rect;
    return renderObjects(fill, 0, chosen, items, rect, false);
}

QImage CPage::objectImage(CKVRootObject *obj, bool asDrawn, bool withStyles)
{
    QGraphicsItem *item = obj ? obj->GetGraphicsItemPtr() : nullptr;
    if (!item)
        return QImage();
    // The content alone, unturned, when the object has no members; members are
    // placed by the scene, so a group is always taken as drawn.
    if (item->scene() != d->scene || (!asDrawn && obj->getChildObjects(3).isEmpty()))
        return obj->getImage();
    QRect rect;
    std::unique_ptr<CBaseObject::PlainLayers> plain(withStyles ? nullptr : new CBaseObject::PlainLayers);
    return renderObjects(QColor(), 0, {obj}, {}, rect, false);
}

QImage CPage::fittedPicture(const QSize &box, bool keepAspect, bool smooth)
{
    if (box.width() <= 0 || box.height() <= 0 || d->rect.isEmpty())
        return QImage();
    QSizeF fitted = d->rect.size();
    fitted.scale(QSizeF(box), keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
    const QSize size = fitted.toSize().expandedTo(QSize(1, 1));
    // While the page's pictures are decoded, the file's thumbnail stands for an unchanged page.
    if (hasPicturesPending() && !currentFileThumbnail().isEmpty()) {
        if (d->fileThumbnailImage.isNull())
            CArchiveImage::decode(d->fileThumbnail, d->fileThumbnailImage, QStringLiteral("page thumbnail"));
        if (!d->fileThumbnailImage.isNull())
            return d->fileThumbnailImage.scaled(size, Qt::IgnoreAspectRatio,
                                                smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
        d->fileThumbnail.clear();
    }
    // An imported composite stands for the page until the page changes.
    if (!d->composite.isNull())
        return d->composite.scaled(size, Qt::IgnoreAspectRatio,
                                   smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    // Rendered at the small size directly: a large page never needs a full-size picture.
    return renderArea(d->rect, QColor(), 0, true, contentRoots(), size, smooth);
}

QImage CPage::thumbnail(int w, int h, bool keepAspect)
{
    return fittedPicture(QSize(w, h), keepAspect, true);
}

QImage CPage::thumbnail(const QSize &size, bool highQuality)
{
    return fittedPicture(size, true, highQuality);
}

void CPage::setFileThumbnail(const QByteArray &jpeg)
{
    d->fileThumbnail = jpeg;
    d->fileThumbnailImage = QImage();
}

bool CPage::hasPicturesPending()
{
    CDocumentPictures *pictures = CDocumentPictures::of(getDocument());
    return pictures && pictures->hasPendingOnPage(d->guid);
}

QByteArray CPage::currentFileThumbnail()
{
    if (d->fileThumbnail.isEmpty() || (d->stack && !d->stack->isClean()))
        return QByteArray();
    IDocument *doc = getDocument();
    return !doc || !doc->isModified() || hasPicturesPending() ? d->fileThumbnail : QByteArray();
}

QColor CPage::getColorAt(const QPoint &scenePos)
{
    const QPoint inCache = scenePos - d->rect.topLeft().toPoint();
    if (!d->pickRender.isNull() && d->pickRender.rect().contains(inCache))
        return d->pickRender.pixelColor(inCache);
    const QImage pixel = renderArea(QRectF(scenePos, QSizeF(1, 1)), QColor(), 0, true,
                                    contentRoots(), QSize(1, 1), true);
    return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
}

void CPage::notifyColorPickStart()
{
    d->pickRender = renderImage(true, true);
    // Any change of the scene makes the kept render stale.
    QObject::disconnect(d->pickConnection);
    d->pickConnection = QObject::connect(d->scene, &QGraphicsScene::changed, d->scene, [this] {
        d->pickRender = QImage();
        QObject::disconnect(d->pickConnection);
    });
}
