#pragma once

#include <QRect>
#include <QString>
#include <QVariantMap>

class QWidget;

// What the partner platform's windows ask of the main window.
class IPartnerPagesHost
{
public:
    // The parent of the home view, and the rectangle the windows keep to.
    virtual QWidget *window() = 0;
    virtual QRect windowGeometry() = 0;
    // The main page shown: 0 is the home page.
    virtual int mainPageIndex() = 0;
    virtual bool hasVisibleDialog() = 0;
    virtual void raiseVisibleDialogs() = 0;
    // The selected object's id text; "" without a selection.
    virtual QString selectedObjectId() = 0;
    // The selected object's original picture for a clicked "original-image.jpg".
    virtual void saveOriginalImageData(const QString &imageType) = 0;
    virtual void queueDownload(const QString &target, const QString &url, const QVariantMap &params) = 0;
    // The data folder, ending in "/".
    virtual QString dataPath() = 0;

protected:
    virtual ~IPartnerPagesHost() = default;
};
