// The layer-style dialog: its rows (one per effect instance), the working copy
// of the style under edit, the timed preview and confirm or cancel.

#include "imaging/KvLayerStyleUIControl.h"

#include "ui/ObjectListModel.h"
#include "util/KVTranslator.h"

#include <framework/KVRootObject.h>
#include <framework/LayerStyleParams.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QTimer>

namespace {

// KvLayerStyleUIControl.cpp spells the same three keys again, and withNeutralStyleKeys there fills
// them in for maps built here, so a key must be changed in both places.
const QString kDialogStyleKey = QStringLiteral("layerStyleData");
const QString kDialogBlendKey = QStringLiteral("org_blendmode");
const QString kDialogOpacityKey = QStringLiteral("org_opacity");
const QString kDialogQml = QStringLiteral("KvPsdLayerStyle.qml");
// Checked by setItemAdd alone: with 10 instances in a list an eleventh is refused, while
// buildLayerStyleModel still shows however many a loaded style holds.
constexpr int kMaxRowsPerEffect = 10;

// Ties together the translated label a row shows, the mode that names its effect in the style, and
// the page that edits it. An empty mode marks the row that stands for no effect.
struct RowInfo
{
    const char *labelId;
    const char *label;
    const char *mode;
    const char *page;
    const char *jsonKey; // single effects: the member that must be present
    bool list;
};

// The order is the order of the rows in the dialog. The blending options must stay first:
// setItemButtonsVisible compares with kRows[0], and the index checks of the row methods treat row
// 0 as the one without an effect. Labels must differ from each other, because a row is traced back
// to its entry by label.
const RowInfo kRows[] = {
    {"IDS_LABEL_MIXED_OPTION", "Blending Options", "", "KvPsdLayerStyleBlendingOption.qml", nullptr, false},
    {"IDS_LABEL_BEVEL_AND_EMBOSS", "Bevel And Emboss", "bevelAndEmboss", "KvPsdLayerStyleBevelAndEmboss.qml", "bevel", false},
    {"IDS_LABEL_TRACE", "Stroke", "stroke", "KvPsdLayerStyleStroke.qml", nullptr, true},
    {"IDS_LABEL_INTERNAL_SHADOW", "Inner Shadow", "innerShadow", "KvPsdLayerStyleInnerShadow.qml", nullptr, true},
    {"IDS_LABEL_INTERNAL_GLOW", "Inner Glow", "innerGlow", "KvPsdLayerStyleInnerGlow.qml", "innerGrow", false},
    {"IDS_LABEL_SATIN", "Satin", "satin", "KvPsdLayerStyleSatin.qml", "satin", false},
    {"IDS_LABEL_COLOR_SUPERPOSITION", "Color Overlay", "color", "KvPsdLayerStyleColorOverlay.qml", nullptr, true},
    {"IDS_LABEL_GRADIENT_OVERLAPPING", "Gradient Overlay", "gradient", "KvPsdLayerStyleGradientOverlay.qml", nullptr, true},
    {"IDS_LABEL_PATTERN_STACK", "Pattern Overlay", "pattern", "KvPsdLayerStylePatternOverlay.qml", "pattern", false},
    {"IDS_LABEL_OUT_GLOW", "Outer Glow", "outerGlow", "KvPsdLayerStyleOuterGlow.qml", "outerGrow", false},
    {"IDS_LABEL_PROJECTION", "Drop Shadow", "dropShadow", "KvPsdLayerStyleProjection.qml", nullptr, true},
};

// The model stores this translated text and no mode, so the text is also the identity of a row. A
// row is found again only while the translator returns the same text as when the model was built.
QString rowLabel(const RowInfo &row)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(row.labelId), QLatin1String(row.label));
}

// The single effect of a mode; null for list modes and unknown ones.
CLSLayerStyleParams *singleEffect(CLSLayerStyleAllParams &style, const QString &mode)
{
    if (mode == QLatin1String("bevelAndEmboss"))
        return &style.bevel;
    if (mode == QLatin1String("innerGlow"))
        return &style.innerGrow;
    if (mode == QLatin1String("satin"))
        return &style.satin;
    if (mode == QLatin1String("pattern"))
        return &style.pattern;
    if (mode == QLatin1String("outerGlow"))
        return &style.outerGrow;
    return nullptr;
}

