/*
 * Holds the settings of layer effects, turns a whole style into JSON text and back, and copies the
 * textures it uses into a folder. An effect class lists its keys once in visitFields, and the
 * ParamFields object passed in decides whether they are read or written, so both directions stay
 * in step. CLSLayerStyleAllParams gathers the records: some effects occur at most once and have a
 * presence flag, others are lists. Keys it does not know are carried from reading to writing
 * unchanged.
 */
#include "framework/LayerStyleParams.h"

#include "ParamFields.h"

#include "framework/LayerStyleRender.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

// ---------------------------------------------------------------------------
// Effect records

CLSLayerStyleParams::CLSLayerStyleParams(int effectType) : CEffectLayerParams(effectType) {}

const char *CLSLayerStyleParams::typeKey() const
{
    return "effect_type";
}

// The derived classes call this first, then add their own keys. When hasBlendAndOpacity() is
// false, the blend mode and opacity are neither read nor written.
void CLSLayerStyleParams::visitFields(ParamFields &f)
{
    f.boolean(enableKey(), enable);
    if (hasBlendAndOpacity()) {
        f.text("blend_mode", blendMode);
        f.integer("opacity", opacity, 0, 100);
    }
}

// The caller owns the returned object and must handle nullptr, which stands for a type not listed
// here. A new effect class needs its own case, matching the constant its constructor passes to the
// base.
CLSLayerStyleParams *CLSLayerStyleParams::create(int effectType)
{
    switch (effectType) {
    case LSE_BEVEL: return new CLSBevelLayerStyle;
    case LSE_STROKE: return new CLSBorderLayerStyle;
    case LSE_INNER_SHADOW: return new CLSInnerShadowLayerStyle;
    case LSE_INNER_GLOW: return new CLSInnerGrowLayerStyle;
    case LSE_SATIN: return new CLSSatinLayerStyle;
    case LSE_COLOR_OVERLAY: return new CLSColorOverlayLayerStyle;
    case LSE_GRADIENT_OVERLAY: return new CLSGradientOverlayLayerStyle;
    case LSE_PATTERN_OVERLAY: return new CLSPatternOverlayLayerStyle;
    case LSE_OUTER_GLOW: return new CLSOuterGrowLayerStyle;
    case LSE_DROP_SHADOW: return new CLSDropShadowLayerStyle;
    default: return nullptr;
    }
}

// Shared by the stroke, both glows and the gradient overlay. The keys carry no effect prefix, so
// one record's JSON has room for a single gradient.
void CLSGradientParams::visit(ParamFields &f)
{
    // Written as text; a list, as some writers produce, is read into its text.
    QJsonValue raw;
    if (f.reading())
        f.value("gradient_stops", raw);
    f.text("gradient_stops", stops);
    // Has to come after text(), so that the list's text replaces whatever text() left in stops.
    // While writing, raw stays null and stops is not touched.
    if (raw.isArray())
        stops = QString::fromUtf8(QJsonDocument(raw.toArray()).toJson(QJsonDocument::Compact));
    f.integer("gradient_type", type, 0, 2);
    f.text("gradient_action", action);
    f.text("gradient_beginPos", beginPos);
    f.text("gradient_endPos", endPos);
    f.integer("gradient_alpha", alpha, 0, 255);
}

CLSBevelLayerStyle::CLSBevelLayerStyle() : CLSLayerStyleParams(LSE_BEVEL) {}

// Highlight and shadow have their own blend mode, colour and opacity here, separate from the pair
// the base class may visit.
void CLSBevelLayerStyle::visitFields(ParamFields &f)
{
    CLSLayerStyleParams::visitFields(f);
    f.integer("bevel_style", style, 0, 4);
    f.integer("bevel_method", method, 0, 2);
    f.integer("bevel_depth", depth, 1, 1000);
    f.integer("bevel_direction", direction, 0, 1);
    f.integer("bevel_size", size, 0, 250);
    f.integer("bevel_angle", angle, -360, 360);
    f.integer("bevel_altitude", altitude, 0, 90);
    f.text("bevel_hiliblendmode", highlightBlendMode);
    f.text("bevel_hilifillcolor", highlightColor);
    f.integer("bevel_hiliopacity", highlightOpacity, 0, 100);
    f.text("bevel_shadowblendmode", shadowBlendMode);
    f.text("bevel_shadowfillcolor", shadowColor);
    f.integer("bevel_shadowopacity", shadowOpacity, 0, 100);
}

