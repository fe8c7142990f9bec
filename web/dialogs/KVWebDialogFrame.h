#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;

// The look and the dragging the two frameless web dialogs share: a dark
// rounded background with a drop shadow, a title bar, a close button in its
// right corner, and a drag by the title area that keeps the dialog inside the
// drag bounds (the main window's geometry in every use; 0, 0, 1920, 1080 until
// set). Sizes are design pixels of a 1920 x 1080 screen, scaled by the
// settings' object ratios.
class CKVWebDialogFrame : public QDialog
{
    Q_OBJECT

public:
    void setTitle(const QString &text);
    void setDragBounds(int x, int y, int width, int height);
    QRect dragBounds() const { return QRect(m_iBoundsX, m_iBoundsY, m_iBoundsW, m_iBoundsH); }
    QString businessId() const { return m_strBusinessId; }
    QLabel *titleLabel() const { return m_pTitle; }
    QPushButton *closeButton() const { return m_pClose; }

protected:
    CKVWebDialogFrame(int width, int height, const QString &businessId, bool draggable, QWidget *parent);

    // The inner size W' x H' once `inset` design pixels are taken off each side's
    // total, the background covering it plus `backgroundGrow`, the title bar with
    // `titleStyle` and the close button, which calls closeClicked().
    QSize buildFrame(int inset, int backgroundGrow, const QString &titleStyle);
    virtual void closeClicked() = 0;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    static float widthRatio();
    static float heightRatio();
    // The title bar's style sheet for a font size and family.
    static QString titleStyle(int fontSize, const QString &family);

private:
    int m_iBoundsX = 0;
    int m_iBoundsY = 0;
    int m_iBoundsW = 1920;
    int m_iBoundsH = 1080;
    QLabel *m_pTitle = nullptr;
    QPushButton *m_pClose = nullptr;
    bool m_bDragging = false;
    bool m_bDraggable;
    QPoint m_pressPos;
    QPoint m_origin;
    int m_iWidth;
    int m_iHeight;
    QString m_strBusinessId;
};
