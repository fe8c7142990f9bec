/*
 * Builds the shared frame of the web dialogs and moves it with the mouse. A derived constructor
 * calls buildFrame once, which creates the background, title bar and close button and returns the
 * inner size for placing its web view. Dragging runs through three handlers: the press records
 * where the mouse and the dialog were, each move derives a new place from those two points and
 * clamps it to the drag bounds, and the release ends it.
 */
#include "web/dialogs/KVWebDialogFrame.h"

#include "util/KVAppSetting.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

CKVWebDialogFrame::CKVWebDialogFrame(int width, int height, const QString &businessId, bool draggable,
                                     QWidget *parent)
    : QDialog(parent)
    , m_bDraggable(draggable)
    , m_iWidth(width)
    , m_iHeight(height)
    , m_strBusinessId(businessId)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

float CKVWebDialogFrame::widthRatio()
{
    return CKVAppSetting::GetInstance()->getObjectWidthRatio();
}

float CKVWebDialogFrame::heightRatio()
{
    return CKVAppSetting::GetInstance()->getObjectHeightRatio();
}

QString CKVWebDialogFrame::titleStyle(int fontSize, const QString &family)
{
    return QStringLiteral("QLabel{background-color:#1b1b1b;color:white;border-top-left-radius:6px;"
                          "border-top-right-radius:6px;padding-left:10px;font-size:%1px;font: bold;"
                          "font-family:%2;}")
        .arg(fontSize)
        .arg(family);
}

QSize CKVWebDialogFrame::buildFrame(int inset, int backgroundGrow, const QString &style)
{
    const float wr = widthRatio();
    const float hr = heightRatio();
    // The width and height given are already scaled, so only the inset is multiplied here: 1280 x
    // 768 with inset 5 at ratio 1 gives 1275 x 763.
    const int innerW = int(m_iWidth - inset * wr);
    const int innerH = int(m_iHeight - inset * hr);

    // Created before the title and the button, because later siblings are stacked above earlier
    // ones.
    auto *background = new QWidget(this);
    background->setGeometry(0, 0, innerW + backgroundGrow, innerH + backgroundGrow);
    background->setStyleSheet(QStringLiteral("QWidget{background-color:#333333;border-radius:6px;"
                                             "border-width:1px;border-color:#797979;}"));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 120));
    shadow->setBlurRadius(8);
    background->setGraphicsEffect(shadow);

    m_pTitle = new QLabel(this);
    m_pTitle->setGeometry(0, 0, innerW, int(48 * hr));
    m_pTitle->setStyleSheet(style);

    m_pClose = new QPushButton(this);
    // The 24 pixel button keeps 12 free above, below and to its right in the 48 pixel bar: with an
    // inner width of 1275 at ratio 1 it spans 1239 to 1263.
    m_pClose->setGeometry(int(innerW - 36 * wr), int(12 * hr), int(24 * wr), int(24 * hr));
    m_pClose->setStyleSheet(QStringLiteral("QPushButton{background-color:#1b1b1b;border-image: url(%1/icon/close.svg);"
                                           "border-radius: 6px;}QPushButton:hover{background-color:#797979;}")
                                .arg(CKVAppSetting::GetInstance()->getSkinPath(false)));
    // The lambda makes the virtual call at click time, when the derived dialog is complete,
    // although buildFrame runs during construction.
    connect(m_pClose, &QPushButton::clicked, this, [this] { closeClicked(); });
    m_origin = frameGeometry().topLeft();
    return QSize(innerW, innerH);
}

void CKVWebDialogFrame::setTitle(const QString &text)
{
    if (m_pTitle)
        m_pTitle->setText(text);
}

void CKVWebDialogFrame::setDragBounds(int x, int y, int width, int height)
{
    m_iBoundsX = x;
    m_iBoundsY = y;
    m_iBoundsW = width;
    m_iBoundsH = height;
}

void CKVWebDialogFrame::mousePressEvent(QMouseEvent *event)
{
    if (m_bDraggable && event->button() == Qt::LeftButton) {
        const QPoint at = event->pos();
        // The grip is 58 scaled pixels high, so it reaches 10 below the title bar. Its edges are
        // excluded.
        if (at.x() > 0 && at.x() < m_iWidth && at.y() > 0 && at.y() < 58 * heightRatio()) {
            m_bDragging = true;
            m_pressPos = event->globalPos();
            m_origin = frameGeometry().topLeft();
        }
    }
    QDialog::mousePressEvent(event);
}

void CKVWebDialogFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (m_bDraggable && m_bDragging) {
        // Measured from the press, not from the last move, so a dialog held at a bound meets the
        // cursor again at the same spot. Global positions are needed since the dialog moves under
        // the mouse.
        QPoint to = m_origin + (event->globalPos() - m_pressPos);
        // Right and bottom are clamped first, so left and top win when the dialog is larger than
        // the bounds: 2000 wide in 0 to 1920 goes to -80, then back to 0.
        if (to.x() + m_iWidth >= m_iBoundsX + m_iBoundsW)
            to.setX(m_iBoundsX + m_iBoundsW - m_iWidth);
        if (to.y() + m_iHeight >= m_iBoundsY + m_iBoundsH)
            to.setY(m_iBoundsY + m_iBoundsH - m_iHeight);
        if (to.x() < m_iBoundsX)
            to.setX(m_iBoundsX);
        if (to.y() < m_iBoundsY)
            to.setY(m_iBoundsY);
        move(to);
    }
    QDialog::mouseMoveEvent(event);
}

void CKVWebDialogFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_bDraggable && event->button() == Qt::LeftButton)
        m_bDragging = false;
    QDialog::mouseReleaseEvent(event);
}