CLSBorderLayerStyle::CLSBorderLayerStyle() : CLSLayerStyleParams(LSE_STROKE) {}

// Colour, gradient and texture are all visited whatever fillType says, so the settings of a fill
// not in use are kept with the style. The texture, scale and angle keys have no border_ prefix and
// are the same as in the pattern overlay, which is possible because each record has its own JSON
// object.
void CLSBorderLayerStyle::visitFields(ParamFields &f)
{
    CLSLayerStyleParams::visitFields(f);
    f.integer("border_size", size, 0, 250);
    f.integer("border_style", style, 0, 2);
    f.integer("border_filltype", fillType, 0, 3);
    f.text("border_fillcolor", fillColor);
    gradient.visit(f);
    f.text("textureFile", textureFile);
    f.integer("scale", scale, 1, 1000);
    f.integer("angle", angle, -360, 360);
}

// Sets members inherited from the base. Reading starts from a freshly built record, so these are
// the values in place before the JSON is applied.
CLSInnerShadowLayerStyle::CLSInnerShadowLayerStyle() : CLSLayerStyleParams(LSE_INNER_SHADOW)
{
    blendMode = QStringLiteral("Multiply");
    opacity = 75;
}

// Distance may go up to 30000, far beyond the 250 allowed for size.
void CLSInnerShadowLayerStyle::visitFields(ParamFields &f)
{
    CLSLayerStyleParams::visitFields(f);
    f.integer("innershadow_size", size, 0, 250);
    f.integer("innershadow_distance", distance, 0, 30000);
    f.integer("innershadow_spread", spread, 0, 100);
    f.text("innershadow_fillcolor", fillColor);
    f.integer("innershadow_angle", angle, -360, 360);
    f.integer("innershadow_noise", noise, 0, 100);
}

CLSInnerGrowLayerStyle::CLSInnerGrowLayerStyle() : CLSLayerStyleParams(LSE_INNER_GLOW)
{
    blendMode = QStringLiteral("Screen");
    opacity = 75;
}

// Uses the short inner_ prefix, unlike the inner shadow's innershadow_. As with the stroke, colour
// and gradient are both visited whichever fill type is set.
void CLSInnerGrowLayerStyle::visitFields(ParamFields &f)
{
    CLSLayerStyleParams::visitFields(f);
    f.integer("inner_noise", noise, 0, 100);
    f.integer("inner_filltype", fillType, 0, 1);
    f.text("inner_fillcolor", fillColor);
    gradient.visit(f);
    f.integer("inner_source", source, 0, 1);
    f.integer("inner_spread", spread, 0, 100);
    f.integer("inner_size", size, 0, 250);
}

// Starts at half opacity, where the shadows and glows start at 75.
CLSSatinLayerStyle::CLSSatinLayerStyle() : CLSLayerStyleParams(LSE_SATIN)
{
    blendMode = QStringLiteral("Multiply");
    opacity = 50;
}

void CLSSatinLayerStyle::visitFields(ParamFields &f)
{
    CLSLayerStyleParams::visitFields(f);
    f.text("satin_fillcolor", fillColor);
    f.integer("satin_angle", angle, -360, 360);
    f.integer("satin_distance", distance, 0, 250);
    f.integer("satin_size", size, 0, 250);
    f.boolean("satin_invert", invert);
}

CLSColorOverlayLayerStyle::CLSColorOverlayLayerStyle() : CLSLayerStyleParams(LSE_COLOR_OVERLAY) {}

// Adds a single colour to what the base visits; strength and mixing come from the inherited
// opacity and blend mode.
void CLSColorOverlayLayerStyle::visitFields(ParamFields &f)
{
    CLSLayerStyleParams::visitFields(f);
    f.text("coloroverlay_fillcolor", fillColor);
}

