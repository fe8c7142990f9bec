// Life cycle of the settings store, its files on disk and the screen metrics.

#include "util/KVAppSetting.h"

#include "util/BackEndOverride.h"

#include "util/KVAppSettingFile.h"
#include "util/KVAppSettingMetrics.h"
#include "util/KVAppSettingPrivate.h"
#include "util/KVLog.h"
#include "util/PlatformAPI.h"
#include "util/UtilFunction.h"

#include <framework/PageBgProp.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

#include <utility>

namespace {

CKVAppSetting *s_instance = nullptr;
// Read once, in the constructor, so setInstallationFolder() has an effect only on a store built
// afterwards.
QString s_installationFolder;

const QString kKVSetting = QStringLiteral("KVSetting");
const QString kPlaySetting = QStringLiteral("PlaySetting");
const QString kAIScheduler = QStringLiteral("AIScheduler");

// The installation's distribution channel, set by the installer. It replaces
// the channel code of setting.ini when present.
QString channelCodeFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/KestrovaLabs/velmoracode.ini");
}

// Opens an INI file as UTF-8; null (logged) when it exists but cannot be read
// or is malformed, so the caller keeps its defaults. The file is checked first:
// the INI reader would wait forever on a FIFO and take binary bytes as keys.
std::unique_ptr<QSettings> openIni(const QString &path, const char *what,
                                   kvsetting::IniFileCheck *checked = nullptr)
{
    // `checked` receives the outcome on each path out, because a null result alone does not tell a
    // missing file from an unreadable or damaged one, and readUserFile() treats those three
    // differently. A missing file is not logged here.
    kvsetting::IniFileCheck check = kvsetting::checkIniFile(path);
    if (check.state == kvsetting::IniFileCheck::Sound) {
        auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        settings->setIniCodec("UTF-8");
        if (settings->status() == QSettings::NoError) {
            if (checked)
                *checked = std::move(check);
            return settings;
        }
        check.state = kvsetting::IniFileCheck::Damaged;
        check.reason = QStringLiteral("it is not in INI form");
    }
    if (check.state != kvsetting::IniFileCheck::Missing)
        writeLog(QStringLiteral("LoadSetting: the %1 %2 cannot be read (%3); its defaults are used")
                     .arg(QLatin1String(what), path, check.reason));
    if (checked)
        *checked = std::move(check);
    return nullptr;
}

// A copy of damaged settings next to them, owner-only (it may hold the token).
bool keepDamagedCopy(const QString &copy, const QByteArray &bytes)
{
    // NewOnly refuses a file that exists, so an earlier copy has to go first; a second damaged
    // file therefore replaces the copy of the first.
    QFile::remove(copy);
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write, as on a full disk, counts as failure, and readUserFile() then locks the
    // damaged original instead of replacing it.
    return file.write(bytes) == bytes.size() && file.flush();
}

// A text value that QSettings split at its commas is joined back.
QString textValue(const QSettings &settings, const QString &key, const QString &defaultValue)
{
    // The INI reader turns an unquoted a,b into a list of two; toString() on such a list gives an
    // empty string, so the value would be lost without the join.
    const QVariant value = settings.value(key, defaultValue);
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString colorText(const QColor &color)
{
    return UtilFunction::colorToArgbName(color);
}

} // namespace

// ---- life cycle ----

CKVAppSetting *CKVAppSetting::GetInstance()
{
    if (!s_instance)
        new CKVAppSetting; // registers itself in s_instance
    return s_instance;
}

// Deleting the store saves it, see the destructor. Without a store this does nothing, and a later
// GetInstance() builds a new one that reads the files again.
void CKVAppSetting::ReleaseInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

// Null until GetInstance() has begun to build the store, and again after ReleaseInstance(); unlike
// GetInstance() it never builds one. existingInstance() behaves the same.
IAppSetting *CKVAppSetting::appSettingInterface()
{
    return s_instance;
}

CKVAppSetting *CKVAppSetting::existingInstance()
{
    return s_instance;
}

void CKVAppSetting::setInstallationFolder(const QString &folder)
{
    s_installationFolder = folder;
}

