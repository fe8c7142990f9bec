#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

// The local file of a skin image: the skin folder of the settings followed by
// `relative`; a "file:" URL is turned into its path (the leading "/" kept).
QString fontSkinImagePath(const QString &relative);

// A flat button showing an image, dark grey while hovered, black while pressed.
class CImageButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CImageButton(QWidget *parent = nullptr);
    // Loads the image (a path or a "file:" URL); a path that does not load
    // leaves the image and the size as they were.
    void setImage(const QString &path);
    QPixmap image() const { return m_image; }
    int state() const { return m_state; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
    int m_state = 0; // 0 normal, 1 hovered, 2 pressed
    QColor m_normal = Qt::transparent;
    QColor m_hovered = QColor(QStringLiteral("#494949"));
    QColor m_pressed = Qt::black;
};
