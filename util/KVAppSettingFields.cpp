// Interface metrics, preferences, presentation and AI scheduler settings,
// endpoints and the small run-time stores of the settings store.

#include "util/KVAppSetting.h"

#include "util/KVAppSettingMetrics.h"
#include "util/KVAppSettingPrivate.h"
#include "util/KVLog.h"
#include "util/UtilFunction.h"

#include <framework/PageBgProp.h>

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSysInfo>

namespace {

// Yes/no preferences are kept as text. "y" and "Y" count as yes; anything else, such as "yes", "1"
// or an empty text, counts as no.
bool isYes(const QString &text)
{
    return text.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0;
}

// A file that cannot be opened and an empty file give the same empty text, so callers cannot tell
// the two apart.
QString readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// ---- metrics and font ----

int CKVAppSetting::getScreenWidth()
{
    return d->metrics.screen.width();
}

int CKVAppSetting::getScreenHeight()
{
    return d->metrics.screen.height();
}

// The same test that the metrics class uses for portrait. A square screen, such as 1080 x 1080,
// does not count as vertical.
bool CKVAppSetting::isVerticalTablet()
{
    return d->metrics.screen.width() < d->metrics.screen.height();
}

float CKVAppSetting::getObjectWidthRatio()
{
    return CKVAppSettingMetrics::objectWidthRatio(d->metrics.screen);
}

float CKVAppSetting::getObjectHeightRatio()
{
    return CKVAppSettingMetrics::objectHeightRatio(d->metrics.screen);
}

double CKVAppSetting::getFontSizeRatio()
{
    return d->metrics.fontRatio;
}

// getFontSize() uses the new ratio from its next call on. The map returned by getFontSizes() is
// not rebuilt here and no signal is sent.
void CKVAppSetting::SetFontSizeRatio(double fRatio)
{
    d->metrics.fontRatio = fRatio;
}

// Leaves out the user's enlargement: fontPlus is not passed on, so this can differ from the entry
// for the same size in getFontSizes(). With ratio 1.0 and language index 0, size 14 gives 12.
int CKVAppSetting::getFontSize(int iFontSize)
{
    return CKVAppSettingMetrics::fontSize(iFontSize, d->metrics.fontRatio, d->prefs.selectedLanguage);
}

int CKVAppSetting::getMobileFontSize(int iFontSize)
{
    return CKVAppSettingMetrics::mobileFontSize(iFontSize, d->metrics.fontRatio,
                                                d->prefs.selectedLanguage);
}

// Until initFontFamily() has run, this may still be a list of candidates separated by colons.
QString CKVAppSetting::getFontFamily()
{
    return d->install.fontFamily;
}

// Takes the family from the application's default font in Qt, not from the installation settings.
QString CKVAppSetting::getMobileFontFamily()
{
    return QGuiApplication::font().family();
}

int CKVAppSetting::getFontPlusSize()
{
    return d->prefs.fontPlus;
}

// The sizes are rebuilt before the signals, so that a slot or a QML binding that reads
// getFontSizes() in response finds the new values. The save is asked for even when the value is
// unchanged.
void CKVAppSetting::setFontPlusSize(int iFontPlusSize)
{
    if (iFontPlusSize != d->prefs.fontPlus) {
        d->prefs.fontPlus = iFontPlusSize;
        rebuildFontSizes();
        emit fontSizesChanged();
        emit fontPlusSizeChanged();
    }
    saveIfWanted();
}

QVariantMap CKVAppSetting::getFontSizes() const
{
    return d->metrics.fontSizes;
}

// Reduces the colon-separated candidates to one usable family: the first one that the font
// database knows replaces the whole list. Names that fail are logged with their position, counted
// from 0. If none is known the fallback is taken without being tested. Needs a running
// QGuiApplication, as QFontDatabase does.
void CKVAppSetting::initFontFamily()
{
    const QStringList families = d->install.fontFamily.split(QLatin1Char(':'));
    const QFontDatabase database;
    for (int i = 0; i < families.size(); ++i) {
        if (database.hasFamily(families.at(i))) {
            d->install.fontFamily = families.at(i);
            return;
        }
        writeLog(QStringLiteral("font[%1] name=%2 Failure!").arg(i).arg(families.at(i)));
    }
    d->install.fontFamily = d->install.fontFallback;
}

QString CKVAppSetting::getFontPaths() const
{
    return d->install.fontPaths;
}

QString CKVAppSetting::getFontSuffix() const
{
    return d->install.fontSuffix;
}

// ---- work area, layout, page, resolution, last fill ----

QVariantMap CKVAppSetting::getWorkArea() const
{
    return d->metrics.workArea;
}

// Replaces the whole map without a signal, unlike the two panel setters below, which change one
// entry and then emit workAreaChanged().
void CKVAppSetting::setWorkArea(const QVariantMap &workArea)
{
    d->metrics.workArea = workArea;
}

void CKVAppSetting::setLeftPanelSize(int nSize)
{
    d->metrics.workArea.insert(QStringLiteral("left"), nSize);
    emit workAreaChanged();
}

// Anything but "max" means the narrow panel of 52. With "max", the tab "programObject" gets the
// width chosen by setVPPanelExtend() and other tabs get 360. Both texts are compared
// case-sensitively.
void CKVAppSetting::setRightPanelSize(QString panelSize, QString strTabId)
{
    int width = 52;
    if (panelSize == QLatin1String("max"))
        width = strTabId == QLatin1String("programObject") ? d->metrics.vpPanelSize : 360;
    d->metrics.workArea.insert(QStringLiteral("rightPanelWidth"), width);
    emit workAreaChanged();
}

// Stores the width for later and leaves the work area as it is: a panel that is already open
// changes with the next setRightPanelSize() call for "max" and "programObject".
void CKVAppSetting::setVPPanelExtend(bool bExtend)
{
    d->metrics.vpPanelSize = bExtend ? 1056 : 680;
}

QVariantMap CKVAppSetting::getLayoutState()
{
    return d->metrics.layoutState;
}

void CKVAppSetting::setLayoutState(const QVariantMap &state)
{
    d->metrics.layoutState = state;
}

// Hands the size back through its reference parameters, so the caller's two variables are
// overwritten.
void CKVAppSetting::GetPageSize(int &width, int &height)
{
    width = d->metrics.pageSize.width();
    height = d->metrics.pageSize.height();
}

void CKVAppSetting::SetPageSize(int width, int height)
{
    d->metrics.pageSize = QSize(width, height);
}

void CKVAppSetting::GetDPI(double &x, double &y)
{
    x = d->metrics.dpiX;
    y = d->metrics.dpiY;
}

void CKVAppSetting::SetDPI(double x, double y)
{
    d->metrics.dpiX = x;
    d->metrics.dpiY = y;
}

// Can be null, since setBgProp() creates the object on first use. The store keeps ownership, so
// the caller must not delete it, and a later setBgProp() changes the same object in place.
CPageBgProp *CKVAppSetting::getBgProp()
{
    return d->lastFill.get();
}

// Copies into an object of the store's own, so the caller keeps prop and may free it afterwards. A
// null prop leaves the last fill as it was.
void CKVAppSetting::setBgProp(CPageBgProp *prop)
{
    if (!prop)
        return;
    if (!d->lastFill)
        d->lastFill = std::make_unique<CPageBgProp>();
    d->lastFill->CopyData(*prop);
}

// ---- language and region ----

int CKVAppSetting::getLanguageIndex()
{
    return d->prefs.selectedLanguage;
}

// Font sizes depend on the language, because index 0 uses smaller ones. They are therefore rebuilt
// before fontSizesChanged() goes out. An unchanged index skips that work but still asks for a
// save.
void CKVAppSetting::setLanguageIndex(int nIndex)
{
    if (nIndex != d->prefs.selectedLanguage) {
        d->prefs.selectedLanguage = nIndex;
        rebuildFontSizes();
        emit fontSizesChanged();
    }
    saveIfWanted();
}

int CKVAppSetting::getRegionIndex()
{
    return d->prefs.selectedRegion;
}

// Choosing a region also ends a pending reset. The flag is lowered before the signal, so that a
// slot calling isResetRegion() gets false, and the signal is sent only if a reset was pending.
void CKVAppSetting::setRegionIndex(int nIndex)
{
    d->prefs.selectedRegion = nIndex;
    if (d->prefs.resetRegion) {
        d->prefs.resetRegion = false;
        emit enableResetRegionChanged();
    }
    saveIfWanted();
}

// Marks the region as due to be chosen again. The selected index itself stays in force until
// setRegionIndex() is called.
void CKVAppSetting::resetRegionIndex()
{
    d->prefs.resetRegion = true;
    emit enableResetRegionChanged();
    saveIfWanted();
}

bool CKVAppSetting::isResetRegion() const
{
    return d->prefs.resetRegion;
}

int CKVAppSetting::getInstallLanguageIndex()
{
    return d->install.languageIndex;
}

// The region of the installation, not the one chosen by the user. getUserConfigPath() builds its
// file name from this one.
int CKVAppSetting::getInstallRegionIndex()
{
    return d->install.region;
}

// The region is an index into the installation's language codes, and whatever is not "chs" counts
// as English. With the codes "chs" and "en", region 0 gives false, while 1, -1 and 2 give true.
bool CKVAppSetting::isEnVersion()
{
    // Before a region is chosen the interface is English.
    const QStringList &codes = d->install.languages;
    const int region = d->prefs.selectedRegion;
    // The range tests must stay in front of at(), which does not accept an index outside the list.
    return region < 0 || region >= codes.size() || codes.at(region) != QLatin1String("chs");
}

// ---- preferences ----

QString CKVAppSetting::getShowStartUp()
{
    return d->prefs.showStartUp;
}

void CKVAppSetting::setShowStartUp(QString strShowStartUp)
{
    d->prefs.showStartUp = strShowStartUp;
    saveIfWanted();
}

QString CKVAppSetting::getShowRuler()
{
    return d->prefs.showRuler;
}

// Whether the text changed is noted before it is overwritten. The signal comes last, after the
// save request, and only for a real change; "y" to "Y" counts as one, since the comparison is
// case-sensitive.
void CKVAppSetting::setShowRuler(QString showRuler)
{
    const bool changed = showRuler != d->prefs.showRuler;
    d->prefs.showRuler = showRuler;
    saveIfWanted();
    if (changed)
        emit showRulerChanged();
}

QString CKVAppSetting::getShowDeformBox()
{
    return d->prefs.showDeformBox;
}

// Changes the value in memory without asking for a save or sending a signal.
void CKVAppSetting::setShowDeformBox(QString showDeformBox)
{
    d->prefs.showDeformBox = showDeformBox;
}

QString CKVAppSetting::getShowToolBar()
{
    return d->prefs.showToolBar;
}

// The text is kept as given, while listeners receive it as a bool. The signal goes out even when
// the value stays the same, and no save is asked for.
void CKVAppSetting::setShowToolBar(QString showToolBar)
{
    d->prefs.showToolBar = showToolBar;
    emit showToolBarChanged(isYes(showToolBar));
}

QString CKVAppSetting::getUpdatePrompt()
{
    return d->prefs.updatePrompt;
}

// This and the text setters that follow, down to setAutoSelect(), store the text unchecked and
// neither ask for a save nor announce the change.
void CKVAppSetting::setUpdatePrompt(QString updatePrompt)
{
    d->prefs.updatePrompt = updatePrompt;
}

QString CKVAppSetting::getShowMsgWithCursor()
{
    return d->prefs.showMsgWithCursor;
}

void CKVAppSetting::setShowMsgWithCursor(QString showMsgWithCursor)
{
    d->prefs.showMsgWithCursor = showMsgWithCursor;
}

QString CKVAppSetting::getSaveFormatMemory()
{
    return d->prefs.saveFormatMemory;
}

void CKVAppSetting::setSaveFormatMemory(QString saveFormatMemory)
{
    d->prefs.saveFormatMemory = saveFormatMemory;
}

QString CKVAppSetting::getAutoSave()
{
    return d->prefs.autoSave;
}

void CKVAppSetting::setAutoSave(QString autoSave)
{
    d->prefs.autoSave = autoSave;
}

QString CKVAppSetting::getAutoSelect()
{
    return d->prefs.autoSelect;
}

void CKVAppSetting::setAutoSelect(QString autoSelect)
{
    d->prefs.autoSelect = autoSelect;
}

bool CKVAppSetting::getTopMenuText()
{
    return d->prefs.showTopMenuText;
}

// Listeners are told on each call, even if the value is the one already held.
void CKVAppSetting::setTopMenuText(bool showTopMenuText)
{
    d->prefs.showTopMenuText = showTopMenuText;
    emit topMenuTextChanged(showTopMenuText);
}

QString CKVAppSetting::getRulerUnit()
{
    return d->prefs.rulerUnit;
}

void CKVAppSetting::setRulerUnit(QString rulerUnit)
{
    d->prefs.rulerUnit = rulerUnit;
    saveIfWanted();
}

bool CKVAppSetting::getAddObjSelected()
{
    return d->prefs.addObjSelected;
}

// The caller decides about saving, so several of these flags can be changed with save false and
// written together by a last call with true.
void CKVAppSetting::setAddObjSelected(bool flag, bool save)
{
    d->prefs.addObjSelected = flag;
    if (save)
        saveSetting();
}

bool CKVAppSetting::getAddObjKeepPrint()
{
    return d->prefs.addObjKeepPrint;
}

void CKVAppSetting::setAddObjKeepPrint(bool flag, bool save)
{
    d->prefs.addObjKeepPrint = flag;
    if (save)
        saveSetting();
}

int CKVAppSetting::getNewFeatures()
{
    return d->prefs.newFunction;
}

void CKVAppSetting::setNewFeatures(int flag, bool save)
{
    d->prefs.newFunction = flag;
    if (save)
        saveSetting();
}

QString CKVAppSetting::getUserRecordMap()
{
    return d->prefs.userRecord;
}

void CKVAppSetting::setUserRecordMap(QString userRecordMap)
{
    // Held for this run only: the save does not write the key.
    d->prefs.userRecord = userRecordMap;
    saveIfWanted();
}

void CKVAppSetting::cleanProperty()
{
}

// ---- presentation ----

int CKVAppSetting::getPlayRange() const
{
    return d->play.range;
}

// The early return makes a repeated value harmless: a slot that writes the same range back does
// not set off another signal. The other presentation setters follow the same pattern, and none of
// them asks for a save.
void CKVAppSetting::setPlayRange(int range)
{
    if (range == d->play.range)
        return;
    d->play.range = range;
    emit playRangeChanged();
}

int CKVAppSetting::getPlayMode() const
{
    return d->play.mode;
}

void CKVAppSetting::setPlayMode(int mode)
{
    if (mode == d->play.mode)
        return;
    d->play.mode = mode;
    emit playModeChanged();
}

int CKVAppSetting::getAutoplayType() const
{
    return d->play.autoType;
}

// The type is stored before the signal, so a slot reading getAutoplayType() gets the new one. No
// range is checked here.
void CKVAppSetting::setAutoplayType(int type)
{
    if (type == d->play.autoType)
        return;
    d->play.autoType = type;
    emit autoplayTypeChanged();
}

int CKVAppSetting::getCustomizedSec() const
{
    return d->play.seconds;
}

void CKVAppSetting::setCustomizedSec(int seconds)
{
    if (seconds == d->play.seconds)
        return;
    d->play.seconds = seconds;
    emit customizedSecChanged();
}

// ---- AI scheduler ----

int CKVAppSetting::getAISchedulerMode()
{
    return d->ai.mode;
}

// The scheduler settings are plain storage: values are taken without a range check, nothing is
// announced and no save is asked for. Code that depends on a change has to read the value again.
void CKVAppSetting::setAISchedulerMode(int mode)
{
    d->ai.mode = mode;
}

int CKVAppSetting::getAIAutoSchedulerPolicy()
{
    return d->ai.policy;
}

void CKVAppSetting::setAIAutoSchedulerPolicy(int policy)
{
    d->ai.policy = policy;
}

int CKVAppSetting::getAITimerInterval()
{
    return d->ai.interval;
}

void CKVAppSetting::setAITimerInterval(int interval)
{
    d->ai.interval = interval;
}

bool CKVAppSetting::getAIMultiScreenMode()
{
    return d->ai.multiScreen;
}

void CKVAppSetting::setAIMultiScreenMode(bool bMultiScreenMode)
{
    d->ai.multiScreen = bMultiScreenMode;
}

int CKVAppSetting::getAIMultiScreenIndex()
{
    return d->ai.multiScreenIndex;
}

void CKVAppSetting::setAIMultiScreenIndex(int iMultiScreenIndex)
{
    d->ai.multiScreenIndex = iMultiScreenIndex;
}

bool CKVAppSetting::getAIMultiScreenUserName()
{
    return d->ai.multiScreenUserName;
}

void CKVAppSetting::setAIMultiScreenUserName(bool bMultiScreenUserName)
{
    d->ai.multiScreenUserName = bMultiScreenUserName;
}

// ---- endpoints and installation identity ----

QString CKVAppSetting::getBackEndUrl()
{
    return d->endpoints.backEnd;
}

QString CKVAppSetting::getLocalAiUrl()
{
    return d->endpoints.localAi;
}

QString CKVAppSetting::getOfficialWebsite()
{
    return d->endpoints.officialWebsite;
}

QString CKVAppSetting::getAccountCenterUrl()
{
    return d->endpoints.accountCentre;
}

QString CKVAppSetting::getCloudPrintingUrl()
{
    return d->endpoints.cloudPrinting;
}

QString CKVAppSetting::getAigcWebUrl()
{
    return d->endpoints.aigcWeb;
}

// Returns the endpoint held under partner; search for that field, not for the method's name, when
// tracing where the address is set.
QString CKVAppSetting::getSallowenUrl()
{
    return d->endpoints.partner;
}

QString CKVAppSetting::getHelpUrl()
{
    return d->endpoints.help;
}

QString CKVAppSetting::getHomepageUrl()
{
    return d->endpoints.homepage;
}

QString CKVAppSetting::getHomepageApi()
{
    return d->endpoints.homepageApi;
}

QString CKVAppSetting::getUploadUrl() const
{
    return d->endpoints.upload;
}

QString CKVAppSetting::getDownloadAppUrl() const
{
    return d->endpoints.downloadApp;
}

QString CKVAppSetting::getMessageServerHost() const
{
    return d->endpoints.messageHost;
}

int CKVAppSetting::getMessageServerPort() const
{
    return d->endpoints.messagePort;
}

QString CKVAppSetting::getFaceSegmentUrl() const
{
    return d->endpoints.faceSegment;
}

QString CKVAppSetting::getFaceStylizeUrl() const
{
    return d->endpoints.faceStylize;
}

QString CKVAppSetting::getImageMattingUrl() const
{
    return d->endpoints.imageMatting;
}

QString CKVAppSetting::getSegmentSkyUrl() const
{
    return d->endpoints.segmentSky;
}

QString CKVAppSetting::getSuperResolutionUrl() const
{
    return d->endpoints.superResolution;
}

QString CKVAppSetting::getUpgradeUrl() const
{
    return d->endpoints.upgrade;
}

QString CKVAppSetting::getAppGuid() const
{
    return d->install.appGuid;
}

QString CKVAppSetting::getPlatformId() const
{
    return d->install.platformId;
}

QString CKVAppSetting::getChannelCode()
{
    return d->install.channel;
}

bool CKVAppSetting::isOnlineMode()
{
    return d->install.onlineMode;
}

bool CKVAppSetting::isLocalAIMode()
{
    return d->install.localAI;
}

QString CKVAppSetting::getEnterprise()
{
    return d->install.enterprise;
}

QString CKVAppSetting::getEnterpriseCode()
{
    return d->install.enterpriseCode;
}

QString CKVAppSetting::getEnterpriseName()
{
    return d->install.enterpriseName;
}

// One of three conditions is enough: the one fixed enterprise value, the code "000000", or an
// empty enterprise name. An installation with no name therefore gives true whatever its code is,
// while a different enterprise with the code "123456" and a name gives false.
bool CKVAppSetting::isEnterpriseCustom()
{
    const Private::Installation &install = d->install;
    return install.enterprise == QLatin1String("kestrova")
           || install.enterpriseCode == QLatin1String("000000") || install.enterpriseName.isEmpty();
}

// A constant answer, as in isEnableVideo(): no setting can turn it off.
bool CKVAppSetting::isEnableSound()
{
    return true;
}

bool CKVAppSetting::isEnableVideo()
{
    return true;
}

QString CKVAppSetting::getSoftWareVersion()
{
    return d->install.version;
}

// The leading dot is part of the result, so it can be appended directly to a base name.
QString CKVAppSetting::getFileExt()
{
    return QStringLiteral(".zqd");
}

bool CKVAppSetting::getEnableWebview() const
{
    return d->enableWebview;
}

bool CKVAppSetting::getEnablePuzzle() const
{
    return d->install.puzzle;
}

// ---- other texts and small stores ----

bool CKVAppSetting::supportFileFormat(QString fileName)
{
    return UtilFunction::supportFileFormat(fileName);
}

// The three texts go into one arg() call, which fills the places in a single pass. Chained calls
// would also replace a "%2" that happened to be inside the product name.
QString CKVAppSetting::getSysInfo()
{
    return QStringLiteral("%1-%2-%3")
        .arg(QSysInfo::prettyProductName(), QSysInfo::productType(), QSysInfo::productVersion());
}

// Takes the first "model name" line, as the file repeats it for each logical processor. The text
// after the first colon is returned trimmed, so later colons survive. The result is empty where
// the file cannot be read or has no such line, which is the case on many ARM systems.
QString CKVAppSetting::getCpuInfo()
{
    const QString cpuInfo = readTextFile(QStringLiteral("/proc/cpuinfo"));
    const QStringList lines = cpuInfo.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("model name"))) {
            const int colon = line.indexOf(QLatin1Char(':'));
            return colon < 0 ? QString() : line.mid(colon + 1).trimmed();
        }
    }
    return QString();
}