// Runs `fn` on the list of a list mode; false for other modes.
template<typename Fn>
bool withList(CLSLayerStyleAllParams &style, const QString &mode, Fn fn)
{
    // Each list has its own item type, so `fn` has to be generic (auto &). It runs before the
    // return, which lets callers capture locals by reference. A true result says only that the
    // mode is a list mode, not that `fn` changed something.
    if (mode == QLatin1String("stroke"))
        fn(style.strokes);
    else if (mode == QLatin1String("innerShadow"))
        fn(style.innerShadows);
    else if (mode == QLatin1String("color"))
        fn(style.colorOverlays);
    else if (mode == QLatin1String("gradient"))
        fn(style.gradientOverlays);
    else if (mode == QLatin1String("dropShadow"))
        fn(style.dropShadows);
    else
        return false;
    return true;
}

template<typename T>
void disableAll(QList<T> &list)
{
    for (T &item : list)
        item.enable = false;
}

} // namespace

// Publishes the controller in a context; for the dialog's own QML it also fills the model and
// starts an edit. Other QML names stop after the first step and leave the style under edit alone.
void CKvLayerStyleUIControl::initQmlContext(QQmlContext *context, const QString &qmlName)
{
    if (!context)
        return;
    context->setContextProperty(QStringLiteral("layerStyleUIControl"), this);
    if (qmlName != kDialogQml)
        return;
    m_model->initRoles(
        QStringLiteral("layerStyle_name,checkBox_visible,addButton_visible,layerStyle_select,preview_checked,layerStyleNum"));
    context->setContextProperty(QStringLiteral("layerStyleModel"), m_model);
    // The opening snapshots must be taken before loadLayerStyleValue, which can already write the
    // last used style to the layer. Cancel and the old side of the confirm rely on the state
    // before that write.
    m_workingStyle = getLayerEffectsParameters();
    m_openingStyle = m_workingStyle;
    m_openingBlendOptions = getBlendOptionParams();
    // A layer with no style text starts from the last used settings, whose effects
    // rememberLayerStyleValue switched off before keeping them.
    if (!m_workingStyle.isEmpty())
        buildLayerStyleModel(m_workingStyle);
    else
        loadLayerStyleValue();
    setItemSelect(0, true);
}

// Null when the host gives no callback, when there is no object, or when the object is hidden.
// readLayerStyleData turns that null into an empty style, so readers need no check of their own.
CKVRootObject *CKvLayerStyleUIControl::visiblePageObject() const
{
    CKVRootObject *obj = m_host.pageObject ? m_host.pageObject() : nullptr;
    return obj && obj->isVisible() ? obj : nullptr;
}

void CKvLayerStyleUIControl::modeChecked(const QString &mode, bool checked)
{
    if (m_host.modeChecked)
        m_host.modeChecked(mode, checked);
}

QString CKvLayerStyleUIControl::getLayerEffectsParameters()
{
    return readLayerStyleData(visiblePageObject());
}

// Holds only the keys the layer really has, so the result may be empty. withNeutralStyleKeys fills
// the gaps later, when a complete map is needed.
QVariantMap CKvLayerStyleUIControl::getBlendOptionParams()
{
    QVariantMap params;
    if (CKVRootObject *obj = visiblePageObject()) {
        const QVariantMap all = obj->getOtherParams();
        for (const QString &key : {kDialogBlendKey, kDialogOpacityKey}) {
            if (all.contains(key))
                params.insert(key, all.value(key));
        }
    }
    return params;
}

// Prefers the selected object and, unlike visiblePageObject, accepts hidden ones. The page object
// is used only if the host has no selectedObject callback; a callback that returns null means
// there is nothing to act on.
CKVRootObject *CKvLayerStyleUIControl::actionObject() const
{
    if (m_host.selectedObject)
        return m_host.selectedObject();
    return m_host.pageObject ? m_host.pageObject() : nullptr;
}

