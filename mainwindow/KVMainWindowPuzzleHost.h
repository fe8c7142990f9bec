#pragma once

#include "document/PuzzleHost.h"

#include <QObject>

class CKVMainWindow;
class CPuzzleController;

// The window's side of the collage page's operations and its writer. A child
// of the window, as the controller it makes.
class CKVMainWindowPuzzleHost : public QObject, public IPuzzleHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowPuzzleHost(CKVMainWindow *window);

    // Makes the host and its controller, whose saved-picture notice the window sends on.
    static CPuzzleController *attach(CKVMainWindow *window);

    void blurImage(QImage &image) override;
    void showInformationBox(const QString &text) override;
    QString appDataPath() override;
    int mainPageIndex() override;
    void setPageIndex(int index) override;
    QSize windowSize() override;
    QSize screenSize() override;
    void showDialog(const QString &qmlName, const QString &pageData, bool modal, int x, int y, int width, int height,
                    bool last) override;
    void switchMaterialManage(const QString &kind) override;
    bool isOnlineMode() override;
    void showAlert(const QString &title, const QString &text) override;
    QString templateServerHost() override;

private:
    CKVMainWindow *m_window;
};
