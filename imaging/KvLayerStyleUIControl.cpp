/*
 * Reads, keeps and transfers layer styles, which travel as JSON text in a layer's other
 * parameters. Two such texts, the user's defaults and the last used values, are loaded from the
 * data folder on first need, held in memory and written back by the destructor. Copy turns one
 * layer's style and blend options into member state; paste and clear build old and new parameter
 * maps for the selected layers and pass them to the host, which does the actual change. The dialog
 * code shares these members and the reading helpers, so an empty text means "not set" in both
 * places.
 */
#include "imaging/KvLayerStyleUIControl.h"

#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"

#include <framework/KVRootObject.h>
#include <framework/LayerStyleParams.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlContext>
#include <QSaveFile>
#include <QUrl>

namespace {

const QString kStyleKey = QStringLiteral("layerStyleData");
const QString kBlendKey = QStringLiteral("org_blendmode");
const QString kOpacityKey = QStringLiteral("org_opacity");
const QString kLastUsedFile = QStringLiteral("layerStyleValue.json");
const QString kDefaultFile = QStringLiteral("layerStyleDefaultValue.json");

// Object types that take no layer style: the stamp scribble and the math tool.
constexpr int kStampScribbleType = 1031;
constexpr int kMathToolType = 1300;

// A style text the user files may hold: a JSON object the record parses.
bool isStyleText(const QString &text)
{
    CLSLayerStyleAllParams style;
    return style.jsonToParams(text);
}

// `index` starts at 1, as the rows count their instances: with three items, 3 reads at(2), while 0
// and 4 give an empty string.
template<typename T>
QString instanceJson(const QList<T> &list, int index)
{
    if (index < 1 || index > list.size())
        return QString();
    return list.at(index - 1).toJson();
}

} // namespace

// The model is a child of the controller, so Qt deletes it together with the controller.
CKvLayerStyleUIControl::CKvLayerStyleUIControl(QWidget *window, QQmlContext *context)
    : m_window(window)
    , m_model(new CObjectListModel(this))
{
    initQmlContext(context);
}

// Saves the two texts if they were loaded or set during the session. An empty one is skipped, so
// defaults removed by deleteDefaultValue do not come back as a file.
CKvLayerStyleUIControl::~CKvLayerStyleUIControl()
{
    if (!m_lastUsedStyle.isEmpty())
        writeUserFile(kLastUsedFile, m_lastUsedStyle);
    if (!m_defaultValueStyle.isEmpty())
        writeUserFile(kDefaultFile, m_defaultValueStyle);
}


// A folder left null falls back to the one from the application settings. Call this before the
// first style is read: the texts are cached, and a later change of folder does not reload them.
void CKvLayerStyleUIControl::setFolders(const QString &dataFolder, const QString &skinFolder,
                                        const QString &tempFolder)
{
    m_dataFolder = dataFolder;
    m_skinFolder = skinFolder;
    m_tempFolder = tempFolder;
}

// File names are appended directly to the result, so a folder given to setFolders has to end with
// a separator.
QString CKvLayerStyleUIControl::dataFolder() const
{
    return m_dataFolder.isNull() ? CKVAppSetting::GetInstance()->getAppDataPath(false) : m_dataFolder;
}

// The path climbs two levels from the skin folder and is returned unresolved; whether the picture
// exists is not checked here.
QString CKvLayerStyleUIControl::defaultTexturePath() const
{
    const QString skin = m_skinFolder.isNull() ? CKVAppSetting::GetInstance()->getSkinPath(false) : m_skinFolder;
    return skin + QStringLiteral("../../share/defaultTexture/defaultTexture.jpg");
}

// Replaces the path in place if it is empty, leads nowhere or names a folder. A path to an
// existing file is kept as it is.
void CKvLayerStyleUIControl::ensureTextureFile(QString &path) const
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        path = defaultTexturePath();
}