// Writes blend options straight to the layer for the two preview actions. Other actions do nothing
// here, since the confirm in doPsdLayerStyle reads the options back from the layer.
void CKvLayerStyleUIControl::doPsdBlendOption(const QString &action, const QVariantMap &params)
{
    CKVRootObject *obj = actionObject();
    if (obj && (action == QLatin1String("preview_now") || action == QLatin1String("preview")))
        obj->setOtherParams(params, false);
}

// The style under edit lives in one of two places: on the layer while the preview is on, in
// m_workingStyle while it is off. The editing methods read it here, change the parsed record and
// write it back with setCurrentLayerStyle, so both must choose the place by the same flag.
QString CKvLayerStyleUIControl::getCurrentLayerStyle()
{
    return m_previewEnabled ? readLayerStyleData(visiblePageObject()) : m_workingStyle;
}

// With the preview on, m_workingStyle is not touched; setPreview(false) refreshes it from the
// layer when the edit moves back there.
void CKvLayerStyleUIControl::setCurrentLayerStyle(const QString &json)
{
    if (!m_previewEnabled) {
        m_workingStyle = json;
        return;
    }
    if (CKVRootObject *obj = visiblePageObject())
        applyLayerStyleToObject(obj, json);
}

// The text has to be stored first, so that initLayerStyle runs on an object that already holds the
// new style.
void CKvLayerStyleUIControl::applyLayerStyleToObject(CKVRootObject *obj, const QString &json)
{
    if (!obj)
        return;
    obj->setOtherParams(kDialogStyleKey, json);
    obj->initLayerStyle();
}

// Puts back both snapshots taken by initQmlContext: the style text and the blend options.
void CKvLayerStyleUIControl::restoreOpeningStyle()
{
    CKVRootObject *obj = actionObject();
    if (!obj)
        return;
    applyLayerStyleToObject(obj, m_openingStyle);
    // Blend options the layer did not have go back to the neutral ones.
    QVariantMap blend = withNeutralStyleKeys(m_openingBlendOptions);
    // withNeutralStyleKeys adds an empty style text, because the opening blend options never
    // contain that key. Left in, it would overwrite the style restored just above.
    blend.remove(kDialogStyleKey);
    obj->setOtherParams(blend, false);
}

// Carries out one step of the edit on the action object. Confirm hands the old and new parameters
// to the host, preview_now applies at once, the two cancel actions restore the opening state,
// preview_end does nothing more, and any other action, such as "preview", applies after a delay.
void CKvLayerStyleUIControl::doPsdLayerStyle(const QString &action)
{
    CKVRootObject *obj = actionObject();
    if (!obj)
        return;
    // With the preview off the edits exist only in m_workingStyle, so they must reach the layer
    // before its style is read back below and recorded as the new value.
    if (obj->isVisible() && action == QLatin1String("confirm"))
        obj->setOtherParams(kDialogStyleKey, m_previewEnabled ? getCurrentLayerStyle() : m_workingStyle);
    const QString style = readLayerStyleData(obj);
    if (action == QLatin1String("confirm")) {
        // A timer that is still running cannot be recalled; it finds this flag off and leaves the
        // confirmed layer alone.
        m_previewPending = false;
        QVariantMap newMap{{kDialogStyleKey, style}};
        const QVariantMap blend = getBlendOptionParams();
        for (auto it = blend.cbegin(); it != blend.cend(); ++it)
            newMap.insert(it.key(), it.value());
        // The old side comes from the opening snapshots and not from the layer, which the preview
        // has already changed.
        QVariantMap oldMap{{kDialogStyleKey, m_openingStyle}};
        for (auto it = m_openingBlendOptions.cbegin(); it != m_openingBlendOptions.cend(); ++it)
            oldMap.insert(it.key(), it.value());
        // Both maps are completed to the same three keys. A layer that opened without an opacity
        // and is set to 40 gets 100 on the old side, so going back has a value to write.
        if (m_host.pushOtherParams)
            m_host.pushOtherParams({obj}, {withNeutralStyleKeys(newMap)}, {withNeutralStyleKeys(oldMap)}, 4);
        rememberLayerStyleValue(action);
    } else if (action == QLatin1String("preview_now")) {
        m_previewPending = false;
        applyLayerStyleToObject(obj, style);
    } else if (action == QLatin1String("preview_end")) {
        // nothing further
    } else if (action == QLatin1String("cancel") || action == QLatin1String("cancel_preview")) {
        m_previewPending = false;
        restoreOpeningStyle();
    } else {
        // Each call starts its own timer, but the text and the flag are shared. With two edits
        // half a delay apart, the first timer applies the second edit's text and clears the flag,
        // and the second timer then does nothing.
        m_pendingPreviewStyle = style;
        m_previewPending = true;
        const QString key = obj->getObjectKey();
        // The object's key is captured instead of its pointer, which could dangle by the time the
        // timer fires. With `this` as context, Qt drops the call if the controller is destroyed
        // first.
        QTimer::singleShot(m_previewDelay, this, [this, key] {
            if (!m_previewPending)
                return;
            m_previewPending = false;
            // The object may have gone meanwhile: it must still be the one under edit.
            CKVRootObject *current = actionObject();
            if (current && current->getObjectKey() == key)
                applyLayerStyleToObject(current, m_pendingPreviewStyle);
        });
    }
}

