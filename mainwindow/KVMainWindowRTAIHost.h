#pragma once

#include "ai/RealTimeAIHost.h"

#include <QObject>

class CKVMainWindow;

// The window's side of real-time AI painting: its QML pages, message box,
// save folder, work area and canvas view for the real-time AI controller.
// A child of the window.
class CKVMainWindowRTAIHost : public QObject, public IRealTimeAIHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowRTAIHost(CKVMainWindow *window);
    ~CKVMainWindowRTAIHost() override;

    // Hands a new host to the real-time AI controller of the application instance.
    static void attach(CKVMainWindow *window);

    QWidget *window() override;
    void showDialog(const QString &qmlName, const QString &pageData, bool modal, int x, int y, int width,
                    int height) override;
    void closeDialog(const QString &qmlName) override;
    QString waitDialogResult(const QString &qmlName) override;
    QWidget *openDialog(const QString &qmlName) override;
    void showAlert(const QString &title, const QString &text) override;
    QSize layoutScreenSize() override;
    QString saveDir() override;
    void setSaveDir(const QString &filePath) override;
    QString chooseSaveFile(const QString &title, const QString &proposed, const QString &filters,
                           QString *chosenFilter) override;
    void updateWorkArea() override;
    bool sceneTopLeftInView(QPoint *point) override;
    QRect largeWindowRect(const QSize &size) override;
    bool isEnglishSystem() override;
    bool isEmptyCanvas() override;
    void openUrl(const QString &url) override;

private:
    CKVMainWindow *m_window;
};