// The steps lean on each other: the folders come first because loadSetting() works with them,
// loadSetting() comes before rebuildFontSizes() because the sizes depend on the language and font
// step read from the user file, and the screen signals are connected last, when the metrics they
// refresh exist.
CKVAppSetting::CKVAppSetting()
    : d(std::make_unique<Private>())
{
    // Registered first: reading the keyring runs events, and a handler that
    // asks for the store then finds this one instead of building another.
    s_instance = this;

    Private::Folders &folders = d->folders;
    QString skinFolder2;
    CPlatformAPI::getAppPaths(folders.app, folders.skin, skinFolder2, folders.lang, folders.sound,
                              folders.data);
    // A folder given beforehand moves the program's own files but leaves folders.data where
    // getAppPaths() put it. The slash is added because the subfolder names are simply appended:
    // /opt/app becomes /opt/app/ and then /opt/app/skin/.
    if (!s_installationFolder.isEmpty()) {
        QString appFolder = QDir::fromNativeSeparators(s_installationFolder);
        if (!appFolder.endsWith(QLatin1Char('/')))
            appFolder += QLatin1Char('/');
        folders.app = appFolder;
        folders.skin = appFolder + QStringLiteral("skin/");
        folders.lang = appFolder + QStringLiteral("language/");
        folders.sound = appFolder + QStringLiteral("sound/");
    }
    folders.fonts = folders.app + QStringLiteral("fonts");
    d->install.version = CPlatformAPI().getAppVersion();

    QDir().mkpath(folders.data);
    folders.customData = folders.data;
    folders.docData = folders.customData + QStringLiteral("kvdoc/");
    QDir().mkpath(folders.docData);

    loadSetting();

    const QString cacheHome = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    folders.qmlCache = cacheHome.isEmpty() ? folders.data + QStringLiteral("QmlImageCache")
                                           : cacheHome + QStringLiteral("/velmoracode/QmlImageCache");
    folders.temp = folders.data + QStringLiteral("tmp/");
    QDir().mkpath(folders.qmlCache);
    QDir().mkpath(folders.temp);

    int width = 0;
    int height = 0;
    getAvailableGeometry(width, height);
    d->metrics.screen = QSize(width, height);
    // Width alone sets the ratio: a screen half as wide as the design gives 0.5, and without a GUI
    // getAvailableGeometry() answers the design size, which gives 1.0.
    d->metrics.fontRatio = double(width) / CKVAppSettingMetrics::kDesignWidth;
    d->metrics.workArea = QVariantMap{{QStringLiteral("left"), 48},
                                      {QStringLiteral("top"), 80},
                                      {QStringLiteral("rightPanelWidth"), 360},
                                      {QStringLiteral("footBarHeight"), 0},
                                      {QStringLiteral("x_offset"), 16},
                                      {QStringLiteral("y_offset"), 16}};
    rebuildFontSizes();

    // A plain QCoreApplication has no screens to watch. The connections are made once, to the
    // screen that is first at this moment.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && !QGuiApplication::screens().isEmpty()) {
        QScreen *screen = QGuiApplication::screens().first();
        connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                &CKVAppSetting::OnLogicalDotsPerInchChanged);
        connect(screen, &QScreen::geometryChanged, this, &CKVAppSetting::OnDeskTopResize);
    }
}

CKVAppSetting::~CKVAppSetting()
{
    // Saves even when setSaveWhenModify(false) was called. s_instance is cleared after that, so
    // code that asks for the store during the save gets this one and does not build another.
    saveSetting();
    if (s_instance == this)
        s_instance = nullptr;
}

// ---- installation file ----

void CKVAppSetting::loadSetting()
{
    // Order matters: the installation file supplies defaults that the user's choices fall back on,
    // the user file supplies the region, and the region picks the group of endpoints
    // reloadSetting() reads. The override comes after these, as an earlier one would be written
    // over.
    qDebug() << "LoadSetting setting path:" << getSettingIniPath();
    d->installationReadable = false;
    if (QFileInfo::exists(getSettingIniPath())) {
        readInstallationFile();
    } else {
        writeLog(QStringLiteral("LoadSetting: no installation settings at %1; built-in values are used")
                     .arg(getSettingIniPath()));
        useBuiltInInstallation();
    }

    writeLog(QStringLiteral("LoadSetting setting path:") + getUserConfigPath());
    // The token store has to know its entry before readUserFile() asks it for the token.
    d->tokens.setEntry(QFileInfo(getUserConfigPath()).fileName());
    readUserFile();

    Private::Preferences &prefs = d->prefs;
    // -1 means not chosen, and the installation's choice then steps in. ResetRegion is looked at
    // afterwards and wins: with region -1 in the user file and 1 in the installation file the
    // result is 1, but with ResetRegion set it is -1 again, and reloadSetting() returns without
    // reading a group.
    if (prefs.selectedRegion == -1 && d->install.region >= 0)
        prefs.selectedRegion = d->install.region;
    if (prefs.selectedLanguage == -1 && d->install.languageIndex >= 0)
        prefs.selectedLanguage = d->install.languageIndex;
    if (prefs.resetRegion) {
        prefs.selectedRegion = -1;
        prefs.selectedLanguage = -1;
    }

    reloadSetting();
    // reloadSetting() applies the override itself, but not when it returns early, with no region
    // chosen or the built-in endpoints in use. A second pass only assigns the values again.
    applyBackEndOverride();
    applySkinPaths();

    // The first-run marker is written as false from now on.
    prefs.registerPstFile = false;
    if (d->account.terminalCode.isEmpty())
        getTerminalCode();
}

