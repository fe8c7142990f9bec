// Theme, skin folders and colour table; shape tool state; foreground and
// background colours and their texts.

#include "util/KVAppSetting.h"

#include "util/KVAppSettingPrivate.h"
#include "util/KVThemeColorTable.h"
#include "util/UtilFunction.h"

namespace {

// The third slash is the root of the local path. The scheme is 8 characters long, so
// setCommonSkinPath cuts 7 of them and keeps that slash.
const QString kFileScheme = QStringLiteral("file:///");

} // namespace

// ---- theme and skins ----

QString CKVAppSetting::getThemePath()
{
    // This is the bare folder name, "dark" by default, not a path; getSkinPath places it under the
    // skin folder.
    return d->prefs.theme;
}

int CKVAppSetting::getThemeIndex()
{
    return d->prefs.themeIndex;
}

void CKVAppSetting::setThemeIndex(int iIndex)
{
    // Only the number is stored. The theme itself changes through setThemePath, which in turn
    // leaves this index alone, so a caller that switches themes has to set both.
    d->prefs.themeIndex = iIndex;
}

// With bHeader the result is a URL for the user interface, without it a path for reading files. A
// skin folder "/opt/kv/skin/" with theme "dark" gives "/opt/kv/skin/dark/" as the plain path. A
// folder with the assets prefix comes back without a scheme in both cases.
QString CKVAppSetting::getSkinPath(bool bHeader)
{
    const QString base = d->folders.skin + d->prefs.theme + QLatin1Char('/');
    return bHeader && !d->folders.skin.contains(kvsetting::assetsPrefix()) ? withFileScheme(base) : base;
}

// The skin paths of the current theme, as loading and switching set them.
void CKVAppSetting::applySkinPaths()
{
    // Both setters call saveIfWanted and emit their own signal, so one call here can ask for two
    // saves.
    setFullSkinPath(getSkinPath(true));
    const QString common = d->folders.skin + QStringLiteral("common/");
    setCommonSkinPath(d->folders.skin.contains(kvsetting::assetsPrefix()) ? common : withFileScheme(common));
}

void CKVAppSetting::setThemePath(QString pathValue)
{
    // The name has to be stored first, because applySkinPaths and loadThemeColors both build their
    // paths from it. The colour table is cleared before loading since loadThemeColors leaves a
    // filled table untouched. The two signals at the end go out when name, paths and colours all
    // belong to the new theme. Setting the current theme again is not skipped and rereads its
    // colours.
    d->prefs.theme = pathValue;
    applySkinPaths();
    d->theme.colors.clear();
    loadThemeColors();
    emit themeColorChanged();
    emit themePathChanged();
}

void CKVAppSetting::setFullSkinPath(QString pathValue)
{
    d->theme.fullSkinPath = pathValue;
    saveIfWanted();
    emit fullSkinPathChanged();
}

void CKVAppSetting::setCommonSkinPath(QString pathValue)
{
    d->theme.commonSkinUrl = pathValue;
    // "file:///home/…" names the local folder "/home/…".
    d->theme.commonSkinFile =
        pathValue.startsWith(kFileScheme) ? pathValue.mid(kFileScheme.size() - 1) : pathValue;
    saveIfWanted();
    emit commonSkinPathChanged();
}

QString CKVAppSetting::getFullSkinPath() const
{
    return d->theme.fullSkinPath;
}

QString CKVAppSetting::getCommonSkinPath() const
{
    return d->theme.commonSkinUrl;
}

QString CKVAppSetting::getCommonSkinFilePath()
{
    return d->theme.commonSkinFile;
}

QVariantMap CKVAppSetting::getThemeColor()
{
    // Filled on first read; while empty every read tries again, so a colour
    // file installed later is picked up.
    if (d->theme.colors.isEmpty())
        loadThemeColors();
    return d->theme.colors;
}

