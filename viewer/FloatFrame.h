#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QWidget>

// A translucent strip at an edge of the viewer window that shows its child
// widgets only while the mouse is over it, and reports a click.
class FloatFrame : public QWidget
{
    Q_OBJECT

public:
    explicit FloatFrame(QWidget *parent = nullptr);

    void setBackgroundFill(bool fill);
    bool isEnabledFrame() const { return m_enabled; }
    QList<QWidget *> widgets() const { return m_widgets; }

signals:
    void mouseClicked();

public slots:
    void addWidget(QWidget *widget);
    void cancelWidget(QWidget *widget);
    void setHideInterval(int ms);
    void setExpireInterval(int ms);
    void set_enabled(bool enabled);
    void hideAll();
    void showAll();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_hideTimer;
    QBasicTimer m_showTimer;
    QElapsedTimer m_pressTime;
    QPoint m_pressPos = QPoint(-1, -1);
    bool m_fillBackground = true;
    bool m_enabled = true;
    QList<QWidget *> m_widgets;
    int m_hideInterval = 1000;
    int m_expireInterval = 300;
};
