#pragma once

#include <QWidget>

class QLabel;

// A check box drawn with the skin's images, its text on the right.
class CCheckBoxEx : public QWidget
{
    Q_OBJECT

public:
    explicit CCheckBoxEx(const QString &text, QWidget *parent = nullptr);
    bool isChecked() const { return m_checked; }

signals:
    void checkStatusChanged(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showImage();

    QLabel *m_icon;
    QLabel *m_text;
    bool m_checked = false;
};
