/*
 * Lets the user shape five tone curves with the mouse and paints the shown channel with its
 * histogram, labels and anchors. init or initWithJsonParam has to run first, since they measure
 * the item and size the curves; after that, mouse events change the shown channel's key nodes and
 * report through curveChanged. Key nodes are held in pixels of the curve area with y growing
 * upwards, so anchorItemPos and toPixel convert to and from the item's downward y. The result
 * leaves as JSON or as lookup tables handed to the host window, a process-wide pointer that may be
 * null.
 */
#include "ui/BezierPanel.h"

#include "ui/CurvesHost.h"
#include "util/KVAppSetting.h"

#include <framework/EffectLayerParams.h>
#include <zozada/Histogram.h>

#include <QCursor>
#include <QHoverEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace {

ICurvesHost *s_window = nullptr;

} // namespace

QRect CSplineKeysDspHelper::placeLabel(const QPoint &anchor, const QSize &size) const
{
    QRect r(QPoint(0, 0), size);
    r.moveLeft(anchor.x() - size.width() / 2);
    r.moveTop(anchor.y() + 6);
    // With bounds 200 high (bottom 199), an anchor at y 190 and a label 12 high, the top would be
    // 196 and the bottom 207, so the label moves up to end at 184.
    if (r.bottom() > m_bounds.bottom())
        r.moveBottom(anchor.y() - 6);
    if (r.right() > m_bounds.right())
        r.moveRight(m_bounds.right());
    // Tested after the right edge, so a label wider than the bounds keeps its start visible and
    // loses its end.
    if (r.left() < m_bounds.left())
        r.moveLeft(m_bounds.left());
    return r;
}

CBezierPanel::CBezierPanel(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
    setFlag(QQuickItem::ItemAcceptsInputMethod, true);
}

void CBezierPanel::setMainWindow(ICurvesHost *window)
{
    s_window = window;
}

ICurvesHost *CBezierPanel::mainWindow()
{
    return s_window;
}

QColor CBezierPanel::channelColor(int channel, int colorSpace)
{
    static const QColor rgb[kChannels] = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 255}};
    static const QColor cmyk[kChannels] = {{255, 255, 255}, {0, 153, 228}, {234, 0, 130}, {255, 240, 0}, {12, 0, 19}};
    // An out-of-range channel is clamped instead of reading past the tables; a colour space other
    // than 1 uses the RGB colours.
    const int c = qBound(0, channel, kChannels - 1);
    return colorSpace == 1 ? cmyk[c] : rgb[c];
}

int CBezierPanel::colorSpace() const
{
    return s_window ? s_window->getDocColorSpace() : 0;
}

void CBezierPanel::setUpArea()
{
    // The area is taken from the size and border at this moment and is not followed later, so both
    // must be set before either init method runs. An item of 276 x 276 with border 10 gives an
    // area of 256 x 256 at (10,10), and the curves then span (0,0) to (256,256).
    const QRect clip(0, 0, int(width()), int(height()));
    m_area = clip.adjusted(m_border, m_border, -m_border, -m_border);
    for (CCubicSplineData &curve : m_curves)
        curve.init(m_area.width(), m_area.height(), QPoint(0, 0), QPoint(m_area.width(), m_area.height()));
    m_labels.setBounds(clip);
}

void CBezierPanel::fillHistograms()
{
    if (!s_window)
        return;
    QVector<QVector<int>> histograms;
    bool cmyk = false;
    // On failure the counts fetched earlier stay in place.
    if (!s_window->getHistoGramValue(histograms, cmyk))
        return;
    for (int c = 0; c < kChannels && c < histograms.size(); ++c) {
        QVector<int> counts = histograms.at(c);
        // A shorter list is padded with zeros, so the drawing code gets 256 counts per channel.
        counts.resize(256);
        m_histograms[c] = counts;
    }
}

void CBezierPanel::init()
{
    // Does nothing after initWithJsonParam too, so a later init cannot reset the loaded curves.
    if (m_initialised)
        return;
    m_selected = -1;
    setUpArea();
    fillHistograms();
    m_initialised = true;
}

