/*
 * Plays a message as typed text on two lines and lets clicks drive it. startDialog cuts the
 * message into fitting lines queued in m_listPending; onDisplayTimeout moves characters from the
 * head of that queue into the two shown lines, which paintEvent draws. Queue and timer together
 * tell the state: a running timer means typing, a stopped one with lines queued means a page waits
 * for a click. Lines are broken once, to the widths then in force, so updateLayout has to come
 * before startDialog.
 */
#include "blockrunner/core/VPChatDialogWidget.h"

#include "framework/IFramework.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QTimer>

namespace {

const QChar kEllipsis(0x2026);

QFont interfaceFont(int pixels)
{
    QFont font;
    if (IFramework *framework = GetFramework()) {
        const QString family = framework->getUiFontFamily();
        if (!family.isEmpty())
            font.setFamily(family);
    }
    font.setWeight(50);
    font.setPixelSize(pixels);
    return font;
}

QString translated(const char *id)
{
    IFramework *framework = GetFramework();
    return framework ? framework->translate(QString::fromLatin1(id), QString()) : QString();
}

} // namespace

CVPChatDialogWidget::CVPChatDialogWidget(QWidget *parent)
    : QWidget(parent)
    , m_strHint(translated("IDS_VP_CLICK_CONTINUE"))
    , m_pTimer(new QTimer(this))
    , m_fontName(interfaceFont(20))
    , m_fontText(interfaceFont(18))
{
    setMinimumSize(1, 1);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, Qt::transparent);
    setPalette(pal);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    m_pTimer->setInterval(10);
    connect(m_pTimer, &QTimer::timeout, this, &CVPChatDialogWidget::onDisplayTimeout);
    updateLayout(QSizeF(596, 191));
}

CVPChatDialogWidget::~CVPChatDialogWidget() = default;

bool CVPChatDialogWidget::isTyping() const
{
    return m_pTimer->isActive();
}

// The picture, fonts and rows scale with the height, the text widths with the width, and arrow and
// hint keep their distance from the right edge: at 1192 x 191, c is 1 and t is 692, so the fonts
// stay at 20 and 18 while a line doubles from 346.
void CVPChatDialogWidget::updateLayout(const QSizeF &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal c = h / 191.0;
    const qreal t = w / 596.0 * 346.0;
    const int half = m_nBorderWidth / 2;
    m_rectFrame = QRectF(0, 0, w, h);
    // The outline is drawn centred on this rectangle, so it is inset by half the pen: a border of
    // 2 covers 0 to 2 and is not clipped.
    m_rectInner = QRectF(half, half, w - m_nBorderWidth, h - m_nBorderWidth);
    m_rectAvatar = QRectF(47 * c, 29 * c, 120 * c, 120 * c);
    m_rectName = QRectF(211 * c, 29 * c, t, 25 * c);
    m_rectLine1 = QRectF(212 * c, 71 * c, t, 30 * c);
    m_rectLine2 = QRectF(212 * c, 101 * c, t, 30 * c);
    m_rectArrow = QRectF(w - 141 * c, 138 * c, 12 * c, 16 * c);
    m_rectHint = QRectF(w - 118 * c, 135 * c, 100 * c, 22 * c);
    m_dRadiusX = 12 * c;
    m_dRadiusY = 12 * c;
    // QFont needs a pixel size above 0, and a height of 9 would give int(20 * 9 / 191), which is
    // 0.
    m_fontName.setPixelSize(qMax(1, int(20 * c)));
    m_fontText.setPixelSize(qMax(1, int(18 * c)));
    update();
}

void CVPChatDialogWidget::startDialog(const QImage &avatar, const QString &name,
                                      const QString &message)
{
    m_imgAvatar = avatar;
    m_strName = name;
    m_strMessage = message;
    m_bFinished = false;
    emit vpFinishChanged(QStringLiteral("ChatDialog"), false);

    m_strShownName = QFontMetrics(m_fontName).elidedText(m_strName, Qt::ElideRight,
                                                         int(m_rectName.width()));
    const QFontMetrics metrics(m_fontText);
    const QRect hint = metrics.boundingRect(m_strHint);
    // The hint takes its text's real size here, centred on the arrow: with the arrow 16 high at
    // 138, a text 20 high starts at 136.
    m_rectHint = QRectF(m_rectHint.left(), m_rectArrow.top() + (m_rectArrow.height() - hint.height()) / 2.0,
                        hint.width(), hint.height());

    m_listPending.clear();
    // CRLF is tried first, since splitting at the bare line feed would leave a carriage return on
    // the lines. Empty paragraphs add no line.
    QStringList paragraphs;
    if (m_strMessage.indexOf(QLatin1String("\r\n")) > 0)
        paragraphs = m_strMessage.split(QStringLiteral("\r\n"));
    else if (m_strMessage.indexOf(QLatin1Char('\n')) > 0)
        paragraphs = m_strMessage.split(QLatin1Char('\n'));
    else
        paragraphs = QStringList{m_strMessage};
    for (const QString &paragraph : qAsConst(paragraphs))
        breakParagraph(paragraph, metrics);

    m_strLine1.clear();
    m_strLine2.clear();
    m_bSecondLine = false;
    m_pTimer->start();
    show();
}

