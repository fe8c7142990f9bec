/*
 * Creates adjustment layers, edits their parameters and supplies the levels panel with histogram
 * pictures, as an object that QML reaches through a context property. A layer's parameters are one
 * JSON text stored on the object, and creating, previewing and confirming all work on that text.
 * clickAdjustLayer marks a change of selection: it drops the texts saved for unconfirmed edits and
 * announces the selected kind. Undo records and window state go through the host, while the page
 * is asked from the framework at each use.
 */
#include "imaging/KvAdjustLayerUIControl.h"

#include "imaging/AdjustLayerHost.h"
#include "imaging/WatermarkImageProvider.h"

#include <framework/EffectLayerParams.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QQmlContext>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QWidget>

#include <memory>

namespace {

const QString kParamsKey = QStringLiteral("effectlayer_params");

// The table of these doubles as the list of kinds that can be created: a kind without a row gets
// no default parameters and no layer.
struct KindName
{
    int kind;
    const char *key;
    const char *text;
};

// The kinds a layer is made of, with the names new layers get.
const KindName kKinds[] = {
    {ELT_LEVELS, "IDS_SHARPEN_EFFECT_THRESHOLD_UNIT", "Color scales"},
    {ELT_BRIGHTNESS_CONTRAST, "IDS_OBJECT_PHOTO_ADJUST_BRIGHTNESS", "Brightness"},
    {ELT_COLOR_BALANCE, "IDS_COLOR_BALANCE", "Color balance"},
    {ELT_CURVES, "IDS_LABEL_INFORMATION_CURVE", "Curve"},
    {ELT_COLOR_FILL, "IDS_LAYERLIST_COLOR_FILL", "Color fill"},
    {ELT_GRADIENT_FILL, "IDS_LAYERLIST_GRADIENT_COLOR_FILL", "Grandient color fill"},
    {ELT_HUE_SATURATION, "IDS_OBJECT_PHOTO_HUE_SATURATION", "Hue"},
    {ELT_INVERT, "IDS_LABLE_OPPOSITE", "Opposite"},
    {ELT_PATTERN_FILL, "IDS_ART_TEXT_PATTERNS", "Pattern fill"},
    {ELT_POSTERIZE, "IDS_TONE_SEPARATION", "Tone separation"},
    {ELT_THRESHOLD, "IDS_LABEL_THRESHOLD_VALUE", "Threshold value"},
    {ELT_VIBRANCE, "IDS_NATURAL_SATURATION", "Natural saturation"},
    {ELT_EXPOSURE, "IDS_EXPOSURE", "Exposure"},
    {ELT_SELECTIVE_COLOR, "IDS_SELECT_COLOR", "Select color"},
    {ELT_BLACK_WHITE, "IDS_BLACK_WHITE", "Black and white"},
};

const KindName *kindName(int kind)
{
    for (const KindName &k : kKinds) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

QString translate(const char *key, const char *text)
{
    IFramework *fw = GetFramework();
    const QString def = QString::fromUtf8(text);
    return fw ? fw->translate(QString::fromLatin1(key), def) : def;
}

} // namespace

CKvAdjustLayerUIControl::CKvAdjustLayerUIControl(IAdjustLayerHost *window, QQmlContext *context)
    : m_window(window)
{
    // A counter holds the next number to give, so the first layer of a kind is number 1, as in
    // "Curve 1".
    for (const KindName &k : kKinds)
        m_nameCounters.insert(k.kind, 1);
    initQmlContext(context);
    // An undone or redone step may change the shown layer's parameters: its panel reads them again.
    connect(CUndoRedo::GetInstance(), &CUndoRedo::indexChanged, this, [this] {
        // The signal does not say which object changed, so the layer selected now is refreshed
        // whatever the step was.
        CKVRootObject *selected = m_window ? m_window->getSelectedObject() : nullptr;
        QObject *window = m_window ? m_window->windowWidget() : nullptr;
        if (!selected || selected->GetType() != OT_EFFECTLAYER)
            return;
        m_window->updateLayerThumbnail(selected);
        // The window is known here only as a QObject, so the signal is looked up by its signature
        // first; without it invokeMethod would fail and log a warning.
        if (window && window->metaObject()->indexOfSignal("notifyEffectLayerParamChanged()") >= 0)
            QMetaObject::invokeMethod(window, "notifyEffectLayerParamChanged");
    });
}

void CKvAdjustLayerUIControl::initQmlContext(QQmlContext *context)
{
    if (context)
        context->setContextProperty(QStringLiteral("adjustLayerUIControl"), this);
}

void CKvAdjustLayerUIControl::initImageProvider(QQmlEngine *engine)
{
    if (!engine)
        return;
    // The engine takes ownership of the provider, so it must not be deleted here, and m_histograms
    // may use it only while the engine keeps it.
    m_histograms.provider = new WatermarkImageProvider;
    engine->addImageProvider(QStringLiteral("ColorLevelImage"), m_histograms.provider);
}

IKvPage *CKvAdjustLayerUIControl::currentPage() const
{
    IFramework *fw = GetFramework();
    IDocument *doc = fw ? fw->getCurrentDocument() : nullptr;
    return doc ? doc->getCurrentPage() : nullptr;
}

// 0 stands both for an object that is no adjustment layer and for parameters that cannot be
// parsed. The probe starts with kind 0 and takes the real kind from the JSON.
int CKvAdjustLayerUIControl::getAdjustLayerType(CKVRootObject *object)
{
    if (!object || object->GetType() != OT_EFFECTLAYER)
        return 0;
    CEffectLayerParams probe(0);
    return probe.fromJson(object->getOtherParams(kParamsKey).toString()) ? probe.effectType() : 0;
}

// The kind sent is that of a single selected layer, -1 for a multiple selection with an adjustment
// layer in it, and 0 otherwise. A curve layer with a picture gives -1, two pictures give 0, and
// newBlankCanvas gives 0 whatever is selected.
void CKvAdjustLayerUIControl::clickAdjustLayer(bool newBlankCanvas)
{
    int kind = 0;
    IKvPage *page = currentPage();
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    if (selected.size() == 1) {
        kind = getAdjustLayerType(selected.constFirst());
    } else if (selected.size() > 1) {
        for (CKVRootObject *obj : selected) {
            if (obj && obj->GetType() == OT_EFFECTLAYER)
                kind = -1;
        }
    }
    // A new selection ends every edit that was not confirmed: its saved state belongs to it alone.
    m_savedParams.clear();
    emit upDateMixMode();
    if (newBlankCanvas)
        kind = 0;
    m_currentType = kind;
    emit notifyClickAdjustLayer(kind);
}

// The key is kept in m_lastWarning even when the window offers no matching showMessage and nothing
// is shown.
void CKvAdjustLayerUIControl::warn(const QString &key)
{
    m_lastWarning = key;
    QObject *window = m_window ? m_window->windowWidget() : nullptr;
    if (!window || window->metaObject()->indexOfMethod("showMessage(QString,QString,QString,QString)") < 0)
        return;
    IFramework *fw = GetFramework();
    const QString title = fw ? fw->translate(QStringLiteral("IDS_MSGBOX_INFO_TITLE"), QStringLiteral("info"))
                             : QStringLiteral("info");
    const QString text = fw ? fw->translate(key, QString()) : QString();
    QMetaObject::invokeMethod(window, "showMessage", Q_ARG(QString, title), Q_ARG(QString, text),
                              Q_ARG(QString, QStringLiteral("OK")), Q_ARG(QString, QStringLiteral("WARNING")));
}

// The number of selected objects decides; nothing here looks for an adjustment layer. With none
// selected only LASSO is refused, with one only LASSO on an OT_SVG object, and with more every
// tool outside the list below. Each refusal also warns, and without a page any tool passes.
bool CKvAdjustLayerUIControl::adjustLayerWhetherSupportTools(const QString &toolName)
{
    IKvPage *page = currentPage();
    if (!page)
        return true;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (selected.isEmpty()) {
        if (toolName == QLatin1String("LASSO")) {
            warn(QStringLiteral("IDS_MSGINFO_SELECTOBJECT_WARNING"));
            return false;
        }
        return true;
    }
    if (selected.size() == 1) {
        CKVRootObject *obj = selected.constFirst();
        if (toolName == QLatin1String("LASSO") && obj && obj->GetType() == OT_SVG) {
            warn(QStringLiteral("IDS_MSGINFO_VECTOR_OBJECT_NOT_SUPPORT_WARNING"));
            return false;
        }
        return true;
    }
    static const QStringList allowed = {QStringLiteral("NEWGRAFFITI"), QStringLiteral("ERASEBRUSH"),
                                        QStringLiteral("BUCKETPEN"), QStringLiteral("ADJUSTPEN"),
                                        QStringLiteral("DEFORMTOOL")};
    if (allowed.contains(toolName))
        return true;
    warn(QStringLiteral("IDS_ADJUST_LAYER_TIP3"));
    return false;
}

QString CKvAdjustLayerUIControl::defaultParams(int kind) const
{
    if (!kindName(kind))
        return QString();
    std::unique_ptr<CEffectLayerParams> params(CEffectLayerParams::create(kind));
    if (!params)
        return QString();
    if (kind == ELT_GRADIENT_FILL) {
        auto *gradient = static_cast<CELGradiantColorParams *>(params.get());
        // The stops are JSON text inside a string value, not a nested array, and have to stay
        // valid JSON on their own.
        gradient->colorInfos = QJsonObject{
            {QStringLiteral("stops"),
             QStringLiteral("[{\"position\": 0.2, \"color\" : \"#00ffff\"}, {\"position\": 0.8, \"color\" : \"#8000ff\"}]")},
            {QStringLiteral("type"), 0},
            {QStringLiteral("beginPos"), QStringLiteral("0,0")},
            {QStringLiteral("endPos"), QStringLiteral("1,1")},
            {QStringLiteral("alpha"), 1}};
    } else if (kind == ELT_PATTERN_FILL) {
        IFramework *fw = GetFramework();
        const QString skin = fw ? fw->getSkinPath() : QString();
        static_cast<CELPatternParams *>(params.get())->textureFile =
            skin + QStringLiteral("../../share/defaultTexture/defaultTexture.jpg");
    }
    return params->toJson();
}

// Only "effecttype" is read from jsonParams; a missing, non-numeric or unknown value creates
// nothing.
void CKvAdjustLayerUIControl::createEffectLayer(const QVariantMap &jsonParams)
{
    QObject *window = m_window ? m_window->windowWidget() : nullptr;
    if (m_window && m_window->activeToolType() != 0 && window) {
        // Adjustment layers are made with the select tool.
        QMetaObject::invokeMethod(window, "setAction", Q_ARG(int, 0));
        QMetaObject::invokeMethod(window, "notifyCurrentToolChanged", Q_ARG(QString, QStringLiteral("select_tool")));
        QMetaObject::invokeMethod(window, "doSelect");
    }
    bool ok = false;
    const int kind = jsonParams.value(QStringLiteral("effecttype")).toInt(&ok);
    const KindName *name = ok ? kindName(kind) : nullptr;
    if (!name)
        return;
    // The number is used up before the insertion is known to succeed, so a failure leaves a gap:
    // if "Curve 2" is refused, the next is "Curve 3".
    const int number = m_nameCounters.value(kind, 1);
    m_nameCounters.insert(kind, number + 1);
    const QString params = defaultParams(kind);

    // The new layer's selection is the window's own doing: it switches no tool.
    if (m_window)
        m_window->setCreatingImage(true);
    // Lowers the flag on each way out below, early returns included, so that later selections are
    // not taken for the window's own.
    const auto lower = qScopeGuard([this] {
        if (m_window)
            m_window->setCreatingImage(false);
    });
    IKvPage *page = currentPage();
    IFramework *fw = GetFramework();
    if (!page || !fw)
        return;
    int position = 0;
    CKVRootObject *target = nullptr;
    page->getInsertTarget(position, target);
    CKVRootObject *layer = fw->createObject(OT_EFFECTLAYER, -1, true, nullptr);
    if (!layer)
        return;
    layer->setBelongPage(page);
    layer->setOtherParams(QStringLiteral("object_name"),
                          QStringLiteral("%1 %2").arg(translate(name->key, name->text)).arg(number));
    layer->setOtherParams(kParamsKey, params);
    layer->setPos(QPointF(0, 0), false);
    // The creation's undo step carries the selection before it and the new layer after it.
    if (m_window)
        m_window->recordLayersBeforeCommand();
    if (!page->insertObject(position, target, layer, true, true, true)) {
        // The page did not take the layer, so it is released here, and the record opened above is
        // dropped so that no undo step remains for a layer that was not inserted.
        layer->Release();
        if (m_window)
            m_window->dropLayersCommandRecord();
        return;
    }
    layer->setVisible(true, false);
    page->selectObject(layer, false);
    if (m_window)
        m_window->recordLayersAfterCommand();
    layer->initLayerStyle();
}

// The first call of an edit saves the stored text, and later calls leave that copy alone. With A
// stored, previews of B and C and a confirm of D, the undo pair is A and D: undo goes back to
// before the first preview, although the object holds C when the confirm comes.
void CKvAdjustLayerUIControl::setEffectLayerParam(const QString &jsonParams, const QString &action)
{
    CKVRootObject *target = m_window ? m_window->getSelectedObject() : nullptr;
    if (!target)
        return;
    const QString key = target->getObjectKey();
    if (!m_savedParams.contains(key))
        m_savedParams.insert(key, target->getOtherParams(kParamsKey).toString());
    if (action == QLatin1String("confirm")) {
        QVariantMap before = target->getOtherParams();
        QVariantMap after = before;
        // take also removes the saved text, so the next edit of this layer saves a new starting
        // point.
        before.insert(kParamsKey, m_savedParams.take(key));
        after.insert(kParamsKey, jsonParams);
        if (m_window)
            m_window->pushOtherParamCommand(target, after, before, 3);
    } else if (action == QLatin1String("preview")) {
        target->setOtherParams(kParamsKey, jsonParams);
        target->initLayerStyle();
    } else {
        m_savedParams.remove(key);
    }
}

void CKvAdjustLayerUIControl::initColorScaleImage()
{
    // With ready cleared, the update below counts again instead of reusing the counts of an
    // earlier layer or state.
    m_histograms.ready = false;
    updateColorScaleImage(0);
}

void CKvAdjustLayerUIControl::updateColorScaleImage(int channelIndex)
{
    // Finished counts are reused without an object or a CMYK source, so changing the channel does
    // not depend on the selection.
    if (m_histograms.ready) {
        m_histograms.build(nullptr, QString(), channelIndex, true, {}, 0);
        emit notifyPreviewImage();
        return;
    }
    IKvPage *page = currentPage();
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    CKVRootObject *obj = selected.isEmpty() ? nullptr : selected.constFirst();
    if (!obj || obj->GetType() != OT_EFFECTLAYER)
        return;
    // Stays empty unless the document is CMYK. The size is tested before the copy because at(c)
    // needs an entry for each of the kChannels channels; false tells build that there are no
    // counts.
    std::function<bool(QVector<int>(&)[CHistogramSet::kChannels])> cmyk;
    if (m_window && m_window->getDocColorSpace() == COLOR_MODE_CMYK) {
        cmyk = [this](QVector<int>(&out)[CHistogramSet::kChannels]) {
            QVector<QVector<int>> arrays;
            bool isCmyk = true;
            if (!m_window->getHistoGramValue(arrays, isCmyk) || arrays.size() < CHistogramSet::kChannels)
                return false;
            for (int c = 0; c < CHistogramSet::kChannels; ++c)
                out[c] = arrays.at(c);
            return true;
        };
    }
    const CHistogramSet::Result result =
        m_histograms.build(obj, QStringLiteral("original_image"), channelIndex, false, cmyk, 0);
    if (result == CHistogramSet::Shown)
        emit notifyPreviewImage();
    else if (result == CHistogramSet::NoHistogram)
        emit callQmlRefeshImg();
}

QVariantList CKvAdjustLayerUIControl::colorScalePercentages(int channel, int low, int gamma, int high) const
{
    QVariantList shares;
    for (int share : m_histograms.percentages(channel, low, gamma, high))
        shares.append(share);
    // Fills up to four entries, so a caller can read indexes 0 to 3 even when no shares came back:
    // an empty result becomes 0, 0, 0, 0.
    while (shares.size() < 4)
        shares.append(0);
    return shares;
}
