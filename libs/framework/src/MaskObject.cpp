// The pixel and vector mask objects.

#include "MaskObject.h"

#include "BaseObject_p.h"
#include "framework/BoundedStream.h"
#include "framework/ILocalize.h"

#include <QPainter>
#include <QtMath>

#include <cmath>
#include <vector>

namespace {

// save writes this number ahead of the mask's own fields and load refuses a different one, so a
// change to the field order has to touch both methods and this number.
constexpr quint16 kMaskVersion = 1;

// Picks the pixel size of a mask picture for a body rectangle. A side that is not finite or is
// below 1 gives 1 x 1. A 16384 x 4096 body gets 8192 x 2048; a 20000 x 1 body scales to 8192 x
// 0.41, which rounds to height 0 and is raised back to 1.
QSize pictureSize(const QRectF &rect)
{
    QSizeF size = rect.size();
    if (!qIsFinite(size.width()) || !qIsFinite(size.height()) || size.width() < 1 || size.height() < 1)
        return QSize(1, 1);
    if (size.width() > CMaskObject::kMaxSide || size.height() > CMaskObject::kMaxSide)
        size.scale(CMaskObject::kMaxSide, CMaskObject::kMaxSide, Qt::KeepAspectRatio);
    return size.toSize().expandedTo(QSize(1, 1));
}

// Softens the mask's edge: a Gaussian blur whose reach is `radius` pixels
// (sigma radius / 2), run over rows then columns; pixels past the picture's
// border repeat the border.
void featherCoverage(QImage &grey, double radius)
{
    // Written as a negated comparison so that a NaN radius also leaves the picture alone.
    if (!(radius >= 0.5) || grey.isNull())
        return;
    // The cap holds the kernel to 2049 weights however large the feather is. A radius of 4 gives
    // reach 4 and sigma 2, so nine weights.
    const int reach = qMin(qCeil(radius), 1024);
    const double sigma = qMax(0.5, radius / 2.0);
    std::vector<float> kernel(size_t(2 * reach + 1));
    float sum = 0.0f;
    for (int i = -reach; i <= reach; ++i) {
        const float k = float(std::exp(-(i * i) / (2.0 * sigma * sigma)));
        kernel[size_t(i + reach)] = k;
        sum += k;
    }
    // With the weights summing to 1, an evenly grey area keeps its value through both passes.
    for (float &k : kernel)
        k /= sum;
    const int w = grey.width();
    const int h = grey.height();
    // Both passes work on floats, so rounding to 0-255 happens once, when the result is written
    // back.
    std::vector<float> a(size_t(w) * size_t(h));
    std::vector<float> b(a.size());
    for (int y = 0; y < h; ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < w; ++x)
            a[size_t(y) * size_t(w) + size_t(x)] = line[x];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float v = 0.0f;
            for (int i = -reach; i <= reach; ++i)
                v += kernel[size_t(i + reach)] * a[size_t(y) * size_t(w) + size_t(qBound(0, x + i, w - 1))];
            b[size_t(y) * size_t(w) + size_t(x)] = v;
        }
    }
    for (int y = 0; y < h; ++y) {
        uchar *line = grey.scanLine(y);
        for (int x = 0; x < w; ++x) {
            float v = 0.0f;
            for (int i = -reach; i <= reach; ++i)
                v += kernel[size_t(i + reach)] * b[size_t(qBound(0, y + i, h - 1)) * size_t(w) + size_t(x)];
            line[x] = uchar(qBound(0, qRound(v), 255));
        }
    }
}

} // namespace

// A kind other than MASK_VECTOR becomes MASK_PIXEL, which lets the other methods test for one kind
// and treat the rest as the second.
CMaskObject::CMaskObject(int kind) : CBaseObject(-1, false), m_kind(kind == MASK_VECTOR ? MASK_VECTOR : MASK_PIXEL)
{
    setObjectType(m_kind == MASK_VECTOR ? OT_VECTOR_MASK : OT_PIXEL_MASK);
    m_strObjName = QStringLiteral("Mask Object");
    m_bCreateFinished = true;
}

CMaskObject::~CMaskObject() = default;

