/*
 * Lets the picture-warp code reach the window through the IImageWarpHost interface alone. Queries
 * are answered from the window's framework, page, selection and current view, view requests act on
 * whichever view is current, and the last three methods come out as signals of the window.
 */
#pragma once

#include "imaging/ImageWarpHost.h"

#include <QObject>

class CKVMainWindow;

// The window's side of the picture-warp controller; a child of the window.
class CKVMainWindowImageWarpHost : public QObject, public IImageWarpHost
{
public:
    explicit CKVMainWindowImageWarpHost(CKVMainWindow *window);

    IFramework *framework() override;
    IKvPage *currentPage() override;
    CKVRootObject *currentObject() override;
    CKVRootObject *selectedObject() override;
    int showMsgBox(const QString &title, const QString &text, int buttons, int icon) override;
    bool convertSelectedToImage() override;
    void setViewDocumentMode(int mode) override;
    void showPerspectiveHint(bool show, int step) override;
    void setViewAcceptDrops(bool accept) override;
    bool isBrushPainting() override;
    void customViewZoom(float zoom) override;
    void resetPerspectiveBtn() override;
    void isPerspectiveWarpChanged() override;
    void undoredoStatusChanged(bool canUndo, bool canRedo) override;

private:
    // Not owned: the window is the parent and deletes this host.
    CKVMainWindow *m_window;
};