void CKVAppSetting::readInstallationFile()
{
    // On failure the built-in values replace the whole file, and installationReadable stays false.
    // On success the endpoints are left blank here, and reloadSetting() fills them from the group
    // of the chosen region.
    const std::unique_ptr<QSettings> ini = openIni(getSettingIniPath(), "installation settings");
    if (!ini) {
        useBuiltInInstallation();
        return;
    }
    d->installationReadable = true;
    // Endpoints come from the region group once a region is selected.
    d->endpoints = Private::Endpoints();
    Private::Installation &install = d->install;

    ini->beginGroup(QStringLiteral("HomePage"));
    d->enableWebview = true;
    install.puzzle = ini->value(QStringLiteral("enablePuzzle"), false).toBool();
    install.appGuid = textValue(*ini, QStringLiteral("appguid"), kvsetting::BuiltIn::appGuid());
    ini->endGroup();

    ini->beginGroup(QStringLiteral("FontSetting"));
    install.fontFamily = textValue(*ini, QStringLiteral("font.family"), kvsetting::BuiltIn::fontFamily());
    install.fontFallback =
        textValue(*ini, QStringLiteral("font.fallback"), kvsetting::BuiltIn::lastResortFont());
    install.fontPaths = textValue(*ini, QStringLiteral("font.paths"), QStringLiteral("/usr/share/fonts"));
    install.fontSuffix = textValue(*ini, QStringLiteral("font.suffix"), QStringLiteral("ttf;TTF"));
    ini->endGroup();

    ini->beginGroup(kKVSetting);
    install.languages = ini->value(QStringLiteral("LanguageAll"), QStringList{QString()}).toStringList();
    install.region = ini->value(QStringLiteral("LanguageRegion"), 1).toInt();
    // The region is an index into the languages, so one past the end brings in the built-in list
    // with region 1. That also covers a file with neither key: the default list holds one empty
    // name, and the default region 1 is not below its size of 1.
    if (install.region >= install.languages.size()) {
        install.languages = kvsetting::BuiltIn::languages();
        install.region = 1;
    }
    install.languageIndex = ini->value(QStringLiteral("LanguageIndex"), -1).toInt();
    install.onlineMode = ini->value(QStringLiteral("OnlineMode"), true).toBool();
    install.channel = textValue(*ini, QStringLiteral("ChannelCode"), QStringLiteral("000"));
    install.localAI = ini->value(QStringLiteral("LocalAIModel"), false).toBool();
    install.enterprise = textValue(*ini, QStringLiteral("Enterprise"), QStringLiteral("kestrova"));
    install.enterpriseCode = textValue(*ini, QStringLiteral("EnterpriseCode"), QStringLiteral("000000"));
    install.enterpriseName = textValue(*ini, QStringLiteral("EnterpriseName"), QString());
    ini->endGroup();

    // A channel file that opens wins even when it lacks the key: the code then becomes 000,
    // whatever ChannelCode said above.
    if (const std::unique_ptr<QSettings> channel = openIni(channelCodeFile(), "channel file"))
        install.channel = textValue(*channel, QStringLiteral("SETTINGS/CHANNELCODE"), QStringLiteral("000"));

    ini->beginGroup(kPlaySetting);
    // These values count only while there is no usable user file; readUserFile() starts from them
    // and drops them once that file opens.
    d->installPlay.range = ini->value(QStringLiteral("playRange"), 0).toInt();
    d->installPlay.mode = ini->value(QStringLiteral("playMode"), 0).toInt();
    d->installPlay.autoType = ini->value(QStringLiteral("autoType"), 0).toInt();
    d->installPlay.seconds = ini->value(QStringLiteral("customizedSec"), 5).toInt();
    ini->endGroup();

    // 0 and 1 both give an empty id; 2 gives the text 2.
    const int platform = ini->value(QStringLiteral("PlatformSetting/platformId"), 0).toInt();
    install.platformId = platform > 1 ? QString::number(platform) : QString();
}

