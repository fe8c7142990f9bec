#pragma once

#include <framework/IAppSetting.h>

#include <QColor>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class CPageBgProp;

// The process-wide settings store. It holds what the installation fixes (the
// read-only "setting/setting.ini" beside the program and the channel code),
// what the user changes (the user settings file in the data folder), the
// program's folders, the interface metrics, the account and login state, and
// the theme and shape-tool state. QML reaches it as "appSetting"; the framework
// and the object factory through IAppSetting.
//
// GUI thread only; there is no lock. Setters that save at once do so only while
// save-when-modify is on; a batch of changes switches it off, sets, switches it
// on and calls saveSetting().
//
// The implementation is split by concern: KVAppSetting.cpp (life cycle, load,
// save, screen), KVAppSettingPaths.cpp, KVAppSettingFields.cpp,
// KVAppSettingAccount.cpp and KVAppSettingTheme.cpp (theme, colours, shapes).
class CKVAppSetting : public QObject, public IAppSetting
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap workArea READ getWorkArea WRITE setWorkArea NOTIFY workAreaChanged)
    Q_PROPERTY(bool enableWebview READ getEnableWebview NOTIFY enableWebviewChanged)
    Q_PROPERTY(bool enablePuzzle READ getEnablePuzzle NOTIFY enablePuzzleChanged)
    Q_PROPERTY(int fontPlusSize READ getFontPlusSize NOTIFY fontPlusSizeChanged)
    Q_PROPERTY(int playRange READ getPlayRange WRITE setPlayRange NOTIFY playRangeChanged)
    Q_PROPERTY(int playMode READ getPlayMode WRITE setPlayMode NOTIFY playModeChanged)
    Q_PROPERTY(int autoplayType READ getAutoplayType WRITE setAutoplayType NOTIFY autoplayTypeChanged)
    Q_PROPERTY(int customizedSec READ getCustomizedSec WRITE setCustomizedSec NOTIFY customizedSecChanged)
    Q_PROPERTY(float widthRatio READ getObjectWidthRatio NOTIFY widthRatioChanged)
    Q_PROPERTY(float heightRatio READ getObjectHeightRatio NOTIFY heightRatioChanged)
    Q_PROPERTY(QVariantMap fontSizes READ getFontSizes NOTIFY fontSizesChanged)
    Q_PROPERTY(bool resetRegion READ isResetRegion NOTIFY enableResetRegionChanged)
    Q_PROPERTY(QVariantMap themeColor READ getThemeColor WRITE setThemeColor NOTIFY themeColorChanged)
    Q_PROPERTY(QString themePath READ getThemePath WRITE setThemePath NOTIFY themePathChanged)
    Q_PROPERTY(QString fullSkinPath READ getFullSkinPath NOTIFY fullSkinPathChanged)
    Q_PROPERTY(QString commonSkinPath READ getCommonSkinPath NOTIFY commonSkinPathChanged)
    Q_PROPERTY(QColor foregroundColor READ getForegroundColor WRITE setForegroundColor NOTIFY foregroundColorChanged)
    Q_PROPERTY(QColor backgroundColor READ getBackgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)

