// CBaseObject: painting, renders of the object and tracking points.

#include "framework/BaseObject.h"

#include "BaseObject_p.h"
#include "ObjectShadow.h"
#include "framework/BlockEngine.h"
#include "framework/EffectLayerParams.h"
#include "framework/LayerStyleParams.h"
#include "framework/LayerStyleRender.h"
#include "framework/IKvPage.h"
#include "framework/ObjectTypes.h"

#include <qimageex/QImageEx.h>

#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Renders at most this many pixels a side (previews and caches of huge objects).
constexpr int kMaxRenderSide = 16384;

bool renderableSize(const QSizeF &size)
{
    return qIsFinite(size.width()) && qIsFinite(size.height()) && size.width() >= 1
        && size.height() >= 1 && size.width() <= kMaxRenderSide && size.height() <= kMaxRenderSide;
}

// The page scene while it renders page content into an image; null otherwise.
const CKVPageScene *contentRender(const QGraphicsItem *item)
{
    const auto *scene = qobject_cast<const CKVPageScene *>(item->scene());
    return scene && scene->isRenderingContent() ? scene : nullptr;
}

} // namespace

void CBaseObject::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (!painter)
        return;
    const CKVPageScene *render = contentRender(this);
    // A render of some objects passes over the others (their members still get their turn).
    if (render && !render->paintsItem(this))
        return;
    beginPaint();
    if (groupShowContent() || (render && render->rendersHiddenContent())) {
        painter->save();
        if (!render)
            clipToPage(painter, widget);
        // Mirror and flip turn the content about the centre; handles stay as they are.
        if (m_bMirror || m_bFlip) {
            const QPointF centre = m_objRect.center();
            painter->translate(centre);
            painter->scale(m_bMirror ? -1 : 1, m_bFlip ? -1 : 1);
            painter->translate(-centre);
        }
        applyBlendOptions(painter);
        ObjectShadow::paint(painter, m_otherParams.unmarked(), m_objRect, [this](QPainter *off) {
            if (!paintMasked(off))
                OnQPainterDraw(off);
        });
        if (!paintStyled(painter) && !paintMasked(painter))
            OnQPainterDraw(painter);
        painter->restore();
        m_priv->pageClipped = false;
    }
    endPaint();
    paint(this, painter, option, widget);
}

void CBaseObject::clipToPage(QPainter *painter, const QWidget *widget)
{
    // The canvas shows what the page shows (its renders, thumbnails and
    // prints): content beyond the page's edge, after a crop or dragged off,
    // is left out. Frames and handles are drawn afterwards, uncut.
    m_priv->pageClipped = false;
    // Only a view's viewport: pictures of the object painted for other uses stay whole.
    if (!widget || !qobject_cast<const QGraphicsView *>(widget->parentWidget()))
        return;
    const auto *pageScene = qobject_cast<const CKVPageScene *>(scene());
    IKvPage *page = pageScene ? pageScene->page() : nullptr;
    if (!page || page->getCutterObject() == this || GetType() == OT_SLICE || GetType() == OT_SELECTION
        || (flags() & ItemIgnoresTransformations))
        return;
    const QRectF pageRect = page->getRect();
    if (!pageRect.isValid() || pageRect.contains(sceneBoundingRect()))
        return;
    bool invertible = false;
    const QTransform toScene = sceneTransform();
    const QTransform toItem = toScene.inverted(&invertible);
    if (!invertible)
        return;
    if (toScene.type() <= QTransform::TxScale) {
        painter->setClipRect(toItem.mapRect(pageRect), Qt::IntersectClip);
    } else {
        QPainterPath edge;
        edge.addPolygon(toItem.map(QPolygonF(pageRect)));
        edge.closeSubpath();
        painter->setClipPath(edge, Qt::IntersectClip);
    }
    m_priv->pageClipped = true;
}

void CBaseObject::releasePageClip(QPainter *painter)
{
    // Nothing else clips an object's painting, so the page's cut is the whole clip.
    if (painter && m_priv->pageClipped)
        painter->setClipping(false);
}

bool CBaseObject::paintMasked(QPainter *painter)
{
    const bool clipped = isClipMask();
    if (!hasActiveMask(this) && !clipped)
        return false;
    const QRectF rect = m_objRect;
    if (!rect.isValid())
        return false;
    // Drawn apart at the painter's scale, masked, then laid on the page.
    const QTransform world = painter->worldTransform();
    double scale = qMax(qSqrt(world.m11() * world.m11() + world.m12() * world.m12()),
                        qSqrt(world.m21() * world.m21() + world.m22() * world.m22()));
    if (!qIsFinite(scale) || scale <= 0)
        scale = 1;
    const double largest = qMax(rect.width(), rect.height()) * scale;
    if (largest > 4096)
        scale *= 4096 / largest;
    const QSize size = (rect.size() * scale).toSize().expandedTo(QSize(1, 1));
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter off(&drawn);
        off.setRenderHints(painter->renderHints());
        off.scale(size.width() / rect.width(), size.height() / rect.height());
        off.translate(-rect.topLeft());
        OnQPainterDraw(&off);
    }
    applyMasks(this, drawn, rect);
    if (clipped)
        applyClipSource(this, drawn, rect);
    painter->drawImage(rect, drawn);
    return true;
}

