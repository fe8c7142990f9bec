#pragma once

#include "document/UndoHost.h"

#include <QObject>

class CKVMainWindow;
class CUndoController;

// The window's side of undo and redo: answers the undo controller for the
// window. A child of the window, like the controller.
class CKVMainWindowUndoHost : public QObject, public IUndoHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowUndoHost(CKVMainWindow *window);
    ~CKVMainWindowUndoHost() override;

    // Builds the window's undo controller with its host and repeats the
    // controller's signals as the window's own.
    static CUndoController *attach(CKVMainWindow *window);

    IFramework *framework() const override;
    CKVRootObject *currentObject() const override;
    bool isPerspectiveWarp() const override;
    bool isWarpMode() const override;
    void warpUndo() override;
    void warpRedo() override;
    CObjectListModel *historyList() const override;
    void setDocumentModified(bool modified, IDocument *doc) override;
    void refreshProgramPanel() override;
    void syncHasGuide() override;
    void refreshSelectedSettings() override;

private:
    CKVMainWindow *m_window;
};
