#pragma once

#include "canvas/CanvasInputLimits.h"

#include <QCursor>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QString>

#include <optional>

class CKVRootObject;
class ICanvasInputHost;
class QColor;
class QEvent;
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
    // The remembered tool cursor is forgotten and set again (a new view shows it).
    void reapplyToolCursor();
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

    // Where the mouse is kept while a filter dialog or the perspective warp is up.
    CanvasInputLimits canvasLimits() const;
    // The application's events before anything else sees them: true when the
    // event is dropped (a mouse event off the canvas while the mouse is kept
    // on it); a move reports the mouse's scene position to the framework.
    bool filterEvent(QEvent *event);

    // The framework's drag feedback: the cursor follows the handle (handle
    // code 6 to 13) or the rotation or move of obj; feedbackEnd lowers the
    // page's feedback flags and gives back the tool's cursor.
    void resizeFeedback(int handle, CKVRootObject *obj);
    void rotateFeedback(CKVRootObject *obj);
    void moveFeedback(CKVRootObject *obj);
    void feedbackEnd();
    // Leaves the eyedropper for the tool before it; with keep (or another
    // tool current) only remembers the current tool as the one to come back to.
    void backStrawTool(bool keep);

    // A release on the canvas: the position fields follow the crop frame or
    // the first selected object (not while a brush paints or a pixel
    // selection is made), and the rulers follow.
    void viewMouseReleased();
    // Runs a canvas menu command by its name on the menu target ("name()" or
    // "name(bool)" with false); one it does not have is logged.
    void runMenuCommand(const QString &command);

    // The cursor over the sliders' combo boxes: the sliding cursor while
    // hovered (none when its picture is missing), the arrow after.
    static std::optional<QCursor> sliderCursor(bool hovered);
    // The canvas cursor's name and turn, and the tool cursors by key (name,
    // or name + "_r" when turned).
    QString cursorName() const { return m_cursorName; }
    void setCursorName(const QString &name) { m_cursorName = name; }
    int cursorAngle() const { return m_cursorAngle; }
    void setCursorAngle(int angle) { m_cursorAngle = angle; }
    QMap<QString, QCursor> &cursorCache() { return m_cursorCache; }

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
    QString m_cursorName = QStringLiteral("init");
    int m_cursorAngle = 0;
    QMap<QString, QCursor> m_cursorCache;
};
