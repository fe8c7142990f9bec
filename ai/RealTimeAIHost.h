#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariantMap>

class QWidget;

// What real-time AI painting asks of the main window: the window itself (the
// parent of the panel and the anchor of the preview windows), its QML pages,
// message box, save folder, work area and current canvas view. The window
// implements it (mainwindow/KVMainWindowRTAIHost.*) and hands it to the
// real-time AI controller; without one the controller starts nothing and
// shows nothing. GUI thread.
class IRealTimeAIHost
{
public:
    virtual QWidget *window() = 0;
    // Opens the page "qrc:///qml/" + qmlName as the window's showDialog does.
    virtual void showDialog(const QString &qmlName, const QString &pageData, bool modal, int x, int y, int width,
                            int height) = 0;
    virtual void closeDialog(const QString &qmlName) = 0;
    // Waits for the page to close; its "modal_result".
    virtual QString waitDialogResult(const QString &qmlName) = 0;
    // The page's container while it is open; null otherwise.
    virtual QWidget *openDialog(const QString &qmlName) = 0;
    // The window's message box with the confirm button and the alert icon.
    virtual void showAlert(const QString &title, const QString &text) = 0;
    // The layout screen's size (the login page covers it).
    virtual QSize layoutScreenSize() = 0;
    // The folder results are saved in, ending with "/"; a saved file's
    // folder becomes it.
    virtual QString saveDir() = 0;
    virtual void setSaveDir(const QString &filePath) = 0;
    // The save-file dialog; the chosen name (empty when cancelled) and filter.
    virtual QString chooseSaveFile(const QString &title, const QString &proposed, const QString &filters,
                                   QString *chosenFilter) = 0;
    virtual void updateWorkArea() = 0;
    // Where the page's top-left corner lies in the current canvas view;
    // false without a view.
    virtual bool sceneTopLeftInView(QPoint *point) = 0;
    // Where the large window's result view goes: right of the canvas view,
    // in the window's coordinates; empty without a view.
    virtual QRect largeWindowRect(const QSize &size) = 0;
    virtual bool isEnglishSystem() = 0;
    virtual bool isEmptyCanvas() = 0;
    virtual void openUrl(const QString &url) = 0;

protected:
    virtual ~IRealTimeAIHost() = default;
};
