#include "mainwindow/KVMainWindowEffectHost.h"

#include "mainwindow/KVMainWindow.h"

#include "canvas/commands/OtherParamCommand.h"
#include "document/LayerListController.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/UndoRedo.h>

#include <QGraphicsScene>

CKVMainWindowEffectHost::CKVMainWindowEffectHost(CKVMainWindow *window, IFramework *framework)
    : QObject(window)
    , m_window(window)
    , m_framework(framework)
{
}

IFramework *CKVMainWindowEffectHost::framework()
{
    return m_framework;
}

CKVRootObject *CKVMainWindowEffectHost::firstSelected()
{
    IKvPage *page = m_window->getCurrentPage();
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

CKVRootObject *CKVMainWindowEffectHost::selectedObject()
{
    return m_window->getSelectedObject();
}

void CKVMainWindowEffectHost::repaintPage()
{
    IKvPage *page = m_window->getCurrentPage();
    if (QGraphicsScene *scene = page ? page->getScene() : nullptr)
        scene->update();
}

int CKVMainWindowEffectHost::docColorSpace()
{
    return m_window->getDocColorSpace();
}

bool CKVMainWindowEffectHost::histogramValues(QVector<QVector<int>> &arrays, bool &isCmyk)
{
    return m_window->getHistoGramValue(arrays, isCmyk);
}

bool CKVMainWindowEffectHost::isSupportFunction(const QString &name)
{
    return m_window->isSupportFunction(name);
}

CKvChannelUIControl *CKVMainWindowEffectHost::channelControl()
{
    return m_window->channelUIControl();
}

bool CKVMainWindowEffectHost::applySpecialProperty(CKVRootObject *target, int propertyId, QByteArray &bytes,
                                                   bool flag, bool confirm)
{
    return m_window->applySpecialProperty(target, propertyId, bytes, flag, confirm);
}

void CKVMainWindowEffectHost::showPage(const QString &qmlName, const QString &pageData)
{
    m_window->showDialog(qmlName, pageData, true, 0, 0, m_window->width(), m_window->height(), true);
}

void CKVMainWindowEffectHost::closePage(const QString &qmlName, const QVariantMap &results)
{
    m_window->closeDialog(qmlName, results);
}

int CKVMainWindowEffectHost::showMsgBox(const QString &title, const QString &text, int buttons, int icon)
{
    return m_window->showMsgBox(title, text, buttons, icon);
}

WatermarkImageProvider *CKVMainWindowEffectHost::dialogImageProvider(const QString &providerName)
{
    return m_window->dialogImageProvider(providerName);
}

QVariant CKVMainWindowEffectHost::userRecord(const QString &key)
{
    return m_window->userOperRecord().value(key);
}

void CKVMainWindowEffectHost::updateColorInfo(const QVariantMap &entries)
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        m_window->setColorInfo({{it.key(), it.value()}});
    emit m_window->updateColorInfo();
}

void CKVMainWindowEffectHost::pushOtherParamStep(CKVRootObject *obj, const QVariantMap &after,
                                                 const QVariantMap &before, int kind)
{
    CUndoRedo::GetInstance()->push(new COtherParamCommand(obj, after, before, nullptr, kind));
}

void CKVMainWindowEffectHost::refreshLayerRow(CKVRootObject *obj)
{
    if (CLayerListController *layers = m_window->layerListController())
        layers->updateLayerItem(obj);
}