void CBezierPanel::initWithJsonParam(const QString &jsonparam)
{
    m_selected = -1;
    // Comes before the key nodes are loaded, because it initialises the curves again and would
    // wipe them.
    setUpArea();
    CELCurveParams params;
    // Text that is not curve parameters, or more lists than channels, leaves
    // the identity curves (the parameters alone would keep the first five).
    const QJsonValue lists = QJsonDocument::fromJson(jsonparam.toUtf8()).object().value(QStringLiteral("curves"));
    const bool tooMany = lists.isArray() && lists.toArray().size() > kChannels;
    if (!tooMany && params.fromJson(jsonparam)) {
        for (int c = 0; c < params.keyNodes.size(); ++c)
            m_curves[c].setKeyNodesForModel(params.keyNodes.at(c));
    }
    m_initialised = true;
    update();
}

QString CBezierPanel::getJsonParam() const
{
    CELCurveParams params;
    // Drops whatever a fresh parameter object holds, so that just this panel's lists are written,
    // in channel order.
    params.keyNodes.clear();
    for (const CCubicSplineData &curve : m_curves)
        params.keyNodes.append(curve.getKeyNodesModelMap());
    return params.toJson();
}

void CBezierPanel::initCurveImage()
{
    fillHistograms();
    update();
}

void CBezierPanel::setRGBChannel(int nIndex)
{
    if (nIndex < 0 || nIndex >= kChannels)
        return;
    m_channel = nIndex;
    m_selected = -1;
    m_dragging = false;
    update();
}

void CBezierPanel::setImageCurve(const QVector<QList<QPointF>> &keyNodes)
{
    // A wrong number of lists changes nothing, so the channels are never replaced in part.
    if (keyNodes.size() != kChannels)
        return;
    for (int c = 0; c < kChannels; ++c)
        m_curves[c].setKeyNodesForRate(keyNodes.at(c));
}

QVector<QByteArray> CBezierPanel::curveTables() const
{
    QVector<QByteArray> tables;
    for (const CCubicSplineData &curve : m_curves) {
        QMap<int, int> map;
        curve.getColorMap(map);
        QByteArray table(256, '\0');
        // An input without a map entry maps to itself, and outputs are clamped to a byte. Readers
        // must take the entry as unsigned: 200 is stored as a char that may read as negative.
        for (int j = 0; j < 256; ++j)
            table[j] = char(quint8(qBound(0, map.value(j, j), 255)));
        tables.append(table);
    }
    return tables;
}

void CBezierPanel::doImageCurve(const QString &action, const QString &closeQmlName)
{
    const QVector<QByteArray> tables = curveTables();
    if (s_window)
        s_window->doImageCurve(tables, action, closeQmlName);
}

void CBezierPanel::doImageCurve(const QString &action)
{
    doImageCurve(action, QString());
}

QPoint CBezierPanel::anchorItemPos(int index) const
{
    const QList<QPoint> *nodes = m_curves[m_channel].getKeyNodesPtr();
    if (index < 0 || index >= nodes->size())
        return QPoint();
    const QPoint p = nodes->at(index);
    // Flips y: with height 276 and border 10, node (256,256) lands at (266,10), the top right of
    // the area.
    return QPoint(p.x() + m_border, int(height()) - (p.y() + m_border));
}

int CBezierPanel::anchorAt(const QPoint &itemPos) const
{
    const int count = m_curves[m_channel].getKeyNodesPtr()->size();
    for (int i = 0; i < count; ++i) {
        const QPoint d = itemPos - anchorItemPos(i);
        // The catch square reaches 6 pixels each way, wider than the 3 that paint draws. Where
        // anchors overlap, the lowest index wins.
        if (qAbs(d.x()) <= 6 && qAbs(d.y()) <= 6)
            return i;
    }
    return -1;
}

QPoint CBezierPanel::toPixel(const QPoint &itemPos) const
{
    return QPoint(itemPos.x() - m_border, int(height() - itemPos.y() - m_border));
}

void CBezierPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->pos();
    const int hit = anchorAt(p);
    // Grabbing an existing anchor changes no curve, so curveChanged waits for the first move or
    // the release.
    if (hit >= 0) {
        m_selected = hit;
        m_dragging = true;
        update();
        return;
    }
    if (!m_area.contains(p))
        return;
    m_dragging = true;
    const int added = m_curves[m_channel].addKeyNode(toPixel(p));
    // A negative index means the curve refused the node, so no drag starts.
    if (added < 0) {
        m_dragging = false;
        return;
    }
    update();
    // Slots connected directly run before m_selected changes and still see the previous selection.
    emit curveChanged(true);
    m_selected = added;
}

void CBezierPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || m_selected < 0)
        return;
    // QRect::right() is left + width - 1, so the extra 1 lets an anchor reach the full width: 266
    // for an area starting at 10 and 256 wide.
    const QPoint p(qBound(m_area.left(), event->pos().x(), m_area.right() + 1),
                   qBound(m_area.top(), event->pos().y(), m_area.bottom() + 1));
    CCubicSplineData &curve = m_curves[m_channel];
    // A position the curve refuses removes the anchor; if removal is refused as well, nothing
    // changes. After a removal m_dragging stays set, so later moves are ignored but the release
    // still sends curveChanged(false).
    if (!curve.moveKeyNode(m_selected, toPixel(p))) {
        event->ignore();
        if (!curve.delKeyNode(m_selected))
            return;
        m_selected = -1;
    }
    update();
    emit curveChanged(true);
}

void CBezierPanel::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    emit curveChanged(false);
}

void CBezierPanel::hoverMoveEvent(QHoverEvent *event)
{
    const QPoint p = event->pos();
    // During a drag the pointer may leave the panel without the cursor turning back into an arrow.
    if (!m_dragging && (p.x() < 0 || p.x() > width() || p.y() < 0 || p.y() > height() - m_border)) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const QString name = anchorAt(p) >= 0 ? QStringLiteral("moveshape") : QStringLiteral("addanchor");
    if (s_window)
        setCursor(s_window->getCursor(name));
}

void CBezierPanel::paint(QPainter *painter)
{
    const QRect clip(0, 0, int(width()), int(height()));
    const int h = int(height());
    painter->setClipRect(clip);
    painter->setRenderHint(QPainter::Antialiasing, true);

    painter->setPen(QPen(Qt::darkGray, 1));
    painter->drawLine(m_area.bottomLeft(), m_area.topRight());

    const int space = colorSpace();
    const QColor curveColor = channelColor(m_channel, space);
    // The area is empty until an init method has run, and an image of no size cannot be drawn.
    if (!m_area.isEmpty()) {
        QColor fill = curveColor;
        fill.setAlpha(60);
        QImage histogram;
        const int *counts[1] = {m_histograms.at(m_channel).constData()};
        if (drawHistoGramToImage(histogram, QColor(0, 0, 0, 0), m_area.size(), 0, 1, counts, nullptr, &fill)) {
            painter->save();
            painter->drawImage(QPoint(m_border, m_border), histogram);
            painter->restore();
        }
    }

    const CCubicSplineData &curve = m_curves[m_channel];
    const QList<QPoint> *nodes = curve.getKeyNodesPtr();
    const QList<QPoint> model = curve.getKeyNodesModelMap();
    QFont font(CKVAppSetting::GetInstance()->getFontFamily());
    // QFont needs a pixel size above zero.
    font.setPixelSize(qMax(1, CKVAppSetting::GetInstance()->getFontSize(10)));
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setBrush(Qt::NoBrush);
    auto drawLabel = [&](int i, const QColor &color) {
        if (i < 0 || i >= model.size())
            return;
        // Labels show model coordinates, not the pixel positions used to place them.
        const QString text = QStringLiteral("(%1,%2)").arg(model.at(i).x()).arg(model.at(i).y());
        const QRect textRect = painter->fontMetrics().boundingRect(text);
        const QRect r = m_labels.placeLabel(anchorItemPos(i), textRect.size());
        painter->setPen(color);
        painter->drawText(r, Qt::AlignLeft, text);
    };
    for (int i = 0; i < nodes->size(); ++i) {
        if (i != m_selected)
            drawLabel(i, Qt::white);
    }
    // Drawn last so that the red label lies over its neighbours; with no selection the index is -1
    // and drawLabel returns at once.
    drawLabel(m_selected, QColor(255, 0, 0));

    QPen anchorPen(QColor(QStringLiteral("#0297D7")), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (int i = 0; i < nodes->size(); ++i) {
        const QPoint c = anchorItemPos(i);
        const QRect square(c.x() - 3, c.y() - 3, 6, 6);
        painter->setPen(anchorPen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(square);
        if (i == m_selected)
            painter->fillRect(square, Qt::white);
    }

    const QMap<int, int> *points = curve.getCurlvePointsPtr();
    QPolygon line;
    // Walks x from 0 by the number of points, so the keys are expected to run without gaps; a
    // missing one is drawn at height 0.
    for (int x = 0; x < points->size(); ++x)
        line.append(QPoint(x + m_border, h - (points->value(x, 0) + m_border)));
    painter->setPen(QPen(curveColor, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPolyline(line);
}