public:
    static CKVAppSetting *GetInstance();
    static void ReleaseInstance();
    // The store's IAppSetting while it exists, else null; never creates it (the
    // object factory reads it when it makes shapes).
    static IAppSetting *appSettingInterface();
    // The store while it exists, else null; never creates it.
    static CKVAppSetting *existingInstance();
    // The folder that holds the program and its read-only installation files;
    // the executable's folder unless set (tests point it at their own copy).
    // Takes effect for stores created afterwards.
    static void setInstallationFolder(const QString &folder);

    // ---- user and installation files (KVAppSetting.cpp) ----
    Q_INVOKABLE void loadSetting();
    Q_INVOKABLE void reloadSetting();
    // Writes the user settings file; false (logged, previous file kept) when it
    // cannot be written.
    Q_INVOKABLE bool saveSetting();
    // True when the user settings file could not be read at start: changes are
    // kept for this run only and the file is left as it is.
    bool isUserFileLocked() const;
    Q_INVOKABLE void setSaveWhenModify(bool save);
    Q_INVOKABLE QVariant value(const QString &key, const QVariant &defaultValue = QVariant());
    Q_INVOKABLE void setValue(const QString &key, const QVariant &value);
    bool getAvailableGeometry(int &width, int &height);

    // ---- folders (KVAppSettingPaths.cpp); bHeader asks for a file URL ----
    Q_INVOKABLE QString getRootPath(bool bHeader);
    Q_INVOKABLE QString getLangPath(bool bHeader);
    Q_INVOKABLE QString getSoundPath(bool bHeader);
    Q_INVOKABLE QString getAppDataPath(bool bHeader) override;
    Q_INVOKABLE QString getQmlImageCachePath(bool bHeader);
    Q_INVOKABLE QString getTempCachePath(bool bHeader);
    Q_INVOKABLE QString getDocDataPath();
    // The brush engine's resource folder ("painter/" in the data folder).
    QString getPainterPath();
    Q_INVOKABLE QString getCustomDataPath();
    Q_INVOKABLE void setCustomDataPath(QString path);
    Q_INVOKABLE QString getConfigPath();
    Q_INVOKABLE QString getDownloadPath();
    Q_INVOKABLE void setDownloadPath(QString path);
    // The user's custom mask folder ("custommask/<account>/mask/" in the data
    // folder, "custommask/mask/" without a usable account number); empty while
    // it does not exist, and with create it is made first.
    Q_INVOKABLE QString getCustomMaskObjectPath(bool create = false);
    Q_INVOKABLE QString getAnroidSdcardPath();
    Q_INVOKABLE void exportQrcForIos();
    QString getPluginPath();
    QString getAiPluginPath();
    QString getVideoPluginPath();
    QString getSharePath();
    QString getAppPath();
    QString getSettingIniPath();
    QString getUserConfigPath();
    QString getFontsPath();
    QStringList getPreviousDocDataPaths() const;
    void normalizeCustomDataPath();

    // ---- brush and eraser preset catalogue (KVAppSettingPainter.cpp) ----
    // type "catalog" (the catalogues of the mode), "item" (the presets of the
    // catalogue key) or "composite_mode"; an empty list for any other type.
    Q_INVOKABLE QVariantList get_painter_param(QString type, QString key, bool erase);
    Q_INVOKABLE QVariantMap get_painter_current_param(bool erase);
    Q_INVOKABLE void set_painter_current_param(QVariantMap value, bool erase);
    Q_INVOKABLE void delete_custom_painter(int idxPainter);
    Q_INVOKABLE void rename_custom_painter(int idxPainter, QString strPainterName);
    // The custom brush controller calls this after each change of its brushes.
    void setup_custom_painter();
    bool isPainterCatalogueBuilt() const;
    void get_custom_painter_index(int &catalogIndex, int &lastItemIndex);
    // The user's brushes ("painter/custom/" in the data folder), created when missing.
    QString getPainterCustomPath();

    // ---- interface metrics and font (KVAppSettingFields.cpp) ----
    Q_INVOKABLE int getScreenWidth();
    Q_INVOKABLE int getScreenHeight();
    Q_INVOKABLE bool isVerticalTablet();
    Q_INVOKABLE float getObjectWidthRatio();
    Q_INVOKABLE float getObjectHeightRatio();
    Q_INVOKABLE double getFontSizeRatio();
    Q_INVOKABLE void SetFontSizeRatio(double fRatio);
    Q_INVOKABLE int getFontSize(int iFontSize);
    Q_INVOKABLE int getMobileFontSize(int iFontSize);
    Q_INVOKABLE QString getFontFamily();
    Q_INVOKABLE QString getMobileFontFamily();
    Q_INVOKABLE int getFontPlusSize();
    Q_INVOKABLE void setFontPlusSize(int iFontPlusSize);
    QVariantMap getFontSizes() const;
    void initFontFamily();
    QString getFontPaths() const;
    QString getFontSuffix() const;

    QVariantMap getWorkArea() const;
    void setWorkArea(const QVariantMap &workArea);
    Q_INVOKABLE void setLeftPanelSize(int nSize);
    Q_INVOKABLE void setRightPanelSize(QString panelSize, QString strTabId);
    void setVPPanelExtend(bool bExtend);
    Q_INVOKABLE QVariantMap getLayoutState();
    Q_INVOKABLE void setLayoutState(const QVariantMap &state);
    void GetPageSize(int &width, int &height);
    void SetPageSize(int width, int height);
    void GetDPI(double &x, double &y);
    void SetDPI(double x, double y);
    CPageBgProp *getBgProp();
    void setBgProp(CPageBgProp *prop);

    // ---- language and region ----
    Q_INVOKABLE int getLanguageIndex();
    Q_INVOKABLE void setLanguageIndex(int nIndex);
    Q_INVOKABLE int getRegionIndex();
    Q_INVOKABLE void setRegionIndex(int nIndex);
    Q_INVOKABLE void resetRegionIndex();
    bool isResetRegion() const;
    int getInstallLanguageIndex();
    int getInstallRegionIndex();
    bool isEnVersion();

    // ---- preferences ("y"/"n" texts unless typed otherwise) ----
    Q_INVOKABLE QString getShowStartUp();
    Q_INVOKABLE void setShowStartUp(QString strShowStartUp);
    Q_INVOKABLE QString getShowRuler();
    Q_INVOKABLE void setShowRuler(QString showRuler);
    Q_INVOKABLE QString getShowDeformBox();
    Q_INVOKABLE void setShowDeformBox(QString showDeformBox);
    Q_INVOKABLE QString getShowToolBar();
    Q_INVOKABLE void setShowToolBar(QString showToolBar);
    Q_INVOKABLE QString getUpdatePrompt();
    Q_INVOKABLE void setUpdatePrompt(QString updatePrompt);
    Q_INVOKABLE QString getShowMsgWithCursor();
    Q_INVOKABLE void setShowMsgWithCursor(QString showMsgWithCursor);
    Q_INVOKABLE QString getSaveFormatMemory();
    Q_INVOKABLE void setSaveFormatMemory(QString saveFormatMemory);
    Q_INVOKABLE QString getAutoSave();
    Q_INVOKABLE void setAutoSave(QString autoSave);
    Q_INVOKABLE QString getAutoSelect();
    Q_INVOKABLE void setAutoSelect(QString autoSelect);
    Q_INVOKABLE bool getTopMenuText();
    Q_INVOKABLE void setTopMenuText(bool showTopMenuText);
    Q_INVOKABLE QString getRulerUnit();
    Q_INVOKABLE void setRulerUnit(QString rulerUnit);
    Q_INVOKABLE bool getAddObjSelected();
    Q_INVOKABLE void setAddObjSelected(bool flag, bool save = true);
    Q_INVOKABLE bool getAddObjKeepPrint();
    Q_INVOKABLE void setAddObjKeepPrint(bool flag, bool save = true);
    Q_INVOKABLE int getNewFeatures();
    Q_INVOKABLE void setNewFeatures(int flag, bool save = true);
    Q_INVOKABLE QString getUserRecordMap();
    Q_INVOKABLE void setUserRecordMap(QString userRecordMap);
    Q_INVOKABLE void cleanProperty();

    // ---- presentation ----
    int getPlayRange() const;
    void setPlayRange(int range);
    int getPlayMode() const;
    void setPlayMode(int mode);
    int getAutoplayType() const;
    void setAutoplayType(int type);
    int getCustomizedSec() const;
    void setCustomizedSec(int seconds);

    // ---- AI scheduler (no signal, no save of their own) ----
    Q_INVOKABLE int getAISchedulerMode();
    Q_INVOKABLE void setAISchedulerMode(int mode);
    Q_INVOKABLE int getAIAutoSchedulerPolicy();
    Q_INVOKABLE void setAIAutoSchedulerPolicy(int policy);
    Q_INVOKABLE int getAITimerInterval();
    Q_INVOKABLE void setAITimerInterval(int interval);
    Q_INVOKABLE bool getAIMultiScreenMode();
    Q_INVOKABLE void setAIMultiScreenMode(bool bMultiScreenMode);
    Q_INVOKABLE int getAIMultiScreenIndex();
    Q_INVOKABLE void setAIMultiScreenIndex(int iMultiScreenIndex);
    Q_INVOKABLE bool getAIMultiScreenUserName();
    Q_INVOKABLE void setAIMultiScreenUserName(bool bMultiScreenUserName);

    // ---- endpoints and installation identity ----
    Q_INVOKABLE QString getBackEndUrl();
    Q_INVOKABLE QString getLocalAiUrl();
    Q_INVOKABLE QString getOfficialWebsite();
    Q_INVOKABLE QString getAccountCenterUrl();
    Q_INVOKABLE QString getCloudPrintingUrl();
    Q_INVOKABLE QString getAigcWebUrl();
    Q_INVOKABLE QString getSallowenUrl();
    Q_INVOKABLE QString getHelpUrl();
    Q_INVOKABLE QString getHomepageUrl();
    Q_INVOKABLE QString getHomepageApi();
    QString getUploadUrl() const;
    QString getDownloadAppUrl() const;
    QString getMessageServerHost() const;
    int getMessageServerPort() const;
    QString getFaceSegmentUrl() const;
    QString getFaceStylizeUrl() const;
    QString getImageMattingUrl() const;
    QString getSegmentSkyUrl() const;
    QString getSuperResolutionUrl() const;
    QString getUpgradeUrl() const;
    QString getAppGuid() const;
    QString getPlatformId() const;
    Q_INVOKABLE QString getChannelCode();
    Q_INVOKABLE bool isOnlineMode();
    Q_INVOKABLE bool isLocalAIMode();
    Q_INVOKABLE QString getEnterprise();
    Q_INVOKABLE QString getEnterpriseCode();
    Q_INVOKABLE QString getEnterpriseName();
    Q_INVOKABLE bool isEnterpriseCustom();
    Q_INVOKABLE bool isEnableSound();
    Q_INVOKABLE bool isEnableVideo();
    Q_INVOKABLE QString getSoftWareVersion() override;
    Q_INVOKABLE QString getFileExt();
    bool getEnableWebview() const;
    bool getEnablePuzzle() const;

    // ---- other texts and small stores ----
    Q_INVOKABLE bool supportFileFormat(QString fileName);
    Q_INVOKABLE QString getSysInfo();
    Q_INVOKABLE QString getCpuInfo();
    Q_INVOKABLE QString getUserLicense();
    Q_INVOKABLE QString getPrivacyPolicy();
    Q_INVOKABLE void addLike(QString mId);
    Q_INVOKABLE void removeLike(QString mId);
    Q_INVOKABLE void clearLike();
    Q_INVOKABLE bool checkLike(QString mId);

    // ---- account and login state (KVAppSettingAccount.cpp) ----
    Q_INVOKABLE bool getUserLogon();
    Q_INVOKABLE void setUserLogon(bool bLogon);
    Q_INVOKABLE void emitLogin();
    // The token requests carry: the user's while logged on, else the device's.
    Q_INVOKABLE QString getUserToken();
    Q_INVOKABLE QString getUserRealToken();
    Q_INVOKABLE void setUserToken(QString userToken);
    void setTempToken(QString token);
    void setUserInfo(QString reply);
    Q_INVOKABLE int getUserId();
    Q_INVOKABLE void setUserId(int userId);
    Q_INVOKABLE QString getUserName();
    Q_INVOKABLE void setUserName(QString userName);
    Q_INVOKABLE QString getUserAvatar();
    Q_INVOKABLE void setUserAvatar(QString userAvatar);
    Q_INVOKABLE QString getAccountNo();
    Q_INVOKABLE void setAccountNo(QString accountNo);
    Q_INVOKABLE int getUserFlag();
    Q_INVOKABLE void setUserFlag(int userFlag);
    Q_INVOKABLE QString getRegisterTime();
    Q_INVOKABLE void setRegisterTime(QString registerTime);
    Q_INVOKABLE bool getUserMessageNotRead();
    Q_INVOKABLE void setUserMessageNotRead(bool bMsgNotRead);
    Q_INVOKABLE QString getAutoLogin();
    Q_INVOKABLE void setAutoLogin(QString autoLogin);
    Q_INVOKABLE QString getLoginModel();
    Q_INVOKABLE void setLoginModel(QString strLoginModel);
    Q_INVOKABLE bool getSavePassWord();
    Q_INVOKABLE void setSavePassWord(bool flag, bool save = true);
    Q_INVOKABLE QString getTerminalCode();

    // ---- theme and skins (KVAppSettingTheme.cpp) ----
    Q_INVOKABLE QString getThemePath();
    Q_INVOKABLE int getThemeIndex();
    Q_INVOKABLE void setThemeIndex(int iIndex);
    Q_INVOKABLE void setThemePath(QString pathValue);
    Q_INVOKABLE void setFullSkinPath(QString pathValue);
    Q_INVOKABLE void setCommonSkinPath(QString pathValue);
    QString getFullSkinPath() const;
    QString getCommonSkinPath() const;
    QString getCommonSkinFilePath();
    Q_INVOKABLE QVariantMap getThemeColor();
    Q_INVOKABLE void setThemeColor(QVariantMap colors);
    void loadThemeColors();
    Q_INVOKABLE QString getSkinPath(bool bHeader) override;

    // ---- shape tool state ----
    Q_INVOKABLE void setShapeType(int shapeType);
    Q_INVOKABLE int getShapeType() override;
    Q_INVOKABLE QList<QString> getShapeTypeNames();
    Q_INVOKABLE QString getShapeTypeName(int index) override;
    Q_INVOKABLE void setShapeTypeAttributes(QList<QVariantMap> list);
    Q_INVOKABLE QVariantMap getShapeTypeAttributes(int type) override;
    Q_INVOKABLE void setVectorShapeAttributes(QVariantMap params);
    Q_INVOKABLE void setVectorShapeAttributes(QString key, double value);
    Q_INVOKABLE QVariantMap getVectorShapeAttributes() override;
    Q_INVOKABLE void setShapeFillColor(QString shapeFillColor);
    Q_INVOKABLE QString getShapeFillColor();
    Q_INVOKABLE void setShapeFillAlpha(int shapeFillAlpha);
    Q_INVOKABLE int getShapeFillAlpha();
    Q_INVOKABLE void setShapeBgFill(QString shapeBgFill);
    Q_INVOKABLE QString getShapeBgFill();
    Q_INVOKABLE void setHasStroke(bool hasStroke);
    Q_INVOKABLE bool getHasStroke();
    Q_INVOKABLE void setStrokeColor(QString strokeColor);
    Q_INVOKABLE QString getStrokeColor();
    Q_INVOKABLE void setStrokeWidth(int strokeWidth);
    Q_INVOKABLE int getStrokeWidth();
    Q_INVOKABLE void setStrokeStyle(int strokeStyle);
    Q_INVOKABLE int getStrokeStyle();
    Q_INVOKABLE void setStrokeAlign(int strokeAlign);
    Q_INVOKABLE int getStrokeAlign();
    Q_INVOKABLE void setStrokeNode(int strokeNode);
    Q_INVOKABLE int getStrokeNode();
    Q_INVOKABLE void setStrokeCorner(int strokeCorner);
    Q_INVOKABLE int getStrokeCorner();
    Q_INVOKABLE void setStrokeStartPoint(int strokeStartPoint);
    Q_INVOKABLE int getStrokeStartPoint();
    Q_INVOKABLE void setStrokeEndPoint(int strokeEndPoint);
    Q_INVOKABLE int getStrokeEndPoint();
    int restoreShapeType();
    void setBezierPen();
    void setShapeTypeAttribute(int index, QVariantMap attributes);
    void setCurrentPenParam(int index, int value);
    int getCurrentPenParamIndex() const;
    int getPenParam(int index) const;

    // ---- framework flags, colours and undo limit ----
    bool isShowToolBar() override;
    bool isShowDeformBox() override;
    bool isShowMsgWithCursor() override;
    Q_INVOKABLE QColor getForegroundColor() override;
    void setForegroundColor(QColor color) override;
    Q_INVOKABLE QColor getBackgroundColor() override;
    void setBackgroundColor(QColor color) override;
    Q_INVOKABLE int getUndoLimit() override;
    Q_INVOKABLE void setUndoLimit(int nLimit);
    Q_INVOKABLE void exchangingColorValues();
    Q_INVOKABLE QString colorToString(QColor color);
    Q_INVOKABLE QColor stringToColor(QString text);
    QStringList getLanguageList();
    QVariant getFrameworkValue(const QString &name);

