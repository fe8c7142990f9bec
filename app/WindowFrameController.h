#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class IWindowFrameHost;

// The window has no system frame: a drag in the top band moves it, a drag on
// an edge band resizes it, a drop at the top of a screen or a double click in
// the band maximises it (to the screen's work area). The controller keeps the
// frame's state (edge under the mouse, the press, the normal geometry) and
// does the geometry; the window forwards its mouse events and answers
// through the host. GUI thread.
class CWindowFrameController : public QObject
{
    Q_OBJECT

public:
    // Edge codes: 0 top, 1 bottom, 2 left, 3 right, 4 top-left, 5 bottom-left,
    // 6 bottom-right, 7 top-right, kNoEdge inside.
    static constexpr int kNoEdge = 8;

    explicit CWindowFrameController(IWindowFrameHost *host, QObject *parent = nullptr);
    ~CWindowFrameController() override;

    // The edge code of p in window, bands m pixels wide (inclusive at both ends).
    static int edgeCodeAt(const QRect &window, const QPoint &p, int m);
    static Qt::CursorShape edgeCursor(int code);
    // start resized by a drag of (dx, dy) on edge code, each side kept
    // between minSize and maxSize; the opposite edges stay.
    static QRect resizedGeometry(const QRect &start, int code, int dx, int dy, const QSize &minSize,
                                 const QSize &maxSize);

    QRect screenWorkArea() const;
    // A press counts within this distance of the window's top.
    int pressBandHeight() const;
    // A move drag starts within this distance of the window's top.
    int dragBandHeight() const;
    int edgeCode() const { return m_edgeCode; }
    bool isPressed() const { return m_pressed; }
    int edgeMargin() const { return m_edgeMargin; }

    void updateResizeCursor(const QPoint &global);
    void restoreEdgeCursor();
    // Toggles maximised and normal.
    void normalWindow();
    void miniWindow();
    // The window's state changed: the geometry is kept on minimising and
    // given back (the work area when maximised) when it comes back.
    void windowStateChanged(bool minimisedBefore, bool minimisedNow);

    // The window's mouse events; false: the base handler takes the press or
    // double click. mouseMove answers true when it moved the window (the
    // event is then accepted).
    bool mousePress(Qt::MouseButton button, const QPoint &global);
    bool mouseMove(const QPoint &global);
    void leftRelease(const QPoint &global);
    bool leftDoubleClick(const QPoint &global);

signals:
    void updateIsBeMaximizedChanged();

private:
    bool inPressBand(const QPoint &global) const;

    IWindowFrameHost *m_host;
    int m_edgeMargin = 5;
    int m_edgeCode = kNoEdge;
    bool m_pressed = false;
    bool m_centreOnRestore = true;
    // The press position and geometry, the tool bar's rectangle then, and
    // the geometry to go back to from maximised.
    QPoint m_pressPos;
    QRect m_pressGeometry;
    QRect m_pressToolbarRect;
    QRect m_normalGeometry;
    QRect m_geometryBeforeMinimise;
    // This frame set a resize cursor as the application's override cursor.
    bool m_edgeCursorSet = false;
};