// Stands in for setting.ini when it is missing or cannot be read. It fills the endpoints itself,
// because reloadSetting() leaves them alone in that case; install fields not named here, such as
// the channel, keep what they held.
void CKVAppSetting::useBuiltInInstallation()
{
    using kvsetting::BuiltIn;
    Private::Endpoints &ends = d->endpoints;
    ends.homepageApi = BuiltIn::backEnd() + QStringLiteral("/tabWebTop/showIndex");
    ends.homepage = BuiltIn::webSite() + QStringLiteral("/web-online-album-app/views/splash.html");
    ends.upgrade = BuiltIn::webSite() + QStringLiteral("/index.php/web/getUpgradePackageInfo");
    ends.officialWebsite = BuiltIn::webSite();
    ends.accountCentre = BuiltIn::userCentre();
    ends.backEnd = BuiltIn::backEnd();
    ends.localAi = BuiltIn::backEnd();
    ends.partner = BuiltIn::helpSite();
    ends.upload = BuiltIn::backEnd() + QStringLiteral("/api/v1/upload");
    ends.downloadApp = BuiltIn::webSite() + QStringLiteral("/h5/modules/downloadapp.html");
    ends.messageHost = BuiltIn::messageHost();
    ends.messagePort = 80;
    ends.faceSegment = BuiltIn::aiImageServer() + QStringLiteral("/api/v1/facealignment/segment");
    ends.faceStylize = BuiltIn::aiImageServer() + QStringLiteral("/api/v1/facealignment/stylize");
    ends.imageMatting = BuiltIn::imageTools() + QStringLiteral("/api/v2/tool/imageMatting");
    ends.segmentSky = BuiltIn::imageTools() + QStringLiteral("/api/v2/tool/segmentSky");
    ends.superResolution = BuiltIn::imageTools() + QStringLiteral("/api/v2/tool/superResolution");
    ends.cloudPrinting = BuiltIn::cloudPrinting();
    ends.aigcWeb = BuiltIn::aigcWeb();
    ends.help.clear();

    Private::Installation &install = d->install;
    install.appGuid = BuiltIn::appGuid();
    install.fontFamily = BuiltIn::fontFamily();
    install.languages = BuiltIn::languages();
    install.region = 1;
    install.languageIndex = -1;
    install.fontPaths.clear();
    install.fontSuffix.clear();
    d->installPlay = Private::Presentation();
}

// Reads the endpoints of the chosen region, and can run again after the region changes, since it
// opens the file anew and writes over the values. Without a chosen region, or with an installation
// file that did not open at load time, the endpoints stay as they are.
void CKVAppSetting::reloadSetting()
{
    if (d->prefs.selectedRegion == -1)
        return;
    qDebug() << "LoadSetting setting path:" << getSettingIniPath();
    if (!d->installationReadable)
        return;
    const std::unique_ptr<QSettings> ini = openIni(getSettingIniPath(), "installation settings");
    if (!ini)
        return;

    using kvsetting::BuiltIn;
    const auto https = [&ini](const char *key, const QString &builtIn) {
        return UtilFunction::toHttpsUrl(textValue(*ini, QLatin1String(key), builtIn));
    };
    // Region 1 reads transfer; any other number, 0 and 2 alike, reads transfer_intl. The keys have
    // the same names in both groups.
    ini->beginGroup(d->prefs.selectedRegion == 1 ? QStringLiteral("transfer")
                                                 : QStringLiteral("transfer_intl"));
    Private::Endpoints &ends = d->endpoints;
    ends.messageHost = textValue(*ini, QStringLiteral("serverip"), BuiltIn::messageHost());
    ends.messagePort = ini->value(QStringLiteral("serverport"), 80).toInt();
    ends.homepage = https("url", BuiltIn::webSite())
                    + QStringLiteral("/web-online-album-app/views/splash.html");
    ends.downloadApp = textValue(*ini, QStringLiteral("downloadappurl"),
                                 BuiltIn::webSite() + QStringLiteral("/h5/modules/downloadapp.html"));
    ends.backEnd = https("BackEndUrl", BuiltIn::backEnd());
    ends.localAi = textValue(*ini, QStringLiteral("LocalAiUrl"), BuiltIn::backEnd());
    // Built from ends.backEnd, so BackEndUrl has to be read before these. That one key moves seven
    // services; for a base B the upload goes to B/api/v1/upload.
    ends.upload = ends.backEnd + QStringLiteral("/api/v1/upload");
    ends.upgrade = ends.backEnd + QStringLiteral("/upgradePackage/upgrade");
    ends.faceSegment = ends.backEnd + QStringLiteral("/api/v1/facealignment/segment");
    ends.faceStylize = ends.backEnd + QStringLiteral("/api/v1/facealignment/stylize");
    ends.imageMatting = ends.backEnd + QStringLiteral("/api/v2/tool/imageMatting");
    ends.segmentSky = ends.backEnd + QStringLiteral("/api/v2/tool/segmentSky");
    ends.superResolution = ends.backEnd + QStringLiteral("/api/v2/tool/superResolution");
    ends.officialWebsite = https("OfficialWebsite", BuiltIn::webSite());
    ends.accountCentre = https("AccountCenterUrl", BuiltIn::userCentre());
    ends.help = https("AhelpUrl", BuiltIn::helpSite()) + QStringLiteral("/program/");
    ends.partner = https("ASallowenUrl", BuiltIn::helpSite());
    ends.cloudPrinting = https("CloudPrinting", BuiltIn::cloudPrinting());
    ends.aigcWeb = https("AigcWebUrl", BuiltIn::aigcWeb());
    ini->endGroup();
    applyBackEndOverride();
}

