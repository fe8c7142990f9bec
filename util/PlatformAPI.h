#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <functional>

class QMessageBox;
class QTimer;
class QWidget;

// Operating-system services that the shared QML front end asks for on every
// platform ("platformAPI" in QML). Many answer fixed values on the desktop.
class CPlatformAPI : public QObject
{
    Q_OBJECT

public:
    using ImageCallback = std::function<void(bool chosen, const QString &path)>;

    explicit CPlatformAPI(QObject *parent = nullptr);
    ~CPlatformAPI() override;

    // The main window parents the file dialogs and is flashed by notifications.
    void setMainWindow(QWidget *window);

    // Installation folders (each ending in "/") and the user's data folder.
    static void getAppPaths(QString &appFolder, QString &skinFolder, QString &skinFolder2,
                            QString &languageFolder, QString &soundFolder, QString &dataFolder);
    // The third number of the first four-part word of a version text; "0" when none.
    static QString versionSpecies(const QString &versionText);

    // Single-picture open dialog; the callback runs only when a file was chosen.
    void GetImageByDialog(int type, ImageCallback callback);

    Q_INVOKABLE QString GetAppVersion() const;
    Q_INVOKABLE QString getAppVersion() const;
    Q_INVOKABLE QString GetAppCurrentVersion();
    // The build's version in four parts, from any thread.
    static QString programVersion();
    Q_INVOKABLE QString GetAppVersionSpecies() const;
    Q_INVOKABLE QStringList getAlbumImages(int type);
    Q_INVOKABLE void showInfoMessageBox(const QString &title, const QString &text);
    Q_INVOKABLE void closeInfoMessageBox();
    Q_INVOKABLE int showQuestionBox(const QString &title, const QString &text, int type);
    Q_INVOKABLE void closeQuestionBox();
    Q_INVOKABLE void ShowNotification(const QString &message);
    Q_INVOKABLE bool isBackground() const;
    // Opens web and mail addresses (http, https, mailto) in the desktop's
    // programs; any other scheme, local files included, is refused and logged:
    // pages must not reach the user's files or other programs this way.
    Q_INVOKABLE void openUrl(const QString &url);
    static bool isOpenableUrl(const QUrl &url);
    // Speaker volume in percent; -1 (get) or false (set) where no mixer is available.
    Q_INVOKABLE int GetVolumeValue();
    Q_INVOKABLE int GetVolumeValueEx();
    Q_INVOKABLE bool SetVolumeValue(int percent);
    Q_INVOKABLE bool SetVolumeValueEx(int percent);
    Q_INVOKABLE void NotifyKBEvent(int height);
    Q_INVOKABLE void GetCaptureImage(bool hide, int quality, int windowType);
    Q_INVOKABLE void GetCaptureImage(bool hide, int quality);
    Q_INVOKABLE QString getSdcardPath() const;
    Q_INVOKABLE QString getLanguageCode() const;
    Q_INVOKABLE QString getFilesNameByPath(const QString &path) const;
    Q_INVOKABLE int GetPushType() const;

    // Services of mobile platforms: fixed answers here.
    Q_INVOKABLE bool IsSupportGPS() const { return false; }
    Q_INVOKABLE bool isMIUIOS() const { return false; }
    Q_INVOKABLE bool isWXAppInstalled() const { return false; }
    Q_INVOKABLE bool saveImageToAlbumByPath(const QString &) const { return false; }
    Q_INVOKABLE bool saveImageToAlbumAboveAndroidQ(const QString &) const { return false; }
    Q_INVOKABLE bool getStatusBarStyleLight() const { return false; }
    // Copies a picture file into the user's pictures folder under a name not
    // yet taken there; true once the copy is stored. Anything that is not a
    // readable picture file is refused.
    Q_INVOKABLE bool SaveImageToStorage(const QString &path) const;
    Q_INVOKABLE int getScreenWidth() const { return 0; }
    Q_INVOKABLE int getScreenHeight() const { return 0; }
    Q_INVOKABLE int getSystemVersion() const { return 0; }
    Q_INVOKABLE int getStatusBarHeight() const { return 0; }
    Q_INVOKABLE int getSafeAreaInsetsBottom() const { return 0; }
    Q_INVOKABLE QString GetPushToken() const { return QString(); }
    Q_INVOKABLE QString getPhotoUrls() const { return QString(); }
    Q_INVOKABLE QString getPictureSize(const QString &) const { return QString(); }
    Q_INVOKABLE QString getAlbumByIdentifier(const QString &) const { return QString(); }
    Q_INVOKABLE QVariantList getLocalAlbumInfo() const { return QVariantList(); }
    Q_INVOKABLE QImage getQImageByPath(const QString &) const { return QImage(); }

    Q_INVOKABLE void ShowToast(const QString &) {}
    Q_INVOKABLE void ShowLoading() {}
    Q_INVOKABLE void EndLoading() {}
    Q_INVOKABLE void GetCameraImage() {}
    Q_INVOKABLE void SetSoftKeyboardVisible(bool) {}
    Q_INVOKABLE void ForceCloseSoftKeyboardVisible() {}
    Q_INVOKABLE void installApk(const QString &) {}
    Q_INVOKABLE void SetAppDirection(int) {}
    Q_INVOKABLE void SetProcessBackBtn(bool) {}
    Q_INVOKABLE void SetPushToken(const QString &) {}
    Q_INVOKABLE void DoPushOperation(const QString &) {}
    Q_INVOKABLE void startCapturePhoto() {}
    Q_INVOKABLE void wechatLogin() {}
    Q_INVOKABLE void wechatShareWebpage(const QString &, const QString &, const QString &) {}
    Q_INVOKABLE void wechatShareImage(const QString &) {}
    Q_INVOKABLE void copyFile(const QString &, const QString &) {}
    Q_INVOKABLE void getAlbumByIdentifierAsynchronous(const QString &) {}
    Q_INVOKABLE void getImagePathByIdentifier(const QString &) {}
    Q_INVOKABLE void showTextOnly(const QString &) {}
    Q_INVOKABLE void showLoadingOnly() {}
    Q_INVOKABLE void showLoadingWithText(const QString &) {}
    Q_INVOKABLE void changeHUDSetting(const QString &) {}
    Q_INVOKABLE void hideLoadingView() {}
    Q_INVOKABLE void setStatusBarStyleLight(bool) {}
    Q_INVOKABLE void setStandardWindowButtonEnabled(bool) {}

signals:
    void OnGetAlbumImage(const QString &path);
    void getAlbumImages(const QStringList &paths);
    void OnGetCameraImage(const QString &path);
    void OnGetCaptureImage(const QString &path);
    void keyboardVisibleChanged(bool visible, int height);
    void wechatResponse(const QString &code, const QString &state);
    void capturePhotoResult(bool success, const QString &path);
    void iosImagePath(const QString &identifier, const QString &path);
    void albumByIdentifier(const QString &info);
    void notifyCloseKeyboard();

public slots:
    void SLOT_PlatformTimeout();
    void SLOT_ScreenCaptureFinish() {}

private:
    QWidget *dialogParent() const;
    // Where the picture dialogs open: the folder last picked from, else the
    // user's pictures folder (never the program's working folder).
    QString pictureDialogFolder() const;
    void rememberPictureFolder(const QString &file);

    QString m_version;
    QTimer *m_timer;
    bool m_captureHide = false;
    ImageCallback m_imageCallback;
    QString m_pictureFolder;
    QPointer<QWidget> m_mainWindow;
    QMessageBox *m_infoBox = nullptr;
    QMessageBox *m_questionBox = nullptr;
};
