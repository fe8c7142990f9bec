#pragma once

#include "framework/BaseObject.h"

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

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    // The area drawn: the parent's client rectangle or the page, in item coordinates.
    QRectF coveredArea();
    void syncArea();
    void reloadParams();
    // What lies below this layer within its parent, drawn into a picture of `deviceRect`.
    QImage renderBelow(const QRect &deviceRect, const QTransform &toDevice, bool withPage);

    std::unique_ptr<CEffectLayerParams> m_params;
};