void CKVAppSetting::setThemeColor(QVariantMap colors)
{
    // The given table lives in memory until setThemePath clears it. An empty map makes the next
    // getThemeColor read the theme's colour file again.
    d->theme.colors = colors;
    emit themeColorChanged();
}

void CKVAppSetting::loadThemeColors()
{
    // A filled table is kept, so a caller that wants fresh colours must clear it first, as
    // setThemePath does.
    if (!d->theme.colors.isEmpty())
        return;
    // The path is asked for without the file scheme because it is opened as a file, not used as a
    // URL.
    d->theme.colors = CKVThemeColorTable::read(getSkinPath(false) + QStringLiteral("color.json"));
}

// ---- shape tool state ----

void CKVAppSetting::setShapeType(int shapeType)
{
    d->shapes.setShapeType(shapeType);
}

int CKVAppSetting::getShapeType()
{
    return d->shapes.shapeType();
}

QList<QString> CKVAppSetting::getShapeTypeNames()
{
    return CKVShapeState::typeNames();
}

QString CKVAppSetting::getShapeTypeName(int index)
{
    return d->shapes.typeName(index);
}

void CKVAppSetting::setShapeTypeAttributes(QList<QVariantMap> list)
{
    d->shapes.setTypeAttributeList(list);
}

QVariantMap CKVAppSetting::getShapeTypeAttributes(int type)
{
    const QList<QVariantMap> &list = d->shapes.typeAttributeList();
    // An index outside the list, including any index while the list is empty, gives an empty map.
    if (type < 0 || type >= list.size())
        return {};
    // Entries written per type are {type name: attributes}; entries installed
    // whole are returned whole.
    const QString name = static_cast<IAppSetting *>(this)->getShapeTypeName(type);
    const QVariantMap &entry = list.at(type);
    const auto it = entry.constFind(name);
    // If type 2 is named "star", the entry {"star": {"sides": 5}} yields {"sides": 5}. The entry
    // {"sides": 5} has no "star" key and is returned as it stands.
    return it == entry.constEnd() ? entry : it->toMap();
}

void CKVAppSetting::setVectorShapeAttributes(QVariantMap params)
{
    d->shapes.setVectorAttributes(params);
}

void CKVAppSetting::setVectorShapeAttributes(QString key, double value)
{
    d->shapes.setVectorAttribute(key, value);
}

QVariantMap CKVAppSetting::getVectorShapeAttributes()
{
    return d->shapes.vectorAttributes();
}

void CKVAppSetting::setShapeFillColor(QString shapeFillColor)
{
    // stroke() hands out the stored record itself, so this assignment changes the shape state
    // directly. The fill and stroke setters that follow work the same way: they take the value
    // unchecked, emit no signal and do not ask for a save.
    d->shapes.stroke().fillColor = shapeFillColor;
}

QString CKVAppSetting::getShapeFillColor()
{
    return d->shapes.stroke().fillColor;
}

void CKVAppSetting::setShapeFillAlpha(int shapeFillAlpha)
{
    d->shapes.stroke().fillAlpha = shapeFillAlpha;
}

int CKVAppSetting::getShapeFillAlpha()
{
    return d->shapes.stroke().fillAlpha;
}

void CKVAppSetting::setShapeBgFill(QString shapeBgFill)
{
    d->shapes.stroke().bgFill = shapeBgFill;
}

QString CKVAppSetting::getShapeBgFill()
{
    return d->shapes.stroke().bgFill;
}

void CKVAppSetting::setHasStroke(bool hasStroke)
{
    d->shapes.stroke().hasStroke = hasStroke;
}

bool CKVAppSetting::getHasStroke()
{
    return d->shapes.stroke().hasStroke;
}

void CKVAppSetting::setStrokeColor(QString strokeColor)
{
    d->shapes.stroke().color = strokeColor;
}

QString CKVAppSetting::getStrokeColor()
{
    return d->shapes.stroke().color;
}

void CKVAppSetting::setStrokeWidth(int strokeWidth)
{
    d->shapes.stroke().width = strokeWidth;
}

