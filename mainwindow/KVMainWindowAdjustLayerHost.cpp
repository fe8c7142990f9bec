/*
 * Lets the adjustment-layer controller work on the window without knowing it. Most calls go
 * straight to the window, while the three layer-record calls go to its layer list and do nothing
 * when there is none. A record is begun before the layers change, then either completed or
 * dropped.
 */
#include "mainwindow/KVMainWindowAdjustLayerHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/LayerListController.h"

// The window is both the target of the calls and the QObject parent, so it deletes the host;
// nobody else should.
CKVMainWindowAdjustLayerHost::CKVMainWindowAdjustLayerHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CKVMainWindowAdjustLayerHost::~CKVMainWindowAdjustLayerHost() = default;

QWidget *CKVMainWindowAdjustLayerHost::windowWidget()
{
    return m_window;
}

CKVRootObject *CKVMainWindowAdjustLayerHost::getSelectedObject()
{
    return m_window->getSelectedObject();
}

void CKVMainWindowAdjustLayerHost::updateLayerThumbnail(CKVRootObject *obj)
{
    m_window->updateLayerThumbnail(obj);
}

void CKVMainWindowAdjustLayerHost::setCreatingImage(bool creating)
{
    m_window->setCreatingImage(creating);
}

// Opens the record and has to run before the layers change. It is followed by
// recordLayersAfterCommand(), or by dropLayersCommandRecord() when the record is not to be kept.
void CKVMainWindowAdjustLayerHost::recordLayersBeforeCommand()
{
    if (CLayerListController *layers = m_window->d->layerList)
        layers->setBeforeCmdList(true);
}

void CKVMainWindowAdjustLayerHost::recordLayersAfterCommand()
{
    if (CLayerListController *layers = m_window->d->layerList)
        layers->setAfterCmdList();
}

void CKVMainWindowAdjustLayerHost::dropLayersCommandRecord()
{
    if (CLayerListController *layers = m_window->d->layerList)
        layers->dropCmdList();
}

int CKVMainWindowAdjustLayerHost::activeToolType() const
{
    return m_window->activeToolType();
}

bool CKVMainWindowAdjustLayerHost::pushOtherParamCommand(CKVRootObject *obj, const QVariantMap &after,
                                                         const QVariantMap &before, int kind)
{
    return m_window->pushOtherParamCommand(obj, after, before, kind);
}

int CKVMainWindowAdjustLayerHost::getDocColorSpace() const
{
    return m_window->getDocColorSpace();
}

// Both references are handed straight on, so what the window writes lands in the caller's
// variables.
bool CKVMainWindowAdjustLayerHost::getHistoGramValue(QVector<QVector<int>> &histograms, bool &isCmyk)
{
    return m_window->getHistoGramValue(histograms, isCmyk);
}
