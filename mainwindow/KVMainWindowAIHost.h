#pragma once

#include "ai/AIPaintHost.h"

#include <QObject>

class CKVMainWindow;
class QJsonObject;

// The window's side of AI painting: answers the generation controller and the
// task scheduler for the window. A child of the window.
class CKVMainWindowAIHost : public QObject, public IAIPaintHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowAIHost(CKVMainWindow *window);
    ~CKVMainWindowAIHost() override;

    // Hands a new host to the AI controllers of the application instance.
    static void attach(CKVMainWindow *window);
    // A generated picture: its message on failure, else the file renamed to
    // the first free "AI_<n>" of its folder and loaded into the document.
    static void placeGeneratedImage(CKVMainWindow *window, int code, const QJsonObject &reply);
    // The cut-out result of a selection matting (true), or a result for the
    // window itself (false).
    static bool takeMattingResult(int kind, int code, const QJsonObject &result);
    // Deletes a closed document's AI cache (and empties the history list).
    static void clearDocumentCache(const QString &docGUID);
    // The cancel of the AI save batch's progress page (kind 6): the batch
    // stops before its next picture. False for other kinds.
    static bool cancelProgress(CKVMainWindow *window, int kind);
    // The canvas changed: the scheduler's next tick asks for a new task.
    static void canvasChanged();

    int showMessage(const QString &title, const QString &text, const QString &buttons,
                    const QString &icon) override;
    void closeDialog(const QString &qmlName) override;
    bool loadImage(const QString &path, const QString &objectType) override;
    void showProgressDialog(int kind) override;
    void waitDialogClosed(const QString &qmlName) override;
    void reportProgress(int percent) override;
    void createAIGCGroup(int count, bool shortcut) override;
    void setDialogOpen(bool open) override;
    void showCloudSpaceDialog(int openLabel, int imageNumber) override;
    QString chooseFolder(const QString &caption, const QString &startFolder) override;

private:
    // The canvas menu's AI entries: the selection's subject is cut out; erase
    // and replace need the AI fill panel, which the user is told is missing.
    void onPerformAIAction(const QString &action);

    CKVMainWindow *m_window;
};
