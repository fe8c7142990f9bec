#pragma once

#include "media/KVSoundController.h"

#include <QLineF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVector>

// The waveform of the sound editor's take, in both sound dialogs: a progress
// text while a file is decoded, the waveform (live while recording, from a
// cache of one segment per column once the take is whole), the two handles
// that select a range, the shaded range when cutting, and the play line.
// A release reports the range to the controller's `setSelection`.
class CKVWaveChart : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(bool audioCutting READ audioCutting WRITE setAudioCutting NOTIFY audioCuttingChanged)
    Q_PROPERTY(bool showHandler READ showHandler WRITE setShowHandler NOTIFY showHandlerChanged)

public:
    explicit CKVWaveChart(QQuickItem *parent = nullptr);

    // The controller whose take is drawn; it hands itself over in `controlInit`.
    void setController(CKVSoundController *controller) { m_controller = controller; }

    bool audioCutting() const { return m_cutting; }
    void setAudioCutting(bool cutting) { m_cutting = cutting; }
    bool showHandler() const { return m_showHandler; }
    // True resets the handles and rebuilds the column cache first.
    void setShowHandler(bool show);
    void setProgressText(bool shown, const QString &text);

    qreal leftHandle() const { return m_left; }
    qreal rightHandle() const { return m_right; }
    const QVector<QLineF> &columns() const { return m_columns; }

    void paint(QPainter *painter) override;

signals:
    void audioCuttingChanged();
    void showHandlerChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Drag { None, Left, Right };

    QRectF area() const;
    // The segment of column `i` of `columns` from the controller's lists.
    QLineF column(int i, int columns, bool &silent) const;
    void buildColumns();
    bool onGrip(qreal x, qreal handle) const { return x >= handle - 2 && x <= handle + 2; }

    QPointer<CKVSoundController> m_controller;
    bool m_cutting = false;
    bool m_showHandler = false;
    bool m_textShown = false;
    QString m_text;
    qreal m_left = 2;
    qreal m_right = 2;
    qreal m_savedLeft = 2;
    qreal m_savedRight = 2;
    Drag m_drag = Drag::None;
    QPointF m_pressAt;
    QVector<QLineF> m_columns;
};
