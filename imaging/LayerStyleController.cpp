/*
 * Turns layer-style edits into parameter maps on the selected object, and relays picker results
 * and mode switches as signals. Opening the dialog saves the object's parameters; doPsdLayerStyle
 * then lays the incoming values over a base map and previews, confirms or cancels the result.
 * Cancelling puts back the saved parameters, while confirming hands the host an undo step measured
 * from the base. Delayed previews share one pending flag, key and map, so a branch that ends the
 * edit clears the flag before it touches the object.
 */
#include "imaging/LayerStyleController.h"

#include "imaging/KvLayerStyleUIControl.h"
#include "imaging/LayerStyleHost.h"
#include "util/KVLog.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDebug>
#include <QGraphicsItem>
#include <QTimer>

CLayerStyleController::CLayerStyleController(ILayerStyleHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CLayerStyleController::~CLayerStyleController() = default;

void CLayerStyleController::connectLayerStyleHost(CKvLayerStyleUIControl *control)
{
    if (!control)
        return;
    // The relays that capture this local pointer depend on the host alone, but modeChecked
    // captures the controller, so both must outlive the control's use of them.
    ILayerStyleHost *host = m_host;
    CKvLayerStyleUIControl::Host relay;
    relay.hasCurrentPage = [host] { return host->currentPage() != nullptr; };
    relay.selectedLayers = [host] { return host->selectedLayers(); };
    relay.pushOtherParams = [host](const QList<CKVRootObject *> &objects, const QList<QVariantMap> &newMaps,
                                   const QList<QVariantMap> &oldMaps, int kind) {
        host->pushOtherParamSteps(objects, newMaps, oldMaps, kind);
    };
    relay.pageObject = [host]() -> CKVRootObject * {
        IKvPage *page = host->currentPage();
        const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
        return selected.isEmpty() ? nullptr : selected.first();
    };
    relay.selectedObject = [host] { return host->selectedObject(); };
    relay.modeChecked = [this](const QString &mode, bool checked) { psdLayerStyleModeChecked(mode, checked); };
    relay.showDialog = [host] { host->showLayerStylePage(); };
    control->setHost(relay);
}

void CLayerStyleController::showPsdLayerStyle(const QString &newIndex)
{
    // The warp ends first, so the parameters saved next are those the object has after it.
    m_host->closeWarp();
    saveOrgLayerEffectsParams();
    if (CKvLayerStyleUIControl *control = m_host->layerStyleControl())
        control->showLayerStyleDialog(newIndex);
}

void CLayerStyleController::doPsdLayerStyle(const QVariantMap &parameters, const QString &action)
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj)
        return;
    // The base belongs to one object: an edit that moved to another layer
    // starts again from that layer's own map.
    if (!m_baseCaptured || m_baseKey != obj->getObjectKey()) {
        // Taken before the first preview of an edit changes the object, so it can serve as the
        // undo step's old state.
        m_baseMap = CKvLayerStyleUIControl::withNeutralStyleKeys(obj->getOtherParams());
        m_baseKey = obj->getObjectKey();
        m_baseCaptured = true;
    }
    // Starting from the base rather than the last preview means a key left out falls back: with
    // base a=1, sending a=5 and then only b=2 gives a=1, b=2.
    QVariantMap merged = m_baseMap;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        merged.insert(it.key(), it.value());

    if (action == QLatin1String("cancel")) {
        // A timer may still be running; clearing the flag first keeps it from writing the preview
        // over the restored parameters.
        endLayerStylePreview();
        m_baseCaptured = false;
        restoreOrgLayerEffectsParams();
    } else if (action == QLatin1String("confirm")) {
        endLayerStylePreview();
        m_baseCaptured = false;
        // The old state comes from the base, because previews may already have changed the
        // object's own map. Clearing the flag above leaves m_baseMap filled, so it is still valid
        // here.
        m_host->pushOtherParamStep(obj, merged, m_baseMap, 0);
    } else if (action == QLatin1String("preview_now")) {
        endLayerStylePreview();
        obj->setOtherParams(merged, false);
    } else if (action == QLatin1String("preview_end")) {
        endLayerStylePreview();
        m_baseCaptured = false;
    } else if (action == QLatin1String("cancel_preview")) {
        endLayerStylePreview();
        m_baseCaptured = false;
        // The dropped values stay readable through getPsdLayerStyleCheckbox while the object
        // itself goes back.
        m_checkbox = merged;
        restoreOrgLayerEffectsParams();
    } else {
        scheduleLayerStylePreview(obj, merged);
    }
}

