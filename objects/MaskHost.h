#pragma once

#include <QString>

class CKVRootObject;
class IFramework;
class IKvPage;
class QGraphicsView;

// What the masks ask of the main window (objects/ may not include the window,
// the canvas view, the warp or the layer list).
class IMaskHost
{
public:
    virtual IFramework *framework() = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *selectedObject() = 0;
    // The object of any open page with this id; null when there is none.
    virtual CKVRootObject *findObjectById(const QString &id) = 0;
    virtual void closeDialog(const QString &qmlName) = 0;
    // The warp ends before a mask is made; false when it cannot end now (its
    // space is moving), and then no mask is made.
    virtual bool leaveWarpForMask() = 0;
    // The warp ends if it is on (before a clip mask changes).
    virtual void closeWarpIfOn() = 0;
    // A yes/no question; 0 is yes.
    virtual int askYesNo(const QString &title, const QString &text) = 0;
    virtual void refreshLayerList() = 0;
    // The online cut-out: its waiting animation over the window, and the request.
    virtual void showOnlineAnimation() = 0;
    virtual void startOnlineCutout() = 0;
    virtual void startSkySplit() = 0;
    // QML is told the mask edit display mode.
    virtual void maskEditDisplayModeChanged(int index) = 0;
    // The canvas view shows (on) or leaves the mask edit mode.
    virtual void setCanvasMaskEditMode(QGraphicsView *view, bool on) = 0;

protected:
    virtual ~IMaskHost() = default;
};