// Accepts a "file:" URL, as QML pickers deliver it, or a plain path. An empty string reports
// failure, either because there is no such file or because the import was refused. The import
// works on a separate string and leaves the resulting path in it.
QString CKvLayerStyleUIControl::importTexture(const QString &picked) const
{
    const QString path = picked.startsWith(QLatin1String("file:")) ? QUrl(picked).toLocalFile() : picked;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    QString copy = path;
    if (!CLSLayerStyleAllParams::importPickedTexture(copy, dataFolder() + QStringLiteral("textures/")))
        return QString();
    return copy;
}

// Lists the default texture first, if it exists, and then the imported pictures, newest first.
// With 75 imported pictures the 60 newest are listed, 61 entries in all.
QStringList CKvLayerStyleUIControl::textureFiles() const
{
    QStringList files;
    const QString fallback = QDir::cleanPath(defaultTexturePath());
    if (QFileInfo(fallback).isFile())
        files.append(fallback);
    const QDir taken(dataFolder() + QStringLiteral("textures/"));
    // A bounded list: the box shows a page of pictures, not a folder's history.
    const QFileInfoList entries = taken.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                                       QStringLiteral("*.jpeg"), QStringLiteral("*.bmp")},
                                                      QDir::Files, QDir::Time);
    for (const QFileInfo &entry : entries.mid(0, 60))
        files.append(entry.absoluteFilePath());
    return files;
}

// True only if at least one effect is enabled. A style text whose effects are all off counts as no
// style here, although canClearLayerStyle still offers to remove it.
bool CKvLayerStyleUIControl::hasLayerStyle(CKVRootObject *obj)
{
    if (!obj)
        return false;
    const QVariant value = obj->getOtherParams(kStyleKey);
    if (!value.isValid() || value.isNull())
        return false;
    CLSLayerStyleAllParams style;
    style.jsonToParams(value.toString());
    return style.anyEffectEnabled();
}

// Adds the keys that are missing and never alters those present: a map with only an opacity of 40
// keeps the 40 and gains an empty style and "SourceOver". Old and new maps completed this way can
// each overwrite what the other wrote.
QVariantMap CKvLayerStyleUIControl::withNeutralStyleKeys(QVariantMap params)
{
    if (!params.contains(kStyleKey))
        params.insert(kStyleKey, QString());
    if (!params.contains(kBlendKey))
        params.insert(kBlendKey, QStringLiteral("SourceOver"));
    if (!params.contains(kOpacityKey))
        params.insert(kOpacityKey, 100);
    return params;
}

QString CKvLayerStyleUIControl::readLayerStyleData(CKVRootObject *obj)
{
    return obj ? obj->getOtherParams(kStyleKey).toString() : QString();
}

// Holds one default instance of each list effect, so that the dialog has a row to tick for each of
// them.
QString CKvLayerStyleUIControl::getInitialLayerStyleJson()
{
    CLSLayerStyleAllParams style;
    style.strokes.append(CLSBorderLayerStyle());
    style.innerShadows.append(CLSInnerShadowLayerStyle());
    style.colorOverlays.append(CLSColorOverlayLayerStyle());
    style.gradientOverlays.append(CLSGradientOverlayLayerStyle());
    style.dropShadows.append(CLSDropShadowLayerStyle());
    return style.paramsToJson();
}

