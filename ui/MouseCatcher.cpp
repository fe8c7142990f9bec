/*
 * Floats a small box near the cursor that shows the colour of the current page at that spot. A
 * timer polls the cursor and moves the box, the repaint that follows samples the page, and the
 * sample stays in m_color for the swatch, the text and getColor. Once followCursor has reported a
 * position, reported positions replace the system cursor for good.
 */
#include "ui/MouseCatcher.h"

#include "ui/EyedropperHost.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QCursor>
#include <QGraphicsView>
#include <QPainter>

namespace {

// Null unless the view displays the current page's own scene, so a view on another scene is not
// sampled with this page's colours.
IKvPage *pageShownBy(QGraphicsView *view)
{
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    return page && view && view->scene() == page->getScene() ? page : nullptr;
}

} // namespace

MouseCatcher::MouseCatcher(QWidget *parent, IEyedropperHost *window)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_parent(parent)
    , m_window(window)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    m_wr = setting->getObjectWidthRatio();
    m_hr = setting->getObjectHeightRatio();
    m_boxSize = QSize(int(100 * m_wr), int(100 * m_hr));
    m_offset = int(20 * m_wr);
    setFixedSize(m_boxSize);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing deletes the object, so it has to live on the heap and no bare pointer to it may be
    // used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    // The box never takes the click meant for the canvas under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setContextMenuPolicy(Qt::NoContextMenu);
    hide();
    // A zero interval fires each time the event loop has run out of pending events.
    m_followTimer.setInterval(0);
    connect(&m_followTimer, &QTimer::timeout, this, &MouseCatcher::doMovePostion);
    m_followTimer.start();
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (IKvPage *page = document ? document->getCurrentPage() : nullptr)
        page->notifyColorPickStart();
}

MouseCatcher::~MouseCatcher()
{
    m_followTimer.stop();
}

QGraphicsView *MouseCatcher::view() const
{
    if (auto *own = qobject_cast<QGraphicsView *>(m_parent))
        return own;
    return m_window ? m_window->currentDrawView() : nullptr;
}

QPoint MouseCatcher::cursorGlobal() const
{
    return m_followed ? m_globalPos : QCursor::pos();
}

void MouseCatcher::followCursor(const QPoint &globalPos)
{
    m_globalPos = globalPos;
    m_followed = true;
}

QColor MouseCatcher::contrastColor(const QColor &c)
{
    // All three channels must exceed 100 for black: 200,200,90 still gets white.
    const int k = c.red() > 100 && c.green() > 100 && c.blue() > 100 ? 0 : 255;
    return QColor(k, k, k);
}

// Leaves m_color alone on failure, so callers fall back on the last good sample.
bool MouseCatcher::sampleColor()
{
    QGraphicsView *v = view();
    IKvPage *page = pageShownBy(v);
    if (!v || !page)
        return false;
    const QPoint global = cursorGlobal();
    m_lastPos = v->mapFromGlobal(global);
    const QPoint viewportPos = v->viewport()->mapFromGlobal(global);
    if (!v->viewport()->rect().contains(viewportPos))
        return false;
    m_color = page->getColorAt(v->mapToScene(viewportPos).toPoint());
    return true;
}

QColor MouseCatcher::getColor()
{
    sampleColor();
    return m_color;
}

void MouseCatcher::doMovePostion()
{
    const QPoint global = cursorGlobal();
    if (global == m_lastGlobal)
        return;
    QGraphicsView *v = view();
    if (!v)
        return;
    // Recorded only once a view exists, so a move seen without one is handled on a later tick.
    m_lastGlobal = global;
    const QPoint p = v->mapFromGlobal(global);
    // The box goes up and to the right of the cursor, and gives way at the top and right edges. At
    // ratios of 1 (box 100, offset 20) in a parent 400 wide, a cursor at 350,50 gives x 370 and y
    // -70; y becomes 50, and as 370 + 100 exceeds 400, x becomes 250, so the box ends right at the
    // cursor.
    int x = p.x() + m_offset;
    int y = p.y() - m_offset - m_boxSize.height();
    if (y < 0)
        y = p.y();
    if (m_parent && x + m_boxSize.width() > m_parent->width())
        x = x - m_boxSize.width() - m_offset;
    move(x, y);
    update();
}

void MouseCatcher::paintEvent(QPaintEvent *)
{
    sampleColor();
    QPainter painter(this);
    const QColor k = contrastColor(m_color);
    QFont font(CKVAppSetting::GetInstance()->getFontFamily());
    font.setPixelSize(qMax(1, CKVAppSetting::GetInstance()->getFontSize(9)));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    painter.setFont(font);
    const int w = m_boxSize.width();
    const int h = m_boxSize.height();
    // Before the first good sample m_color is invalid and its channels read 0, so a black swatch
    // agrees with the text 0,0,0.
    const QColor swatch = m_color.isValid() ? m_color : QColor(0, 0, 0);
    painter.fillRect(QRect(0, 0, w - 1, int(h * 0.7)), swatch);
    painter.fillRect(QRect(0, int(h * 0.7), w - 1, int(h * 0.3)), QColor(100, 100, 100));
    painter.setPen(k);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
    painter.drawLine(int(50 * m_wr), int(30 * m_hr), int(50 * m_wr), int(40 * m_hr));
    painter.drawLine(int(45 * m_wr), int(35 * m_hr), int(55 * m_wr), int(35 * m_hr));
    painter.setPen(QColor(230, 230, 230));
    painter.drawText(QPoint(int(12 * m_wr), int(90 * m_hr)), QStringLiteral("RGB:"));
    painter.drawText(QPoint(int(37 * m_wr), int(90 * m_hr)),
                     tr("%1,%2,%3").arg(m_color.red()).arg(m_color.green()).arg(m_color.blue()));
}