// Appends the paragraph's lines to the queue, none of them empty, so onDisplayTimeout can take a
// first character from an entry. Paragraphs follow on without a page break: one of 1 line and one
// of 3 fill two pages.
void CVPChatDialogWidget::breakParagraph(QString paragraph, const QFontMetrics &metrics)
{
    const int width = int(m_rectLine1.width());
    while (!paragraph.isEmpty()) {
        const QString elided = metrics.elidedText(paragraph, Qt::ElideRight, width);
        if (elided == paragraph) {
            m_listPending.append(paragraph);
            return;
        }
        const int cut = elided.lastIndexOf(kEllipsis);
        QString line = cut >= 0 ? elided.left(cut) : elided;
        QString shown = elided;
        // Where not one character fits, a line still takes one: the breaking ends.
        if (line.isEmpty()) {
            line = paragraph.left(1);
            shown = line + kEllipsis;
        }
        paragraph.remove(0, line.size());
        // An odd place in the queue is a page's second line and keeps its ellipsis, as the text
        // goes on after a click; an even place runs on into the line below. The parity holds
        // because startDialog empties the queue first and each page takes two entries.
        m_listPending.append(m_listPending.size() % 2 == 1 ? shown : line);
    }
}

// One tick types one character. After a first line, typing goes on into the second; after a second
// line the timer stops and the page waits for mouseReleaseEvent.
void CVPChatDialogWidget::onDisplayTimeout()
{
    if (m_bSecondLine) {
        if (!m_listPending.isEmpty()) {
            QString &first = m_listPending.first();
            m_strLine2.append(first.at(0));
            first.remove(0, 1);
            if (first.isEmpty()) {
                m_listPending.removeFirst();
                m_pTimer->stop();
            }
        } else {
            m_pTimer->stop();
        }
        update();
        return;
    }
    if (m_listPending.isEmpty()) {
        m_pTimer->stop();
        return;
    }
    QString &first = m_listPending.first();
    if (!first.isEmpty()) {
        m_strLine1.append(first.at(0));
        first.remove(0, 1);
    }
    if (first.isEmpty()) {
        m_listPending.removeFirst();
        m_bSecondLine = true;
    }
    if (m_listPending.isEmpty())
        m_pTimer->stop();
    update();
}

void CVPChatDialogWidget::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // so that the release comes here also inside the page's scene
}

// The order of the tests matters: an empty queue closes, a stopped timer starts the next page, a
// running one completes the current page. The untyped rest of the last line is still queued, so a
// click during it completes it and the next one closes.
void CVPChatDialogWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_listPending.isEmpty()) {
        hide();
        m_bFinished = true;
        emit vpFinishChanged(QStringLiteral("ChatDialog"), true);
        return;
    }
    if (!m_pTimer->isActive()) {
        m_strLine1.clear();
        m_strLine2.clear();
        m_bSecondLine = false;
        m_pTimer->start();
    } else {
        // The head of the queue is the untyped rest of line one, so it is appended; line two has
        // not begun and is taken whole.
        if (!m_bSecondLine) {
            if (!m_listPending.isEmpty())
                m_strLine1.append(m_listPending.takeFirst());
            if (!m_listPending.isEmpty())
                m_strLine2 = m_listPending.takeFirst();
            m_bSecondLine = true;
        } else if (!m_listPending.isEmpty()) {
            m_strLine2.append(m_listPending.takeFirst());
        }
        m_pTimer->stop();
    }
    update();
}

void CVPChatDialogWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(QColor(QStringLiteral("#93C6FF")), m_nBorderWidth));
    painter.setBrush(QColor(QStringLiteral("#FFFFFF")));
    painter.drawRoundedRect(m_rectInner, m_dRadiusX, m_dRadiusY, Qt::AbsoluteSize);
    if (!m_imgAvatar.isNull())
        painter.drawImage(m_rectAvatar, m_imgAvatar);
    painter.setPen(QColor(QStringLiteral("#3D3D3D")));
    painter.setFont(m_fontName);
    painter.drawText(m_rectName, m_strShownName);
    painter.setFont(m_fontText);
    painter.drawText(m_rectLine1, m_strLine1);
    painter.drawText(m_rectLine2, m_strLine2);
    const QColor blue(QStringLiteral("#027AFF"));
    painter.setPen(blue);
    painter.setBrush(blue);
    QPolygonF arrow;
    arrow << m_rectArrow.topLeft() << QPointF(m_rectArrow.right(), m_rectArrow.center().y())
          << m_rectArrow.bottomLeft();
    painter.drawPolygon(arrow);
    // Drawn in m_fontText, still set from the lines above, because startDialog measured the hint
    // with it.
    painter.drawText(m_rectHint, Qt::AlignTop, m_strHint);
}
