#pragma once

#include "vpfront/ProgramPanelHost.h"

#include <memory>

class CKVMainWindow;
class CKVMainWindowPrivate;
class CProgramPanelController;

// The window's side of the program panel's controller. Made with the window's
// private part, which holds both.
class CKVMainWindowProgramPanelHost : public IProgramPanelHost
{
public:
    CKVMainWindowProgramPanelHost(CKVMainWindow *window, CKVMainWindowPrivate &priv);
    CKVMainWindowProgramPanelHost(const CKVMainWindowProgramPanelHost &) = delete;
    CKVMainWindowProgramPanelHost &operator=(const CKVMainWindowProgramPanelHost &) = delete;
    ~CKVMainWindowProgramPanelHost();

    // Builds the controller with this host and repeats its signals as the
    // window's own.
    std::unique_ptr<CProgramPanelController> makeController();

    CKVVPController *programController() override;
    void takeSelectToolForRun() override;
    void restoreToolAfterRun() override;
    QAbstractScrollArea *canvasView() override;
    void updateUndoRedoStatus() override;
    void notifySelectedObjectPosition() override;
    IDocument *currentDocument() override;
    void setDocumentModified(bool modified, IDocument *document) override;
    bool takeProgramPanelSwitched() override;
    int lastZoomIndex() const override;
    void changeViewZoom(int index, bool fromToolbar) override;
    QWidget *windowWidget() override;
    void slotMouseMove(const QPoint &pos) override;
    CKVRootObject *currentObject() override;

private:
    CKVMainWindow *m_window;
    CKVMainWindowPrivate &d;
};