int CKVAppSetting::getStrokeWidth()
{
    return d->shapes.stroke().width;
}

void CKVAppSetting::setStrokeStyle(int strokeStyle)
{
    d->shapes.stroke().style = strokeStyle;
}

int CKVAppSetting::getStrokeStyle()
{
    return d->shapes.stroke().style;
}

void CKVAppSetting::setStrokeAlign(int strokeAlign)
{
    d->shapes.stroke().align = strokeAlign;
}

int CKVAppSetting::getStrokeAlign()
{
    return d->shapes.stroke().align;
}

void CKVAppSetting::setStrokeNode(int strokeNode)
{
    d->shapes.stroke().node = strokeNode;
}

int CKVAppSetting::getStrokeNode()
{
    return d->shapes.stroke().node;
}

void CKVAppSetting::setStrokeCorner(int strokeCorner)
{
    d->shapes.stroke().corner = strokeCorner;
}

int CKVAppSetting::getStrokeCorner()
{
    return d->shapes.stroke().corner;
}

void CKVAppSetting::setStrokeStartPoint(int strokeStartPoint)
{
    d->shapes.stroke().startPoint = strokeStartPoint;
}

int CKVAppSetting::getStrokeStartPoint()
{
    return d->shapes.stroke().startPoint;
}

void CKVAppSetting::setStrokeEndPoint(int strokeEndPoint)
{
    d->shapes.stroke().endPoint = strokeEndPoint;
}

int CKVAppSetting::getStrokeEndPoint()
{
    return d->shapes.stroke().endPoint;
}

int CKVAppSetting::restoreShapeType()
{
    return d->shapes.restoreShapeType();
}

void CKVAppSetting::setBezierPen()
{
    d->shapes.setBezierPen();
}

void CKVAppSetting::setShapeTypeAttribute(int index, QVariantMap attributes)
{
    d->shapes.setTypeAttribute(index, attributes);
}

void CKVAppSetting::setCurrentPenParam(int index, int value)
{
    d->shapes.setCurrentPenParam(index, value);
}

int CKVAppSetting::getCurrentPenParamIndex() const
{
    return d->shapes.currentPenParamIndex();
}

int CKVAppSetting::getPenParam(int index) const
{
    return d->shapes.penParam(index);
}

// ---- foreground and background colours ----

QColor CKVAppSetting::getForegroundColor()
{
    return d->prefs.foreground;
}

void CKVAppSetting::setForegroundColor(QColor color)
{
    // Saved at once whatever save-when-modify says: the eyedropper sets it
    // outside any settings dialog.
    if (color == d->prefs.foreground)
        return;
    // From here on the colour really differs, so an unchanged one costs neither a save nor a
    // signal. QColor also compares the colour model, so the same shade given as HSV instead of RGB
    // counts as a change.
    d->prefs.foreground = color;
    saveSetting();
    emit foregroundColorChanged();
}

QColor CKVAppSetting::getBackgroundColor()
{
    return d->prefs.background;
}

void CKVAppSetting::setBackgroundColor(QColor color)
{
    if (color == d->prefs.background)
        return;
    // Follows the foreground's rule: stored, saved without asking saveIfWanted, then announced.
    d->prefs.background = color;
    saveSetting();
    emit backgroundColorChanged();
}

void CKVAppSetting::exchangingColorValues()
{
    // Swapping equal colours would change nothing, so the save and both signals are left out.
    if (d->prefs.foreground == d->prefs.background)
        return;
    // Swapping directly needs one save where the two setters would make two. Both signals follow
    // the swap, so a listener to either one already reads the new pair.
    std::swap(d->prefs.foreground, d->prefs.background);
    saveSetting();
    emit foregroundColorChanged();
    emit backgroundColorChanged();
}

QString CKVAppSetting::colorToString(QColor color)
{
    return UtilFunction::colorToArgbName(color);
}

QColor CKVAppSetting::stringToColor(QString text)
{
    return UtilFunction::colorFromName(text);
}
