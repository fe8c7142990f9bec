/*
 * Shows a skin image on one of three backgrounds; the mouse handlers set m_state and paintEvent
 * picks the colour from it.
 */
#include "objects/ImageButton.h"

#include "util/KVAppSetting.h"
#include "util/LocalPath.h"

#include <QPainter>
#include <QPainterPath>

QString fontSkinImagePath(const QString &relative)
{
    const QString skin = CKVAppSetting::GetInstance() ? CKVAppSetting::GetInstance()->getFullSkinPath() : QString();
    // No separator is added, so the skin path has to end with one.
    return toLocalPath(skin + relative);
}

CImageButton::CImageButton(QWidget *parent)
    : QPushButton(parent)
{
}

void CImageButton::setImage(const QString &path)
{
    if (path.isEmpty())
        return;
    QPixmap image;
    if (!image.load(toLocalPath(path)))
        return;
    m_image = image;
    setFixedSize(m_image.size());
}

void CImageButton::mousePressEvent(QMouseEvent *)
{
    m_state = 2;
    update();
}

void CImageButton::mouseReleaseEvent(QMouseEvent *)
{
    m_state = 0;
    update();
    // The base handlers are not called, so clicked has to be emitted here.
    emit clicked(false);
}

void CImageButton::enterEvent(QEvent *)
{
    m_state = 1;
}

void CImageButton::leaveEvent(QEvent *)
{
    m_state = 0;
}

void CImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(path, m_state == 2 ? m_pressed : m_state == 1 ? m_hovered : m_normal);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred: an image 20 wide in a button 30 wide starts at 5.
    if (!m_image.isNull())
        painter.drawPixmap((width() - m_image.width()) / 2, (height() - m_image.height()) / 2, m_image);
}
