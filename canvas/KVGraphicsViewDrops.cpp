// Pictures from outside onto the canvas: files dropped on the view become
// image objects at the drop point, and a picture file or the selection
// becomes a custom brush after the naming dialog.

#include "canvas/CustomPainterController.h"
#include "canvas/KVGraphicsView.h"

#include "ui/CustomPainterDlg.h"
#include "ui/WebFileDrop.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

QString dropText(const char *id, const char *fallback)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(id), QLatin1String(fallback));
}

// Without a host the text goes to the log and the title is dropped.
void showDropMessage(const QString &title, const QString &text)
{
    if (ICustomPainterHost *host = CCustomPainterController::host())
        host->showCustomPainterMessage(title, text);
    else
        writeLog(QStringLiteral("canvas: %1").arg(text));
}

} // namespace

void CKVGraphicsView::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data && data->hasUrls() && CWebFileDrop::hasLocalFile(data->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Nothing is checked again: Qt sends moves only once dragEnterEvent() has accepted the drag. None
// of the three overrides calls QGraphicsView, so scene items see nothing of the drag.
void CKVGraphicsView::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void CKVGraphicsView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    const QStringList paths = data ? CWebFileDrop::filterFileList(data->urls()) : QStringList();
    if (!paths.isEmpty()) {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        int supported = 0;
        for (const QString &path : paths)
            supported += setting->supportFileFormat(path) ? 1 : 0;
        const QString title = dropText("IDS_SETUP_MSG_TITLE", "");
        // No supported file, or more than kMaxFiles of them, refuses the whole drop with a
        // message; exactly kMaxFiles still goes through. An acceptable drop without a host inserts
        // nothing and stays silent.
        if (supported == 0) {
            showDropMessage(title, dropText("IDS_BATCH_FORMAT_NOT_SUPPORTED", ""));
        } else if (supported > CWebFileDrop::kMaxFiles) {
            showDropMessage(title, dropText("IDS_HOME_SELECT_MANY_FILES", ""));
        } else if (ICustomPainterHost *host = CCustomPainterController::host()) {
            // The position is passed on as the event has it, in view coordinates and not yet as a
            // scene point.
            for (const QString &path : paths)
                host->insertDroppedImage(path, event->pos());
        }
    }
    event->acceptProposedAction();
}

// True comes back only when the brush was added; cancelling gives false without a message, a
// failure gives false with one. An empty path takes the canvas selection instead of a file.
bool CKVGraphicsView::doShowCustomPainterDlg(const QString &imgpath)
{
    ICustomPainterHost *host = CCustomPainterController::host();
    if (host)
        host->resetCustomPainterParams();
    CCustomPainterController controller;
    // Read here for checking only, so that a missing or oversized picture is refused before a name
    // is asked for; a side of exactly kMaxSide passes. addCustomPainter() gets the path, not this
    // image.
    const QImage picture = imgpath.isEmpty() ? CCustomPainterController::selectionImage()
                                             : CCustomPainterController::loadBrushPicture(imgpath);
    if (picture.isNull() || picture.width() > CCustomPainterController::kMaxSide
        || picture.height() > CCustomPainterController::kMaxSide) {
        showDropMessage(dropText("IDS_MSGBOX_INFO_TITLE", "tip"),
                        dropText("IDS_Painter_CREATION_FAILED", "Brush creation failed"));
        return false;
    }
    // Until the catalogue is built, the controller's sequence is set from
    // getMaxCustomPainterNumber(), ahead of the dialog and of adding the brush.
    if (!CKVAppSetting::GetInstance()->isPainterCatalogueBuilt())
        controller.setCustomPainterSeq(controller.getMaxCustomPainterNumber());
    CCustomPainterDlg dialog(this);
    if (dialog.exec() != CCustomPainterDlg::kConfirmed)
        return false;
    const QString name = dialog.painterName();
    const int keepColor = dialog.isKeepColor();
    if (host)
        host->resetCustomPainterParams();
    if (controller.addCustomPainter(name, keepColor, imgpath))
        return true;
    showDropMessage(dropText("IDS_MSGBOX_INFO_TITLE", "tip"),
                    dropText("IDS_Painter_CREATION_FAILED", "Brush creation failed"));
    return false;
}