// Lays the override over the endpoints already in place. Only fields that are set are used, so an
// empty one leaves the installation's value. The variables and the file are read at each call, so
// a later reloadSetting() can pick up a change.
void CKVAppSetting::applyBackEndOverride()
{
    const CBackEndOverride override = CBackEndOverride::read();
    // One load can come through here twice, so the note is written once per run of the program.
    static bool logged = false;
    if (!override.isEmpty() && !logged) {
        logged = true;
        writeLog(QStringLiteral("back end overridden: %1, relay %2")
                     .arg(override.backEnd.isEmpty() ? QStringLiteral("(installation)") : override.backEnd,
                          override.relayHost.isEmpty() ? QStringLiteral("(installation)") : override.relayHost));
    }
    Private::Endpoints &ends = d->endpoints;
    if (!override.relayHost.isEmpty())
        ends.messageHost = override.relayHost;
    // Each pair joins an endpoint with its override; a new page address needs a pair here, or its
    // override is read and then ignored.
    for (const auto &page : {std::make_pair(&ends.partner, &override.partner),
                             std::make_pair(&ends.accountCentre, &override.accountCentre),
                             std::make_pair(&ends.cloudPrinting, &override.cloudPrinting),
                             std::make_pair(&ends.aigcWeb, &override.aigcWeb)}) {
        if (!page.second->isEmpty())
            *page.first = *page.second;
    }
    if (override.backEnd.isEmpty())
        return;
    // The addresses are kept as full strings, so a new base has to be written into each one built
    // on it. The paths repeat those in reloadSetting(): a back-end service added there needs its
    // line here, or it goes on talking to the installation's server while the override is on.
    const QString &base = override.backEnd;
    ends.backEnd = base;
    ends.localAi = base;
    ends.homepageApi = base + QStringLiteral("/tabWebTop/showIndex");
    ends.upload = base + QStringLiteral("/api/v1/upload");
    ends.upgrade = base + QStringLiteral("/upgradePackage/upgrade");
    ends.faceSegment = base + QStringLiteral("/api/v1/facealignment/segment");
    ends.faceStylize = base + QStringLiteral("/api/v1/facealignment/stylize");
    ends.imageMatting = base + QStringLiteral("/api/v2/tool/imageMatting");
    ends.segmentSky = base + QStringLiteral("/api/v2/tool/segmentSky");
    ends.superResolution = base + QStringLiteral("/api/v2/tool/superResolution");
}

// ---- user file ----