void CBaseObject::OnQPainterDraw(QPainter *painter)
{
    // The base has no content of its own.
}

void CBaseObject::beginPaint()
{
    ++m_priv->paintDepth;
}

void CBaseObject::endPaint()
{
    if (m_priv->paintDepth > 0)
        --m_priv->paintDepth;
}

bool CBaseObject::isPaintIntoImage()
{
    return contentRender(this) != nullptr;
}

void CBaseObject::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (event)
        textItemEvent([&] { QGraphicsTextItem::mouseDoubleClickEvent(event); });
}

bool CBaseObject::addTrackingPoint(int x, int y)
{
    const QPointF point(x, y);
    if (!m_pointList.isEmpty() && *m_pointList.constLast() == point)
        return false;
    m_pointList.append(new QPointF(point));
    return true;
}

void CBaseObject::clearPointList()
{
    qDeleteAll(m_pointList);
    m_pointList.clear();
}

void CBaseObject::PopupObjectMenu(const QPoint &screenPos)
{
    // The object menu is the program's; the base has no entries of its own.
}

void CBaseObject::updateRectChanged()
{
    updateAfterObjRectChanged(this, true);
}

QImage CBaseObject::getImage()
{
    QImage out;
    getImageCache(out, m_objRect, 0, 1.0);
    return out;
}

QImage CBaseObject::getImageByName(const QString &name, void *out, int outSize)
{
    // The textures of the object's pattern fill and layer style, read as the
    // renderer reads them: only from the folders it trusts.
    if (name == QLatin1String("effect_layer_patt_image")) {
        CELPatternParams pattern;
        if (GetType() == OT_EFFECTLAYER && pattern.fromJson(m_otherParams.value(QStringLiteral("effectlayer_params")).toString()))
            return LayerStyleRender::textureImage(pattern.textureFile);
        return QImage();
    }
    const bool overlay = name == QLatin1String("patternoverlay_textureinfo");
    if (overlay || name == QLatin1String("border_textureinfo")) {
        CLSLayerStyleAllParams style;
        if (!style.jsonToParams(m_otherParams.value(QStringLiteral("layerStyleData")).toString()))
            return QImage();
        if (overlay)
            return style.hasPattern ? LayerStyleRender::textureImage(style.pattern.textureFile) : QImage();
        for (const CLSBorderLayerStyle &stroke : qAsConst(style.strokes))
            if (stroke.fillType >= 2 && !stroke.textureFile.isEmpty())
                return LayerStyleRender::textureImage(stroke.textureFile);
        return QImage();
    }
    // Other named pictures are the image kinds' and the selection object's.
    return QImage();
}

bool CBaseObject::getPreviewImage(QImage &out, int w, int h, bool keepAspect, int flags)
{
    out = QImage();
    if (w <= 0 || h <= 0 || m_objRect.width() <= 0 || m_objRect.height() <= 0)
        return false;
    QSizeF fitted = m_objRect.size();
    fitted.scale(QSizeF(w, h), keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
    const double scale = qMin(fitted.width() / m_objRect.width(), fitted.height() / m_objRect.height());
    if (!getImageCache(out, m_objRect, flags, scale))
        return false;
    if (!keepAspect && out.size() != QSize(w, h))
        out = out.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return !out.isNull();
}

bool CBaseObject::getImageCache(QImage &out, const QRectF &rect, int flags, double scale)
{
    out = QImage();
    if (!qIsFinite(scale) || scale <= 0 || !rect.isValid()
        || !renderableSize(rect.size() * scale))
        return false;
    out = QImage((rect.size() * scale).toSize().expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    painter.translate(-rect.topLeft());
    beginPaint();
    OnQPainterDraw(&painter);
    endPaint();
    painter.end();
    applyMasks(this, out, rect);
    return true;
}

bool CBaseObject::loadFromFile(const QString &path)
{
    // Only image kinds load files.
    return false;
}

bool CBaseObject::loadFromImage(const QImage &image)
{
    return false;
}

bool CBaseObject::getObjectSelectionBouding(QImageEx &out, QRect &rect)
{
    // The pixels under the page selection cannot be taken yet.
    out = QImageEx();
    rect = QRect();
    return false;
}
