#pragma once

#include "canvas/GuideHost.h"

#include <QObject>

class CGuideController;
class CKVMainWindow;

// The window's side of the guides: answers the guide controller for the
// window. A child of the window, like the controller.
class CKVMainWindowGuideHost : public QObject, public IGuideHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowGuideHost(CKVMainWindow *window);
    ~CKVMainWindowGuideHost() override;

    // Builds the window's guide controller with its host and repeats the
    // controller's signal as the window's own.
    static CGuideController *attach(CKVMainWindow *window);

    IGuideManager *guideManager() const override;
    QSizeF documentSize() const override;
    int documentResolution() const override;
    QWidget *dialogParent() const override;
    bool shortcutsEnabled() const override;
    void setShortcutsEnabled(bool enabled) override;

private:
    CKVMainWindow *m_window;
};
