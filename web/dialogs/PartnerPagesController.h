#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class CKVHomeSallowenSystem;
class CKVWebSallowenSystemDlg;
class IPartnerPagesHost;

// The partner teaching platform's two windows over the main window: the home
// view beside the home page's left column, and the modal resource search
// dialog. They get the login state pushed into their pages ("onLogin",
// "offLogin"), follow the network and the reachability probe, and download a
// picture a page clicked for the selected object.
class CPartnerPagesController : public QObject
{
    Q_OBJECT

public:
    explicit CPartnerPagesController(IPartnerPagesHost *host, QObject *parent = nullptr);
    ~CPartnerPagesController() override;

    void showSallowenSystem(const QString &strClassType);
    void loadSallowenSystem();
    void execSallowenSystem();
    bool isSallowenDialog() const;
    void onLoginSallowenSystem();
    void offLoginSallowenSystem();
    void showHomeSallowenSystem(bool bReload = false, bool bShow = true);
    void upHomeSallowenSystem();
    // Removes the home view while another main page is current: it lies over
    // the window, not inside the home page; the next home page makes it anew.
    void leaveHomePage();
    void doHomeSallowenSystem(bool bState);
    // Whether to probe (online and online mode on); otherwise the home view
    // is hidden and false is the network state to report.
    bool followNetwork(bool isOnline, bool onlineMode);
    // A good probe loads the home view, shown only over the home page.
    void onCheckHttpStatusFinished(bool bHttpStatus);
    void onClickUrl(const QString &imageType, const QString &imageUrl);
    QString getInputType() const { return m_entryMode; }
    // The class the resource search was last opened for.
    QString classId() const { return m_classId; }

    CKVHomeSallowenSystem *homeView() const;
    CKVWebSallowenSystemDlg *searchDialog() const;

    // fn("a","b") with each argument written as an escaped string literal.
    static QString scriptCall(const QString &function, const QStringList &arguments);
    // The picture name a clicked address names: its file name when that is a
    // plain name, else "".
    static QString clickedFileName(const QString &imageUrl);

private:
    QString pageUrl(const QString &page) const;
    // Runs the login script in a view only while it shows the platform.
    void pushLogin(QObject *view, const QUrl &shown);
    void runSearch();

    IPartnerPagesHost *m_host;
    QPointer<CKVHomeSallowenSystem> m_home;
    // The last probe reached the platform (the home view is made when the
    // home page shows).
    bool m_reachable = false;
    QPointer<CKVWebSallowenSystemDlg> m_search;
    QString m_classId;
    QString m_entryMode;
};