// Keeps the confirmed settings for the next layer without a style, with each effect switched off
// so that opening the dialog there turns nothing on. An empty style leaves the earlier memory in
// place. The destructor writes the result to the user's file.
void CKvLayerStyleUIControl::rememberLayerStyleValue(const QString &action)
{
    if (action != QLatin1String("confirm"))
        return;
    CKVRootObject *obj = m_host.pageObject ? m_host.pageObject() : nullptr;
    const QString current = readLayerStyleData(obj);
    if (current.isEmpty())
        return;
    CLSLayerStyleAllParams style;
    style.jsonToParams(current);
    style.bevel.enable = style.innerGrow.enable = style.satin.enable = false;
    style.pattern.enable = style.outerGrow.enable = false;
    disableAll(style.strokes);
    disableAll(style.innerShadows);
    disableAll(style.colorOverlays);
    disableAll(style.gradientOverlays);
    disableAll(style.dropShadows);
    m_lastUsedStyle = style.paramsToJson();
}

// Seeds an unstyled layer. The style is written before the rows are built from the same text, so
// row positions and list positions agree from the start.
void CKvLayerStyleUIControl::loadLayerStyleValue()
{
    if (!visiblePageObject())
        return;
    const QString style = lastUsedValueJson();
    setCurrentLayerStyle(style);
    buildLayerStyleModel(style);
}

// Only ever sets flags to true, so the row must arrive with both false. The first entry gets no
// check box, and only list effects, which may occur more than once, get the add button.
void CKvLayerStyleUIControl::setItemButtonsVisible(QVariantMap &row) const
{
    const QString label = row.value(QStringLiteral("layerStyle_name")).toString();
    if (label != rowLabel(kRows[0]))
        row.insert(QStringLiteral("checkBox_visible"), true);
    for (const RowInfo &info : kRows) {
        if (info.list && label == rowLabel(info))
            row.insert(QStringLiteral("addButton_visible"), true);
    }
}

