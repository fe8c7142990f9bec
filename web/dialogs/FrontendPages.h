#pragma once

#include "web/FrontendPages.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class CKVHomeSallowenSystem;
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
    // The window's web key lock: while set, its key handler ignores the
    // canvas keys (the painting page has them).
    virtual void setWebKeyLock(bool locked) = 0;
    // The material type the window's material list shows, "" for none.
    virtual QString materialType() = 0;
    // The activity page's address as the back end's parameters give it.
    virtual QString activityAddress() = 0;
    // The login page the enterprise login form hid, shown again.
    virtual void reshowLoginPage() = 0;

protected:
    virtual ~IFrontendPagesHost() = default;
};

// The back end's pages over the main window: the cloud space, cloud
// printing, the scalable pop-ups, the AI creation centre and the AI painting
// panel, the activity page and the enterprise-account page, with the dim
// overlay behind some of them. The user's token goes into a page (`onLogin`,
// as an escaped string literal) only while it shows the address the settings
// name for it; the activity page, whose address comes from the back end's
// parameters, opens only on one of the configured sites.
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

    void showAigcCreatorCenterDialog() override;
    void showAigcPaintingRight(bool bReload) override;
    void upAiPaintingRight() override;
    void showOrHidAiPaintingRight(bool bShow) override;
    void aiPaintingSwitch(const QString &strType) override;
    void buildPaintingImageData(const QString &type) override;
    void deleteAiWindowObjects() override;
    int getPageIndex() const override { return m_pageIndex; }
    void setPageIndex(int index) override;
    void showOrHidAigcDialog(bool bShow) override;

    void showCorvathActivitieDialog() override;
    void activityResult(const QByteArray &json) override;
    void showGetEnterpriseAccountDialog() override;
    void closeGetEnterpriseAccountDialog() override;

    void showDimOverlay(bool show);
    QWidget *dimOverlay() const { return m_overlay; }
    CKVWebSallowenSystemDlg *cloudSpaceDialog() const;
    CKVWebSallowenSystemDlg *cloudPrintingDialog() const;
    CKVWebSallowenSystemDlg *popWindow() const;
    CKVWebSallowenSystemDlg *creatorCenterDialog() const;
    CKVHomeSallowenSystem *paintingPanel() const;
    CKVWebSallowenSystemDlg *activityDialog() const;
    CKVWebSallowenSystemDlg *enterpriseAccountDialog() const;
    // The painting panel's place: the window's right 360 scaled pixels below
    // its top 130.
    static QRect paintingPanelRect(const QSize &window);

    // The token of the logged-on user, else "".
    static QString userToken();
    // Whether url lies on the place (scheme, host, port) of base.
    static bool onConfiguredHost(const QUrl &url, const QString &base);

private:
    void onCloudSpaceLoadFinished();
    void onCloseAigcCreatorCenterDialog();
    void onAigcPaintingLoadFinished();
    // A modal or shown web dialog of design size w x h, with its drag bounds.
    CKVWebSallowenSystemDlg *makeDialog(int w, int h, const QString &businessId);
    // onLogin(token) into a page on the address base names.
    void giveToken(QWidget *view, const QString &base);
    void centreOnWindow(QWidget *dialog, bool withWindowPosition);
    void setBoundsToWindow(CKVWebSallowenSystemDlg *dialog);

    IFrontendPagesHost *m_host;
    QPointer<CKVWebSallowenSystemDlg> m_cloudSpace;
    QPointer<CKVWebSallowenSystemDlg> m_cloudPrinting;
    QPointer<CKVWebSallowenSystemDlg> m_pop;
    QPointer<CKVWebSallowenSystemDlg> m_creatorCenter;
    QPointer<CKVHomeSallowenSystem> m_painting;
    QPointer<CKVWebSallowenSystemDlg> m_activity;
    QPointer<CKVWebSallowenSystemDlg> m_enterprise;
    QPointer<QWidget> m_overlay;
    bool m_upButtonPending = false;
    int m_upImageNumber = 1;
    int m_openCloudSpaceLabel = 0;
    int m_pageIndex = 1;
    bool m_aiPageLoaded = false;
};
