#pragma once

#include <QObject>
#include <QPointF>
#include <QString>

class ICanvasInputHost;
class QColor;
class QPoint;

// Canvas input: the canvas cursor (tool, handle and selection cursors), the
// mouse moves the canvas view reports, the rulers' cursor mark and the canvas
// eyedropper. It keeps where the mouse last was over the page; the window it
// serves answers through the host and repeats the signal as its own.
class CCanvasInputController : public QObject
{
    Q_OBJECT

public:
    explicit CCanvasInputController(ICanvasInputHost *host, QObject *parent = nullptr);
    ~CCanvasInputController() override;

    // The named tool cursor on the canvas view (name + "_r" when turned); the
    // same name again changes nothing.
    void setToolCursor(const QString &name, int angle);
    // The skin's "cursor/<name>.svg" as the canvas cursor (cached by name).
    void setSelectionCursor(const QString &name);
    // The framework's cursor name, taken while the tool controller accepts it.
    void setCanvasCursor(const QString &name);
    // The rulers mark the current object and the mouse position (null clears it).
    void updateRulerCursor(const QPoint *globalPos);
    // The pen cursor follows the painter's brush radius.
    void updatePainterRadius();
    // Where the mouse last was over the page, in scene coordinates.
    QPointF lastMouseScenePos() const;
    // The mouse moved over the canvas (global position): cursor and rulers follow.
    void mouseMoved(const QPoint &globalPos);
    // The canvas eyedropper for the colour key opkey ("pancolor": the pen colour).
    void startEyedropper(const QString &opkey);
    // A colour the canvas eyedropper picked: passed on unless fully transparent.
    void colorPicked(const QString &opkey, const QColor &color);

signals:
    void strawToolSyncColor(const QString &opkey, const QColor &c);

private:
    // The cursor of the handle under the mouse of the current object; false
    // when the object keeps the cursor as it is.
    void showHandleCursor(const QPointF &scenePos, int tool);
    // The pixel tools' cursors; true when one was set (or kept).
    bool showPixelToolCursor(int tool);

    ICanvasInputHost *m_host;
    QPointF m_lastMouseScenePos;
};