// Read from disk on each call, so a change of region shows at the next one. A missing file gives
// an empty text.
QString CKVAppSetting::getUserLicense()
{
    const QStringList &codes = d->install.languages;
    const int region = d->prefs.selectedRegion;
    // The exact opposite of isEnVersion(); the two tests must be changed together, or the licence
    // and the interface could differ in language.
    const bool chinese = region >= 0 && region < codes.size() && codes.at(region) == QLatin1String("chs");
    return readTextFile(getSkinPath(false)
                        + (chinese ? QStringLiteral("text/license_velmora.txt")
                                   : QStringLiteral("text/license_en.txt")));
}

QString CKVAppSetting::getPrivacyPolicy()
{
    // One file serves every region. The name is appended directly, so the skin path has to end in
    // a slash.
    return readTextFile(getSkinPath(false) + QStringLiteral("text/privacy_policy.txt"));
}

// Likes form a set held in memory: adding an id twice keeps one entry, and a single removeLike()
// then drops it. None of these methods asks for a save.
void CKVAppSetting::addLike(QString mId)
{
    d->likes.insert(mId);
}

void CKVAppSetting::removeLike(QString mId)
{
    d->likes.remove(mId);
}

void CKVAppSetting::clearLike()
{
    d->likes.clear();
}

bool CKVAppSetting::checkLike(QString mId)
{
    return d->likes.contains(mId);
}

