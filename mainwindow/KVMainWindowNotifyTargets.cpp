// Window operations that framework notices reach. The features behind most of
// them (brush cursors, perspective warp, sound editing, image selection,
// channels) are not built yet: each operation does the part it can
// and logs what it leaves undone, so that no notice claims work nobody did.

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/KVGraphicsView.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QScrollBar>

namespace {

void logUnavailable(const char *operation, const QString &what)
{
    writeLog(QStringLiteral("%1: %2 is not available yet").arg(QLatin1String(operation), what));
}

void centre(QScrollBar *bar)
{
    bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) / 2);
}

} // namespace

void CKVMainWindow::refreshViewZoom()
{
    CKVGraphicsView *view = d->services.currentView;
    if (!view)
        return;
    centre(view->horizontalScrollBar());
    centre(view->verticalScrollBar());
    if (d->canvas.rightPanelTabId == QLatin1String("programObject") && d->canvas.lastZoomIndex == -20)
        changeViewZoom(-20, false);
    else
        customViewZoom(d->canvas.lastZoomRate, true, false, QPointF(0, 0));
}

void CKVMainWindow::fitPageInView()
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getPage(document->getCurrentPageIndex()) : nullptr;
    if (!page)
        return;
    const QSizeF size = page->getSize();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    int storedWidth = 0;
    int storedHeight = 0;
    CKVAppSetting::GetInstance()->GetPageSize(storedWidth, storedHeight);
    const double scale = qMin(storedWidth / size.width(), storedHeight / size.height());
    if (CKVGraphicsView *view = d->services.currentView; view && scale > 0)
        view->resetMatrix(page, scale, scale);
}

// Seam `CKVMainWindow::refreshSoundUndoRedoStatus`, for media: logs "not available yet".
void CKVMainWindow::refreshSoundUndoRedoStatus()
{
    logUnavailable("refreshSoundUndoRedoStatus", QStringLiteral("sound editing"));
}

