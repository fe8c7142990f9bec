#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>

class IEyedropperHost;
class IWindowEventHost;
class QEvent;
class QMouseEvent;
class QQuickWidget;
class QWidget;

// The window's side of the application-wide event filter and of its own
// mouse and resize events: the frameless frame's mouse events (moves and
// resizes from the edges and the top band; a press on a QML control still
// reaches it), the home hotspot (a click returns home when no page or only
// the progress page is open), a double click in the band, Escape for the
// colour picker and message boxes, the window state after minimising, the
// tool buttons' right-click popups and the relayout after a resize. It keeps
// the hotspot's and the band drag's state and the screen colour picker.
// GUI thread.
class CWindowEventController : public QObject
{
    Q_OBJECT

public:
    explicit CWindowEventController(IWindowEventHost *host, QObject *parent = nullptr);
    ~CWindowEventController() override;

    // An event of the application (after canvas input had it); true when it
    // was taken.
    bool filter(QObject *watched, QEvent *event);
    // The window's own release: a left one ends the frame's drag, a right one
    // over a selection tool button opens its more-tools popup.
    void mouseRelease(QMouseEvent *event);
    // The window was resized: its layout follows.
    void windowResized();

    // The home hotspot (window coordinates): 80 x 28 scaled by the object ratios.
    static QRect homeHotspotRect();
    // A button or other control of view's QML lies under the point (lists
    // that only scroll do not count).
    static bool isOverQmlControl(QQuickWidget *view, const QPoint &global);

    // The screen colour picker of the eyedropper (taken over; Escape closes it).
    void setColorPicker(QWidget *picker);
    QWidget *colorPicker() const { return m_colorPicker; }
    void closeColorPicker();
    // Opens the screen colour picker for opkey unless one is up; its colour
    // arrives as colorPicked. It announces its close from inside its own
    // handlers, so it goes once they have returned.
    void openColorPicker(const QString &opkey, IEyedropperHost *eyedropper);

signals:
    void colorPicked(const QString &opkey, const QColor &c);

private:
    bool mouseMove(QObject *watched, QMouseEvent *mouse);
    bool mousePress(QObject *watched, QMouseEvent *mouse);
    bool mouseButtonRelease(QObject *watched, QMouseEvent *mouse);
    // A left press (or double click) at the window's own surface in its top band.
    bool isFrameBandPress(QObject *watched, QMouseEvent *mouse) const;
    // A click on the hotspot returns home only while no page (or only the
    // progress page, or the real-time AI's own pages) is open.
    bool mayReturnHome() const;

    IWindowEventHost *m_host;
    bool m_hotspotPressed = false;
    bool m_hotspotMoved = false;
    // A left press in the top band armed a move of the window.
    bool m_bandDrag = false;
    QPointer<QWidget> m_colorPicker;
    bool m_colorPickerShown = false;
};
