#pragma once

#include <QMap>
#include <QString>

class CDrawPanel;
class CKVGraphicsView;
class CKVRootObject;
class CZoToolController;
class IFramework;
class IKvControllerApi;
class IKvPage;
class QCursor;
class QGraphicsView;
class QObject;
class QRect;

// What canvas input reads of the window it serves: the page and view under
// the mouse, the modes that keep the cursor as it is, and the cursor state
// the window's other cursor code shares.
class ICanvasInputHost
{
public:
    virtual IFramework *framework() const = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVGraphicsView *currentView() const = 0;
    // Null before the application's tool controller exists.
    virtual CZoToolController *toolController() const = 0;
    // False once the framework's notices no longer reach this window (it closes).
    virtual bool takesFrameworkNotices() const = 0;
    virtual bool isPerspectiveWarp() const = 0;
    // The selected picture is in a stretch mode of the transform tool: its
    // side handles stretch across (the cursors of the two pairs swap).
    virtual bool isStretchMode() const = 0;
    // A block program runs or is open.
    virtual bool isProgramActive() const = 0;
    // The full-screen program window's view while that window shows, else null.
    virtual QGraphicsView *fullScreenView() const = 0;
    // The object the framework's notices made current.
    virtual CKVRootObject *currentObject() const = 0;
    // The rulers; null while they are not made.
    virtual CDrawPanel *rulers() = 0;
    virtual IKvControllerApi *brushController() const = 0;

    // The canvas cursor: its name and angle, the cursors made so far (by
    // key), and the window's cursor makers.
    virtual QString cursorName() const = 0;
    virtual void setCursorName(const QString &name) = 0;
    virtual int cursorAngle() const = 0;
    virtual void setCursorAngle(int angle) = 0;
    virtual QMap<QString, QCursor> &cursorCache() = 0;
    virtual void createToolCursor(const QString &name, int angle) = 0;
    virtual void createPenCursor(int size, bool useLast) = 0;
    virtual void refreshBrushCursor() = 0;

    // The window's geometry (the canvas limits move with it).
    virtual QRect windowGeometry() const = 0;
    // The rulers once the window has looked them up (null before; unlike
    // rulers() this never looks them up).
    virtual CDrawPanel *madeRulers() const = 0;
    // A blur preview or filter dialog is up (the mouse stays on the canvas).
    virtual bool isFilterDialogShown() const = 0;
    // The position fields follow the object (after a release on the canvas).
    virtual void notifyObjectPosition(CKVRootObject *obj) = 0;
    virtual void refreshRulers() = 0;
    // What the canvas menu's commands are invoked on (by name, directly).
    virtual QObject *menuCommandTarget() = 0;
    // Tells the user that a chosen function is not available in this build.
    virtual void tellNotAvailable() = 0;

protected:
    virtual ~ICanvasInputHost() = default;
};
