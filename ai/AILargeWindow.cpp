/*
 * Shows one picture scaled to the label and scales it again on each resize.
 */
#include "ai/AILargeWindow.h"

#include "ai/AIPaintFiles.h"

CAILargeWindowView::CAILargeWindowView(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLabel{background-color:#1b1b1b;}"));
}

void CAILargeWindowView::showImage(const QString &path)
{
    const QImage image = aipaint::readPicture(path, 16384);
    if (image.isNull())
        return;
    m_path = path;
    m_image = image;
    fit();
}

void CAILargeWindowView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

// Works from the stored picture, not the scaled pixmap, so repeated resizing loses no detail; 1000
// x 500 in a 400 x 400 view becomes 400 x 200.
void CAILargeWindowView::fit()
{
    if (!m_image.isNull() && width() > 0 && height() > 0)
        setPixmap(QPixmap::fromImage(m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