public slots:
    void OnDeskTopResize(QRect geometry);
    // Sizes, ratios and fonts as on a desktop of that size, until the next
    // desktop change (page checks at the smallest supported screen).
    void useScreenSize(const QSize &size);
    void OnLogicalDotsPerInchChanged(double dpi);

signals:
    void desktopSizeChanged(QSize szNew, QSize szOld);
    void widthRatioChanged();
    void heightRatioChanged();
    void fontSizesChanged();
    void fontPlusSizeChanged();
    void workAreaChanged();
    void enableWebviewChanged();
    void enablePuzzleChanged();
    void playRangeChanged();
    void playModeChanged();
    void autoplayTypeChanged();
    void customizedSecChanged();
    void enableResetRegionChanged();
    void showToolBarChanged(bool bShowToolBar);
    void topMenuTextChanged(bool showTopMenuText);
    // The application instance lays the real-time AI preview out again.
    void showRulerChanged();
    void userLogin();
    void afterUserLogin();
    void afterUserLogout();
    void themeColorChanged();
    void themePathChanged();
    void fullSkinPathChanged();
    void commonSkinPathChanged();
    void foregroundColorChanged();
    void backgroundColorChanged();

private:
    CKVAppSetting();
    ~CKVAppSetting() override;
    Q_DISABLE_COPY(CKVAppSetting)

    void readInstallationFile();
    void useBuiltInInstallation();
    // Points the back end and relay where CBackEndOverride says, if anywhere.
    void applyBackEndOverride();
    void readUserFile();
    void applySkinPaths();
    void saveIfWanted();
    void rebuildFontSizes();
    QString withFileScheme(const QString &path) const;

    struct Private;
    std::unique_ptr<Private> d;
};
