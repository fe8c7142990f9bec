/*
 * Draws an adjustment over everything below the layer within its parent. The adjustment is stored
 * as text in the base object's parameters and held parsed in m_params, and the setters and load()
 * keep the two in step. The rectangle is derived from the surroundings and refreshed by syncArea()
 * before it is used. Painting adjusts an image target in place or through a copy read back from
 * it; for other targets it composes the items below itself, through partsBelow() and
 * renderBelow(), and caches the result. Previews and the unadjusted picture use the same
 * composition without the cache.
 */
#include "EffectLayerObject.h"

#include "framework/DocumentPictures.h"
#include "framework/EffectLayerParams.h"
#include "framework/EffectLayerRender.h"
#include "framework/IKvPage.h"
#include "framework/ILocalize.h"
#include "framework/ObjectTypes.h"
#include "framework/PageBgProp.h"

#include <QDataStream>
#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

const QString kParamsKey = QStringLiteral("effectlayer_params");

} // namespace

// m_params stays null until parameters are set or loaded, and until then painting and previews
// produce nothing.
CEffectLayerObject::CEffectLayerObject(int kind, bool isNew) : CBaseObject(kind, isNew)
{
    setObjectType(OT_EFFECTLAYER);
    m_strObjName = QStringLiteral("Effect Layer");
    m_bCreateFinished = true;
}

// Defaulted here because the header only forward-declares CEffectLayerParams, and unique_ptr needs
// the complete type to delete it.
CEffectLayerObject::~CEffectLayerObject() = default;

// The rectangle is recomputed from the parent or page by syncArea(), so a size set by hand would
// not last.
bool CEffectLayerObject::canDo(int op)
{
    switch (op) {
    case CD_RESIZE:
    case CD_MIRROR:
    case CD_FLIP:
        return false;
    default:
        return CBaseObject::canDo(op);
    }
}

bool CEffectLayerObject::isEmpty()
{
    return false;
}

QString CEffectLayerObject::getLocalDisplayInfo(const QString &key, ILocalize *localize)
{
    if (key != QLatin1String("typename"))
        return CBaseObject::getLocalDisplayInfo(key, localize);
    // The English name serves both as lookup key and as fallback, so a null localize still yields
    // a readable name.
    const QString name = QStringLiteral("Adjustment layer");
    return localize ? localize->getString(name, name) : name;
}

QRectF CEffectLayerObject::coveredArea()
{
    if (parentObject()) {
        // Within a group: the group's other members (the group's own bounds are fitted to its
        // members, this layer among them, so they cannot be asked).
        QRectF area;
        if (QGraphicsItem *container = parentItem()) {
            for (QGraphicsItem *child : container->childItems()) {
                auto *member = dynamic_cast<CBaseObject *>(child);
                // Other effect layers are skipped because their getClientRect() asks for their own
                // covered area, which would come back to this layer and recurse without end.
                if (!member || dynamic_cast<CEffectLayerObject *>(child))
                    continue;
                // Member rectangles are united in this item's coordinates: members at 0..10 and
                // 20..30 give 0..30. Hidden members count too.
                area |= mapRectFromItem(child, member->getClientRect());
            }
        }
        return area;
    }
    if (IKvPage *page = getBelongPage())
        return mapRectFromScene(page->getRect());
    if (scene())
        return mapRectFromScene(scene()->sceneRect());
    // With neither page nor scene the last known rectangle is kept, so syncArea() sees no change.
    return m_objRect;
}

void CEffectLayerObject::syncArea()
{
    const QRectF area = coveredArea();
    if (area != m_objRect) {
        // Must come before m_objRect changes, because the scene still needs the old bounds to
        // update its index and repaint the area left behind.
        prepareGeometryChange();
        m_objRect = area;
    }
}

// Not a plain getter: it may change the item's geometry, so callers see the current area even
// after the page or the group's members have changed.
QRectF CEffectLayerObject::getClientRect()
{
    syncArea();
    return m_objRect;
}