CLSGradientOverlayLayerStyle::CLSGradientOverlayLayerStyle() : CLSLayerStyleParams(LSE_GRADIENT_OVERLAY) {}

void CLSGradientOverlayLayerStyle::visitFields(ParamFields &f)
{
    CLSLayerStyleParams::visitFields(f);
    gradient.visit(f);
}

CLSPatternOverlayLayerStyle::CLSPatternOverlayLayerStyle() : CLSLayerStyleParams(LSE_PATTERN_OVERLAY) {}

// The same three unprefixed keys and ranges as the stroke's texture fill. textureFile is also one
// of the paths that saveImageForCopyPaste rewrites.
void CLSPatternOverlayLayerStyle::visitFields(ParamFields &f)
{
    CLSLayerStyleParams::visitFields(f);
    f.text("textureFile", textureFile);
    f.integer("scale", scale, 1, 1000);
    f.integer("angle", angle, -360, 360);
}

CLSOuterGrowLayerStyle::CLSOuterGrowLayerStyle() : CLSLayerStyleParams(LSE_OUTER_GLOW)
{
    blendMode = QStringLiteral("Screen");
    opacity = 75;
}

// Mirrors the inner glow under the outer_ prefix, with a technique in place of the source setting.
void CLSOuterGrowLayerStyle::visitFields(ParamFields &f)
{
    CLSLayerStyleParams::visitFields(f);
    f.integer("outer_noise", noise, 0, 100);
    f.integer("outer_filltype", fillType, 0, 1);
    f.text("outer_fillcolor", fillColor);
    gradient.visit(f);
    f.integer("outer_technique", technique, 0, 1);
    f.integer("outer_spread", spread, 0, 100);
    f.integer("outer_size", size, 0, 250);
}

CLSDropShadowLayerStyle::CLSDropShadowLayerStyle() : CLSLayerStyleParams(LSE_DROP_SHADOW)
{
    blendMode = QStringLiteral("Multiply");
    opacity = 75;
}

// Same ranges as the inner shadow, under its own key prefix.
void CLSDropShadowLayerStyle::visitFields(ParamFields &f)
{
    CLSLayerStyleParams::visitFields(f);
    f.text("dropshadow_fillcolor", fillColor);
    f.integer("dropshadow_angle", angle, -360, 360);
    f.integer("dropshadow_distance", distance, 0, 30000);
    f.integer("dropshadow_spread", spread, 0, 100);
    f.integer("dropshadow_size", size, 0, 250);
    f.integer("dropshadow_noise", noise, 0, 100);
}

// ---------------------------------------------------------------------------
// Whole style

