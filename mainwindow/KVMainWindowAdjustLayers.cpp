// Adjustment layers and photo-adjust dialogs of the window: forwards to the
// levels controller (imaging/ImageLevelsController.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "imaging/ImageLevelsController.h"

// Also the way in for CKVMainWindowAdjustLayerHost, so parameter changes of the adjustment-layer
// controller reach the levels controller through here, with the after state passed ahead of the
// before state.
bool CKVMainWindow::pushOtherParamCommand(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before,
                                          int kind)
{
    return d->effects.levels->pushOtherParamCommand(obj, after, before, kind);
}

// Called by CKVMainWindowAdjustLayerHost as well, so both routes end in the levels controller.
void CKVMainWindow::updateLayerThumbnail(CKVRootObject *obj)
{
    d->effects.levels->updateLayerThumbnail(obj);
}

QStringList CKVMainWindow::getChannelNames(bool withGray)
{
    return d->effects.levels->getChannelNames(withGray);
}

void CKVMainWindow::openObjectPhotoFunc(const QString &funcName)
{
    d->effects.levels->openObjectPhotoFunc(funcName);
}
