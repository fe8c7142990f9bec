#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QWebChannel;
class QWebEnginePage;

// The sites whose pages may use the bridge's slots of each kind.
struct CBridgeOrigins
{
    // The back end's sites: the user token, logins and files.
    QList<QUrl> backEnd;
    // The partner platform's: its resource downloads, its login and token.
    QList<QUrl> partner;

    // The addresses of the settings: back end, AI creation, cloud printing
    // and account centre; the partner platform.
    static CBridgeOrigins fromSettings();
    // Same scheme, host and port (the scheme's default when none is given).
    static bool sameOrigin(const QUrl &page, const QUrl &site);
};

// What one web view's page sees as "bridge": the page-facing slots of
// BridgeJS, each let through only while the page's current address lies on a
// site of the slot's kind, and then forwarded to the one BridgeJS. A refused
// call does nothing and answers an empty text. The download's own slots are
// not offered to pages at all.
class CBridgeFront : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)

public:
    enum class Kind { AnyPage, OurSites, BackEnd, Partner };

    CBridgeFront(QWebEnginePage *page, QObject *parent);

    // Makes a web channel (child of owner) holding a new front for page
    // under the name "bridge" and sets it on the page.
    static QWebChannel *install(QWebEnginePage *page, QObject *owner);
    // The sites in force; by default those of the settings, read at each call.
    static void setOrigins(const CBridgeOrigins &origins);
    static void useSettingsOrigins();

    // Whether the page may now call a slot of kind.
    bool allows(Kind kind) const;
    // Whether a page at url may call a slot of kind (also for the scripts
    // the program runs in pages, such as the token's).
    static bool urlAllows(const QUrl &url, Kind kind);

    QString content() const;
    void setContent(const QString &text);

signals:
    void contentChanged(QString str);

public slots:
    void MystringChanged(QString str);
    void getSallowenSystemDataJson(QString jsonData);
    void autoLogin(QString jsonUserInfo);
    void pcAutoLoginDialog();
    void onWeChartLogin(QString jsonUserInfo);
    void popupUrlWindow(QString strUrl);
    QString getBrexalToken();
    void upMyUserInfo();
    void getJsonData(QString jsonData);
    void getAiCloudSpaceJsonData(QString jsonData);
    void tarnwickAiPublicInterface(QString jsonData);
    QString getCanvasInfo(QString strData);
    void getOpenCloudSpaceData(QString jsonData);
    QString upFileCloudSpace();
    QString upDocViewCloudSpace();
    QString upAigcFileCloudSpace(QString aigcFile);
    QString getPrintInfo(QString channelcode);
    QString getPrintFile(QString jsonPacketIndex);
    QString checkPrintInfo(QString jsonPrintInfo);
    void displayLoadAnimation(bool bShow);
    QString getUserToken();
    QString multipleUpFileCloudSpace(int index);
    void getEnterpriseAccountJsonData(QString jsonData);

private:
    // allows(kind), logging a refusal (the slot's name and the page's host only).
    bool check(Kind kind, const char *slot) const;

    QPointer<QWebEnginePage> m_page;
};