QVariant CEffectLayerObject::itemChange(GraphicsItemChange change, const QVariant &value)
{
    const QVariant result = CBaseObject::itemChange(change, value);
    // Both notifications arrive after the change has taken effect, so coveredArea() already sees
    // the new scene or parent.
    if (change == ItemSceneHasChanged || change == ItemParentHasChanged)
        syncArea();
    return result;
}

void CEffectLayerObject::reloadParams()
{
    // Text that does not parse leaves m_params null, which switches the drawing off while the
    // stored text stays as it is.
    m_params.reset(EffectLayerRender::parse(CBaseObject::getOtherParams(kParamsKey).toString()));
    update();
}

void CEffectLayerObject::setOtherParams(const QString &key, const QVariant &value)
{
    if (key == kParamsKey) {
        // Text that is not a parameter set of a drawn kind is refused: the layer stays as it was.
        const QString text = value.toString();
        // Parsed before anything is stored, so the stored text and m_params change together or not
        // at all.
        std::unique_ptr<CEffectLayerParams> parsed(EffectLayerRender::parse(text));
        if (!parsed)
            return;
        CBaseObject::setOtherParams(key, text);
        m_params = std::move(parsed);
        update();
        return;
    }
    CBaseObject::setOtherParams(key, value);
}

void CEffectLayerObject::setOtherParams(const QVariantMap &params, bool undo)
{
    QVariantMap accepted = params;
    auto it = accepted.find(kParamsKey);
    if (it != accepted.end() && !EffectLayerRender::parse(it.value().toString())) {
        // Keep the current parameters in place of refused ones.
        it.value() = CBaseObject::getOtherParams(kParamsKey);
    }
    CBaseObject::setOtherParams(accepted, undo);
    // The base class has stored the whole map by now, so m_params is rebuilt from what it holds,
    // whether or not the map contained the key.
    reloadParams();
}

bool CEffectLayerObject::load(QDataStream &stream)
{
    const bool ok = CBaseObject::load(stream);
    // Runs even when the base load fails, so that m_params matches whatever text the base object
    // now holds.
    reloadParams();
    return ok;
}

QList<QGraphicsItem *> CEffectLayerObject::partsBelow()
{
    QList<QGraphicsItem *> parts;
    QGraphicsScene *s = scene();
    if (!s)
        return parts;
    QGraphicsItem *container = parentItem();
    // Ascending order lists the bottom item first, so the loop can stop on reaching this layer.
    const QList<QGraphicsItem *> items = s->items(Qt::AscendingOrder);
    for (QGraphicsItem *item : items) {
        if (item == this)
            break;
        // Only siblings are taken here. Members of a group have another parent and are reached
        // through the group below, so a hidden group drops out with its members.
        if (item->parentItem() != container || !item->isVisible())
            continue;
        // Objects only (handles and helpers are not content); their members follow them.
        if (!dynamic_cast<CBaseObject *>(item))
            continue;
        const int first = parts.size();
        parts.append(item);
        // The size is read again on each turn, so members appended here are searched for children
        // too and nested groups need no recursion. A group at index 3 with two members fills 3 to
        // 5, and all three are visited.
        for (int i = first; i < parts.size(); ++i) {
            for (QGraphicsItem *child : parts.at(i)->childItems()) {
                if (child->isVisible() && dynamic_cast<CBaseObject *>(child))
                    parts.append(child);
            }
        }
    }
    return parts;
}