// Always returns a style text, falling back to the built-in one. A file that does not exist is the
// normal first run and passes silently; one that cannot be opened or parsed is logged.
QString CKvLayerStyleUIControl::readUserFile(const QString &name) const
{
    QFile file(dataFolder() + name);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            qWarning() << "layer style: cannot read" << file.fileName() << "- using the built-in values";
        return getInitialLayerStyleJson();
    }
    const QString text = QString::fromUtf8(file.readAll());
    if (!isStyleText(text)) {
        qWarning() << "layer style:" << file.fileName() << "is not a style - using the built-in values";
        return getInitialLayerStyleJson();
    }
    return text;
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failure at one of
// the three steps leaves the earlier file intact.
void CKvLayerStyleUIControl::writeUserFile(const QString &name, const QString &text) const
{
    QSaveFile file(dataFolder() + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        qWarning() << "layer style: cannot write" << file.fileName();
}

// Reads the file once; from then on the cached text counts, including changes made by
// setToDefaultValue that are not yet on disk.
QString CKvLayerStyleUIControl::getDefaultValueJson()
{
    if (m_defaultValueStyle.isEmpty())
        m_defaultValueStyle = readUserFile(kDefaultFile);
    return m_defaultValueStyle;
}

// A style confirmed in this session is already in the member and takes precedence over the file.
QString CKvLayerStyleUIControl::lastUsedValueJson()
{
    if (m_lastUsedStyle.isEmpty())
        m_lastUsedStyle = readUserFile(kLastUsedFile);
    return m_lastUsedStyle;
}

// The cached text must go along with the file, or the destructor would write it out again. The
// next request finds no file and gets the built-in values.
void CKvLayerStyleUIControl::deleteDefaultValue()
{
    m_defaultValueStyle.clear();
    QFile::remove(dataFolder() + kDefaultFile);
}

// Returns one effect of the style under edit as text. `index` counts from 1 and is ignored for
// single effects; an unknown mode or an index outside the list gives an empty string.
QString CKvLayerStyleUIControl::getLayerStyleParams(const QString &mode, int index)
{
    // The working copy: on the layer while the preview is on, so the pages see
    // what the rows and their own edits last wrote.
    CLSLayerStyleAllParams style;
    style.jsonToParams(getCurrentLayerStyle());
    if (mode == QLatin1String("bevelAndEmboss"))
        return style.bevel.toJson();
    if (mode == QLatin1String("innerGlow"))
        return style.innerGrow.toJson();
    if (mode == QLatin1String("satin"))
        return style.satin.toJson();
    if (mode == QLatin1String("pattern"))
        return style.pattern.toJson();
    if (mode == QLatin1String("outerGlow"))
        return style.outerGrow.toJson();
    if (mode == QLatin1String("stroke"))
        return instanceJson(style.strokes, index);
    if (mode == QLatin1String("innerShadow"))
        return instanceJson(style.innerShadows, index);
    if (mode == QLatin1String("color"))
        return instanceJson(style.colorOverlays, index);
    if (mode == QLatin1String("gradient"))
        return instanceJson(style.gradientOverlays, index);
    if (mode == QLatin1String("dropShadow"))
        return instanceJson(style.dropShadows, index);
    return QString();
}

QList<CKVRootObject *> CKvLayerStyleUIControl::layers() const
{
    return m_host.selectedLayers ? m_host.selectedLayers() : QList<CKVRootObject *>();
}

// Needs exactly one selected layer, and that layer must show at least one enabled effect.
bool CKvLayerStyleUIControl::canCopyLayerStyle()
{
    const QList<CKVRootObject *> selected = layers();
    return selected.size() == 1 && hasLayerStyle(selected.first());
}

// One locked or null layer in the selection blocks the paste. The two excluded types do not block
// it but are no target either: an excluded layer beside an ordinary one gives true, an excluded
// one alone gives false, and so does an empty selection.
bool CKvLayerStyleUIControl::canPasteLayerStyle()
{
    if (!hasPage() || m_copiedStyle.isEmpty())
        return false;
    bool anyTarget = false;
    for (CKVRootObject *obj : layers()) {
        if (!obj || obj->isLocked())
            return false;
        const int type = obj->GetType();
        if (type != kStampScribbleType && type != kMathToolType)
            anyTarget = true;
    }
    return anyTarget;
}

// Looks for style text, not for enabled effects. A single layer must also be unlocked; among
// several, one layer with a text is enough, since doDeleteLayerStyle passes over those without
// one.
bool CKvLayerStyleUIControl::canClearLayerStyle()
{
    if (!hasPage())
        return false;
    const QList<CKVRootObject *> selected = layers();
    if (selected.size() == 1) {
        CKVRootObject *obj = selected.first();
        return obj && !obj->isLocked() && !readLayerStyleData(obj).isEmpty();
    }
    if (selected.size() < 2)
        return false;
    for (CKVRootObject *obj : selected) {
        if (obj && !readLayerStyleData(obj).isEmpty())
            return true;
    }
    return false;
}

void CKvLayerStyleUIControl::doCopyLayerStyle()
{
    const QList<CKVRootObject *> selected = layers();
    if (!hasPage() || selected.size() != 1 || !selected.first())
        return;
    CKVRootObject *obj = selected.first();
    const QString text = readLayerStyleData(obj);
    if (text.isEmpty())
        return;
    CLSLayerStyleAllParams style;
    style.jsonToParams(text);
    const QString folder = m_tempFolder.isNull() ? CKVAppSetting::GetInstance()->getTempCachePath(false) : m_tempFolder;
    // Comes before paramsToJson, so that whatever it changes in the style's pictures is part of
    // the copied text.
    style.saveImageForCopyPaste(folder);
    m_copiedStyle = style.paramsToJson();
    // A layer without blend options copies the neutral ones, so that a paste
    // never makes its targets invisible.
    const QVariant blend = obj->getOtherParams(kBlendKey);
    const QString mode = blend.toString();
    m_copiedBlendMode = mode.isEmpty() ? QStringLiteral("SourceOver") : mode;
    const QVariant opacity = obj->getOtherParams(kOpacityKey);
    bool ok = false;
    const int value = opacity.toInt(&ok);
    // A stored 140 is copied as 100 and -5 as 0; a missing or non-numeric value becomes 100.
    m_copiedOpacity = opacity.isValid() && ok ? qBound(0, value, 100) : 100;
}

// Collects the targets and hands them over in one call without writing to the layers itself.
// Locked layers and the two excluded types are left out.
void CKvLayerStyleUIControl::doPasteLayerStyle()
{
    if (m_copiedStyle.isEmpty() || !hasPage())
        return;
    QList<CKVRootObject *> objects;
    QList<QVariantMap> newMaps;
    QList<QVariantMap> oldMaps;
    for (CKVRootObject *obj : layers()) {
        if (!obj || obj->isLocked())
            continue;
        const int type = obj->GetType();
        if (type == kStampScribbleType || type == kMathToolType)
            continue;
        // The three lists run in parallel: entry i of each map list belongs to object i, so they
        // must be appended to together.
        objects.append(obj);
        // The old side holds the layer's full parameters plus neutral values for missing keys, so
        // a layer that had no style gets an empty one to return to.
        oldMaps.append(withNeutralStyleKeys(obj->getOtherParams()));
        newMaps.append(QVariantMap{{kStyleKey, m_copiedStyle},
                                   {kBlendKey, m_copiedBlendMode},
                                   {kOpacityKey, m_copiedOpacity}});
    }
    // Without a target the host is not called, which avoids recording a change that affects
    // nothing.
    if (!objects.isEmpty() && m_host.pushOtherParams)
        m_host.pushOtherParams(objects, newMaps, oldMaps, 4);
}

// Removes the style from the unlocked selected layers that have one. Blend mode and opacity are
// reset too: a layer at opacity 40 ends at 100, and its old map keeps the 40.
void CKvLayerStyleUIControl::doDeleteLayerStyle()
{
    if (!hasPage())
        return;
    QList<CKVRootObject *> objects;
    QList<QVariantMap> newMaps;
    QList<QVariantMap> oldMaps;
    for (CKVRootObject *obj : layers()) {
        // Locked layers keep their style, as they keep it against a paste.
        if (!obj || obj->isLocked() || readLayerStyleData(obj).isEmpty())
            continue;
        objects.append(obj);
        oldMaps.append(withNeutralStyleKeys(obj->getOtherParams()));
        newMaps.append(QVariantMap{{kStyleKey, QString()},
                                   {kBlendKey, QStringLiteral("SourceOver")},
                                   {kOpacityKey, 100}});
    }
    if (!objects.isEmpty() && m_host.pushOtherParams)
        m_host.pushOtherParams(objects, newMaps, oldMaps, 5);
}
