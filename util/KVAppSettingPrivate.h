#pragma once

// State of CKVAppSetting, shared by the files that implement it. Not for
// other code: everything here is reached through the store's accessors.

#include "util/KVAppSetting.h"
#include "util/KVAppSettingTokenStore.h"
#include "util/KVPainterCatalog.h"
#include "util/KVShapeState.h"

#include <QColor>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace kvsetting {

// Texts of the "y"/"n" switches.
inline QString yes() { return QStringLiteral("y"); }
inline QString no() { return QStringLiteral("n"); }
// Folders named with this prefix are packaged resources and never get a file scheme.
inline QString assetsPrefix() { return QStringLiteral("assets:"); }

// Built-in addresses, used where the installation file does not name one.
// All are https: requests carry the user's token and password digest.
struct BuiltIn
{
    static QString backEnd() { return QStringLiteral("https://api.velmoracode.example:8610"); }
    static QString webSite() { return QStringLiteral("https://www.velmoracode.example"); }
    static QString userCentre() { return QStringLiteral("https://user.velmoracode.example"); }
    static QString aigcWeb() { return QStringLiteral("https://aigc.velmoracode.example"); }
    static QString helpSite() { return QStringLiteral("https://help.velmoracode.example"); }
    static QString cloudPrinting() { return QStringLiteral("https://print.velmoracode.example"); }
    static QString messageHost() { return QStringLiteral("relay.velmoracode.example"); }
    static QString aiImageServer() { return QStringLiteral("https://ai.velmoracode.example:8610"); }
    static QString imageTools() { return QStringLiteral("https://tools.velmoracode.example"); }
    static QString appGuid() { return QStringLiteral("{5B0D6E2A-8C3F-4A71-9E14-2F7B6C0D9A35}"); }
    static QString fontFamily() { return QStringLiteral("Microsoft YaHei Ui"); }
    static QString lastResortFont() { return QStringLiteral("Source Han Sans CN"); }
    static QStringList languages()
    {
        return {QStringLiteral("enu"), QStringLiteral("chs"), QStringLiteral("deu")};
    }
};

} // namespace kvsetting

struct CKVAppSetting::Private
{
    struct Folders
    {
        QString app;        // ends in "/"
        QString skin;       // ends in "/"
        QString lang;       // ends in "/"
        QString sound;      // ends in "/"
        QString fonts;      // no final "/"
        QString data;       // ends in "/"
        QString customData; // ends in "/"
        QString docData;    // ends in "/"
        QString qmlCache;   // no final "/"
        QString temp;       // ends in "/"
        QStringList previousDocData;
    };

    struct Installation
    {
        QStringList languages = kvsetting::BuiltIn::languages();
        int region = 1;
        int languageIndex = -1;
        bool onlineMode = true;
        QString channel = QStringLiteral("000");
        bool localAI = false;
        QString enterprise = QStringLiteral("kestrova");
        QString enterpriseCode = QStringLiteral("000000");
        QString enterpriseName;
        QString fontFamily = kvsetting::BuiltIn::fontFamily();
        // Family used when none of the listed ones is installed.
        QString fontFallback = kvsetting::BuiltIn::lastResortFont();
        QString fontPaths = QStringLiteral("/usr/share/fonts");
        QString fontSuffix = QStringLiteral("ttf;TTF");
        QString appGuid = kvsetting::BuiltIn::appGuid();
        bool puzzle = false;
        QString platformId;
        QString version;
    };

    struct Endpoints
    {
        QString backEnd;
        QString localAi;
        QString officialWebsite;
        QString accountCentre;
        QString cloudPrinting;
        QString aigcWeb;
        QString partner;
        QString help;
        QString homepage;
        QString homepageApi;
        QString upload;
        QString downloadApp;
        QString upgrade;
        QString messageHost;
        int messagePort = 80;
        QString faceSegment;
        QString faceStylize;
        QString imageMatting;
        QString segmentSky;
        QString superResolution;
    };

    struct Preferences
    {
        int selectedRegion = -1;
        bool resetRegion = false;
        int selectedLanguage = -1;
        QString showStartUp = kvsetting::yes();
        QString loginModel = QStringLiteral("vcode");
        QString autoLogin = kvsetting::yes();
        int fontPlus = 0;
        bool registerPstFile = true;
        QString showRuler = kvsetting::yes();
        QString showDeformBox = kvsetting::yes();
        QString showToolBar = kvsetting::yes();
        QString updatePrompt = kvsetting::yes();
        QString showMsgWithCursor = kvsetting::yes();
        int themeIndex = 0;
        QString saveFormatMemory = kvsetting::no();
        QString autoSave = kvsetting::yes();
        int undoLimit = 50;
        QString autoSelect = kvsetting::yes();
        bool showTopMenuText = true;
        QString rulerUnit = QStringLiteral("px");
        QString userRecord = QStringLiteral("{\"key\":\"value\"}");
        bool preservePassword = false;
        QColor foreground = QColor(Qt::black);
        QColor background = QColor(Qt::white);
        int newFunction = 0;
        QString theme = QStringLiteral("dark");
        bool addObjSelected = true;
        bool addObjKeepPrint = false;
    };

    struct Presentation
    {
        int range = 0;
        int mode = 0;
        int autoType = 0;
        int seconds = 5;
    };

    struct AIScheduler
    {
        int mode = 1;
        int policy = 0;
        int interval = 3;
        bool multiScreen = false;
        int multiScreenIndex = -1;
        bool multiScreenUserName = false;
    };

    struct Metrics
    {
        QSize screen = QSize(1920, 1080);
        double fontRatio = 1.0;
        QVariantMap fontSizes;
        QVariantMap workArea;
        int vpPanelSize = 680;
        QVariantMap layoutState;
        QSize pageSize = QSize(1920, 1080);
        double dpiX = 0.0;
        double dpiY = 0.0;
    };

    struct Account
    {
        bool logon = false;
        QString token;
        QString tempToken;
        int userId = 0;
        QString userName;
        QString avatar;
        QString accountNo;
        int userFlag = 0;
        QString registerTime;
        bool messageNotRead = false;
        QString terminalCode;
    };

    struct Theme
    {
        QString fullSkinPath;
        QString commonSkinUrl;
        QString commonSkinFile;
        QVariantMap colors;
    };

    Folders folders;
    Installation install;
    Presentation installPlay; // presentation defaults of the installation file
    Endpoints endpoints;
    Preferences prefs;
    Presentation play;
    AIScheduler ai;
    Metrics metrics;
    Account account;
    Theme theme;
    CKVShapeState shapes;
    QSet<QString> likes;
    std::unique_ptr<CPageBgProp> lastFill;
    CKVAppSettingTokenStore tokens;
    CKVPainterCatalog painter;
    bool saveWhenModify = true;
    bool enableWebview = true;
    // setting.ini exists and parses; the region group is read only then.
    bool installationReadable = false;
    // The user file was there but could not be read (or its damaged content
    // could not be kept): it is never written during this run, so nothing the
    // user had is replaced by defaults.
    bool userFileLocked = false;
    // Damaged content was kept as .bad: the next save starts a fresh file
    // instead of merging into it.
    bool replaceUserFile = false;
};