void CKvLayerStyleUIControl::buildLayerStyleModel(const QString &json)
{
    if (json.isEmpty())
        return;
    // The text is parsed twice on purpose. The typed record has a member for each single effect
    // whether or not the text mentions it, so presence is looked up in the raw object.
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    CLSLayerStyleAllParams style;
    style.jsonToParams(json);
    QVariantMap row{{QStringLiteral("layerStyle_name"), QString()},
                    {QStringLiteral("checkBox_visible"), false},
                    {QStringLiteral("addButton_visible"), false},
                    {QStringLiteral("layerStyle_select"), false},
                    {QStringLiteral("preview_checked"), false},
                    {QStringLiteral("layerStyleNum"), 1}};
    QList<QVariantMap> rows;
    // Appends a copy of the shared template row. The button flags are set later on the copies, so
    // they stay false in the template.
    auto record = [&](const RowInfo &info, bool checked) {
        row.insert(QStringLiteral("layerStyle_name"), rowLabel(info));
        row.insert(QStringLiteral("preview_checked"), checked);
        rows.append(row);
    };
    for (const RowInfo &info : kRows) {
        const QString mode = QLatin1String(info.mode);
        if (mode.isEmpty()) {
            record(info, true);
        } else if (!info.list) {
            // A single effect has a row whenever its member is in the text, even if it is
            // disabled; without the member there is no row to tick.
            if (object.contains(QLatin1String(info.jsonKey)))
                record(info, singleEffect(style, mode)->enable);
        } else {
            withList(style, mode, [&](auto &list) {
                // One row per instance, in list order. getItemIndexInStyle depends on this: the
                // second "Stroke" row from the top is strokes[1].
                for (const auto &item : list) {
                    row.insert(QStringLiteral("layerStyleNum"), list.size());
                    record(info, item.enable);
                }
            });
        }
    }
    m_model->clear();
    for (QVariantMap &r : rows) {
        setItemButtonsVisible(r);
        m_model->append(r);
    }
}

// Gives the page first and the mode second, both empty for an unknown label. The blending options
// yield a page with an empty mode, which singleEffect and withList both turn down, so that row
// cannot change an effect.
QPair<QString, QString> CKvLayerStyleUIControl::getStyleInfoByName(const QString &label) const
{
    for (const RowInfo &info : kRows) {
        if (label == rowLabel(info))
            return {QLatin1String(info.page), QLatin1String(info.mode)};
    }
    return {};
}

// Counts the rows with the same label from the top down to and including `index`. With Blending
// Options, Stroke, Stroke, Inner Shadow, row 2 gives 2 and row 3 gives 1. The result starts at 1,
// so list access needs n - 1.
int CKvLayerStyleUIControl::getItemIndexInStyle(int index) const
{
    const QString label = m_model->get(index).value(QStringLiteral("layerStyle_name")).toString();
    int count = 0;
    for (int row = 0; row <= index && row < m_model->length(); ++row) {
        if (m_model->get(row).value(QStringLiteral("layerStyle_name")).toString() == label)
            ++count;
    }
    return count;
}

// Writes the number of rows sharing a label into each of them, which is why the rows are collected
// before the first one is changed. Returns that number; 0 tells deleteEffect that the effect has
// no row left.
int CKvLayerStyleUIControl::updateLayerStyleNum(const QString &label)
{
    QList<int> rows;
    for (int row = 0; row < m_model->length(); ++row) {
        if (m_model->get(row).value(QStringLiteral("layerStyle_name")).toString() == label)
            rows.append(row);
    }
    for (int row : rows) {
        QVariantMap item = m_model->get(row);
        item.insert(QStringLiteral("layerStyleNum"), rows.size());
        m_model->modifyItem(row, item);
    }
    return rows.size();
}

// Marks one row as selected, clears the mark on the others and shows the page of the row. With
// `setChecked` the row's effect is switched on as well, except for row 0, which has none.
void CKvLayerStyleUIControl::setItemSelect(int index, bool setChecked)
{
    QString page;
    QString mode;
    bool checked = false;
    for (int row = 0; row < m_model->length(); ++row) {
        QVariantMap item = m_model->get(row);
        if (row == index) {
            item.insert(QStringLiteral("layerStyle_select"), true);
            if (index > 0 && setChecked)
                item.insert(QStringLiteral("preview_checked"), true);
            const auto info = getStyleInfoByName(item.value(QStringLiteral("layerStyle_name")).toString());
            page = info.first;
            mode = info.second;
            checked = item.value(QStringLiteral("preview_checked")).toBool();
        } else if (item.value(QStringLiteral("layerStyle_select")).toBool()) {
            item.insert(QStringLiteral("layerStyle_select"), false);
        }
        m_model->modifyItem(row, item);
    }
    // The loop has only ticked the row; this call carries the tick into the style and starts a
    // preview. It must follow the loop because it reads the selection mark from the model.
    if (setChecked && index > 0 && index < m_model->length())
        setItemPreview(index, true);
    emit notifySetCurrentIndex(index);
    // Set before the page is announced, so that a page which asks at once for its instance gets
    // the one just selected.
    m_currentItemNum = getItemIndexInStyle(index);
    emit notifyShowPage(page);
    modeChecked(mode, checked);
}

