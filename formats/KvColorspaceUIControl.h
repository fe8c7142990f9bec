#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class CKvColorspaceManager;
class CObjectListModel;
class IColorspaceUIHost;
class IDocument;
class IFramework;
class QQmlContext;

// The colour-management settings: the installed profiles (RGB and CMYK models
// for QML), the two working spaces, the policy of each colour mode, the ask
// switches of the profile checks, and "colorspaceSetting.ini" in the user's
// application data folder that keeps them. Other code asks it for the bytes of
// a named profile or of a working space. GUI thread only.
class CKvColorspaceUIControl : public QObject
{
    Q_OBJECT

public:
    // folders: where profiles are looked for (empty: the program's share/colorspace,
    // then the system's colour folder); settingsFile: empty for the default file.
    CKvColorspaceUIControl(IColorspaceUIHost *host, IFramework *framework, const QStringList &folders = QStringList(),
                           const QString &settingsFile = QString(), QObject *parent = nullptr);
    ~CKvColorspaceUIControl() override;

    static QString defaultCmykPreferred() { return QStringLiteral("Japan Color 2001 Coated"); }
    // The default CMYK working space: the preferred one when installed, else
    // the system's default CMYK profile (Debian: "Artifex CMYK SWOP Profile").
    QString defaultCmykName() const;
    static QString settingsFilePath();

    bool isChanged() const { return m_changed; }
    CKvColorspaceManager *manager() const { return m_manager; }
    CObjectListModel *rgbModel() const { return m_rgbModel; }
    CObjectListModel *cmykModel() const { return m_cmykModel; }
    QString workingSpace(const QString &mode) const;
    void setWorkingSpace(const QString &mode, const QString &name);

    void initQmlContext(QQmlContext *context, const QString &qmlName);
    bool isQmlInitialised() const { return m_qmlReady; }
    void saveSetting();
    void loadSetting();

    QByteArray getIccData(const QString &name, const QString &mode) const;
    QByteArray getDefaultIccData(const QString &mode) const;
    void updateDocumentProfile(IDocument *document) const;
    QByteArray getLastIccData() const { return m_keptProfile; }
    // A new document's profile: the named one of mode, or the working space of
    // mode when name is empty or not installed. A CMYK document starts CMYK.
    void assignNewDocumentProfile(IDocument *document, const QString &mode, const QString &name) const;

    // Profile checks of an opened file. Each answers false when the user
    // cancelled a check dialog (the opening gives up); otherwise the profile the
    // new document is to carry is kept (getLastIccData).
    bool checkDocumentColorspace(const QString &name, const QByteArray &embedded, int isCmyk);
    bool checkFileColorspace(const QString &path);
    bool checkImageColorspace(const QString &path, const QByteArray &rgbProfile);
    // 0 no dialog, 1 a dialog confirmed, 2 a dialog cancelled; result (empty on
    // entry) becomes the profile settled. Whenever no check handled the file
    // the policy of its colour mode decides.
    int checkColorspace(const QString &fileName, const QByteArray &embedded, int isCmyk, QByteArray &result);
    bool checkMissingProfile(int &outcome, const QByteArray &embedded, int isCmyk, QByteArray &result,
                             const QString &fileName, const QString &mode, const QString &workingName);
    bool checkProfileMismatch(int &outcome, const QByteArray &embedded, int isCmyk, QByteArray &result,
                              const QString &fileName, const QString &mode, const QString &workingName);
    // The embedded profile and CMYK flag of a picture file (JPEG, PNG, TIFF).
    static void readEmbeddedProfile(const QString &path, QByteArray &bytes, int &isCmyk);
    // The file name as the check dialogs show it: over 22 characters, its first
    // 18 (fewer before a short suffix), "... ." and the suffix.
    static QString shownFileName(const QString &name);

    QString getModelName(const QString &mode, int index) const;
    int findProfileIndex(const QString &mode, const QString &name) const;

signals:
    void notifyColorspaceRecover(const QString &mode, int index);
    void notifyUpdateModel(const QString &mode);

public:
    Q_INVOKABLE void getColorspaceModel(const QString &mode, const QString &qmlName);
    Q_INVOKABLE int getModelCurrentIndex(const QString &mode, bool setupPage);
    Q_INVOKABLE int getModelCurrentIndex(const QString &mode) { return getModelCurrentIndex(mode, false); }
    Q_INVOKABLE int getDefaultConfigRgb() const { return m_rgbPolicy; }
    Q_INVOKABLE int getDefaultConfigCMYK() const { return m_cmykPolicy; }
    Q_INVOKABLE bool getOpenAskState() const { return m_openAsk; }
    Q_INVOKABLE bool getPasteAskState() const { return m_pasteAsk; }
    Q_INVOKABLE bool getMissingAskState() const { return m_missingAsk; }
    Q_INVOKABLE void qmlNotifyInit(bool isFinished);
    Q_INVOKABLE void changeConfigAsk(const QString &type);
    Q_INVOKABLE void changeDefaultConfigMode(const QString &type, int selectMode);
    Q_INVOKABLE void changeColorspace(const QString &type, int index);
    Q_INVOKABLE QStringList getColorspaceNameList(const QString &mode) const;
    Q_INVOKABLE void selectColorspace(const QString &type, int index);
    Q_INVOKABLE void showMismatchDialog(const QString &fileName, const QString &colorMode, const QString &srcIccName,
                                        const QString &dstIccName);
    Q_INVOKABLE void setMismatchValue(int value) { m_mismatchChoice = value; }
    Q_INVOKABLE void showMissingDialog(const QString &fileName, const QString &colorMode, const QString &dstIccName);
    Q_INVOKABLE void setMissingValue(int value, const QString &profileName);
    Q_INVOKABLE int getDialodDefaltButtonMode(const QString &colorMode, const QString &qmlMode) const;

private:
    void initModels();
    CObjectListModel *model(const QString &mode) const;
    QString translate(const char *key, const char *text = "") const;
    void loadProfileFile(const QString &type);
    void saveProfileFile(const QString &type);
    void showError(const QString &text);

    bool m_changed = false;
    IColorspaceUIHost *m_host;
    IFramework *m_framework;
    CKvColorspaceManager *m_manager;
    bool m_qmlReady = false;
    QString m_rgbSpace;
    QString m_cmykSpace;
    int m_rgbPolicy = 1;
    int m_cmykPolicy = 1;
    bool m_openAsk = false;
    bool m_pasteAsk = false;
    bool m_missingAsk = false;
    int m_mismatchChoice = 4;
    int m_missingChoice = 4;
    int m_rgbMissingRecord = 2;
    int m_cmykMissingRecord = 2;
    QString m_rgbMissingName;
    QString m_cmykMissingName;
    QString m_chosenProfile;
    QByteArray m_keptProfile;

    CObjectListModel *m_rgbModel;
    CObjectListModel *m_cmykModel;
    QString m_settingsFile;
};
