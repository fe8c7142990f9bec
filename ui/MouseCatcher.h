#pragma once

#include <QColor>
#include <QWidget>

class QGraphicsView;

// The eyedropper's readout beside the cursor over the canvas view it belongs
// to. The readout (swatch, cross and RGB values) is drawn by the shared
// widgets later; until then the widget stays empty and only answers the page
// colour under the mouse.
class MouseCatcher : public QWidget
{
    Q_OBJECT

public:
    // owner: the canvas view (a QGraphicsView showing a framework page).
    explicit MouseCatcher(QWidget *owner);

    // The colour of the current page under the mouse; invalid when the mouse
    // is outside the owner's page or no page is shown.
    QColor getColor() const;
    // Where the mouse is (global); until told, the cursor's own position counts.
    void followCursor(const QPoint &globalPos);

private:
    QGraphicsView *m_view;
    QPoint m_globalPos;
    bool m_followed = false;
};
