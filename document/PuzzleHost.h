#pragma once

#include "document/PuzzleCanvasHost.h"

#include <QSize>
#include <QString>

// What the collage page's operations ask of the window besides the writer's
// needs: the main pages, the dialog pages, the material manager's kind, the
// online mode and a message box. GUI thread.
class IPuzzleHost : public IPuzzleCanvasHost
{
public:
    // The settings store's data folder, with its trailing slash.
    virtual QString appDataPath() = 0;
    virtual int mainPageIndex() = 0;
    virtual void setPageIndex(int index) = 0;
    virtual QSize windowSize() = 0;
    virtual QSize screenSize() = 0;
    virtual void showDialog(const QString &qmlName, const QString &pageData, bool modal, int x, int y, int width,
                            int height, bool last) = 0;
    // The material manager lists the templates of this kind ("smart").
    virtual void switchMaterialManage(const QString &kind) = 0;
    virtual bool isOnlineMode() = 0;
    // An alert with one Confirm button.
    virtual void showAlert(const QString &title, const QString &text) = 0;
    // The host name of the server the creative templates' pictures come from.
    virtual QString templateServerHost() = 0;

protected:
    ~IPuzzleHost() = default;
};
