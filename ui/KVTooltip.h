#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;

// The main window's own tool tip: a frameless, shadowed card with a header
// area, a bold main text and a grey additional text, shown at a screen
// position and hidden as soon as another window becomes active. The top band
// drags it. Closing it deletes it.
class CKVTooltip : public QDialog
{
    Q_OBJECT

public:
    explicit CKVTooltip(QWidget *parent = nullptr);

    // Replaces the three texts (plain or rich), shows the card and puts its
    // top-left at pos (global).
    void showTooltip(const QPoint &pos, const QString &mainText, const QString &additionText,
                     const QString &headerText);
    void hideTooltip();

    QLabel *headerLabel() const { return m_header; }
    QLabel *mainLabel() const { return m_main; }
    QLabel *additionLabel() const { return m_addition; }
    QWidget *card() const { return m_card; }
    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_card = nullptr;
    QLabel *m_header = nullptr;
    QLabel *m_main = nullptr;
    QLabel *m_addition = nullptr;
    bool m_dragging = false;
    QPoint m_pressPos;
    QPoint m_windowPosAtPress;
    int m_dragBandWidth = 0;
    int m_dragBandHeight = 0;
};
