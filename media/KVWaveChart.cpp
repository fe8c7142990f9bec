/*
 * Paints a sound as one vertical line per pixel column and lets the user mark a part of it with
 * two handles. The values come from the controller's take; column averages them into lines, which
 * paint either computes afresh or, while the handles are shown, takes from the list made by
 * buildColumns. The mouse methods share m_left and m_right, the handles' x in item coordinates: a
 * press picks what to move, moves shift it within limits, and the release hands the selection to
 * the controller as fractions of the drawn width.
 */
#include "media/KVWaveChart.h"

#include "media/KVSoundController.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CKVWaveChart::CKVWaveChart(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

QRectF CKVWaveChart::area() const
{
    // Leaves a margin of 2 on each side: an item 300 wide draws on 296, from x 2 to 298.
    return QRectF(2, 2, width() - 4, height() - 4);
}

void CKVWaveChart::setShowHandler(bool show)
{
    // Each call with true takes a new snapshot of the wave and puts both handles back to the ends.
    if (show)
        buildColumns();
    m_showHandler = show;
    emit showHandlerChanged();
    update();
}

void CKVWaveChart::setProgressText(bool shown, const QString &text)
{
    // While the text stays hidden a different one changes nothing on screen, so it is neither
    // stored nor painted.
    if (shown == m_textShown && (!shown || text == m_text))
        return;
    m_textShown = shown;
    m_text = text;
    update();
}

QLineF CKVWaveChart::column(int i, int columns, bool &silent) const
{
    const QVector<double> empty;
    const QVector<double> &left = m_controller ? m_controller->take().left : empty;
    const QVector<double> &right = m_controller ? m_controller->take().right : empty;
    const int count = left.size();
    // Whole division: 3000 values on 296 columns give 10 each, column 5 averages values 50 to 59,
    // and the last 40 are not drawn. With fewer values than columns this is 0 and each column
    // counts as silent.
    const int per = columns > 0 ? count / columns : 0;
    double leftAverage = 0;
    double rightAverage = 0;
    if (per >= 1) {
        const int from = i * per;
        const int to = std::min(count, from + per);
        // A right channel that is absent or of another length is replaced by the left one, which
        // makes the line symmetrical.
        const bool ownRight = right.size() == count;
        for (int k = from; k < to; ++k) {
            leftAverage += left.at(k);
            rightAverage += ownRight ? right.at(k) : left.at(k);
        }
        if (to > from) {
            leftAverage /= (to - from);
            rightAverage /= (to - from);
        }
    }
    silent = leftAverage == 0 && rightAverage == 0;
    const double half = area().height() / 2;
    // y grows downwards, so positive left values rise above the middle and right ones hang below.
    // With a half height of 75, left 0.4 and right 0.2 give a line from 15 to -30.
    return QLineF(i, rightAverage * half, i, -leftAverage * half);
}

void CKVWaveChart::buildColumns()
{
    m_left = 2;
    m_right = width() - 4;
    m_columns.clear();
    const int columns = std::max(0, int(area().width()));
    m_columns.reserve(columns);
    bool silent = false;
    for (int i = 0; i < columns; ++i)
        m_columns.append(column(i, columns, silent));
}