// Applies a row's check box to the model, the style under edit and the preview. The host hears of
// the mode only if the row is the selected one, whose page is on show.
void CKvLayerStyleUIControl::setItemPreview(int index, bool checked)
{
    if (index < 0 || index >= m_model->length())
        return;
    QVariantMap item = m_model->get(index);
    item.insert(QStringLiteral("preview_checked"), checked);
    m_model->modifyItem(index, item);
    const QString mode = getStyleInfoByName(item.value(QStringLiteral("layerStyle_name")).toString()).second;
    if (item.value(QStringLiteral("layerStyle_select")).toBool())
        modeChecked(mode, checked);
    const int n = getItemIndexInStyle(index);
    CLSLayerStyleAllParams style;
    style.jsonToParams(getCurrentLayerStyle());
    if (CLSLayerStyleParams *single = singleEffect(style, mode)) {
        single->enable = checked;
        if (mode == QLatin1String("pattern"))
            ensureTextureFile(style.pattern.textureFile);
    } else {
        withList(style, mode, [&](auto &list) {
            // The bounds test keeps a row without a matching list entry from reaching outside the
            // list; the style is then written back without a change to that list.
            if (n >= 1 && n <= list.size())
                list[n - 1].enable = checked;
        });
        // Strokes and patterns carry a picture path. A path that no longer leads to a file is
        // replaced by the default texture before the style is stored.
        if (mode == QLatin1String("stroke") && n >= 1 && n <= style.strokes.size())
            ensureTextureFile(style.strokes[n - 1].textureFile);
    }
    // The order matters: doPsdLayerStyle reads the style from the layer, so with the preview on
    // the new text must be there first.
    setCurrentLayerStyle(style.paramsToJson());
    doPsdLayerStyle(QStringLiteral("preview"));
}

// Duplicates the instance behind a row and selects the duplicate, switched on. Nothing changes for
// row 0, a single effect or a list that is already full.
void CKvLayerStyleUIControl::setItemAdd(int index)
{
    if (index < 1 || index >= m_model->length())
        return;
    const QVariantMap item = m_model->get(index);
    const QString label = item.value(QStringLiteral("layerStyle_name")).toString();
    const QString mode = getStyleInfoByName(label).second;
    CLSLayerStyleAllParams style;
    style.jsonToParams(getCurrentLayerStyle());
    const int n = getItemIndexInStyle(index);
    bool added = false;
    withList(style, mode, [&](auto &list) {
        if (n < 1 || n > list.size() || list.size() >= kMaxRowsPerEffect)
            return;
        auto copy = list.at(n - 1);
        copy.enable = true;
        // The copy takes the place of its source: with n = 2, [a, b] becomes [a, copy of b, b].
        // The model row goes in at `index` for the same reason, so the new row counts as number 2
        // and the old one as number 3 in both.
        list.insert(n - 1, copy);
        added = true;
    });
    if (!added)
        return;
    if (mode == QLatin1String("stroke"))
        ensureTextureFile(style.strokes[n - 1].textureFile);
    m_model->insert(index, item);
    updateLayerStyleNum(label);
    // Must precede setItemSelect, which reads this style again to enable the n-th instance and
    // would otherwise work on the list without the duplicate.
    setCurrentLayerStyle(style.paramsToJson());
    setItemSelect(index, true);
    doPsdLayerStyle(QStringLiteral("preview"));
}