void CKVAppSetting::readUserFile()
{
    // The values this function reads go back to their defaults first, so an early return below
    // leaves a complete set and a second read keeps nothing from the first. The two flags tell
    // saveSetting() afterwards whether it may write, and whether the old file has to go first.
    const QString path = getUserConfigPath();
    Private::Preferences &prefs = d->prefs;
    prefs = Private::Preferences();
    d->play = d->installPlay;
    d->ai = Private::AIScheduler();
    d->folders.customData = d->folders.data;
    d->folders.docData = d->folders.customData + QStringLiteral("kvdoc/");
    d->account.token.clear();
    d->userFileLocked = false;
    d->replaceUserFile = false;

    kvsetting::IniFileCheck check;
    const std::unique_ptr<QSettings> ini = openIni(path, "user settings", &check);
    if (check.state == kvsetting::IniFileCheck::Missing) {
        writeLog(QStringLiteral("LoadSetting: no user settings yet; defaults are used"));
        return;
    }
    // The content may be intact though it cannot be read now, for example for want of permission,
    // so the lock keeps saveSetting() and setValue() from writing over it.
    if (check.state == kvsetting::IniFileCheck::Unreadable) {
        d->userFileLocked = true;
        writeLog(QStringLiteral("LoadSetting: %1 is left as it is; settings are not saved this time").arg(path));
        return;
    }
    if (!ini) {
        // Keep what the user had, so nothing is lost when the next save
        // rewrites the file from the defaults; without that copy the file
        // is not rewritten at all.
        const QString copy = path + QStringLiteral(".bad");
        if (keepDamagedCopy(copy, check.bytes)) {
            d->replaceUserFile = true;
            writeLog(QStringLiteral("LoadSetting: the damaged user settings were kept as ") + copy);
        } else {
            d->userFileLocked = true;
            writeLog(QStringLiteral("LoadSetting: the damaged user settings cannot be copied to %1; "
                                    "%2 is left as it is and settings are not saved this time")
                         .arg(copy, path));
        }
        return;
    }
    // The installation's presentation values no longer count: a key absent from PlaySetting takes
    // the fallback given at its own line below, such as 5 seconds.
    d->play = Private::Presentation();

    ini->beginGroup(kKVSetting);
    // The three helpers resolve keys in whichever group is open at the call, which is why the same
    // ones serve KVSetting, PlaySetting and AIScheduler. Each call must sit between beginGroup()
    // and endGroup().
    const auto text = [&ini](const char *key, const QString &defaultValue) {
        return textValue(*ini, QLatin1String(key), defaultValue);
    };
    const auto integer = [&ini](const char *key, int defaultValue) {
        return ini->value(QLatin1String(key), defaultValue).toInt();
    };
    const auto flag = [&ini](const char *key, bool defaultValue) {
        return ini->value(QLatin1String(key), defaultValue).toBool();
    };
    prefs.selectedRegion = integer("SelectedRegionIndex", -1);
    prefs.resetRegion = flag("ResetRegion", false);
    prefs.selectedLanguage = integer("SelectedLangIndex", -1);
    prefs.showStartUp = text("ShowStartUp", kvsetting::yes());
    prefs.loginModel = text("LoginModel", QStringLiteral("vcode"));
    d->account.token = d->tokens.fromStored(text("UserToken", QString()));
    prefs.autoLogin = text("AutoLogin", kvsetting::yes());
    prefs.fontPlus = integer("FontPlusSize", 0);
    prefs.registerPstFile = flag("registerPstFile", true);
    prefs.showRuler = text("ShowRuler", kvsetting::yes());
    prefs.showDeformBox = text("ShowDeformBox", kvsetting::yes());
    prefs.showToolBar = text("ShowToolBar", kvsetting::yes());
    prefs.updatePrompt = text("UpdatePrompt", kvsetting::yes());
    prefs.showMsgWithCursor = text("ShowMsgWithCursor", kvsetting::yes());
    prefs.themeIndex = integer("ThemeIndex", 0);
    prefs.saveFormatMemory = text("SaveFormatMemory", kvsetting::no());
    prefs.autoSave = text("AutoSave", kvsetting::yes());
    prefs.undoLimit = integer("UndoLimit", 50);
    prefs.autoSelect = text("AutoSelect", kvsetting::yes());
    prefs.showTopMenuText = flag("ShowTopMenuText", true);
    prefs.rulerUnit = text("RulerUnit", QStringLiteral("px"));
    prefs.userRecord = text("UserRecord", QStringLiteral("{\"key\":\"value\"}"));
    prefs.preservePassword = flag("PreservePassword", false);
    // Alpha comes first: #FF000000 is opaque black. saveSetting() writes the colours back through
    // colorText().
    prefs.foreground = UtilFunction::colorFromName(text("ForegroundColor", QStringLiteral("#FF000000")));
    prefs.background = UtilFunction::colorFromName(text("BackgroundColor", QStringLiteral("#FFFFFFFF")));
    prefs.newFunction = integer("NewFunction", 0);
    // The defaults are the folders set at the top of this function, so a file without these keys
    // keeps the standard places.
    d->folders.customData = text("CustomDataPath", d->folders.customData);
    d->folders.docData = text("DocDataPath", d->folders.docData);
    normalizeCustomDataPath();
    prefs.theme = text("theme", QStringLiteral("dark"));
    prefs.addObjSelected = flag("addObjSelected", true);
    prefs.addObjKeepPrint = flag("addObjKeepPrint", false);
    ini->endGroup();

    ini->beginGroup(kPlaySetting);
    d->play.range = integer("playRange", 0);
    d->play.mode = integer("playMode", 0);
    d->play.autoType = integer("autoType", 0);
    d->play.seconds = integer("customizedSec", 5);
    ini->endGroup();

    ini->beginGroup(kAIScheduler);
    d->ai.mode = integer("AISchedulerMode", 1);
    d->ai.policy = integer("AIAutoSchedulerPolicy", 0);
    d->ai.interval = integer("AITimerInterval", 3);
    d->ai.multiScreen = flag("AIMultiScreenMode", false);
    d->ai.multiScreenIndex = integer("AIMultiScreenIndex", -1);
    d->ai.multiScreenUserName = flag("AIMultiScreenUserName", false);
    ini->endGroup();
}

bool CKVAppSetting::isUserFileLocked() const
{
    return d->userFileLocked;
}

