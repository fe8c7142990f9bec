/*
 * A release of the mouse flips the flag, redraws the icon from it and only then emits the new
 * state, so a slot that calls isChecked() reads the same value it was sent.
 */
#include "objects/CheckBoxEx.h"

#include "objects/ImageButton.h"
#include "objects/FontReplaceMetrics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

CCheckBoxEx::CCheckBoxEx(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(text, this))
{
    m_icon->setFixedSize(fontreplace::w(24), fontreplace::h(24));
    // The skin picture is stretched to the label's fixed size, so a picture of another resolution
    // does not shift the text.
    m_icon->setScaledContents(true);
    m_text->setStyleSheet(QStringLiteral("QLabel{font-family:%1;font-size:%2px;color:white;}")
                              .arg(fontreplace::uiFamily())
                              .arg(fontreplace::uiFontSize(14)));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_icon, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_text, 0, Qt::AlignRight | Qt::AlignVCenter);
    showImage();
}

void CCheckBoxEx::showImage()
{
    m_icon->setPixmap(QPixmap(fontSkinImagePath(m_checked ? QStringLiteral("icon/checkbox_checked_solid.png")
                                                           : QStringLiteral("icon/checkbox_normal.png"))));
}

void CCheckBoxEx::mouseReleaseEvent(QMouseEvent *)
{
    m_checked = !m_checked;
    // Redrawn before the signal, so slots run with the new picture already set.
    showImage();
    emit checkStatusChanged(m_checked);
}
