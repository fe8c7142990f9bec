/*
 * Connects the installed ICC profiles with the QML pages, the saved colour settings and the
 * documents. Construction reads the settings and then fills the two list models, through which
 * getIccData later turns a profile name into bytes. For an opened file, checkColorspace either
 * asks the user through the host or applies the policy of the colour mode, and its callers keep
 * the chosen bytes in m_keptProfile. A page's choice reaches the waiting check through member
 * variables, which are reset after each question. Destruction writes the settings back.
 */
#include "formats/KvColorspaceUIControl.h"

#include "formats/ColorspaceUIHost.h"
#include "formats/KvColorspaceManager.h"
#include "ui/KvPageData.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/BoundedStream.h>
#include <framework/IFramework.h>

#include <qimageex/JpegColourInfo.h>
#include <qimageex/QImageEx.h>
#include <qimageex/ZqLcmsManager.h>
#include <zopsdutil/ZoPsdParser.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QColorSpace>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

Q_LOGGING_CATEGORY(lcColorspaceSettings, "vmc.formats.colorspace")

namespace {

// saveSetting writes this name by hand as the section header and loadSetting opens the group by
// it, so both must use the constant.
const QString kGroup = QStringLiteral("ColorspaceSetting");
const QString kRoles = QStringLiteral("path,name,type");
// A profile file is read whole; none is near this size.
constexpr qint64 kMaxIccFileBytes = 64 * 1024 * 1024;
// Debian ships no "Japan Color 2001 Coated"; ghostscript's default CMYK profile stands in.
const QString kSystemCmykFallback = QStringLiteral("Artifex CMYK SWOP Profile");

// An empty path, a file that does not open, one over the limit and an empty file all give the same
// empty array. Callers treat that as having no profile.
QByteArray readProfileFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxIccFileBytes)
        return QByteArray();
    return file.readAll();
}

// A JPEG's head up to its first scan holds the ICC segments and the frame header.
constexpr qint64 kMaxJpegHead = 4 * 1024 * 1024;
// The pixels of the largest picture the program opens (the loader refuses more);
// a larger one is not decoded for its profile either.
constexpr qint64 kMaxDecodedPixelBytes = qint64(1) << 31;

} // namespace

CKvColorspaceUIControl::CKvColorspaceUIControl(IColorspaceUIHost *host, IFramework *framework,
                                               const QStringList &folders, const QString &settingsFile, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_framework(framework)
    , m_manager(new CKvColorspaceManager(this, folders))
    , m_rgbModel(new CObjectListModel(this))
    , m_cmykModel(new CObjectListModel(this))
    , m_settingsFile(settingsFile.isEmpty() ? settingsFilePath() : settingsFile)
{
    // On a first run this goes on to saveSetting, which asks m_manager for the default CMYK name,
    // so the manager must exist by now. initModels comes second because it looks up the CMYK space
    // loaded here.
    loadSetting();
    initModels();
}

CKvColorspaceUIControl::~CKvColorspaceUIControl()
{
    // The change functions only alter members, so this write stores what the user chose since the
    // last save.
    saveSetting();
}

QString CKvColorspaceUIControl::settingsFilePath()
{
    return QDir(CKVAppSetting::GetInstance()->getAppDataPath(false)).filePath(QStringLiteral("colorspaceSetting.ini"));
}

QString CKvColorspaceUIControl::defaultCmykName() const
{
    // Asks the manager and not the model, because saveSetting can need this name before the models
    // are filled.
    const auto listed = [this](const QString &name) {
        for (const auto &record : m_manager->getProfiles(QStringLiteral("CMYK"))) {
            if (record.name == name)
                return true;
        }
        return false;
    };
    // The fallback is used only when it is listed and the preferred profile is not. With neither
    // listed the preferred name is returned all the same, and getIccData then finds no bytes for
    // it.
    if (!listed(defaultCmykPreferred()) && listed(kSystemCmykFallback))
        return kSystemCmykFallback;
    return defaultCmykPreferred();
}

QString CKvColorspaceUIControl::translate(const char *key, const char *text) const
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(text));
}

// A mode other than "RGB" means CMYK here. Functions that must reject other text, such as
// getIccData, test the mode before calling this.
CObjectListModel *CKvColorspaceUIControl::model(const QString &mode) const
{
    return mode == QLatin1String("RGB") ? m_rgbModel : m_cmykModel;
}

QString CKvColorspaceUIControl::workingSpace(const QString &mode) const
{
    return mode == QLatin1String("RGB") ? m_rgbSpace : m_cmykSpace;
}

