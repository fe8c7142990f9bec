// Window work finished later on the GUI thread, after a single-shot timer with
// the window as context (so a callback whose window is gone never runs).
// Captured objects are kept by key and looked up again when the callback runs.

#include "mainwindow/KVMainWindowPrivate.h"

#include "mainwindow/KVMainWindowHelpers.h"

#include <framework/KVRootObject.h>

#include <QTimer>

void CKVMainWindow::scheduleLayerStylePreview(CKVRootObject *obj, const QVariantMap &params)
{
    if (!obj)
        return;
    MainWindowShellState &shell = d->shell;
    shell.layerStylePreviewPending = true;
    shell.layerStylePreviewKey = obj->getObjectKey();
    shell.layerStylePreviewParams = params;
    const QString key = shell.layerStylePreviewKey;
    QTimer::singleShot(300, this, [this, key] {
        // The preview ended meanwhile, or the object went (with its page or by undo).
        if (!d->shell.layerStylePreviewPending || d->shell.layerStylePreviewKey != key)
            return;
        if (CKVRootObject *target = findObjectByKey(key))
            target->setOtherParams(d->shell.layerStylePreviewParams, false);
    });
}

void CKVMainWindow::endLayerStylePreview()
{
    d->shell.layerStylePreviewPending = false;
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