namespace {

// jsonToParams spells these two keys out again as literals, for ParamFields and in its list of own
// keys, so a renamed key must be changed there too.
const QString kGlobalLightEnable = QStringLiteral("global_light_enable");
const QString kGlobalLightAngle = QStringLiteral("global_light_angle");

// Fills an effect that occurs at most once. A missing key, a value that is not an object and a
// failed read all end the same way: present is false and the record holds its defaults. The second
// reset discards anything a failed read had already stored.
template <typename Record>
void readSingle(const QJsonObject &json, const QString &key, Record &record, bool &present)
{
    const QJsonValue value = json.value(key);
    record = Record();
    present = value.isObject() && record.fromJsonObject(value.toObject());
    if (!present)
        record = Record();
}

// A missing key or a value that is not an array gives an empty list. Rejected elements are skipped
// without counting towards kMaxInstances, and reading stops once that many have been accepted,
// which bounds the work a long array can cause later.
template <typename Record>
QList<Record> readList(const QJsonObject &json, const QString &key)
{
    QList<Record> list;
    for (const QJsonValue &item : json.value(key).toArray()) {
        Record record;
        // An element naming another effect type is not one of this list's.
        if (item.isObject() && record.fromJsonObject(item.toObject()))
            list.append(record);
        if (list.size() >= CLSLayerStyleAllParams::kMaxInstances)
            break;
    }
    return list;
}

template <typename Record>
QJsonArray writeList(const QList<Record> &list)
{
    QJsonArray array;
    for (const Record &record : list)
        array.append(record.toJsonObject());
    return array;
}

// Largest texture file a style takes along.
constexpr qint64 kMaxCopiedTextureBytes = 64 * 1024 * 1024;

// Copies a texture into `folder`, which the renderer trusts, as a regular file of
// bounded size. A path a document names is copied only when the renderer already
// trusts it (anything else becomes the default texture); a file the user picked
// in the texture box is their own choice and is taken as it is. The copy's name
// is the source's content hash, so equal textures share one copy and different
// textures with one name never overwrite each other.
bool copyTexture(QString &path, const QString &folder, bool pickedByUser = false)
{
    // No texture is not a failure; otherwise a style with a plain colour stroke would make
    // saveImageForCopyPaste report false.
    if (path.isEmpty())
        return true;
    // From here on, path is assigned just before a successful return, so after false the caller
    // still has the old path.
    const QString trusted = pickedByUser ? path : LayerStyleRender::trustedTexturePath(path);
    const QFileInfo info(trusted);
    if (trusted.isEmpty() || !info.isFile() || info.size() > kMaxCopiedTextureBytes)
        return false;
    QFile source(trusted);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // By the file's own size (read(n) reserves all n bytes first); one byte
    // more tells a file that grew since.
    const QByteArray bytes = source.read(std::min(source.size(), kMaxCopiedTextureBytes) + 1);
    if (bytes.size() > kMaxCopiedTextureBytes)
        return false;
    const QString suffix = info.suffix();
    // For wood.png this gives 40 hex digits followed by .png. The suffix is part of the name, so
    // the same bytes under another suffix make a second copy.
    const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex())
                         + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    const QString target = QDir(folder).filePath(name);
    // True when the source is already the copy in this folder. If the target does not exist its
    // canonical path is empty and cannot match the source, which was found above.
    if (QFileInfo(target).canonicalFilePath() == info.canonicalFilePath()) {
        path = target;
        return true;
    }
    // The name comes from the content, so a file already there under it is reused without being
    // written again.
    if (!QFileInfo::exists(target)) {
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            // A partial file must not stay behind: the exists() check above would take it for a
            // finished copy next time.
            out.remove();
            return false;
        }
    }
    path = target;
    return true;
}

} // namespace

CLSLayerStyleAllParams::CLSLayerStyleAllParams() = default;

// Replaces the whole style, even when the text is not valid. In that case the object below is
// empty, so the effects end up absent, the lists are empty and the result is false. A wrong value
// inside a valid object does not make the result false.
bool CLSLayerStyleAllParams::jsonToParams(const QString &json)
{
    *this = CLSLayerStyleAllParams();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    const bool valid = error.error == QJsonParseError::NoError && doc.isObject();
    const QJsonObject object = doc.object();

    readSingle(object, QStringLiteral("bevel"), bevel, hasBevel);
    readSingle(object, QStringLiteral("innerGrow"), innerGrow, hasInnerGrow);
    readSingle(object, QStringLiteral("satin"), satin, hasSatin);
    readSingle(object, QStringLiteral("pattern"), pattern, hasPattern);
    readSingle(object, QStringLiteral("outerGrow"), outerGrow, hasOuterGrow);
    strokes = readList<CLSBorderLayerStyle>(object, QStringLiteral("stroke"));
    innerShadows = readList<CLSInnerShadowLayerStyle>(object, QStringLiteral("innerShadow"));
    colorOverlays = readList<CLSColorOverlayLayerStyle>(object, QStringLiteral("colorOverlay"));
    gradientOverlays = readList<CLSGradientOverlayLayerStyle>(object, QStringLiteral("gradientOverlay"));
    dropShadows = readList<CLSDropShadowLayerStyle>(object, QStringLiteral("dropShadow"));

    // Copies just the two global keys for ParamFields to read. Inserting the undefined value of a
    // missing key adds nothing to a QJsonObject, so a key absent from the source stays absent
    // here.
    QJsonObject globals;
    globals.insert(kGlobalLightEnable, object.value(kGlobalLightEnable));
    globals.insert(kGlobalLightAngle, object.value(kGlobalLightAngle));
    ParamFields fields(globals, ParamFields::Read);
    fields.boolean("global_light_enable", globalLightEnable);
    fields.integer("global_light_angle", globalLightAngle, -360, 360);

    // Must name each key that is read above. If "bevel" were left out, it would remain in extra,
    // and paramsToJson would write the old bevel back after hasBevel had been cleared.
    static const char *const own[] = {"bevel", "innerGrow", "satin", "pattern", "outerGrow", "stroke",
                                      "innerShadow", "colorOverlay", "gradientOverlay", "dropShadow",
                                      "global_light_enable", "global_light_angle"};
    extra = object;
    for (const char *key : own)
        extra.remove(QLatin1String(key));
    return valid;
}

