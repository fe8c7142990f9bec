#pragma once

#include <QImage>
#include <QString>

class CHttpApi;
class QWidget;

// What the account, sharing and cloud-print commands ask of the window.
class IAccountShareHost
{
public:
    // The data folder, ending in "/".
    virtual QString dataPath() = 0;
    // The window's REST client, made again when it is missing; null when it
    // cannot be made.
    virtual CHttpApi *restClient() = 0;
    virtual bool hasDocument() = 0;
    // The current page drawn over white; null without a page.
    virtual QImage renderCurrentPage() = 0;
    // An EPS picture rasterised at screen resolution; null when it cannot be.
    virtual QImage readEpsPicture(const QString &path) = 0;
    virtual bool isRawImageFile(const QString &path) = 0;
    // The last picture chosen for batch work, or "".
    virtual QString lastBatchImage() = 0;
    // A page over the whole window, on top.
    virtual void showDialog(const QString &qmlName, const QString &pageData, bool modal) = 0;
    // The social network's QR login page in a web dialog parented to the
    // window, not shown yet; null when no such dialog can be made.
    virtual QWidget *createSocialLoginDialog(const QString &url, const QString &title) = 0;

protected:
    virtual ~IAccountShareHost() = default;
};
