#include "EffectLayerObject.h"

#include "framework/EffectLayerParams.h"
#include "framework/EffectLayerRender.h"
#include "framework/IKvPage.h"
#include "framework/ILocalize.h"
#include "framework/ObjectTypes.h"
#include "framework/PageBgProp.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

const QString kParamsKey = QStringLiteral("effectlayer_params");

} // namespace

CEffectLayerObject::CEffectLayerObject(int kind, bool isNew) : CBaseObject(kind, isNew)
{
    setObjectType(OT_EFFECTLAYER);
    m_strObjName = QStringLiteral("Effect Layer");
    m_bCreateFinished = true;
}

CEffectLayerObject::~CEffectLayerObject() = default;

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
                if (!member || dynamic_cast<CEffectLayerObject *>(child))
                    continue;
                area |= mapRectFromItem(child, member->getClientRect());
            }
        }
        return area;
    }
    if (IKvPage *page = getBelongPage())
        return mapRectFromScene(page->getRect());
    if (scene())
        return mapRectFromScene(scene()->sceneRect());
    return m_objRect;
}

void CEffectLayerObject::syncArea()
{
    const QRectF area = coveredArea();
    if (area != m_objRect) {
        prepareGeometryChange();
        m_objRect = area;
    }
}

QRectF CEffectLayerObject::getClientRect()
{
    syncArea();
    return m_objRect;
}

QVariant CEffectLayerObject::itemChange(GraphicsItemChange change, const QVariant &value)
{
    const QVariant result = CBaseObject::itemChange(change, value);
    if (change == ItemSceneHasChanged || change == ItemParentHasChanged)
        syncArea();
    return result;
}

void CEffectLayerObject::reloadParams()
{
    m_params.reset(EffectLayerRender::parse(CBaseObject::getOtherParams(kParamsKey).toString()));
    update();
}

void CEffectLayerObject::setOtherParams(const QString &key, const QVariant &value)
{
    if (key == kParamsKey) {
        // Text that is not a parameter set of a drawn kind is refused: the layer stays as it was.
        const QString text = value.toString();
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
    reloadParams();
}

bool CEffectLayerObject::load(QDataStream &stream)
{
    const bool ok = CBaseObject::load(stream);
    reloadParams();
    return ok;
}

QImage CEffectLayerObject::renderBelow(const QRect &deviceRect, const QTransform &toDevice, bool withPage)
{
    QImage below(deviceRect.size(), QImage::Format_ARGB32_Premultiplied);
    if (below.isNull())
        return below;
    below.fill(Qt::transparent);
    QPainter p(&below);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform shift = QTransform::fromTranslate(-deviceRect.x(), -deviceRect.y());
    if (withPage) {
        if (IKvPage *page = getBelongPage()) {
            const QRectF pageRect = mapRectFromScene(page->getRect());
            p.setTransform(toDevice * shift);
            p.fillRect(pageRect, page->getBackground().createBrushByProp(true, page->getRect()));
        }
    }
    QGraphicsScene *s = scene();
    if (!s)
        return below;
    QGraphicsItem *container = parentItem();
    const QList<QGraphicsItem *> items = s->items(Qt::AscendingOrder);
    QStyleOptionGraphicsItem option;
    for (QGraphicsItem *item : items) {
        if (item == this)
            break;
        if (item->parentItem() != container || !item->isVisible())
            continue;
        // Objects only (handles and helpers are not content); their members follow them.
        auto *object = dynamic_cast<CBaseObject *>(item);
        if (!object)
            continue;
        const QList<QGraphicsItem *> tree = [&] {
            QList<QGraphicsItem *> all{item};
            for (int i = 0; i < all.size(); ++i) {
                for (QGraphicsItem *child : all.at(i)->childItems()) {
                    if (child->isVisible() && dynamic_cast<CBaseObject *>(child))
                        all.append(child);
                }
            }
            return all;
        }();
        for (QGraphicsItem *part : tree) {
            p.save();
            p.setTransform(part->itemTransform(this) * toDevice * shift);
            p.setOpacity(part->effectiveOpacity());
            option.exposedRect = part->boundingRect();
            part->paint(&p, &option, nullptr);
            p.restore();
        }
    }
    return below;
}

QImage CEffectLayerObject::getImageByName(const QString &name, void *out, int outSize)
{
    if (name != QLatin1String("original_image"))
        return CBaseObject::getImageByName(name, out, outSize);
    syncArea();
    const QRect area = m_objRect.toAlignedRect();
    if (area.isEmpty())
        return QImage();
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
    QRect deviceRect = toDevice.mapRect(m_objRect).toAlignedRect() & QRect(0, 0, device->width(), device->height());
    if (painter->hasClipping())
        deviceRect &= painter->clipBoundingRect().isEmpty()
                          ? QRect()
                          : painter->combinedTransform().mapRect(painter->clipBoundingRect()).toAlignedRect();
    if (deviceRect.isEmpty())
        return;
    const bool readDevice = device->devType() == QInternal::Image && toDevice.type() <= QTransform::TxScale;
    const bool topLevel = !parentObject();
    QImage below = readDevice ? static_cast<QImage *>(device)->copy(deviceRect)
                              : renderBelow(deviceRect, toDevice, topLevel);
    if (below.isNull())
        return;
    below = below.convertToFormat(QImage::Format_ARGB32);
    if (!EffectLayerRender::apply(below, *m_params))
        return;
    painter->save();
    painter->resetTransform();
    // Read from the target, the picture replaces what it was made from; drawn on its own over the
    // page it goes on top.
    painter->setCompositionMode(readDevice || !topLevel ? QPainter::CompositionMode_Source
                                                        : QPainter::CompositionMode_SourceOver);
    painter->drawImage(deviceRect.topLeft(), below);
    painter->restore();
}
