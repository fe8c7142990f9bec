#pragma once

#include <QByteArray>
#include <QString>

// The web pages the front-end controller opens, built by whoever links the
// web engine (web/dialogs/FrontendPages.h); the controller only forwards.
class IFrontendPages
{
public:
    virtual void showCloudSpaceDialog(bool bShow, int openLabel, int imageNumber) = 0;
    virtual void showOrHidCloudSpace(bool bShow) = 0;
    virtual void showOrHidCloudSpaceUpBtn(bool bShow, int imageNumber) = 0;
    virtual int getOpenCloudSpaceLabel() const = 0;
    // w = window width x wRatio / 100, h likewise; centred on the window's size.
    virtual void showScalablePopWindow(float wRatio, float hRatio, const QString &url) = 0;
    virtual void showScalablePopWindowSized(const QString &url, int width, int height) = 0;
    virtual void showCloudPrintingDialog() = 0;

    // The AI creation centre behind the login gate, over the dim overlay.
    virtual void showAigcCreatorCenterDialog() = 0;
    // The AI painting panel at the window's right edge.
    virtual void showAigcPaintingRight(bool bReload) = 0;
    virtual void upAiPaintingRight() = 0;
    virtual void showOrHidAiPaintingRight(bool bShow) = 0;
    virtual void aiPaintingSwitch(const QString &strType) = 0;
    // The picture information for the painting page ("reference" or "network").
    virtual void buildPaintingImageData(const QString &type) = 0;
    // Drops the creation centre, the painting panel and the cloud space.
    virtual void deleteAiWindowObjects() = 0;
    // The user interface's page (0 home, 1 editing); it changes only while
    // the painting panel exists.
    virtual int getPageIndex() const = 0;
    virtual void setPageIndex(int index) = 0;
    virtual void showOrHidAigcDialog(bool bShow) = 0;

    // The activity page behind the login gate, and an upload's answer for it.
    virtual void showCorvathActivitieDialog() = 0;
    virtual void activityResult(const QByteArray &json) = 0;
    // The enterprise-account page of the enterprise login form (modal).
    virtual void showGetEnterpriseAccountDialog() = 0;
    virtual void closeGetEnterpriseAccountDialog() = 0;

protected:
    virtual ~IFrontendPages() = default;
};
