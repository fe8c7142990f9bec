#pragma once

#include "objects/FillHost.h"

#include <QObject>

class CFillController;
class CKVMainWindow;

// The window's side of fills and opacity; a child of the window.
class CKVMainWindowFillHost : public QObject, public IFillHost
{
public:
    explicit CKVMainWindowFillHost(CKVMainWindow *window);

    // The window's fill controller, made with its host on first use.
    static CFillController *controllerOf(CKVMainWindow *window);

    IKvPage *currentPage() override;
    CKVRootObject *selectedObject() override;
    void showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer) override;
    QVariantMap userOperRecord() override;
    void setUserOperRecord(const QVariantMap &changes) override;
    void updateColorInfo() override;

private:
    CKVMainWindow *m_window;
};