// Reduces the style to one instance per list effect and switches the effects off while keeping
// their settings. The rows are rebuilt from the result, and the blending options are selected.
void CKvLayerStyleUIControl::resetModel()
{
    CLSLayerStyleAllParams current;
    current.jsonToParams(getCurrentLayerStyle());
    CLSLayerStyleAllParams reset;
    // Keeps the first instance and drops the rest; three strokes become the first one, disabled.
    // An empty list gets a default instance, so `to` is never empty afterwards and first() below
    // is valid.
    auto firstOff = [](const auto &from, auto &to) {
        using Item = typename std::decay_t<decltype(to)>::value_type;
        Item item = from.isEmpty() ? Item() : from.first();
        item.enable = false;
        to.append(item);
    };
    firstOff(current.strokes, reset.strokes);
    ensureTextureFile(reset.strokes.first().textureFile);
    firstOff(current.innerShadows, reset.innerShadows);
    firstOff(current.colorOverlays, reset.colorOverlays);
    firstOff(current.gradientOverlays, reset.gradientOverlays);
    firstOff(current.dropShadows, reset.dropShadows);
    // Single effects are carried over only if the current style has them; otherwise `reset` keeps
    // its freshly constructed member.
    if (current.hasBevel) {
        reset.bevel = current.bevel;
        reset.bevel.enable = false;
    }
    if (current.hasInnerGrow) {
        reset.innerGrow = current.innerGrow;
        reset.innerGrow.enable = false;
    }
    if (current.hasOuterGrow) {
        reset.outerGrow = current.outerGrow;
        reset.outerGrow.enable = false;
    }
    if (current.hasPattern) {
        reset.pattern = current.pattern;
        reset.pattern.enable = false;
        ensureTextureFile(reset.pattern.textureFile);
    }
    if (current.hasSatin) {
        reset.satin = current.satin;
        reset.satin.enable = false;
    }
    const QString json = reset.paramsToJson();
    setCurrentLayerStyle(json);
    m_model->clear();
    buildLayerStyleModel(json);
    setItemSelect(0, true);
}

// Removes one instance of a list effect, or the whole member of a single effect, together with its
// row. Row 0 cannot be deleted.
void CKvLayerStyleUIControl::deleteEffect(int index)
{
    if (index < 1 || index >= m_model->length())
        return;
    const QString label = m_model->get(index).value(QStringLiteral("layerStyle_name")).toString();
    const QString mode = getStyleInfoByName(label).second;
    // Has to be counted while the row is still in the model; after the removal the same index
    // belongs to another row.
    const int n = getItemIndexInStyle(index);
    CLSLayerStyleAllParams style;
    const QString working = getCurrentLayerStyle();
    style.jsonToParams(working);
    QString json;
    const bool isList = withList(style, mode, [&](auto &list) {
        if (n >= 1 && n <= list.size())
            list.removeAt(n - 1);
    });
    if (isList) {
        json = style.paramsToJson();
    } else {
        // Switching a single effect off would leave its member in the text and so its row in the
        // next build. Removing the key from the raw object takes it out altogether.
        QJsonObject object = QJsonDocument::fromJson(working.toUtf8()).object();
        for (const RowInfo &info : kRows) {
            if (info.jsonKey && mode == QLatin1String(info.mode))
                object.remove(QLatin1String(info.jsonKey));
        }
        json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    }
    setCurrentLayerStyle(json);
    m_model->remove(index, 1);
    const int remaining = updateLayerStyleNum(label);
    // Stays with the same effect if it has rows left. Given Blending Options, Stroke, Stroke,
    // deleting row 2 selects row 1; deleting row 1 also selects row 1, because the other stroke
    // has moved up. With none left, the row above is taken.
    int select = index - 1;
    if (remaining > 0) {
        const bool aboveSame = m_model->get(index - 1).value(QStringLiteral("layerStyle_name")).toString() == label;
        select = aboveSame ? index - 1 : index;
    }
    // False, so that the neighbour is shown without being switched on by the deletion.
    setItemSelect(select, false);
}

// Moves the style under edit between the layer and m_workingStyle. Going on, the flag is set first
// so that the write reaches the layer. Going off, the layer must be read before cancel_preview
// puts the opening style back, or the edits would be lost.
void CKvLayerStyleUIControl::setPreview(bool state)
{
    m_previewEnabled = state;
    if (state) {
        setCurrentLayerStyle(m_workingStyle);
        doPsdLayerStyle(QStringLiteral("preview"));
    } else {
        m_workingStyle = getLayerEffectsParameters();
        doPsdLayerStyle(QStringLiteral("cancel_preview"));
    }
}

