/*
 * Shows a small frameless card with a header, a main text and an additional text, and hides it
 * when its window loses activation. The constructor sizes card and window once from the settings'
 * ratios; showTooltip() sets the texts, shows the window and moves it. The window filters its own
 * events to notice the loss of activation, and the mouse handlers drag it by its upper part.
 */
#include "ui/KVTooltip.h"

#include "util/KVAppSetting.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

CKVTooltip::CKVTooltip(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // close() deletes the object, while hiding, as hideTooltip() does, keeps it for the next
    // showTooltip().
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);

    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const float wr = setting->getObjectWidthRatio();
    const float hr = setting->getObjectHeightRatio();
    m_dragBandWidth = int(560.0f * wr);
    m_dragBandHeight = int(58.0f * hr);

    m_card = new QWidget(this);
    m_card->setGeometry(int(9.0f * wr), int(9.0f * hr), int(240.0f * wr) + 2, int(180.0f * hr) + 2);
    m_card->setStyleSheet(QStringLiteral(
        "QWidget{background-color:#cccccc;border-radius:3px;border-width:1px;border-color:#797979;}"));
    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 120));
    shadow->setBlurRadius(8);
    m_card->setGraphicsEffect(shadow);
    // Leaves the same margin on each side for the shadow: at ratio 1 the card spans x from 9 to
    // 251, so the window is 251 + 9 = 260 wide and 191 + 9 = 200 high.
    resize(m_card->geometry().right() + 1 + int(9.0f * wr), m_card->geometry().bottom() + 1 + int(9.0f * hr));

    const QString family = setting->getFontFamily();
    const QString large = QString::number(setting->getFontSize(16));
    const QString small = QString::number(setting->getFontSize(12));
    m_header = new QLabel(m_card);
    m_header->setStyleSheet(
        QStringLiteral("QLabel{background-color:#ffffff;color:black;border-top-left-radius:3px;"
                       "border-top-right-radius:3px;height:120px;font-size:%1px;font: bold;font-family:%2;}")
            .arg(large, family));
    m_main = new QLabel(m_card);
    m_main->setStyleSheet(
        QStringLiteral("QLabel{background-color:#cccccc;color:black;font-size:%1px;font: bold;font-family:%2;}")
            .arg(large, family));
    m_addition = new QLabel(m_card);
    m_addition->setStyleSheet(
        QStringLiteral("QLabel{background-color:#cccccc;color:#797979;font-size:%1px;font: bold;font-family:%2;}")
            .arg(small, family));
    auto *layout = new QVBoxLayout(m_card);
    // Only the header has a stretch factor, so it takes the spare height.
    layout->addWidget(m_header, 3);
    layout->addWidget(m_main, 0);
    layout->addWidget(m_addition, 0);

    installEventFilter(this);
}

void CKVTooltip::showTooltip(const QPoint &pos, const QString &mainText, const QString &additionText,
                             const QString &headerText)
{
    m_main->setText(mainText);
    m_addition->setText(additionText);
    m_header->setText(headerText);
    show();
    // Moving after show() makes pos win over the place QDialog picks when first shown.
    move(pos);
}

void CKVTooltip::hideTooltip()
{
    hide();
}

bool CKVTooltip::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the event here, so QDialog does not handle it.
    if (watched == this && event->type() == QEvent::WindowDeactivate) {
        hide();
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CKVTooltip::mousePressEvent(QMouseEvent *event)
{
    const QPoint local = event->pos();
    // At ratio 1 the band is 560 x 58 and the window 260 wide, so the height decides where a left
    // press starts a drag.
    if (event->button() == Qt::LeftButton && local.x() > 0 && local.x() < m_dragBandWidth && local.y() > 0
        && local.y() < m_dragBandHeight) {
        m_dragging = true;
        m_pressPos = event->globalPos();
        m_windowPosAtPress = frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CKVTooltip::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(m_windowPosAtPress + (event->globalPos() - m_pressPos));
    QDialog::mouseMoveEvent(event);
}

void CKVTooltip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
