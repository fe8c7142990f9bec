// Window work finished later on the GUI thread, after a single-shot timer with
// the window as context (so a callback whose window is gone never runs).
// Captured objects are kept by key and looked up again when the callback runs.

#include "mainwindow/KVMainWindowPrivate.h"

#include "mainwindow/KVMainWindowHelpers.h"

#include "imaging/LayerStyleController.h"

#include <framework/KVRootObject.h>

#include <QTimer>

void CKVMainWindow::scheduleLayerStylePreview(CKVRootObject *obj, const QVariantMap &params)
{
    d->effects.layerStyles->scheduleLayerStylePreview(obj, params);
}

void CKVMainWindow::endLayerStylePreview()
{
    d->effects.layerStyles->endLayerStylePreview();
}

void CKVMainWindow::showCloneBrushWarning()
{
    const QString title = trText("IDS_MSGBOX_WARN_TITLE", "");
    const QString text = trText("IDS_DIALOG_CLONEBRUSH_MSG",
                                "Unable to use a clone brush because the region to be copied is not yet defined "
                                "(hold down Alt and click to define the point as the source).");
    // Later, so that the framework finishes its mouse handling first.
    QTimer::singleShot(100, this, [this, title, text] { showQmlMessage(title, text, QStringLiteral("warning"), true); });
}