void CMaskObject::setPicture(const QImage &grey, const QRectF &rect)
{
    // Qt needs this call before the bounds change, or the scene keeps looking for the item at its
    // old place.
    prepareGeometryChange();
    m_objRect = rect;
    m_picture = grey.convertToFormat(QImage::Format_Grayscale8);
    updateAfterObjRectChanged(this, true);
}

void CMaskObject::setPath(const QPainterPath &path, const QRectF &rect)
{
    prepareGeometryChange();
    m_objRect = rect;
    m_path = path;
    updateAfterObjRectChanged(this, true);
}

// Draws the mask into a picture of `size`, then applies feather, inversion and density in that
// order. The state comes from the caller, not from m_loadedState. With a `rect` 200 wide drawn 50
// pixels wide, a feather of 10 becomes a blur of 2.5 pixels.
QImage CMaskObject::coverage(const QRectF &rect, const QSize &size, const MaskItem &state) const
{
    QImage out(size.expandedTo(QSize(1, 1)), QImage::Format_Grayscale8);
    // Outside the mask's own area nothing is shown (an inverted mask shows it).
    out.fill(0);
    {
        // The block ends the painter before the code below reads and writes the pixels directly.
        QPainter painter(&out);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        // Painter transforms apply to points in reverse order of the calls: first the shift, then
        // the scale. For `rect` at (100, 50) sized 200 x 100 and a 50 x 25 output, the point (300,
        // 150) goes to (200, 100), then (50, 25).
        painter.scale(out.width() / qMax(1.0, rect.width()), out.height() / qMax(1.0, rect.height()));
        painter.translate(-rect.topLeft());
        if (m_kind == MASK_PIXEL) {
            if (!m_picture.isNull())
                painter.drawImage(m_objRect, m_picture);
        } else {
            painter.fillPath(m_path, Qt::white);
        }
    }
    // The feather is given in the body's units; the picture may be scaled.
    if (state.feather > 0 && qIsFinite(state.feather))
        featherCoverage(out, state.feather * out.width() / qMax(1.0, rect.width()));
    const int density = qBound(0, qRound(state.density), 255);
    // Without inversion and at density 255 the loop below would give back each value unchanged.
    if (!state.inverted && density == 255)
        return out;
    for (int y = 0; y < out.height(); ++y) {
        uchar *line = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            // Inversion comes before density, so density weakens what is hidden after inverting. A
            // hidden 0 at density 128 becomes 255 - 255 * 128 / 255 = 127, a shown 255 stays 255,
            // and density 0 shows everything.
            int v = state.inverted ? 255 - line[x] : line[x];
            // A weaker mask hides less: the hidden part is scaled by the density.
            v = 255 - (255 - v) * density / 255;
            line[x] = uchar(v);
        }
    }
    return out;
}

// Shows the raw mask: inversion, density and feather are left to coverage.
void CMaskObject::OnQPainterDraw(QPainter *painter)
{
    if (m_kind == MASK_PIXEL) {
        if (!m_picture.isNull())
            painter->drawImage(m_objRect, m_picture);
        return;
    }
    painter->fillRect(m_objRect, Qt::black);
    painter->fillPath(m_path, Qt::white);
}

bool CMaskObject::canDo(int op)
{
    switch (op) {
    case CD_ROTATE:
    case CD_MIRROR:
    case CD_FLIP:
    case CD_PIXEL_EFFECTS:
    case CD_MASK:
    case CD_CONVERT_TO_IMAGE:
        return false;
    default:
        return CBaseObject::canDo(op);
    }
}

QString CMaskObject::getLocalDisplayInfo(const QString &key, ILocalize *localize)
{
    if (key != QLatin1String("typename"))
        return CBaseObject::getLocalDisplayInfo(key, localize);
    const QString name = m_kind == MASK_PIXEL ? QStringLiteral("Pixel Mask") : QStringLiteral("Vector Mask");
    return localize ? localize->getString(name, name) : name;
}