// Takes over the values a page sends for one effect. `index` starts at 1 and matters only for list
// modes; an unknown mode changes nothing.
void CKvLayerStyleUIControl::setLayerStyleParams(const QString &jsonParams, const QString &mode, int index)
{
    CLSLayerStyleAllParams style;
    style.jsonToParams(getCurrentLayerStyle());
    if (CLSLayerStyleParams *single = singleEffect(style, mode)) {
        // The enable flag belongs to the row's check box, so it is saved around fromJson and the
        // page's text cannot switch the effect on or off.
        const bool enabled = single->enable;
        single->fromJson(jsonParams);
        single->enable = enabled;
    } else {
        bool known = withList(style, mode, [&](auto &list) {
            if (index >= 1 && index <= list.size()) {
                const bool enabled = list[index - 1].enable;
                list[index - 1].fromJson(jsonParams);
                list[index - 1].enable = enabled;
            }
        });
        if (!known)
            return;
    }
    setCurrentLayerStyle(style.paramsToJson());
    doPsdLayerStyle(QStringLiteral("preview"));
}

// Opens the dialog on the first row with the given label, which must be the translated text the
// model holds. If no row matches, the selection made by the set-up stays.
void CKvLayerStyleUIControl::showLayerStyleDialog(const QString &label)
{
    if (!hasPage() || !(m_host.pageObject && m_host.pageObject()))
        return;
    // The dialog's set-up selects row 0; the asked row is selected right after,
    // before the user can act, so that Cancel restores the opening style.
    if (m_host.showDialog)
        m_host.showDialog();
    for (int row = 0; row < m_model->length(); ++row) {
        if (m_model->get(row).value(QStringLiteral("layerStyle_name")).toString() == label) {
            setItemSelect(row, true);
            break;
        }
    }
}

// Makes the given values the user's default for one effect, starting from the current defaults so
// that the other effects keep theirs. Neither the layer nor the style under edit is touched; the
// destructor saves the text.
void CKvLayerStyleUIControl::setToDefaultValue(const QString &jsonParams, const QString &mode)
{
    CLSLayerStyleAllParams style;
    style.jsonToParams(getDefaultValueJson());
    if (CLSLayerStyleParams *single = singleEffect(style, mode)) {
        single->fromJson(jsonParams);
        if (mode == QLatin1String("pattern"))
            ensureTextureFile(style.pattern.textureFile);
    } else {
        const bool known = withList(style, mode, [&](auto &list) {
            using Item = typename std::decay_t<decltype(list)>::value_type;
            // The first item of a list stands for the default of its effect, and further items are
            // left as they are. After this step the list has at least one item, which strokes[0]
            // below relies on.
            Item item = list.isEmpty() ? Item() : list.first();
            item.fromJson(jsonParams);
            if (list.isEmpty())
                list.append(item);
            else
                list[0] = item;
        });
        if (!known)
            return;
        if (mode == QLatin1String("stroke"))
            ensureTextureFile(style.strokes[0].textureFile);
    }
    m_defaultValueStyle = style.paramsToJson();
}

// Returns the default values of one effect as text and changes no layer. An unknown mode gives an
// empty string.
QString CKvLayerStyleUIControl::resetToDefaultValue(const QString &mode)
{
    CLSLayerStyleAllParams style;
    style.jsonToParams(getDefaultValueJson());
    if (CLSLayerStyleParams *single = singleEffect(style, mode))
        return single->toJson();
    QString json;
    withList(style, mode, [&](auto &list) {
        using Item = typename std::decay_t<decltype(list)>::value_type;
        Item item = list.isEmpty() ? Item() : list.first();
        // The lambda is compiled once for each list type. The compile-time test keeps textureFile
        // out of the versions for the other types, which need not have such a member.
        if constexpr (std::is_same_v<Item, CLSBorderLayerStyle>)
            ensureTextureFile(item.textureFile);
        json = item.toJson();
    });
    return json;
}
