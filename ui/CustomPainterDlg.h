#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The small frameless dialog that names a new custom brush and says whether
// it keeps its colours. Run modally: 0 confirms, 2 cancels (Cancel, Escape or
// closing the window). It is dragged by its title strip and stays inside the
// owner's rectangle; the owner is not its parent.
class CCustomPainterDlg : public QDialog
{
    Q_OBJECT

public:
    static const int kConfirmed = 0;
    static const int kCancelled = 2;
    static const int kMaxNameLength = 20;

    explicit CCustomPainterDlg(QWidget *owner);
    ~CCustomPainterDlg() override;

    QString painterName() const;
    // 1 when the brush keeps its colours, else 0.
    int isKeepColor() const;

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QCheckBox *keepColorBox() const { return m_keepColor; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *titleLabel() const { return m_title; }

public slots:
    void OnButtonOK();
    void OnButtonCancel();
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> m_owner;
    QLabel *m_title = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QCheckBox *m_keepColor = nullptr;
    bool m_dragging = false;
    QPoint m_pressPos;
    QPoint m_frameOrigin;
    double m_wr = 1.0;
    double m_hr = 1.0;
};