// Changes the member only; writing it to the settings file is left to saveSetting.
void CKvColorspaceUIControl::setWorkingSpace(const QString &mode, const QString &name)
{
    (mode == QLatin1String("RGB") ? m_rgbSpace : m_cmykSpace) = name;
}

void CKvColorspaceUIControl::initQmlContext(QQmlContext *context, const QString &qmlName)
{
    if (!context)
        return;
    // These pages share the two models, which are refilled on each call because the rows depend on
    // the page: KvSetup.qml has two command rows on top, the others hold profiles only.
    if (qmlName == QLatin1String("KvSetup.qml") || qmlName == QLatin1String("KvNewImage.qml")
        || qmlName == QLatin1String("KvNewBlankImage.qml") || qmlName == QLatin1String("KvColorSpaceMissing.qml")) {
        context->setContextProperty(QStringLiteral("colorspaceControl"), this);
        m_rgbModel->initRoles(kRoles);
        m_cmykModel->initRoles(kRoles);
        context->setContextProperty(QStringLiteral("colorSpaceRGB"), m_rgbModel);
        context->setContextProperty(QStringLiteral("colorSpaceCMYK"), m_cmykModel);
        getColorspaceModel(QStringLiteral("RGB"), qmlName);
        getColorspaceModel(QStringLiteral("CMYK"), qmlName);
    } else if (qmlName == QLatin1String("KvColorSpaceMismatch.qml")) {
        context->setContextProperty(QStringLiteral("colorspaceControl"), this);
    }
}

void CKvColorspaceUIControl::initModels()
{
    m_rgbModel->initRoles(kRoles);
    m_cmykModel->initRoles(kRoles);
    // The name of a page other than KvSetup.qml is passed to get the plain layout, in which row 0
    // is already a profile.
    getColorspaceModel(QStringLiteral("RGB"), QStringLiteral("KvNewImage.qml"));
    getColorspaceModel(QStringLiteral("CMYK"), QStringLiteral("KvNewImage.qml"));
    // The image library converts CMYK without a profile of its own through this one.
    QByteArray cmyk = getIccData(m_cmykSpace, QStringLiteral("CMYK"));
    // The saved CMYK profile may have been removed since the last run, so the default is tried
    // next. If that is not installed either, the image library is handed an empty array.
    if (cmyk.isEmpty())
        cmyk = getIccData(defaultCmykName(), QStringLiteral("CMYK"));
    CZqLcmsManager::setDefaultCmykIcc(cmyk);
}

void CKvColorspaceUIControl::loadSetting()
{
    // With no settings file yet, the members keep their initial values, saveSetting fills in the
    // two empty space names and the file is created at once.
    if (!QFile::exists(m_settingsFile)) {
        saveSetting();
        return;
    }
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    if (settings.status() != QSettings::NoError)
        qCWarning(lcColorspaceSettings) << "colour settings not readable, defaults used:" << m_settingsFile;
    settings.beginGroup(kGroup);
    m_rgbSpace = settings.value(QStringLiteral("spaceRGB")).toString();
    m_cmykSpace = settings.value(QStringLiteral("spaceCMYK")).toString();
    m_rgbPolicy = settings.value(QStringLiteral("configModeRGB")).toInt();
    m_cmykPolicy = settings.value(QStringLiteral("configModeCMYK")).toInt();
    m_openAsk = settings.value(QStringLiteral("openAks")).toBool();
    m_pasteAsk = settings.value(QStringLiteral("pasteAsk")).toBool();
    m_missingAsk = settings.value(QStringLiteral("missingAsk")).toBool();
    // The two missing records are read only when present, so that an absent key keeps the member's
    // initial value and does not turn it into 0.
    if (settings.contains(QStringLiteral("missingRecord_RGB")))
        m_rgbMissingRecord = settings.value(QStringLiteral("missingRecord_RGB")).toInt();
    if (settings.contains(QStringLiteral("missingRecord_CMYK")))
        m_cmykMissingRecord = settings.value(QStringLiteral("missingRecord_CMYK")).toInt();
    m_rgbMissingName = settings.value(QStringLiteral("missingRecordName_RGB")).toString();
    m_cmykMissingName = settings.value(QStringLiteral("missingRecordName_CMYK")).toString();
    settings.endGroup();
    // A policy outside the three known ones reads as none.
    if (m_rgbPolicy < 0 || m_rgbPolicy > 2)
        m_rgbPolicy = 0;
    if (m_cmykPolicy < 0 || m_cmykPolicy > 2)
        m_cmykPolicy = 0;
}

