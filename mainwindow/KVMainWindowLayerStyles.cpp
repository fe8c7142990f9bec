// The window's layer-style commands: opening the layer-style dialog, blend
// options with preview and undo, rasterising styles, and the relays through
// which the pickers answer the effect pages that opened them.

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/commands/OtherParamCommand.h"
#include "document/LayerListController.h"
#include "imaging/KvLayerStyleUIControl.h"
#include "imaging/KvWarpUIControl.h"
#include "util/KVLog.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QDebug>
#include <QGraphicsItem>

void CKVMainWindow::connectLayerStyleHost(CKvLayerStyleUIControl *control)
{
    if (!control)
        return;
    CKvLayerStyleUIControl::Host host;
    host.hasCurrentPage = [this] { return getCurrentPage() != nullptr; };
    host.selectedLayers = [this] {
        CLayerListController *layers = layerListController();
        return layers ? layers->selectedLayers() : QList<CKVRootObject *>();
    };
    host.pushOtherParams = [](const QList<CKVRootObject *> &objects, const QList<QVariantMap> &newMaps,
                              const QList<QVariantMap> &oldMaps, int kind) {
        CUndoRedo::GetInstance()->push(new COtherParamCommand(objects, newMaps, oldMaps, nullptr, kind));
    };
    host.pageObject = [this]() -> CKVRootObject * {
        IKvPage *page = getCurrentPage();
        const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
        return selected.isEmpty() ? nullptr : selected.first();
    };
    host.modeChecked = [this](const QString &mode, bool checked) { psdLayerStyleModeChecked(mode, checked); };
    host.showDialog = [this] {
        doShowDialog(QStringLiteral("KvPsdLayerStyle.qml"), QString(), true, 0, 0, width(), height(), true);
    };
    control->setHost(host);
}

void CKVMainWindow::showPsdLayerStyle(const QString &newIndex)
{
    if (CKvWarpUIControl *warp = d->services.warpControl)
        warp->checkAndCloseWarp(false, true);
    saveOrgLayerEffectsParams();
    if (CKvLayerStyleUIControl *control = d->services.layerStyleControl)
        control->showLayerStyleDialog(newIndex);
}

CKvLayerStyleUIControl *CKVMainWindow::layerStyleUIControl() const
{
    return d->services.layerStyleControl;
}

void CKVMainWindow::doPsdLayerStyle(const QVariantMap &parameters, const QString &action)
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj)
        return;
    MainWindowLayerStyleState &state = d->layerStyles;
    // The base belongs to one object: an edit that moved to another layer
    // starts again from that layer's own map.
    if (!state.baseCaptured || state.baseKey != obj->getObjectKey()) {
        state.baseMap = CKvLayerStyleUIControl::withNeutralStyleKeys(obj->getOtherParams());
        state.baseKey = obj->getObjectKey();
        state.baseCaptured = true;
    }
    QVariantMap merged = state.baseMap;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        merged.insert(it.key(), it.value());

    if (action == QLatin1String("cancel")) {
        endLayerStylePreview();
        state.baseCaptured = false;
        restoreOrgLayerEffectsParams();
    } else if (action == QLatin1String("confirm")) {
        endLayerStylePreview();
        state.baseCaptured = false;
        CUndoRedo::GetInstance()->push(new COtherParamCommand(obj, merged, state.baseMap, nullptr, 0));
    } else if (action == QLatin1String("preview_now")) {
        endLayerStylePreview();
        obj->setOtherParams(merged, false);
    } else if (action == QLatin1String("preview_end")) {
        endLayerStylePreview();
        state.baseCaptured = false;
    } else if (action == QLatin1String("cancel_preview")) {
        endLayerStylePreview();
        state.baseCaptured = false;
        state.checkbox = merged;
        restoreOrgLayerEffectsParams();
    } else {
        scheduleLayerStylePreview(obj, merged);
    }
}