// ---- framework flags ----

bool CKVAppSetting::isShowToolBar()
{
    return isYes(d->prefs.showToolBar);
}

bool CKVAppSetting::isShowDeformBox()
{
    return isYes(d->prefs.showDeformBox);
}

bool CKVAppSetting::isShowMsgWithCursor()
{
    return isYes(d->prefs.showMsgWithCursor);
}

int CKVAppSetting::getUndoLimit()
{
    return d->prefs.undoLimit;
}

// The limit is stored as given, with no check for zero or negative values.
void CKVAppSetting::setUndoLimit(int nLimit)
{
    d->prefs.undoLimit = nLimit;
}

// These are the codes that the region indexes point into, so their order matters: moving an entry
// changes what a stored region index means.
QStringList CKVAppSetting::getLanguageList()
{
    return d->install.languages;
}

// Looks up a preference by its exact name; an unknown name gives an invalid QVariant. The values
// are texts, so compare them with "y": QVariant::toBool() would take a text such as "n" as true.
QVariant CKVAppSetting::getFrameworkValue(const QString &name)
{
    if (name == QLatin1String("auto_save"))
        return QVariant(d->prefs.autoSave);
    if (name == QLatin1String("auto_select"))
        return QVariant(d->prefs.autoSelect);
    return QVariant();
}
