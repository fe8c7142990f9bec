#pragma once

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

protected:
    virtual ~IFrontendPages() = default;
};