// Writes the values held in memory over the user file and answers false when the file is locked or
// the write fails. Keys in the file that are not named here stay, because QSettings merges its
// changes into what the file holds.
bool CKVAppSetting::saveSetting()
{
    const QString path = getUserConfigPath();
    if (d->userFileLocked) {
        writeLog(QStringLiteral("saveSetting: %1 could not be read at start; it is not overwritten").arg(path));
        return false;
    }
    // QSettings reads an existing file before it writes, so damaged content would get in the way
    // of the save. The flag falls only when the removal worked; otherwise the next save tries
    // again.
    if (d->replaceUserFile && QFile::remove(path))
        d->replaceUserFile = false;
    // The file may hold the user token: it is readable by its owner only.
    // QSettings commits through QSaveFile, which keeps these permissions and
    // leaves the previous file whole when the write fails.
    if (!QFileInfo::exists(path)) {
        QFile create(path);
        if (create.open(QIODevice::WriteOnly))
            create.close();
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    const Private::Preferences &prefs = d->prefs;
    ini.beginGroup(kKVSetting);
    ini.setValue(QStringLiteral("SelectedRegionIndex"), prefs.selectedRegion);
    ini.setValue(QStringLiteral("ResetRegion"), prefs.resetRegion);
    ini.setValue(QStringLiteral("SelectedLangIndex"), prefs.selectedLanguage);
    ini.setValue(QStringLiteral("ShowStartUp"), prefs.showStartUp);
    ini.setValue(QStringLiteral("LoginModel"), prefs.loginModel);
    ini.setValue(QStringLiteral("UserToken"), d->tokens.toStored(d->account.token, path));
    ini.setValue(QStringLiteral("AutoLogin"), prefs.autoLogin);
    ini.setValue(QStringLiteral("FontPlusSize"), prefs.fontPlus);
    ini.setValue(QStringLiteral("registerPstFile"), prefs.registerPstFile);
    ini.setValue(QStringLiteral("ShowRuler"), prefs.showRuler);
    ini.setValue(QStringLiteral("RulerUnit"), prefs.rulerUnit);
    ini.setValue(QStringLiteral("theme"), prefs.theme);
    ini.setValue(QStringLiteral("addObjSelected"), prefs.addObjSelected);
    ini.setValue(QStringLiteral("addObjKeepPrint"), prefs.addObjKeepPrint);
    ini.setValue(QStringLiteral("AutoSave"), prefs.autoSave);
    ini.setValue(QStringLiteral("UndoLimit"), prefs.undoLimit);
    ini.setValue(QStringLiteral("AutoSelect"), prefs.autoSelect);
    ini.setValue(QStringLiteral("ShowDeformBox"), prefs.showDeformBox);
    ini.setValue(QStringLiteral("ShowToolBar"), prefs.showToolBar);
    ini.setValue(QStringLiteral("UpdatePrompt"), prefs.updatePrompt);
    ini.setValue(QStringLiteral("ShowMsgWithCursor"), prefs.showMsgWithCursor);
    ini.setValue(QStringLiteral("ThemeIndex"), prefs.themeIndex);
    ini.setValue(QStringLiteral("SaveFormatMemory"), prefs.saveFormatMemory);
    ini.setValue(QStringLiteral("ShowTopMenuText"), prefs.showTopMenuText);
    ini.setValue(QStringLiteral("PreservePassword"), prefs.preservePassword);
    ini.setValue(QStringLiteral("ForegroundColor"), colorText(prefs.foreground));
    ini.setValue(QStringLiteral("BackgroundColor"), colorText(prefs.background));
    ini.setValue(QStringLiteral("NewFunction"), prefs.newFunction);
    ini.setValue(QStringLiteral("CustomDataPath"), d->folders.customData);
    ini.setValue(QStringLiteral("DocDataPath"), d->folders.docData);
    ini.endGroup();

    ini.beginGroup(kPlaySetting);
    ini.setValue(QStringLiteral("playRange"), d->play.range);
    ini.setValue(QStringLiteral("playMode"), d->play.mode);
    ini.setValue(QStringLiteral("autoType"), d->play.autoType);
    ini.setValue(QStringLiteral("customizedSec"), d->play.seconds);
    ini.endGroup();

    ini.beginGroup(kAIScheduler);
    ini.setValue(QStringLiteral("AISchedulerMode"), d->ai.mode);
    ini.setValue(QStringLiteral("AIAutoSchedulerPolicy"), d->ai.policy);
    ini.setValue(QStringLiteral("AITimerInterval"), d->ai.interval);
    ini.setValue(QStringLiteral("AIMultiScreenMode"), d->ai.multiScreen);
    ini.setValue(QStringLiteral("AIMultiScreenIndex"), d->ai.multiScreenIndex);
    ini.setValue(QStringLiteral("AIMultiScreenUserName"), d->ai.multiScreenUserName);
    ini.endGroup();

    // Written now rather than in the destructor of `ini`, where a failure would show up too late
    // to be reported.
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        writeLog(QStringLiteral("saveSetting: %1 cannot be written; the settings stay as they were on disk")
                     .arg(path));
        return false;
    }
    return true;
}