void CKVWaveChart::paint(QPainter *painter)
{
    const QRectF a = area();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QColor frame(QStringLiteral("#21477C"));
    painter->setBrush(frame);
    painter->setPen(frame);
    painter->drawRoundedRect(a, 6, 6);
    if (m_textShown) {
        // Shown text takes the place of the wave and handles; an empty one leaves the bare frame.
        if (m_text.isEmpty())
            return;
        painter->setPen(QColor(QStringLiteral("#FFFFFF")));
        QFont font = painter->font();
        // Scales with the item: 30 pixels at a height of 154, 15 at 77. The lower bound is there
        // because a font's pixel size must be above 0.
        font.setPixelSize(std::max(1, int(height()) * 30 / 154));
        painter->setFont(font);
        painter->drawText(a, Qt::AlignCenter, m_text);
        return;
    }
    painter->save();
    // Column lines count x from 0 and y from the middle, so the origin is moved for them.
    painter->translate(2, a.height() / 2);
    painter->setPen(QPen(QColor(QStringLiteral("#5184D3")), 1));
    const int columns = std::max(0, int(a.width()));
    if (m_showHandler) {
        // The item may have been resized since the list was built; the smaller count stays inside
        // both.
        const int n = std::min(m_columns.size(), columns);
        for (int i = 0; i < n; ++i)
            painter->drawLine(m_columns.at(i));
    } else {
        for (int i = 0; i < columns; ++i) {
            bool silent = false;
            const QLineF segment = column(i, columns, silent);
            if (!silent)
                painter->drawLine(segment);
        }
    }
    // The handles and the play line are in item coordinates, so the shift must be undone first.
    painter->restore();
    if (m_showHandler) {
        painter->save();
        if (m_cutting) {
            painter->setBrush(QColor(0xFF, 0xFF, 0xFF, 0x2F));
            painter->setPen(frame);
            painter->drawRect(QRectF(QPointF(m_left, 2), QPointF(m_right, a.height())));
        }
        const QColor handle(QStringLiteral("#FFD85E"));
        painter->setBrush(handle);
        painter->setPen(QPen(handle, 2));
        painter->drawLine(QPointF(m_left, 2), QPointF(m_left, a.height()));
        painter->drawLine(QPointF(m_right, 2), QPointF(m_right, a.height()));
        painter->setPen(QPen(handle, 1));
        for (qreal x : {m_left, m_right}) {
            painter->drawEllipse(QRectF(x - 2, 0, 4, 4));
            painter->drawEllipse(QRectF(x - 2, height() - 4, 4, 4));
        }
        painter->restore();
    }
    if (m_controller && m_controller->playAudioRecord()) {
        painter->save();
        painter->setPen(QPen(QColor(QStringLiteral("#FF0000")), 1));
        const qreal x = a.width() * m_controller->playFraction() + 2;
        painter->drawLine(QPointF(x, 2), QPointF(x, a.height()));
        painter->restore();
    }
}

void CKVWaveChart::mousePressEvent(QMouseEvent *event)
{
    if (!m_showHandler) {
        // An ignored press can go on to an item underneath.
        event->ignore();
        return;
    }
    const qreal x = event->localPos().x();
    m_drag = Drag::None;
    m_pressAt = event->localPos();
    if (m_cutting) {
        if (m_controller && m_controller->playAudioRecord())
            m_controller->setPlayAudioRecord(false);
        if (onGrip(x, m_left)) {
            m_savedLeft = m_left;
            m_drag = Drag::Left;
        } else if (onGrip(x, m_right)) {
            m_savedRight = m_right;
            m_drag = Drag::Right;
        } else {
            // A press away from both handles starts a new selection of no width; with m_drag at
            // None the moves then pull m_right along.
            m_left = std::max<qreal>(2, x);
            m_right = m_left;
        }
        // Without cutting, a press outside the handles takes the nearer one, and a press between
        // them moves nothing.
        update();
    } else if (x < m_left || onGrip(x, m_left)) {
        m_savedLeft = m_left;
        m_drag = Drag::Left;
    } else if (x > m_right || onGrip(x, m_right)) {
        m_savedRight = m_right;
        m_drag = Drag::Right;
    }
    event->accept();
}

void CKVWaveChart::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_showHandler) {
        event->ignore();
        return;
    }
    const qreal x = event->localPos().x();
    const qreal w = width();
    // The least distance a dragged handle keeps from the other: 6 at a width of 300.
    const qreal gap = qreal(int(w) / 50);
    if (m_drag == Drag::Left) {
        // Moves by the mouse's travel, so the handle does not jump to the pointer: at 50, pressed
        // at 47 and pulled to 60, it goes to 63.
        m_left = m_savedLeft + (x - m_pressAt.x());
        if (m_left <= 2)
            m_left = 2;
        if (m_right < m_left + gap)
            m_left = m_right - gap;
    } else if (m_drag == Drag::Right) {
        m_right = m_savedRight + (x - m_pressAt.x());
        if (m_right >= w - 2)
            m_right = w - 2;
        if (m_right < m_left + gap)
            m_right = m_left + gap;
    } else if (m_cutting) {
        // May fall left of m_left when the selection is drawn backwards; the release swaps the
        // two.
        m_right = std::max<qreal>(2, std::min(x, w - 3));
    } else {
        return;
    }
    update();
}

void CKVWaveChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_showHandler) {
        event->ignore();
        return;
    }
    if (m_right < m_left)
        std::swap(m_left, m_right);
    if (!m_cutting)
        m_drag = Drag::None;
    const qreal span = area().width();
    // At a width of 300 handles at 76 and 224 give 74/296 = 0.25 and 222/296 = 0.75. An item too
    // narrow to draw on sends nothing, which also avoids dividing by zero.
    if (m_controller && span > 0)
        m_controller->setSelection((m_left - 2) / span, (m_right - 2) / span);
}
