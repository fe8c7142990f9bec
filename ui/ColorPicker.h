#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class IEyedropperHost;
class MouseCatcher;

// The eyedropper overlay of the colour panels: a see-through window over the
// canvas view with a straw cursor and the colour readout. A click reports the
// colour under the cursor with the operation key and closes the overlay; the
// right button alone only closes it.
class ColorPicker : public QWidget
{
    Q_OBJECT

public:
    ColorPicker(const QString &opkey, IEyedropperHost *window);
    ~ColorPicker() override;

    QString opKey() const { return m_opkey; }
    MouseCatcher *catcher() const;
    // The straw cursor's file (in the skin's "right_icon/" folder) for a key.
    static QString strawFile(const QString &opkey);

signals:
    void colorSelect(const QString &opkey, const QColor &c, bool bStrawbTool = false);
    void closePicker();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<MouseCatcher> m_catcher;
    QString m_opkey;
    IEyedropperHost *m_window;
    QPixmap m_straw;
};