void CLayerStyleController::releaseLayerStyleBase()
{
    m_baseCaptured = false;
    m_baseMap.clear();
    m_baseKey.clear();
}

// An empty map also stands for no selection or a hidden object.
QVariantMap CLayerStyleController::getLayerEffectsParameters()
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj || !obj->isVisible())
        return QVariantMap();
    return obj->getOtherParams();
}

void CLayerStyleController::saveOrgLayerEffectsParams()
{
    CKVRootObject *obj = m_host->selectedObject();
    m_orgParams = obj && obj->isVisible() ? obj->getOtherParams() : QVariantMap();
    qDebug() << "saveOrgLayerEffectsParams:" << m_orgParams;
}

void CLayerStyleController::restoreOrgLayerEffectsParams()
{
    CKVRootObject *obj = m_host->selectedObject();
    if (obj && obj->isVisible())
        obj->setOtherParams(m_orgParams, true);
}

void CLayerStyleController::doRasterLayerStyles()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (selected.isEmpty())
        return;
    CKVRootObject *first = selected.first();
    // Tests the first selected object alone, and leaves before a layer command is begun.
    if (first && first->GetType() == OT_GROUP && first->getChildObjects(3).isEmpty())
        return;
    QList<CKVRootObject *> merging;
    QList<QGraphicsItem *> drawn;
    for (CKVRootObject *obj : selected) {
        if (!obj)
            continue;
        merging.append(obj);
        QGraphicsItem *item = obj->GetGraphicsItemPtr();
        // Hidden objects still go into the merge list, but their graphics items are not passed as
        // drawn.
        if (item && item->isVisible())
            drawn.append(item);
    }
    // No return may come between this and endLayerCommand, or the recorded command would stay
    // open.
    m_host->beginLayerCommand();
    CKVRootObject *merged = nullptr;
    page->merge(merging, drawn, 0, true, merged, true);
    if (merged)
        merged->doSelected(true, false);
    m_host->endLayerCommand();
}

void CLayerStyleController::setPsdStyleColor(const QVariantMap &params)
{
    // A missing key reads as an empty string, and a missing or non-numeric alpha as 0.
    emit notifyPsdStyleColorChanged(params.value(QStringLiteral("opKey")).toString(),
                                    params.value(QStringLiteral("color")).toString(),
                                    params.value(QStringLiteral("alpha")).toInt(),
                                    params.value(QStringLiteral("action")).toString());
}

void CLayerStyleController::setPsdStyleGradientColor(const QString &opKey, const QVariantMap &params)
{
    emit notifyPsdStyleGradientColorChanged(opKey, params);
}

void CLayerStyleController::setPsdStyleTexture(const QString &opType, const QString &strFilePath)
{
    // A layer style takes a copy in the data folder, where its renderer may read it.
    QString path = strFilePath;
    const bool layerStyle = opType == QLatin1String("strokeColor") || opType == QLatin1String("textureOverlay")
                            || opType == QLatin1String("patternOverlay");
    CKvLayerStyleUIControl *control = m_host->layerStyleControl();
    if (layerStyle && control) {
        path = control->importTexture(strFilePath);
        // An empty path means the import failed, so no signal goes out. Other operation types, or
        // a missing control, pass the path on as given.
        if (path.isEmpty()) {
            writeLog(QStringLiteral("layer style: texture not taken: ") + strFilePath);
            return;
        }
    }
    emit notifyPsdStyleTextureChanged(opType, path);
}

void CLayerStyleController::psdLayerStyleModeChecked(const QString &mode, bool checked)
{
    emit notifyLayerStyleModeChecked(mode, checked);
}

void CLayerStyleController::checkLayerStyleInit()
{
    emit notifyCheckLayerStyleInit();
}

void CLayerStyleController::scheduleLayerStylePreview(CKVRootObject *obj, const QVariantMap &params)
{
    if (!obj)
        return;
    m_previewPending = true;
    m_previewKey = obj->getObjectKey();
    m_previewParams = params;
    const QString key = m_previewKey;
    // Earlier timers are not stopped; each reads the shared map when it fires. With edits at 0 and
    // 200 ms, the timer at 300 ms already applies the second edit and the one at 500 ms applies it
    // again. Passing this as context drops the call if the controller is destroyed.
    QTimer::singleShot(300, this, [this, key] {
        // The preview ended meanwhile, or the object went (with its page or by undo).
        if (!m_previewPending || m_previewKey != key)
            return;
        if (CKVRootObject *target = m_host->findObjectByKey(key))
            target->setOtherParams(m_previewParams, false);
    });
}