bool CMaskObject::save(QDataStream &stream)
{
    if (!SaveBaseData(stream))
        return false;
    // The body's record is the current state while it still names this mask. Otherwise, as for a
    // mask taken off its body, the state last read by load is written.
    MaskItem state = m_loadedState;
    if (m_body) {
        if (const MaskItem *item = m_body->getMaskItem(m_kind); item && item->mask == this)
            state = *item;
    }
    // Picture and path are both written whatever the kind, and load reads them in this same order.
    stream << kMaskVersion << m_objRect << m_picture << m_path << state.enabled << state.inverted
           << state.density << state.feather;
    return stream.status() == QDataStream::Ok;
}

// Reads the mask's fields into locals and assigns the members only after the last check, so a
// refused stream leaves picture, path and state as they were.
bool CMaskObject::load(QDataStream &stream)
{
    if (!LoadBaseData(stream))
        return false;
    quint16 version = 0;
    QRectF rect;
    QImage picture;
    QPainterPath path;
    MaskItem state;
    stream >> version >> rect;
    if (stream.status() != QDataStream::Ok || version != kMaskVersion || !qIsFinite(rect.width())
        || !qIsFinite(rect.height()) || !BoundedStream::readImage(stream, picture))
        return false;
    if (!BoundedStream::readPainterPath(stream, path))
        return false;
    stream >> state.enabled >> state.inverted >> state.density >> state.feather;
    if (stream.status() != QDataStream::Ok || !qIsFinite(state.density) || !qIsFinite(state.feather))
        return false;
    if (m_kind == MASK_PIXEL && !picture.isNull()
        && (picture.width() > kMaxSide || picture.height() > kMaxSide))
        return false;
    // A density out of range is pulled in rather than refused: 300 becomes 255.
    state.density = qBound(0.0, state.density, 255.0);
    prepareGeometryChange();
    m_objRect = rect;
    m_picture = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_Grayscale8);
    m_path = path;
    m_loadedState = state;
    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}

// Returns a new mask that the caller owns, with no body set yet, or null when the layer or body
// cannot give one.
CMaskObject *CMaskObject::fromLayer(CKVRootObject *layer, CBaseObject *body, int kind)
{
    if (!layer || !body)
        return nullptr;
    QGraphicsItem *layerItem = layer->GetGraphicsItemPtr();
    const QRectF bodyRect = body->getClientRect();
    // A valid rectangle has both sides above zero, which the divisions by its width and height
    // below depend on.
    if (!layerItem || !bodyRect.isValid())
        return nullptr;
    // The layer's coordinates as the body sees them.
    const QTransform toBody = layerItem->sceneTransform() * body->sceneTransform().inverted();
    auto *mask = new CMaskObject(kind);
    if (kind == MASK_PIXEL) {
        const QSize size = pictureSize(bodyRect);
        const QRectF layerRect = layer->getClientRect();
        QImage drawn;
        if (!layer->getImageCache(drawn, layerRect, 0, 1.0) || drawn.isNull()) {
            delete mask;
            return nullptr;
        }
        // This format keeps colour not multiplied by alpha, so the product below counts alpha
        // once. Grey 200 at alpha 128 gives 200 * 128 / 255 = 100, and a fully transparent pixel
        // gives 0, hidden.
        drawn = drawn.convertToFormat(QImage::Format_ARGB32);
        QImage grey(drawn.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < drawn.height(); ++y) {
            const QRgb *src = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
            uchar *dst = grey.scanLine(y);
            for (int x = 0; x < drawn.width(); ++x)
                dst[x] = uchar(qGray(src[x]) * qAlpha(src[x]) / 255);
        }
        QImage picture(size, QImage::Format_Grayscale8);
        // Parts of the body that the layer does not cover stay 0, hidden.
        picture.fill(0);
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.scale(size.width() / bodyRect.width(), size.height() / bodyRect.height());
            painter.translate(-bodyRect.topLeft());
            // Combined with the two calls above, a layer point is first mapped to the body, then
            // moved by the body's corner, then scaled to the picture.
            painter.setTransform(toBody, true);
            painter.drawImage(layerRect, grey);
        }
        mask->setPicture(picture, bodyRect);
    } else {
        mask->setPath(toBody.map(layerItem->shape()), bodyRect);
    }
    mask->setOtherParams(QStringLiteral("object_name"), layer->getOtherParams(QStringLiteral("object_name")));
    return mask;
}