// toDevice maps this item's coordinates to device pixels. The result has the size of deviceRect,
// with its top-left pixel at deviceRect's corner, and is null when that size is empty or the image
// cannot be allocated.
QImage CEffectLayerObject::renderBelow(const QRect &deviceRect, const QTransform &toDevice, bool withPage)
{
    QImage below(deviceRect.size(), QImage::Format_ARGB32_Premultiplied);
    if (below.isNull())
        return below;
    below.fill(Qt::transparent);
    QPainter p(&below);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Applied last, it moves deviceRect's corner to the origin: with deviceRect at (100, 50),
    // device point (120, 60) lands on pixel (20, 10).
    const QTransform shift = QTransform::fromTranslate(-deviceRect.x(), -deviceRect.y());
    if (withPage) {
        if (IKvPage *page = getBelongPage()) {
            const QRectF pageRect = mapRectFromScene(page->getRect());
            p.setTransform(toDevice * shift);
            p.fillRect(pageRect, page->getBackground().createBrushByProp(true, page->getRect()));
        }
    }
    QStyleOptionGraphicsItem option;
    for (QGraphicsItem *part : partsBelow()) {
        p.save();
        // Read left to right: from the part to this layer, then to the device, then into the
        // picture.
        p.setTransform(part->itemTransform(this) * toDevice * shift);
        // Each part is painted on its own, not through its parent, so the opacity inherited from
        // its ancestors has to be included here.
        p.setOpacity(part->effectiveOpacity());
        option.exposedRect = part->boundingRect();
        part->paint(&p, &option, nullptr);
        p.restore();
    }
    return below;
}

namespace {

// Kinds whose every output pixel depends on that pixel alone: a changed part of the
// composite is adjusted on its own. Fills and filters depend on the place.
bool adjustsPixelsAlone(int kind)
{
    // A kind not listed counts as place-dependent, which makes cachedComposite() adjust the whole
    // picture again after a partial change.
    switch (kind) {
    case ELT_LEVELS:
    case ELT_BRIGHTNESS_CONTRAST:
    case ELT_COLOR_BALANCE:
    case ELT_CURVES:
    case ELT_HUE_SATURATION:
    case ELT_INVERT:
    case ELT_POSTERIZE:
    case ELT_THRESHOLD:
    case ELT_VIBRANCE:
    case ELT_EXPOSURE:
    case ELT_SELECTIVE_COLOR:
    case ELT_BLACK_WHITE:
        return true;
    default:
        return false;
    }
}

void pasteInto(QImage &target, const QImage &part, const QPoint &at)
{
    QPainter p(&target);
    // Source mode replaces the old pixels, alpha included; the default mode would let them show
    // through translucent parts of the new piece.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(at, part);
}

} // namespace

