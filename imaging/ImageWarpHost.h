#pragma once

class CKVRootObject;
class IFramework;
class IKvPage;
class QString;

// What the picture-warp controller (stretch modes, perspective warp, the warp
// tools' target checks) asks of the window: the page and its objects, the
// canvas view, a message box and the window's notices.
class IImageWarpHost
{
public:
    virtual IFramework *framework() = 0;
    virtual IKvPage *currentPage() = 0;
    // The object the window works on (the perspective warp's target).
    virtual CKVRootObject *currentObject() = 0;
    virtual CKVRootObject *selectedObject() = 0;
    virtual int showMsgBox(const QString &title, const QString &text, int buttons, int icon) = 0;
    // Turns the selected object into a picture; false when that is not done.
    virtual bool convertSelectedToImage() = 0;

    // The current canvas view; each does nothing without one. The view's
    // document mode: 0 while pixels are edited, 1 for the object handles.
    virtual void setViewDocumentMode(int mode) = 0;
    virtual void showPerspectiveHint(bool show, int step) = 0;
    virtual void setViewAcceptDrops(bool accept) = 0;
    // The view's brush is painting.
    virtual bool isBrushPainting() = 0;
    // Sets the view's zoom again (the view redraws the warped picture).
    virtual void customViewZoom(float zoom) = 0;

    // The window's notices.
    virtual void resetPerspectiveBtn() = 0;
    virtual void isPerspectiveWarpChanged() = 0;
    virtual void undoredoStatusChanged(bool canUndo, bool canRedo) = 0;

protected:
    virtual ~IImageWarpHost() = default;
};