void CKVMainWindow::releaseLayerStyleBase()
{
    d->layerStyles.baseCaptured = false;
    d->layerStyles.baseMap.clear();
    d->layerStyles.baseKey.clear();
}

QVariantMap CKVMainWindow::getLayerEffectsParameters()
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj || !obj->isVisible())
        return QVariantMap();
    return obj->getOtherParams();
}

void CKVMainWindow::saveOrgLayerEffectsParams()
{
    CKVRootObject *obj = getSelectedObject();
    d->layerStyles.orgParams = obj && obj->isVisible() ? obj->getOtherParams() : QVariantMap();
    qDebug() << "saveOrgLayerEffectsParams:" << d->layerStyles.orgParams;
}

void CKVMainWindow::restoreOrgLayerEffectsParams()
{
    CKVRootObject *obj = getSelectedObject();
    if (obj && obj->isVisible())
        obj->setOtherParams(d->layerStyles.orgParams, true);
}

void CKVMainWindow::doRasterLayerStyles()
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (selected.isEmpty())
        return;
    CKVRootObject *first = selected.first();
    if (first && first->GetType() == OT_GROUP && first->getChildObjects(3).isEmpty())
        return;
    QList<CKVRootObject *> merging;
    QList<QGraphicsItem *> drawn;
    for (CKVRootObject *obj : selected) {
        if (!obj)
            continue;
        merging.append(obj);
        QGraphicsItem *item = obj->GetGraphicsItemPtr();
        if (item && item->isVisible())
            drawn.append(item);
    }
    CLayerListController *layers = layerListController();
    if (layers)
        layers->setBeforeCmdList(false);
    CKVRootObject *merged = nullptr;
    page->merge(merging, drawn, 0, true, merged, true);
    if (merged)
        merged->doSelected(true, false);
    if (layers)
        layers->setAfterCmdList();
}

void CKVMainWindow::setPsdLayerStyleCheckbox(const QVariantMap &parameters)
{
    d->layerStyles.checkbox = parameters;
}

QVariantMap CKVMainWindow::getPsdLayerStyleCheckbox()
{
    return d->layerStyles.checkbox;
}

void CKVMainWindow::setPsdStyleColor(const QVariantMap &params)
{
    emit notifyPsdStyleColorChanged(params.value(QStringLiteral("opKey")).toString(),
                                    params.value(QStringLiteral("color")).toString(),
                                    params.value(QStringLiteral("alpha")).toInt(),
                                    params.value(QStringLiteral("action")).toString());
}

void CKVMainWindow::setPsdStyleGradientColor(const QString &opKey, const QVariantMap &params)
{
    emit notifyPsdStyleGradientColorChanged(opKey, params);
}

void CKVMainWindow::setPsdStyleTexture(const QString &opType, const QString &strFilePath)
{
    // A layer style takes a copy in the data folder, where its renderer may read it.
    QString path = strFilePath;
    const bool layerStyle = opType == QLatin1String("strokeColor") || opType == QLatin1String("textureOverlay")
                            || opType == QLatin1String("patternOverlay");
    if (layerStyle && d->services.layerStyleControl) {
        path = d->services.layerStyleControl->importTexture(strFilePath);
        if (path.isEmpty()) {
            writeLog(QStringLiteral("layer style: texture not taken: ") + strFilePath);
            return;
        }
    }
    emit notifyPsdStyleTextureChanged(opType, path);
}

void CKVMainWindow::setTextureOpType(const QString &opType)
{
    d->layerStyles.textureOpType = opType;
}

QString CKVMainWindow::getTextureOpType()
{
    return d->layerStyles.textureOpType;
}

void CKVMainWindow::psdLayerStyleModeChecked(const QString &mode, bool checked)
{
    emit notifyLayerStyleModeChecked(mode, checked);
}

void CKVMainWindow::checkLayerStyleInit()
{
    emit notifyCheckLayerStyleInit();
}