// Takes a snapshot of the parts below, compares it with the previous one, redraws only the
// differing area and then brings the adjusted picture up to date. The returned reference points
// into m_cache and holds until the next call; the image is null if the adjustment could not be
// applied.
const QImage &CEffectLayerObject::cachedComposite(const QRect &fullRect, const QTransform &toDevice, bool withPage)
{
    PaintCache &c = m_cache;
    QByteArray pageState;
    if (withPage) {
        if (IKvPage *page = getBelongPage()) {
            // Background and rectangle are serialized so that one byte comparison detects any
            // change in them.
            QDataStream out(&pageState, QIODevice::WriteOnly);
            out << page->getBackground() << page->getRect();
        }
    }
    QHash<QGraphicsItem *, PartState> parts;
    const QList<QGraphicsItem *> below = partsBelow();
    for (int i = 0; i < below.size(); ++i) {
        QGraphicsItem *part = below.at(i);
        auto *object = dynamic_cast<CBaseObject *>(part);
        PartState state;
        // The object's id tells a new object from a deleted one at the same address.
        state.serial = object ? object->contentSerial() ^ (quint64(object->getObjId()) << 40) : 0;
        state.transform = part->itemTransform(this);
        state.opacity = part->effectiveOpacity();
        state.order = i;
        // The margin of two pixels takes in antialiased edges: bounds from 10 to 30 become 8 to
        // 32.
        state.deviceBounds = (state.transform * toDevice).mapRect(part->boundingRect()).adjusted(-2, -2, 2, 2);
        parts.insert(part, state);
    }

    // If the view or the page differs, no cached pixel can be reused.
    const bool sameView = !c.below.isNull() && c.rect == fullRect && c.toDevice == toDevice
                          && c.withPage == withPage && c.pageState == pageState;
    QRect changed;
    if (!sameView) {
        changed = fullRect;
    } else {
        // Where an object below was or is now, when it moved, changed, came or went.
        for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
            const auto old = c.parts.constFind(it.key());
            if (old == c.parts.cend()) {
                changed |= it->deviceBounds.toAlignedRect();
            } else if (old->serial != it->serial || old->transform != it->transform || old->opacity != it->opacity
                       || old->order != it->order) {
                // The old place must be uncovered and the new one drawn. The union is one bounding
                // rectangle, so a move from 8..32 to 108..132 redraws 8..132.
                changed |= old->deviceBounds.toAlignedRect() | it->deviceBounds.toAlignedRect();
            }
        }
        // Items that are gone may already be deleted, so their pointers serve only as keys and the
        // area comes from the stored bounds.
        for (auto it = c.parts.cbegin(); it != c.parts.cend(); ++it) {
            if (!parts.contains(it.key()))
                changed |= it->deviceBounds.toAlignedRect();
        }
        changed &= fullRect;
    }
    c.parts = parts;
    const QString params = CBaseObject::getOtherParams(kParamsKey).toString();
    if (changed == fullRect) {
        c.rect = fullRect;
        c.toDevice = toDevice;
        c.withPage = withPage;
        c.pageState = pageState;
        // Converted because the adjustment is given ARGB32 pictures throughout, while the
        // composition is painted premultiplied.
        c.below = renderBelow(fullRect, toDevice, withPage).convertToFormat(QImage::Format_ARGB32);
        c.shown = QImage();
    } else if (!changed.isEmpty()) {
        QImage part = renderBelow(changed, toDevice, withPage).convertToFormat(QImage::Format_ARGB32);
        const QPoint at = changed.topLeft() - fullRect.topLeft();
        // The unadjusted piece has to be stored first, since apply() below changes part in place.
        pasteInto(c.below, part, at);
        // The adjusted piece may join the shown picture only if that was made with the same
        // parameters and the kind works pixel by pixel. Otherwise the shown picture is dropped and
        // rebuilt below.
        if (!c.shown.isNull() && c.shownParams == params && m_params && adjustsPixelsAlone(m_params->effectType())
            && EffectLayerRender::apply(part, *m_params))
            pasteInto(c.shown, part, at);
        else
            c.shown = QImage();
    }
    // A change of parameters alone ends up here: the stored composite is adjusted again without
    // repainting the parts. After a failure the picture stays null, so the next paint tries again.
    if ((c.shown.isNull() || c.shownParams != params) && m_params && !c.below.isNull()) {
        c.shown = c.below.copy();
        if (!EffectLayerRender::apply(c.shown, *m_params))
            c.shown = QImage();
        c.shownParams = params;
    }
    return c.shown;
}

