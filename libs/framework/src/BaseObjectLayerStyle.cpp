// A layer's style on screen: parsed once per change of "layerStyleData" and
// rendered into a cached picture that is rebuilt only when the style or the
// drawn content changes.

#include "framework/BaseObject.h"

#include "BaseObject_p.h"
#include "BlendModes.h"

#include "framework/LayerStyleParams.h"
#include "framework/LayerStyleRender.h"

#include <QGraphicsScene>
#include <QPainter>

// State shared by the methods below. initLayerStyle replaces it as a whole, paintStyled fills the
// two pictures, and clearLayerEffectCache drops just those.
struct LayerStyleCache
{
    // Tells a style not looked at yet from one that was read and found empty, so an object without
    // a style is not parsed again at each paint.
    bool parsed = false;
    bool active = false;
    CLSLayerStyleAllParams style;
    // The unstyled drawing that styled was rendered from, kept to notice when the content changes.
    QImage content;
    QImage styled;
};

namespace {

// Largest side of the picture a style is rendered on.
constexpr int kLargestStyledSide = 4096;

// Set while a PlainLayers object lives, to have layers drawn and measured without their style. It
// is kept per thread, so rendering plainly on one thread does not affect painting on another.
thread_local bool t_plainLayers = false;

} // namespace

// Reads the style anew and repaints. It has to run after "layerStyleData" changes; the first use
// of the cache runs it by itself.
void CBaseObject::initLayerStyle()
{
    if (!m_priv->layerStyle)
        m_priv->layerStyle = std::make_shared<LayerStyleCache>();
    LayerStyleCache &cache = *m_priv->layerStyle;
    const QRectF before = sceneBoundingRect();
    // Must be taken before the cache is reset below, which loses the old style.
    const int oldMargin = cache.active ? LayerStyleRender::outsideMargin(cache.style) : 0;
    cache = LayerStyleCache();
    cache.parsed = true;
    const QString text = getOtherParams(QStringLiteral("layerStyleData")).toString();
    // The order matters: jsonToParams fills the style that anyEffectEnabled then examines. Empty
    // or unreadable text, or a style with no effect enabled, leaves the object drawn normally.
    cache.active = !text.isEmpty() && cache.style.jsonToParams(text) && cache.style.anyEffectEnabled();
    // The larger margin covers both erasing and drawing. Going from a margin of 20 to one of 5
    // still repaints 20, or remains of the old effect would stay visible.
    const int margin = std::max(oldMargin, cache.active ? LayerStyleRender::outsideMargin(cache.style) : 0);
    update();
    // What the style draws outside the object lies beyond its own repaint area.
    if (QGraphicsScene *s = scene())
        s->update(before.adjusted(-margin, -margin, margin, margin));
}

// Drops the pictures but keeps the parsed style, so the next paint renders again without parsing.
// The flags make no difference.
void CBaseObject::clearLayerEffectCache(int flags)
{
    Q_UNUSED(flags)
    if (m_priv->layerStyle) {
        m_priv->layerStyle->content = QImage();
        m_priv->layerStyle->styled = QImage();
    }
    update();
}

// The previous value is remembered so that scopes can nest: when an inner one ends, the outer one
// is still in force.
CBaseObject::PlainLayers::PlainLayers() : m_before(t_plainLayers)
{
    t_plainLayers = true;
}

CBaseObject::PlainLayers::~PlainLayers()
{
    t_plainLayers = m_before;
}

QRectF CBaseObject::styledClientRect()
{
    const QRectF client = getClientRect();
    if (t_plainLayers)
        return client;
    if (!m_priv->layerStyle || !m_priv->layerStyle->parsed)
        initLayerStyle();
    const LayerStyleCache &cache = *m_priv->layerStyle;
    if (!cache.active || !m_objRect.isValid())
        return client;
    // In the object's units, as paintStyled scales the picture it renders.
    const double largest = qMax(m_objRect.width(), m_objRect.height());
    // Must match the scale in paintStyled. For a side of 8192 it is 0.5, so a margin of 10 picture
    // pixels covers 20 object units.
    const double scale = largest > kLargestStyledSide ? kLargestStyledSide / largest : 1.0;
    const double margin = LayerStyleRender::outsideMargin(cache.style) / scale;
    return client.adjusted(-margin, -margin, margin, margin);
}

// Returns false when there is no style to draw, leaving the normal drawing to the caller.
bool CBaseObject::paintStyled(QPainter *painter)
{
    if (t_plainLayers)
        return false;
    if (!m_priv->layerStyle || !m_priv->layerStyle->parsed)
        initLayerStyle();
    LayerStyleCache &cache = *m_priv->layerStyle;
    const QRectF rect = m_objRect;
    if (!cache.active || !rect.isValid())
        return false;
    double scale = 1.0;
    const double largest = qMax(rect.width(), rect.height());
    if (largest > kLargestStyledSide)
        scale = kLargestStyledSide / largest;
    // Rounding can bring a very thin side to 0, and a QImage of that size would be null, hence the
    // minimum of one pixel.
    const QSize size = (rect.size() * scale).toSize().expandedTo(QSize(1, 1));
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter off(&drawn);
        off.setRenderHints(painter->renderHints());
        // Each axis has its own factor because the size was rounded: a width of 10.4 drawn on 10
        // pixels needs 10 / 10.4.
        off.scale(size.width() / rect.width(), size.height() / rect.height());
        off.translate(-rect.topLeft());
        // Masks are applied before the style, so the effects work on the masked drawing.
        if (!paintMasked(&off))
            OnQPainterDraw(&off);
    }
    // The content is drawn at every paint and compared pixel by pixel; what the cache saves is
    // rendering the style.
    if (cache.styled.isNull() || drawn != cache.content) {
        cache.content = drawn;
        cache.styled = LayerStyleRender::render(drawn, cache.style);
    }
    // Takes the picture to be widened equally on all sides: 140 pixels for content of 100 means 20
    // on each.
    const int margin = (cache.styled.width() - size.width()) / 2;
    const double sx = rect.width() / size.width();
    const double sy = rect.height() / size.height();
    painter->drawImage(QRectF(rect.left() - margin * sx, rect.top() - margin * sy, cache.styled.width() * sx,
                              cache.styled.height() * sy),
                       cache.styled);
    return true;
}

// Opacity is multiplied into what the painter already has: 0.5 with 40 percent gives 0.2. For a
// group it is set before the early return, so just the blend mode is skipped.
void CBaseObject::applyBlendOptions(QPainter *painter)
{
    const QVariant opacity = getOtherParams(QStringLiteral("org_opacity"));
    bool ok = false;
    const int percent = opacity.toInt(&ok);
    if (opacity.isValid() && ok && percent < 100)
        painter->setOpacity(painter->opacity() * qBound(0, percent, 100) / 100.0);
    // A group composes its members itself.
    if (GetType() == OT_GROUP)
        return;
    const QString name = getOtherParams(QStringLiteral("org_blendmode")).toString();
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // An unknown name leaves the painter's current mode in place.
    if (!name.isEmpty() && BlendModes::compositionMode(name, mode))
        painter->setCompositionMode(mode);
}