// Saves at once after a change; setSaveWhenModify(false) holds that back, while a direct
// saveSetting() and the destructor write regardless of it.
void CKVAppSetting::saveIfWanted()
{
    if (d->saveWhenModify)
        saveSetting();
}

void CKVAppSetting::setSaveWhenModify(bool save)
{
    d->saveWhenModify = save;
}

// Reads the file, not the values in memory, so a preference changed but not yet saved is not seen.
// The key carries its group, as in KVSetting/ThemeIndex, because no group is opened here.
QVariant CKVAppSetting::value(const QString &key, const QVariant &defaultValue)
{
    if (d->userFileLocked
        || kvsetting::checkIniFile(getUserConfigPath()).state != kvsetting::IniFileCheck::Sound)
        return defaultValue;
    QSettings ini(getUserConfigPath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    const QVariant result = ini.value(key, defaultValue);
    // INI values come back as text, so true and false in whichever case are turned into booleans:
    // True gives true, while yes or 1 stays text. A text default that comes back through
    // ini.value() is treated the same way.
    if (result.type() == QVariant::String) {
        const QString lower = result.toString().toLower();
        if (lower == QLatin1String("true"))
            return true;
        if (lower == QLatin1String("false"))
            return false;
    }
    return result;
}

// Writes one key straight to the file and leaves the values in memory alone. A key that
// saveSetting() also writes is therefore overwritten at its next run: KVSetting/UndoLimit set to
// 80 here goes back to prefs.undoLimit.
void CKVAppSetting::setValue(const QString &key, const QVariant &value)
{
    const QString path = getUserConfigPath();
    if (d->userFileLocked) {
        writeLog(QStringLiteral("setValue: %1 could not be read at start; %2 is not saved").arg(path, key));
        return;
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    ini.setValue(key, value);
    ini.sync();
    if (ini.status() != QSettings::NoError)
        writeLog(QStringLiteral("setValue: %1 cannot be written; %2 is not saved").arg(path, key));
}

// ---- screen ----

bool CKVAppSetting::getAvailableGeometry(int &width, int &height)
{
    // The design size stands when there is no GUI application or no screen, so the result is true
    // in each case and width and height are set.
    width = CKVAppSettingMetrics::kDesignWidth;
    height = CKVAppSettingMetrics::kDesignHeight;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            width = screen->availableSize().width();
            height = screen->availableSize().height();
        }
    }
    qDebug() << "getAvailableGeometry nWidth" << width << ",nHeight=" << height;
    return true;
}

void CKVAppSetting::OnDeskTopResize(QRect geometry)
{
    // The geometry passed in is only logged. The available area is asked for again, as it leaves
    // out panels and docks that the full geometry includes.
    qDebug() << "OnDeskTopResize " << geometry;
    int width = 0;
    int height = 0;
    getAvailableGeometry(width, height);
    useScreenSize(QSize(width, height));
}

void CKVAppSetting::useScreenSize(const QSize &size)
{
    // The old size is kept for desktopSizeChanged(), and the signals go out after the ratio and
    // font sizes are renewed, so a slot that reads them sees the new values. They are sent even
    // when the size is the same as before.
    const QSize oldSize = d->metrics.screen;
    d->metrics.screen = size;
    d->metrics.fontRatio = double(size.width()) / CKVAppSettingMetrics::kDesignWidth;
    rebuildFontSizes();
    emit desktopSizeChanged(d->metrics.screen, oldSize);
    emit heightRatioChanged();
    emit widthRatioChanged();
    emit fontSizesChanged();
}

void CKVAppSetting::OnLogicalDotsPerInchChanged(double dpi)
{
    // Nothing is recomputed: the font sizes follow the screen's width, the language and the font
    // step, not the dpi.
    qDebug() << "OnLogicalDotsPerInchChanged " << dpi;
}

// The map is a snapshot of three inputs, so it has to be built again after a change of fontRatio,
// selectedLanguage or fontPlus.
void CKVAppSetting::rebuildFontSizes()
{
    d->metrics.fontSizes = CKVAppSettingMetrics::fontSizeMap(d->metrics.fontRatio,
                                                             d->prefs.selectedLanguage,
                                                             d->prefs.fontPlus);
}
