/*
 * Sizes, places and animates small controls that are laid out by arithmetic, without Qt layouts.
 * The tool tip estimates its size from the text and then centres itself by that size. The switch
 * keeps its look in a knob rectangle and a body colour: resizeEvent sets both at once for the
 * current state, setChecked starts two animations towards the new state, and paintEvent draws
 * whatever the two hold at that moment.
 */
#include "ai/ZoWidgets.h"

#include "ai/AIPaintFiles.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVariantAnimation>

CZoToolTips::CZoToolTips(QWidget *anchor)
    : QDialog(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_anchor(anchor)
    , m_label(new QLabel(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background-color:red;"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(
        QStringLiteral("QLabel{border-radius: %1;background-color: #232323;color:white;font-size:%2px;font-family:%3;}")
            .arg(QString::number(4 * aipaint::widthRatio(), 'g', 6))
            .arg(aipaint::fontSize("font16", 16))
            .arg(aipaint::quotedFontFamily()));
}

void CZoToolTips::fitToText(const QString &text)
{
    const double wR = aipaint::widthRatio();
    const double hR = aipaint::heightRatio();
    // The width is an estimate from the character count, not a measurement: with both ratios 1,
    // five characters give 16 * 5 + 10 = 90 by 30 pixels.
    const QSize size(int(16.0 * text.size() * wR + 10 * wR), int(30 * hR));
    setFixedSize(size);
    m_label->setFixedSize(size);
}

void CZoToolTips::showTip(QPoint pos, const QString &text)
{
    // The size must be fixed first, because the centring below reads width().
    fitToText(text);
    m_label->setText(text);
    const int anchorWidth = m_anchor ? m_anchor->width() : 0;
    // With an anchor 100 wide, pos.x() 200 and a tip 90 wide, x is 50 + 200 - 45 = 205, so both
    // middles lie at 250.
    move(anchorWidth / 2 + pos.x() - width() / 2, int(pos.y() - 45 * aipaint::heightRatio()));
    show();
}

MySlider::MySlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
}

void MySlider::mousePressEvent(QMouseEvent *event)
{
    // In a range of 0 to 100 and a width of 200, a press at x = 50 gives 25. The guard avoids a
    // division by zero.
    if (width() > 0)
        setValue(int(minimum() + double(event->pos().x()) / width() * (maximum() - minimum())));
    QSlider::mousePressEvent(event);
}

CZoSwitchButton::CZoSwitchButton(QWidget *parent)
    : QWidget(parent)
{
}

void CZoSwitchButton::setOnColor(const QColor &colour)
{
    m_onColor = colour;
    update();
}

// Does not repaint: as the WRITE function of pBackColor it runs on each step of the fade, and
// onColorValueChanged then calls update().
void CZoSwitchButton::setBackColor(const QColor &colour)
{
    if (colour != m_backColor)
        m_backColor = colour;
}

void CZoSwitchButton::setChecked(bool value)
{
    m_state = value;
    // Sent on every call, also for an unchanged value, and before the animations start: receivers
    // see the new isChecked() while the knob is still at its old place.
    emit sigSwitchStateChanged(value);
    auto *colour = new QPropertyAnimation(this, "pBackColor", this);
    colour->setDuration(m_duration);
    colour->setStartValue(m_backColor);
    colour->setEndValue(value ? m_onColor : m_offColor);
    connect(colour, &QVariantAnimation::valueChanged, this, &CZoSwitchButton::onColorValueChanged);
    colour->start(QAbstractAnimation::DeleteWhenStopped);
    auto *knob = new QVariantAnimation(this);
    knob->setDuration(m_duration);
    knob->setStartValue(m_knob.topLeft());
    knob->setEndValue(value ? m_onPos : m_offPos);
    connect(knob, &QVariantAnimation::valueChanged, this, &CZoSwitchButton::onPosValueChanged);
    knob->start(QAbstractAnimation::DeleteWhenStopped);
}

void CZoSwitchButton::onPosValueChanged(const QVariant &value)
{
    m_knob.moveTopLeft(value.toPointF());
    update();
}

void CZoSwitchButton::onColorValueChanged(const QVariant &)
{
    update();
}

void CZoSwitchButton::mouseReleaseEvent(QMouseEvent *event)
{
    setChecked(!m_state);
    QWidget::mouseReleaseEvent(event);
}

void CZoSwitchButton::resizeEvent(QResizeEvent *event)
{
    // A 40 by 20 switch gives radius 10, knob size 15 and margin 2.5, so the knob rests at (2, 2)
    // when off and (22, 2) when on.
    const int s = qMin(width(), height());
    m_radius = s / 2;
    const int k = s * 3 / 4;
    const double m = (s - k) / 2.0;
    m_offPos = QPointF(int(m), int(m));
    m_onPos = QPointF(int(width() - m - k), int(m));
    m_knob = QRectF(m_state ? m_onPos : m_offPos, QSizeF(k, k));
    m_backColor = m_state ? m_onColor : m_offColor;
    update();
    QWidget::resizeEvent(event);
}

void CZoSwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath body;
    body.addRoundedRect(rect(), m_radius, m_radius);
    QPainterPath outside;
    outside.addRect(rect());
    outside.addPath(body);
    // Under the odd-even rule the body, covered twice, drops out and only the corners around it
    // remain.
    outside.setFillRule(Qt::OddEvenFill);
    painter.fillPath(outside, m_outsideColor);
    painter.fillPath(body, m_backColor);
    painter.setBrush(m_knobColor);
    painter.drawEllipse(m_knob);
    const int knobHalf = int(m_knob.height() / 2);
    const int steps = int((height() - m_knob.height()) / 2);
    if (steps <= 0)
        return;
    painter.setBrush(Qt::NoBrush);
    for (int i = knobHalf + 1; i <= height() / 2 - 1; ++i) {
        QColor shadow(Qt::black);
        // The shadow fades outwards ring by ring: at height 20 with a knob of 15, steps is 2 and
        // the rings of radius 8 and 9 get alpha 0.1125 and 0.0375.
        shadow.setAlphaF(qBound(0.0, 0.15 - (i - m_knob.height() / 2) * 0.15 / steps, 1.0));
        painter.setPen(shadow);
        painter.drawEllipse(m_knob.center(), i, i);
    }
}
