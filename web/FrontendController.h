#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

class CHttpApi;
class IFrontendPages;
class QNetworkAccessManager;

// The web pages of the online service ("frontendController" in QML) and the
// reachability probe of the partner platform. The pages themselves come
// from the main window's side (setPages); without them the user is told on
// screen that the page cannot be shown. The activity page's album upload
// goes through a REST client of its own, made on the first upload.
class CFrontendController : public QObject
{
    Q_OBJECT
    // The header bar's activity button shows it.
    Q_PROPERTY(QString activitieIcon READ getActivitieIcon WRITE setActivitieIcon NOTIFY activitieIconChanged)

public:
    explicit CFrontendController(QObject *parent = nullptr);
    ~CFrontendController() override;

    void setPages(IFrontendPages *pages) { m_pages = pages; }

    // The cloud space behind the login gate; bShow shows its upload button
    // for imageNumber pictures once the page has loaded.
    Q_INVOKABLE void showCloudSpaceDialog(bool bShow, int openLabel = 0, int imageNumber = 1);
    Q_INVOKABLE void showOrHidCloudSpace(bool bShow);
    Q_INVOKABLE void showOrHidCloudSpaceUpBtn(bool bShow, int imageNumber);
    Q_INVOKABLE int getOpenCloudSpaceLabel() const;
    Q_INVOKABLE void showCloudPrintingDialog();
    // Asks the partner platform for its test page; exactly one
    // sigCheckHttpStatusFinished answers each probe: true for any reply,
    // false for a network error or no reply within the probe time. A new
    // probe drops the one still waiting.
    Q_INVOKABLE bool connectToHostCorvathWebUrl();
    // The probe's wait for a reply, 15000 ms unless a test shortens it.
    static void setProbeTimeout(int milliseconds);
    static int probeTimeout();
    // A modal pop-up page of wRatio and hRatio per cent of the window.
    Q_INVOKABLE void showScalablePopWindow(float wRatio, float hRatio, const QString &url);
    // The same for a size in pixels (the real-time AI's pop-up pages).
    void showScalablePopWindowSized(const QString &url, int width, int height);

    // The AI creation centre behind the login gate.
    Q_INVOKABLE void showAigcCreatorCenterDialog();
    // The AI painting panel at the window's right edge; bReload reloads the
    // page of a panel that exists already.
    Q_INVOKABLE void showAigcPaintingRight(bool bReload = false);
    Q_INVOKABLE void upAiPaintingRight();
    Q_INVOKABLE void showOrHidAiPaintingRight(bool bShow);
    Q_INVOKABLE void aiPaintingSwitch(const QString &strType);
    Q_INVOKABLE void deleteAiWindowObjects();
    Q_INVOKABLE void buildTheLineArtData();
    Q_INVOKABLE void buildReferenceImageData();
    Q_INVOKABLE void showOrHidAigcDialog(bool bShow);
    // 0 home page, 1 editing page; changed only while the painting panel exists.
    Q_INVOKABLE int getPageIndex() const;
    Q_INVOKABLE void setPageIndex(int index);

    // The activity page behind the login gate; its picture goes to the
    // activity album, and the answer back to the page.
    Q_INVOKABLE void showCorvathActivitieDialog();
    Q_INVOKABLE QString getActivitieIcon() const { return m_activitieIcon; }
    // Emits activitieIconChanged also when the text stays the same.
    Q_INVOKABLE void setActivitieIcon(const QString &iconUrl);
    Q_INVOKABLE void upLocalPictureToAlbum(const QString &localFilePath, const QString &activetyno,
                                           const QString &titleName);
    // The enterprise login form's account page (modal), and its end.
    Q_INVOKABLE void showGetEnterpriseAccountDialog();
    Q_INVOKABLE void closeGetEnterpriseAccountDialog();

public slots:
    // An activity upload's answer (or the failure answer) for the activity page.
    void onUpLocalPicture(const QByteArray &strjson);

signals:
    void sigCheckHttpStatusFinished(bool bHttpStatus);
    void activitieIconChanged();
    // An account the enterprise-account page handed over; the enterprise
    // login form fills its name and password from it.
    void showEnterpriseAccountInfo(const QString &strAccount, const QString &strPassword);
    // A page that cannot be shown yet: `text` tells the user so.
    void notAvailable(const QString &text);

private slots:
    void onCheckHttpStatusReply(QNetworkReply *reply);
    void onTimeout();
    void onError(QNetworkReply::NetworkError code);

private:
    void reportProbe(bool reached);
    // Without pages: logged, and the user told on screen.
    void pagesMissing(const char *what);

    IFrontendPages *m_pages = nullptr;
    CHttpApi *m_httpApi = nullptr;
    QString m_activitieIcon;
    QNetworkAccessManager *m_probeManager = nullptr;
    QPointer<QNetworkReply> m_probeReply;
    QTimer m_probeTimer;
    bool m_probeReported = true;
};