bool CEffectLayerObject::getPreviewImage(QImage &out, int w, int h, bool keepAspect, int flags)
{
    Q_UNUSED(flags)
    out = QImage();
    syncArea();
    if (w <= 0 || h <= 0 || m_objRect.width() <= 0 || m_objRect.height() <= 0 || !m_params)
        return false;
    QSizeF fitted = m_objRect.size();
    fitted.scale(QSizeF(w, h), keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
    // An area of 400 x 200 fitted into 100 x 100 gives 100 x 50. One of 1000 x 2 would round to
    // height 0 and is raised to 1.
    const QSize size = fitted.toSize().expandedTo(QSize(1, 1));
    // Scales by the rounded size, not the fitted one, so the area fills the picture to its edges.
    const QTransform toDevice = QTransform::fromTranslate(-m_objRect.left(), -m_objRect.top())
                                * QTransform::fromScale(size.width() / m_objRect.width(),
                                                        size.height() / m_objRect.height());
    // Pictures still being decoded (a document just opened) are drawn once they are there.
    if (IKvPage *page = getBelongPage()) {
        if (CDocumentPictures *pictures = CDocumentPictures::of(page->getDocument()))
            pictures->awaitPage(page->getGuid());
    }
    // The page background is included only for a layer outside any group.
    out = renderBelow(QRect(QPoint(0, 0), size), toDevice, !parentObject()).convertToFormat(QImage::Format_ARGB32);
    if (out.isNull() || !EffectLayerRender::apply(out, *m_params))
        out = QImage();
    return !out.isNull();
}

QImage CEffectLayerObject::getImageByName(const QString &name, void *out, int outSize)
{
    if (name != QLatin1String("original_image"))
        return CBaseObject::getImageByName(name, out, outSize);
    syncArea();
    const QRect area = m_objRect.toAlignedRect();
    if (area.isEmpty())
        return QImage();
    // The identity transform gives one pixel per item unit, and no adjustment is applied, so this
    // works without parameters.
    return renderBelow(area, QTransform(), !parentObject()).convertToFormat(QImage::Format_ARGB32);
}

void CEffectLayerObject::OnQPainterDraw(QPainter *painter)
{
    if (!painter || !m_params)
        return;
    syncArea();
    QPaintDevice *device = painter->device();
    if (!device)
        return;
    // In the painter's own coordinates: a widget's painter may paint through a backing store
    // whose offset is no part of what it is told to draw at.
    const QTransform toDevice = painter->combinedTransform();
    // Limited to the device but not to the clip: the cache must cover the whole visible area, or
    // each differently clipped paint would invalidate it.
    const QRect fullRect = toDevice.mapRect(m_objRect).toAlignedRect() & QRect(0, 0, device->width(), device->height());
    QRect deviceRect = fullRect;
    if (painter->hasClipping())
        deviceRect &= painter->clipBoundingRect().isEmpty()
                          ? QRect()
                          : painter->combinedTransform().mapRect(painter->clipBoundingRect()).toAlignedRect();
    if (deviceRect.isEmpty())
        return;
    // Reading back relies on the items below having been painted into the image already. Without
    // rotation or shear, the layer's area is an upright rectangle of device pixels.
    const bool readDevice = device->devType() == QInternal::Image && toDevice.type() <= QTransform::TxScale;
    const bool topLevel = !parentObject();
    // A tone table changes the pixels where they are, when nothing but the whole rectangle
    // is to be replaced at full strength.
    if (readDevice && qFuzzyCompare(painter->opacity(), 1.0)
        && (!painter->hasClipping() || painter->clipRegion().rectCount() == 1)) {
        // Pixels are written directly while the painter is active, bypassing its opacity and clip,
        // hence the conditions above. If the adjustment cannot be done in place, the copy below is
        // used.
        painter->beginNativePainting();
        const bool done = EffectLayerRender::applyInPlace(*static_cast<QImage *>(device), deviceRect, *m_params);
        painter->endNativePainting();
        if (done)
            return;
    }
    QImage shown;
    if (readDevice) {
        shown = static_cast<QImage *>(device)->copy(deviceRect).convertToFormat(QImage::Format_ARGB32);
        if (shown.isNull() || !EffectLayerRender::apply(shown, *m_params))
            return;
    } else {
        // Drawn again only where something below changed since the last paint.
        const QImage &composite = cachedComposite(fullRect, toDevice, topLevel);
        if (composite.isNull())
            return;
        // Cuts the exposed piece out of the cached picture: with fullRect at (100, 50) and
        // deviceRect at (130, 60), copying starts at (30, 10).
        shown = composite.copy(deviceRect.translated(-fullRect.topLeft()));
    }
    painter->save();
    // deviceRect is already in device pixels, so the painter's transform must not be applied a
    // second time.
    painter->resetTransform();
    // Read from the target, the picture replaces what it was made from; drawn on its own over the
    // page it goes on top.
    painter->setCompositionMode(readDevice || !topLevel ? QPainter::CompositionMode_Source
                                                        : QPainter::CompositionMode_SourceOver);
    painter->drawImage(deviceRect.topLeft(), shown);
    painter->restore();
}
