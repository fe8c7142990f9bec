#pragma once

#include "framework/BaseObject.h"

#include <QHash>
#include <QImage>
#include <QTransform>

#include <memory>

class CEffectLayerParams;

// The adjustment layer (type 8): no pixels of its own; it covers its parent
// (the page when it has none) and draws what lies below it there, within its
// parent, through the adjustment of its other param "effectlayer_params".
// Hidden, it changes nothing. Its record is the base object's record.
class CEffectLayerObject : public CBaseObject
{
public:
    explicit CEffectLayerObject(int kind = -1, bool isNew = false);
    ~CEffectLayerObject() override;

    bool canDo(int op) override;
    void OnQPainterDraw(QPainter *painter) override;
    QRectF getClientRect() override;
    bool isEmpty() override;
    QString getLocalDisplayInfo(const QString &key, ILocalize *localize) override;
    void setOtherParams(const QString &key, const QVariant &value) override;
    void setOtherParams(const QVariantMap &params, bool undo) override;
    bool load(QDataStream &stream) override;
    // "original_image": what lies below the layer within its parent, at page scale.
    QImage getImageByName(const QString &name, void *out = nullptr, int outSize = 0) override;
    // What lies below the layer within its parent as the layer shows it, fitted to w x h.
    bool getPreviewImage(QImage &out, int w, int h, bool keepAspect, int flags) override;
    using CBaseObject::getPreviewImage;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    // The area drawn: the parent's client rectangle or the page, in item coordinates.
    QRectF coveredArea();
    void syncArea();
    void reloadParams();
    // What lies below this layer within its parent, drawn into a picture of `deviceRect`.
    QImage renderBelow(const QRect &deviceRect, const QTransform &toDevice, bool withPage);
    // The objects drawn below this layer within its parent, bottom first, members after their group.
    QList<QGraphicsItem *> partsBelow();

    // How one object below was last drawn into the cache.
    struct PartState
    {
        quint64 serial = 0;
        QTransform transform;
        qreal opacity = 1.0;
        int order = 0;
        QRectF deviceBounds;
    };
    // The composite below the layer on a painter that cannot be read back (a widget), kept
    // while nothing below changes, and the same with the adjustment applied.
    struct PaintCache
    {
        QRect rect;
        QTransform toDevice;
        bool withPage = false;
        QByteArray pageState;
        QHash<QGraphicsItem *, PartState> parts;
        QImage below;
        QImage shown;
        QString shownParams;
    };
    // The adjusted composite for `fullRect` (device pixels), brought up to date.
    const QImage &cachedComposite(const QRect &fullRect, const QTransform &toDevice, bool withPage);

    std::unique_ptr<CEffectLayerParams> m_params;
    PaintCache m_cache;
};
