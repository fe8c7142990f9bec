#pragma once

#include "web/FrontendPages.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class CKVWebSallowenSystemDlg;
class QWidget;

// What the front-end pages ask of the main window.
class IFrontendPagesHost
{
public:
    // Null without a main window: then nothing is built or placed.
    virtual QWidget *mainWindow() = 0;
    // The login page ("Wait=YES", modal, over the screen), waited for; true
    // when the user logged in.
    virtual bool loginGate() = 0;
    // The login page without waiting.
    virtual void showLoginPage() = 0;
    virtual void setShortcutsEnabled(bool enabled) = 0;
    // The real-time AI windows over the editing page.
    virtual void showRealTimeAIWindows(bool show) = 0;

protected:
    virtual ~IFrontendPagesHost() = default;
};

// The cloud space, the cloud printing page and the scalable pop-ups over the
// main window, with the dim overlay behind them. The user's token goes into
// a page (`onLogin`, as an escaped string literal) only while it shows the
// address the settings name for it.
class CFrontendPages : public QObject, public IFrontendPages
{
    Q_OBJECT

public:
    explicit CFrontendPages(IFrontendPagesHost *host, QObject *parent = nullptr);
    ~CFrontendPages() override;

    void showCloudSpaceDialog(bool bShow, int openLabel, int imageNumber) override;
    void showOrHidCloudSpace(bool bShow) override;
    void showOrHidCloudSpaceUpBtn(bool bShow, int imageNumber) override;
    int getOpenCloudSpaceLabel() const override { return m_openCloudSpaceLabel; }
    void showScalablePopWindow(float wRatio, float hRatio, const QString &url) override;
    void showScalablePopWindowSized(const QString &url, int width, int height) override;
    void showCloudPrintingDialog() override;

    void showDimOverlay(bool show);
    QWidget *dimOverlay() const { return m_overlay; }
    CKVWebSallowenSystemDlg *cloudSpaceDialog() const;
    CKVWebSallowenSystemDlg *cloudPrintingDialog() const;
    CKVWebSallowenSystemDlg *popWindow() const;

    // The token of the logged-on user, else "".
    static QString userToken();
    // Whether url lies on the place (scheme, host, port) of base.
    static bool onConfiguredHost(const QUrl &url, const QString &base);

private:
    void onCloudSpaceLoadFinished();
    void centreOnWindow(QWidget *dialog, bool withWindowPosition);
    void setBoundsToWindow(CKVWebSallowenSystemDlg *dialog);

    IFrontendPagesHost *m_host;
    QPointer<CKVWebSallowenSystemDlg> m_cloudSpace;
    QPointer<CKVWebSallowenSystemDlg> m_cloudPrinting;
    QPointer<CKVWebSallowenSystemDlg> m_pop;
    QPointer<QWidget> m_overlay;
    bool m_upButtonPending = false;
    int m_upImageNumber = 1;
    int m_openCloudSpaceLabel = 0;
};
