#pragma once

#include <QObject>

// The web pages of the online service ("frontendController" in QML). No page
// can be shown yet.
//
// Seam `CFrontendController`, for Web services III: no page can be shown (the cloud space
// tells the user so on screen); `connectToHostCorvathWebUrl` probes nothing and sends no answer.
class CFrontendController : public QObject
{
    Q_OBJECT

public:
    explicit CFrontendController(QObject *parent = nullptr);

    // Opens the online cloud-space page; not available yet (logged, and the
    // user is told with `notAvailable`).
    Q_INVOKABLE void showCloudSpaceDialog(bool bShow, int openLabel, int imageNumber);
    // Probes the partner platform's test page. Not available yet: logged, and no
    // answer is sent (the pages stay as they are).
    Q_INVOKABLE void connectToHostCorvathWebUrl();
    // Opens url in a scalable pop-up page of width x height; not available
    // yet (logged, and the user is told with `notAvailable`).
    Q_INVOKABLE void showScalablePopWindow(const QString &url, int width, int height);

signals:
    void sigCheckHttpStatusFinished(bool bOnline);
    // A page that cannot be shown yet: `text` tells the user so.
    void notAvailable(const QString &text);
};
