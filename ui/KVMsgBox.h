#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPoint>

class QCloseEvent;
class QLabel;
class QPushButton;

// The program's modal message box: frameless, rounded, with a dark title bar,
// an optional icon, a word-wrapped message and one fixed button set. exec()
// answers 0 OK/Yes/Confirm/Complete, 1 No, 2 Cancel or Esc, 3 closed from the
// title bar (or by the window system), 4 "Open save path".
class CKVMsgBox : public QDialog
{
    Q_OBJECT

public:
    enum Buttons {
        ButtonConfirm = 1,
        ButtonOkCancel = 2,
        ButtonYesNo = 4,
        ButtonYesNoCancel = 8,
        ButtonCompleteOpen = 16
    };
    enum Icon { IconError = 1, IconQuestion = 2, IconAlert = 4, IconInfo = 8 };
    enum Result { ResultYes = 0, ResultNo = 1, ResultCancel = 2, ResultClose = 3, ResultOpen = 4 };

    // The parent is accepted for the callers' sake; the box is a top-level window.
    CKVMsgBox(QWidget *parent, int buttons, int icon);
    ~CKVMsgBox() override;

    void setTitle(const QString &title);
    // Text wider than three lines of the label is cut to three and ends with "…".
    void setMessage(const QString &text);

public slots:
    void OnButtonOK();
    void OnButtonYes();
    void OnButtonNo();
    void OnButtonCancel();
    void OnButtonClose();
    void OnButtonOpen();
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *addButton(const QString &text, const QString &style, double x, double width,
                           void (CKVMsgBox::*slot)());

    // Everything of the box lies on this panel: the shadow effect paints the
    // panel with its children, where widgets stacked above it would be clipped.
    QWidget *m_panel = nullptr;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_buttons[3] = {nullptr, nullptr, nullptr};
    QPushButton *m_closeButton = nullptr;
    bool m_dragging = false;
    QPoint m_dragStartGlobal;
    QPoint m_dragStartTopLeft;
    QPixmap m_iconPixmap;
    double m_wr = 1.0;
    double m_hr = 1.0;
    int m_width = 0;
    int m_height = 0;
};
