#pragma once

#include <QColor>
#include <QDialog>
#include <QRectF>
#include <QSlider>

class QLabel;

// A frameless tool tip of one label, sized from its text and shown centred
// above the control it explains.
class CZoToolTips : public QDialog
{
public:
    explicit CZoToolTips(QWidget *anchor);

    // (16 n + 10) width units by 30 height units for a text of n characters.
    void fitToText(const QString &text);
    // pos: the anchor's top-left corner in global coordinates.
    void showTip(QPoint pos, const QString &text);
    QLabel *label() const { return m_label; }

private:
    QWidget *m_anchor;
    QLabel *m_label;
};

// A slider that jumps to the pressed position.
class MySlider : public QSlider
{
public:
    MySlider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// The animated on/off switch: a rounded body whose colour fades and a knob
// that slides over 200 ms. A click (its release) toggles it.
class CZoSwitchButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor pBackColor READ backColor WRITE setBackColor)

public:
    explicit CZoSwitchButton(QWidget *parent = nullptr);

    bool isChecked() const { return m_state; }
    void setChecked(bool value);
    void setOnColor(const QColor &colour);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &colour);
    QRectF knob() const { return m_knob; }

public slots:
    void onPosValueChanged(const QVariant &value);
    void onColorValueChanged(const QVariant &value);

signals:
    void sigSwitchStateChanged(bool state);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_state = false;
    QRectF m_knob;
    QPointF m_onPos;
    QPointF m_offPos;
    qreal m_radius = 8;
    int m_duration = 200;
    QColor m_knobColor = Qt::white;
    QColor m_outsideColor = Qt::transparent;
    QColor m_backColor = QColor(QStringLiteral("#808080"));
    QColor m_onColor = Qt::green;
    QColor m_offColor = Qt::darkGray;
};