void CKvColorspaceUIControl::saveSetting()
{
    // An empty name is replaced in the member too, not just in the file, so after a save both
    // working spaces have a name.
    if (m_rgbSpace.isEmpty())
        m_rgbSpace = CKvColorspaceManager::defaultSrgbName();
    if (m_cmykSpace.isEmpty())
        m_cmykSpace = defaultCmykName();
    // The order of this table is the order of the lines in the file. A key added here must be read
    // under the same spelling in loadSetting, or its value is lost at the next start.
    const QList<QPair<QString, QVariant>> values = {
        {QStringLiteral("spaceRGB"), m_rgbSpace},
        {QStringLiteral("spaceCMYK"), m_cmykSpace},
        {QStringLiteral("configModeRGB"), m_rgbPolicy},
        {QStringLiteral("configModeCMYK"), m_cmykPolicy},
        {QStringLiteral("openAks"), m_openAsk},
        {QStringLiteral("pasteAsk"), m_pasteAsk},
        {QStringLiteral("missingAsk"), m_missingAsk},
        {QStringLiteral("missingRecord_RGB"), m_rgbMissingRecord},
        {QStringLiteral("missingRecord_CMYK"), m_cmykMissingRecord},
        {QStringLiteral("missingRecordName_RGB"), m_rgbMissingName},
        {QStringLiteral("missingRecordName_CMYK"), m_cmykMissingName},
    };
    // QSettings writes its keys sorted; each value is encoded by it (quoting,
    // escapes) in a scratch file, and the lines are written in the table's order.
    QTemporaryDir scratchDir;
    if (!scratchDir.isValid()) {
        qCWarning(lcColorspaceSettings) << "colour settings not written: no scratch folder";
        return;
    }
    const QString scratchPath = scratchDir.filePath(QStringLiteral("colorspace.ini"));
    QHash<QString, QByteArray> lines;
    {
        QSettings settings(scratchPath, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        settings.beginGroup(kGroup);
        for (const auto &value : values)
            settings.setValue(value.first, value.second);
        settings.endGroup();
        // The scratch file is opened by path just below, so the values have to be on disk by then.
        settings.sync();
    }
    QFile scratch(scratchPath);
    if (scratch.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : scratch.readAll().split('\n')) {
            // Cuts at the first equals sign, since a value may hold more of them.
            // "configModeRGB=2" is stored whole under "configModeRGB", while the section header
            // has no equals sign and is passed over. The keys are letters and underscores, which
            // QSettings writes unescaped, so they match the table's names.
            const int equals = line.indexOf('=');
            if (equals > 0)
                lines.insert(QString::fromUtf8(line.left(equals).trimmed()), line.trimmed());
        }
    }
    QByteArray content = "[" + kGroup.toUtf8() + "]\n";
    for (const auto &value : values)
        content += lines.value(value.first) + '\n';
    // QSaveFile writes to a temporary file and replaces the real one only on commit. If opening or
    // writing fails, commit is not reached and the earlier settings stay as they were.
    QSaveFile file(m_settingsFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        qCWarning(lcColorspaceSettings) << "colour settings not written:" << m_settingsFile;
}

QString CKvColorspaceUIControl::getModelName(const QString &mode, int index) const
{
    return model(mode)->get(index, QStringLiteral("name")).toString();
}

int CKvColorspaceUIControl::findProfileIndex(const QString &mode, const QString &name) const
{
    return model(mode)->findIndex(QStringLiteral("name"), name);
}

// Looks the name up in the model, so the models must be filled before a call. The file is read
// again each time, which means a profile deleted meanwhile gives empty bytes although its row is
// still listed.
QByteArray CKvColorspaceUIControl::getIccData(const QString &name, const QString &mode) const
{
    // Without this test model() would take an unknown mode for CMYK.
    if (mode != QLatin1String("RGB") && mode != QLatin1String("CMYK"))
        return QByteArray();
    CObjectListModel *list = model(mode);
    const int index = list->length() > 0 ? findProfileIndex(mode, name) : -1;
    const QByteArray bytes = index < 0 ? QByteArray() : readProfileFile(list->get(index, QStringLiteral("path")).toString());
    // The default RGB working space is the program's own sRGB; without its file
    // (a folder not installed) Qt's sRGB stands in, so RGB is never without a profile.
    if (bytes.isEmpty() && mode == QLatin1String("RGB")
        && (name == CKvColorspaceManager::defaultSrgbName() || name == CKvColorspaceManager::defaultSrgbDescription()))
        return QColorSpace(QColorSpace::SRgb).iccProfile();
    return bytes;
}

QByteArray CKvColorspaceUIControl::getDefaultIccData(const QString &mode) const
{
    return getIccData(mode == QLatin1String("RGB") ? m_rgbSpace : m_cmykSpace, mode);
}

// Acts only when the document's colour mode is no longer the one it started with; a document that
// was not converted keeps its profile.
void CKvColorspaceUIControl::updateDocumentProfile(IDocument *document) const
{
    if (!document || document->getInitialColorMode() == document->getColorMode())
        return;
    // Mode 1 is treated as CMYK, as in selectColorspace and assignNewDocumentProfile. A document
    // in a different mode gets the RGB working profile.
    const bool cmyk = document->getColorMode() == 1;
    document->setIccProfile(cmyk ? getIccData(m_cmykSpace, QStringLiteral("CMYK"))
                                 : getIccData(m_rgbSpace, QStringLiteral("RGB")));
}

// Rebuilds the rows from the manager, so row numbers taken before this call may point elsewhere
// afterwards.
void CKvColorspaceUIControl::getColorspaceModel(const QString &mode, const QString &qmlName)
{
    CObjectListModel *list = model(mode);
    list->clear();
    // The load command becomes row 0 and the save command row 1, so the first profile is row 2.
    // changeColorspace depends on exactly this order.
    if (qmlName == QLatin1String("KvSetup.qml")) {
        const bool rgb = mode == QLatin1String("RGB");
        list->append(QVariantMap{{QStringLiteral("name"), rgb ? translate("IDS_COLORSPACE_LOAD_RGB", "Load RGB profile...")
                                                              : translate("IDS_COLORSPACE_LOAD_CMYK", "Load CMYK profile...")}});
        list->append(QVariantMap{{QStringLiteral("name"), rgb ? translate("IDS_COLORSPACE_SAVE_RGB", "Save RGB profile...")
                                                              : translate("IDS_COLORSPACE_SAVE_CMYK", "Save CMYK profile...")}});
    }
    for (const ColorProfileRecord &record : m_manager->getProfiles(mode))
        list->append(QVariantMap{{QStringLiteral("path"), record.path},
                                 {QStringLiteral("name"), record.name},
                                 {QStringLiteral("type"), record.type}});
}

// Gives the row to preselect: for the setup page that of the working space, otherwise that of the
// profile last chosen for files without one.
int CKvColorspaceUIControl::getModelCurrentIndex(const QString &mode, bool setupPage)
{
    const bool rgb = mode == QLatin1String("RGB");
    // A reference, so that the default assigned below goes into the very member that was looked
    // up.
    QString &name = rgb ? (setupPage ? m_rgbSpace : m_rgbMissingName) : (setupPage ? m_cmykSpace : m_cmykMissingName);
    const int index = findProfileIndex(mode, name);
    if (index != -1)
        return index;
    // The stored name is not in the list, for example because its file is gone. The default
    // replaces it and is saved at once; the result can still be -1 when the default is not listed
    // either.
    name = rgb ? CKvColorspaceManager::defaultSrgbName() : defaultCmykName();
    saveSetting();
    return findProfileIndex(mode, name);
}

// Until this is called with true, changeConfigAsk, changeDefaultConfigMode and changeColorspace
// return without doing anything.
void CKvColorspaceUIControl::qmlNotifyInit(bool isFinished)
{
    m_qmlReady = isFinished;
}

// Flips the stored answer and does not take a value, so it must be called once per change; two
// calls cancel each other out. A type other than "open" or "paste" flips the missing-profile
// question.
void CKvColorspaceUIControl::changeConfigAsk(const QString &type)
{
    if (!m_qmlReady)
        return;
    if (type == QLatin1String("open"))
        m_openAsk = !m_openAsk;
    else if (type == QLatin1String("paste"))
        m_pasteAsk = !m_pasteAsk;
    else
        m_missingAsk = !m_missingAsk;
    m_changed = true;
}

// The policy decides what checkColorspace does with a file no question settled: 1 keeps the
// embedded profile, 2 takes the working space, 0 leaves the result empty.
void CKvColorspaceUIControl::changeDefaultConfigMode(const QString &type, int selectMode)
{
    if (!m_qmlReady)
        return;
    (type == QLatin1String("RGB") ? m_rgbPolicy : m_cmykPolicy) = selectMode;
    m_changed = true;
}

void CKvColorspaceUIControl::changeColorspace(const QString &type, int index)
{
    if (!m_qmlReady)
        return;
    // Read before the commands run, because loading a profile can rebuild the model and move the
    // rows.
    const QString name = getModelName(type, index);
    if (index == 0 || index == 1) {
        if (index == 0)
            loadProfileFile(type);
        else
            saveProfileFile(type);
        // The page now has a command row selected, so it is told the row of the working space. The
        // row is looked up after the command, as a load may have changed both the list and the
        // space.
        emit notifyColorspaceRecover(type, getModelCurrentIndex(type, true));
        return;
    }
    QString &space = type == QLatin1String("RGB") ? m_rgbSpace : m_cmykSpace;
    if (space != name) {
        space = name;
        m_changed = true;
    }
}

// The names come in row order, so a position in this list is also a row of the model, command rows
// included if the setup page filled it last.
QStringList CKvColorspaceUIControl::getColorspaceNameList(const QString &mode) const
{
    if (mode != QLatin1String("RGB") && mode != QLatin1String("CMYK"))
        return QStringList();
    QStringList names;
    CObjectListModel *list = model(mode);
    for (int row = 0; row < list->length(); ++row)
        names.append(list->get(row, QStringLiteral("name")).toString());
    return names;
}

void CKvColorspaceUIControl::selectColorspace(const QString &type, int index)
{
    const QString name = getModelName(type, index);
    // The host's current document goes first; the framework is asked only when there is no host or
    // it has no document.
    IDocument *document = m_host ? m_host->currentDocument() : nullptr;
    if (!document && m_framework)
        document = m_framework->getCurrentDocument();
    if (!document)
        return;
    document->setIccProfile(getIccData(name, type));
    // Marks CMYK as the starting mode, so updateDocumentProfile sees no conversion in a document
    // whose colour mode is 1 and leaves the profile just set.
    if (type == QLatin1String("CMYK"))
        document->setInitialColorMode(1);
}

void CKvColorspaceUIControl::assignNewDocumentProfile(IDocument *document, const QString &mode,
                                                      const QString &name) const
{
    if (!document)
        return;
    // The requested name is tried first and the working space of the mode second. An unlisted name
    // or an unreadable file therefore ends the same way as no name at all.
    QByteArray bytes = name.isEmpty() ? QByteArray() : getIccData(name, mode);
    if (bytes.isEmpty())
        bytes = getDefaultIccData(mode);
    document->setIccProfile(bytes);
    if (mode == QLatin1String("CMYK"))
        document->setInitialColorMode(1);
}

void CKvColorspaceUIControl::showError(const QString &text)
{
    if (m_host)
        m_host->showMessage(translate("IDS_SETUP_MSG_TITLE", "Message"), text, QStringLiteral("OK"), QStringLiteral("ERROR"));
}

void CKvColorspaceUIControl::loadProfileFile(const QString &type)
{
    if (!m_host)
        return;
    const QString path = m_host->chooseProfileFile(
        false, translate("IDS_COLORSPACE_LOAD", "Load"), CKvColorspaceManager::getSystemColorFolder(),
        QStringLiteral("ICC ") + translate("IDS_COLORSPACE_DIALOG_FILTER", "profiles ") + QStringLiteral("(*.icm *.icc *.ICM *.ICC)"));
    if (path.isEmpty())
        return;
    const QByteArray bytes = readProfileFile(path);
    if (bytes.isEmpty()) {
        showError(translate("IDS_COLORSPACE_DIALOG_TIP13", "The profile file cannot be read or is empty."));
        return;
    }
    const QString kind = CKvColorspaceManager::getColorSpaceClass(bytes);
    // The class is empty for bytes that are no usable profile, so damaged files and profiles of
    // the wrong colour mode share this message.
    if (kind != type) {
        showError(translate("IDS_COLORSPACE_DIALOG_TIP14", "The file is no ") + type
                  + translate("IDS_COLORSPACE_DIALOG_TIP15", " profile. Choose a profile of the colour mode ") + type
                  + translate("IDS_COLORSPACE_DIALOG_TIP16", "."));
        return;
    }
    const QString name = CKvColorspaceManager::getProfileDescription(bytes);
    // False here mostly means that the description is already listed. The rows are then still
    // right and need no refill, and the name is selected below either way, with its bytes coming
    // from the file listed first.
    if (m_manager->addProfile({QFileInfo(path).absoluteFilePath(), name, kind})) {
        getColorspaceModel(kind, QStringLiteral("KvSetup.qml"));
        emit notifyUpdateModel(kind);
    }
    // Comes after the refill, so that changeColorspace finds the new name in the model when it
    // looks up the row to show.
    setWorkingSpace(kind, name);
}

void CKvColorspaceUIControl::saveProfileFile(const QString &type)
{
    if (!m_host)
        return;
    const QString name = workingSpace(type == QLatin1String("RGB") ? type : QStringLiteral("CMYK"));
    // Slashes in the description are replaced because the name becomes part of a path: "A/B" is
    // offered as "A_B.icc" and not as a file B.icc in a folder A.
    const QString path = m_host->chooseProfileFile(
        true, translate("IDS_FILE_SAVE_AS", "Save as"),
        QDir(QDir::homePath()).filePath(QString(name).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral(".icc")),
        QStringLiteral("ICC ") + translate("IDS_COLORSPACE_DIALOG_FILTER", "profiles ") + QStringLiteral("(*.icc *.ICC)"));
    if (path.isEmpty())
        return;
    const QByteArray bytes = getIccData(name, type);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        showError(translate("IDS_COLORSPACE_DIALOG_TIP12", "The profile could not be written."));
}

// ---- profile checks of opened files ----------------------------------------------

QString CKvColorspaceUIControl::shownFileName(const QString &name)
{
    // Names of up to 22 characters are shown whole. A longer one keeps its start and its suffix:
    // "holiday-panorama-2019.jpeg" has 26 characters and becomes "holiday-panorama-2... .jpeg".
    if (name.size() <= 22)
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot >= 0 ? name.mid(dot + 1) : QString();
    // The suffix is added again below, so the kept start must not reach into it. A 25-character
    // name with a 10-character suffix keeps 15 characters, not 18.
    const int keep = qMin(18, name.size() - suffix.size());
    return name.left(keep) + QStringLiteral("... .") + suffix;
}

void CKvColorspaceUIControl::showMismatchDialog(const QString &fileName, const QString &colorMode,
                                                const QString &srcIccName, const QString &dstIccName)
{
    if (!m_host)
        return;
    // Values are encoded: a file or profile name may hold "&", "=" or "%".
    const QString data = KvPageData::build({{QStringLiteral("fileName"), shownFileName(fileName)},
                                            {QStringLiteral("colorMode"), colorMode},
                                            {QStringLiteral("srcIccName"), srcIccName + QLatin1Char(' ')},
                                            {QStringLiteral("dstIccName"), dstIccName}});
    // This only brings the page up; the caller waits for the answer with waitDialogResult.
    m_host->showDialog(QStringLiteral("KvColorSpaceMismatch.qml"), data, m_host->mainWindowSize());
}

void CKvColorspaceUIControl::showMissingDialog(const QString &fileName, const QString &colorMode,
                                               const QString &dstIccName)
{
    if (!m_host)
        return;
    const QString data = KvPageData::build({{QStringLiteral("fileName"), shownFileName(fileName)},
                                            {QStringLiteral("colorMode"), colorMode},
                                            {QStringLiteral("dstIccName"), dstIccName}});
    m_host->showDialog(QStringLiteral("KvColorSpaceMissing.qml"), data, m_host->mainWindowSize());
}

// Must be called before the page's result is delivered, since checkMissingProfile reads the choice
// right after its wait. 1 stands for the working space and 3 for the named profile; the name is
// ignored for other values.
void CKvColorspaceUIControl::setMissingValue(int value, const QString &profileName)
{
    m_missingChoice = value;
    if (value == 3)
        m_chosenProfile = profileName;
}

int CKvColorspaceUIControl::getDialodDefaltButtonMode(const QString &colorMode, const QString &qmlMode) const
{
    if (colorMode != QLatin1String("RGB") && colorMode != QLatin1String("CMYK"))
        return 0;
    const bool rgb = colorMode == QLatin1String("RGB");
    const int policy = rgb ? m_rgbPolicy : m_cmykPolicy;
    // Preselects the choice that matches the policy, in the numbers checkProfileMismatch reads:
    // policy 1 gives 0, the embedded profile; policy 2 gives 1, the working space; policy 0 gives
    // 2, which leaves the result empty.
    if (qmlMode == QLatin1String("mismatch"))
        return policy == 0 ? 2 : policy == 2 ? 1 : 0;
    // Offers the answer recorded the last time. Policy 0 gives 0, and with that policy
    // checkMissingProfile does not ask.
    if (qmlMode == QLatin1String("missing"))
        return policy == 1 || policy == 2 ? (rgb ? m_rgbMissingRecord : m_cmykMissingRecord) : 0;
    return 0;
}

// Returns true when the user answered or cancelled, and false when checkColorspace has to go on.
// The outcome becomes 1 for an answer and 2 for a cancel, and is left alone on false.
bool CKvColorspaceUIControl::checkMissingProfile(int &outcome, const QByteArray &embedded, int isCmyk,
                                                 QByteArray &result, const QString &fileName, const QString &mode,
                                                 const QString &workingName)
{
    const bool rgb = isCmyk == 0;
    // There is nothing to ask when the file has a profile, when the policy is to do without one,
    // or when no host can show the page.
    if (!embedded.isEmpty() || (rgb ? m_rgbPolicy : m_cmykPolicy) == 0 || !m_host)
        return false;
    showMissingDialog(fileName, mode, workingName);
    const QString answer = m_host->waitDialogResult(QStringLiteral("KvColorSpaceMissing.qml"));
    if (answer.isEmpty()) {
        // The page did not come up: nobody was asked, so the policy decides.
        m_missingChoice = 4;
        return false;
    }
    if (answer == QLatin1String("cancel")) {
        outcome = 2;
        m_missingChoice = 4;
        return true;
    }
    outcome = 1;
    // Refers to the record of this colour mode, which getDialodDefaltButtonMode offers as the
    // preset for the next such file.
    int &record = rgb ? m_rgbMissingRecord : m_cmykMissingRecord;
    if (m_missingChoice == 1) {
        result = getIccData(workingName, mode);
        record = 1;
    } else if (m_missingChoice == 3) {
        result = getIccData(m_chosenProfile, mode);
        (rgb ? m_rgbMissingName : m_cmykMissingName) = m_chosenProfile;
        record = 3;
    } else {
        // Other choices leave the result as the caller passed it, which is empty in the callers
        // here, so the file stays without a profile.
        record = m_missingChoice;
    }
    // Back to the neutral value, so that a page closed without a choice does not inherit the
    // answer given for the previous file.
    m_missingChoice = 4;
    return true;
}

bool CKvColorspaceUIControl::checkProfileMismatch(int &outcome, const QByteArray &embedded, int isCmyk,
                                                  QByteArray &result, const QString &fileName, const QString &mode,
                                                  const QString &workingName)
{
    Q_UNUSED(isCmyk)
    if (embedded.isEmpty())
        return false;
    const QString source = CKvColorspaceManager::getProfileDescription(embedded);
    // The working space carries the translated name, while an embedded sRGB profile reports the
    // plain description. Without this swap the two would never be equal and each sRGB file would
    // raise the question.
    const QString compared = workingName == CKvColorspaceManager::defaultSrgbName()
                                 ? CKvColorspaceManager::defaultSrgbDescription()
                                 : workingName;
    // Equal descriptions count as the same profile; the bytes are not compared. The file is
    // handled without a question, so the outcome stays 0.
    if (source == compared) {
        result = embedded;
        return true;
    }
    if (!m_host)
        return false;
    showMismatchDialog(fileName, mode, source, workingName);
    const QString answer = m_host->waitDialogResult(QStringLiteral("KvColorSpaceMismatch.qml"));
    // No answer means the page was not shown. The outcome is untouched and the policy decides in
    // checkColorspace.
    if (answer.isEmpty()) {
        m_mismatchChoice = 4;
        return false;
    }
    if (answer == QLatin1String("cancel")) {
        outcome = 2;
        m_mismatchChoice = 4;
        return true;
    }
    outcome = 1;
    // 0 keeps the file's own profile and 1 takes the working space. A different value leaves the
    // result empty, so the file goes on without a profile.
    if (m_mismatchChoice == 0)
        result = embedded;
    else if (m_mismatchChoice == 1)
        result = getIccData(workingName, mode);
    m_mismatchChoice = 4;
    return true;
}

// Returns 0 when no question was answered, 1 when one was and 2 when the user cancelled. The
// callers go by 2 alone and take the result otherwise.
int CKvColorspaceUIControl::checkColorspace(const QString &fileName, const QByteArray &embedded, int isCmyk,
                                            QByteArray &result)
{
    const QString mode = isCmyk != 0 ? QStringLiteral("CMYK") : QStringLiteral("RGB");
    const QString workingName = workingSpace(mode);
    int outcome = 0;
    bool handled = false;
    // The two checks do not both ask about one file: the first passes on a file that has a
    // profile, and the second passes on one that has none.
    if (m_missingAsk) {
        handled = checkMissingProfile(outcome, embedded, isCmyk, result, fileName, mode, workingName);
        if (!handled && m_openAsk)
            handled = checkProfileMismatch(outcome, embedded, isCmyk, result, fileName, mode, workingName);
    } else if (m_openAsk) {
        handled = checkProfileMismatch(outcome, embedded, isCmyk, result, fileName, mode, workingName);
    }
    // A file no check handled gets the policy of its mode; a file with a profile
    // is not left without one just because only the missing-profile question is on.
    if (!handled) {
        // With policy 0 neither branch runs and the result stays empty, even for a file that
        // brought a profile.
        const int policy = isCmyk != 0 ? m_cmykPolicy : m_rgbPolicy;
        if (policy == 1)
            result = embedded;
        else if (policy == 2)
            result = getIccData(workingName, mode);
    }
    return outcome;
}

bool CKvColorspaceUIControl::checkDocumentColorspace(const QString &name, const QByteArray &embedded, int isCmyk)
{
    if (!m_framework)
        return true;
    QByteArray result;
    // On a cancel m_keptProfile is not touched and still holds the bytes of the previous check, so
    // it is only meaningful after a true return.
    if (checkColorspace(name, embedded, isCmyk, result) == 2)
        return false;
    m_keptProfile = result;
    return true;
}

bool CKvColorspaceUIControl::checkFileColorspace(const QString &path)
{
    QByteArray bytes;
    int isCmyk = 0;
    // A file of another type or one that cannot be read gives no bytes and 0, so it is checked
    // like an RGB picture without a profile.
    readEmbeddedProfile(path, bytes, isCmyk);
    QByteArray result;
    if (checkColorspace(QFileInfo(path).fileName(), bytes, isCmyk, result) == 2)
        return false;
    m_keptProfile = result;
    return true;
}

bool CKvColorspaceUIControl::checkImageColorspace(const QString &path, const QByteArray &rgbProfile)
{
    QByteArray result;
    // The 0 fixes the mode to RGB, so the caller must pass the profile of an RGB picture.
    if (checkColorspace(QFileInfo(path).fileName(), rgbProfile, 0, result) == 2)
        return false;
    m_keptProfile = result;
    return true;
}

void CKvColorspaceUIControl::readEmbeddedProfile(const QString &path, QByteArray &bytes, int &isCmyk)
{
    // Both outputs are set first, so each early return below means RGB without a profile and not
    // leftovers from the caller.
    bytes.clear();
    isCmyk = 0;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("psd") || suffix == QLatin1String("psb")) {
        CZoPsdParser parser;
        if (parser.openPsd(path)) {
            bytes = parser.getIccProfile();
            // Colour mode 4 is CMYK in the PSD header; the other modes, grey and Lab among them,
            // are handled as RGB.
            isCmyk = parser.getPsdColorMode() == 4 ? 1 : 0;
        }
        return;
    }
    static const QStringList pictures = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("jfif"), QStringLiteral("tif"), QStringLiteral("tiff")};
    if (!pictures.contains(suffix))
        return;
    // Past the list test above, a leading j can only be jpg, jpeg or jfif.
    if (suffix.startsWith(QLatin1Char('j'))) {
        // A JPEG's profile and its frame's component count are in its head:
        // read there, without decoding the picture.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            qimageex::JpegColourInfo jpeg;
            // When the head cannot be parsed, control falls through to the full load below, so
            // such a file is still given a chance.
            if (qimageex::readJpegColourInfo(file.read(kMaxJpegHead), jpeg)) {
                bytes = jpeg.icc;
                // Four components in the frame mean CMYK; one or three, for grey and colour
                // pictures, count as RGB.
                isCmyk = jpeg.components == 4 ? 1 : 0;
                return;
            }
        }
    }
    // The reader takes the size from the header without decoding, so an oversized picture is
    // turned away before memory is spent on its pixels.
    const QSize claimed = QImageReader(path).size();
    if (BoundedStream::pictureBytes(claimed) > kMaxDecodedPixelBytes)
        return;
    QImageEx image;
    image.setLoadMode(2);
    // If the load fails the outputs keep the values set at the top, and the file counts as RGB
    // without a profile.
    if (image.load(path)) {
        bytes = image.getIccProfile();
        isCmyk = image.isCmyk() ? 1 : 0;
    }
}