// For a list, one enabled record is enough. A single effect needs its presence flag as well, since
// an absent one still has a record with default values. Empty lists count as nothing enabled.
bool CLSLayerStyleAllParams::anyEffectEnabled() const
{
    auto anyOf = [](const auto &list) {
        return std::any_of(list.cbegin(), list.cend(), [](const auto &effect) { return effect.enable; });
    };
    return anyOf(strokes) || anyOf(innerShadows) || anyOf(colorOverlays) || anyOf(gradientOverlays)
        || anyOf(dropShadows) || (hasBevel && bevel.enable) || (hasInnerGrow && innerGrow.enable)
        || (hasSatin && satin.enable) || (hasPattern && pattern.enable) || (hasOuterGrow && outerGrow.enable);
}

QString CLSLayerStyleAllParams::paramsToJson() const
{
    // Starting from the unknown keys lets the style's own values win wherever a name occurs in
    // both.
    QJsonObject json = extra;
    json.insert(kGlobalLightEnable, globalLightEnable);
    json.insert(kGlobalLightAngle, globalLightAngle);
    // An absent single effect leaves no key at all, while the lists below are always written, as
    // [] when empty. Reading the text back therefore restores the same presence flags.
    if (hasBevel)
        json.insert(QStringLiteral("bevel"), bevel.toJsonObject());
    if (hasInnerGrow)
        json.insert(QStringLiteral("innerGrow"), innerGrow.toJsonObject());
    if (hasSatin)
        json.insert(QStringLiteral("satin"), satin.toJsonObject());
    if (hasPattern)
        json.insert(QStringLiteral("pattern"), pattern.toJsonObject());
    if (hasOuterGrow)
        json.insert(QStringLiteral("outerGrow"), outerGrow.toJsonObject());
    json.insert(QStringLiteral("stroke"), writeList(strokes));
    json.insert(QStringLiteral("innerShadow"), writeList(innerShadows));
    json.insert(QStringLiteral("colorOverlay"), writeList(colorOverlays));
    json.insert(QStringLiteral("gradientOverlay"), writeList(gradientOverlays));
    json.insert(QStringLiteral("dropShadow"), writeList(dropShadows));
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

// Here an empty path is a failure, unlike in copyTexture, because there is no picked file to
// import. On success path points to the copy in folder, which is created if needed.
bool CLSLayerStyleAllParams::importPickedTexture(QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    return copyTexture(path, folder, true);
}

// Changes this style: texture paths that were copied now point into folder. Strokes are handled
// whether enabled or not, the pattern only if present. After a failure, the textures that did copy
// keep their new paths, so false means that at least one was not taken along or that the folder
// could not be used.
bool CLSLayerStyleAllParams::saveImageForCopyPaste(const QString &folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    bool ok = true;
    for (CLSBorderLayerStyle &stroke : strokes)
        ok = copyTexture(stroke.textureFile, folder) && ok;
    if (hasPattern)
        ok = copyTexture(pattern.textureFile, folder) && ok;
    return ok;
}
