#include "ai/ZoRTAIController.h"

#include "ai/AIPaintFiles.h"
#include "ai/AIPaintHost.h"
#include "ai/AITaskScheduler.h"
#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "util/KVLog.h"

#include <QImage>

namespace {

const QString kLocalModification = QStringLiteral("LocalModification");

} // namespace

CZoRTAIController::CZoRTAIController(QObject *parent)
    : QObject(parent)
    , m_scheduler(new CAITaskScheduler(this))
{
}

CAITaskScheduler *CZoRTAIController::getAITaskScheduler() const
{
    return m_scheduler;
}

bool CZoRTAIController::isRTAIStarted() const
{
    return m_started;
}

void CZoRTAIController::resizeWindowUpLargeWindow(bool bUp)
{
    if (m_started)
        emit notifyUpLargeWindow(bUp);
}

bool CZoRTAIController::getLargeWindowShow() const
{
    return false;
}

void CZoRTAIController::showHideAigcAllDialg(bool, bool, bool)
{
}

void CZoRTAIController::shoHideDocAigcDialog(IDocument *, IDocument *, bool)
{
}

void CZoRTAIController::setHost(IAIPaintHost *host)
{
    m_host = host;
}

bool CZoRTAIController::getLocalModification() const
{
    IDocument *document = aipaint::currentDocument();
    return document && document->getProperty(kLocalModification).toBool();
}

void CZoRTAIController::setLocalModification(bool bModification)
{
    if (IDocument *document = aipaint::currentDocument())
        document->setProperty(kLocalModification, bModification);
}

void CZoRTAIController::localModificationSwitch(bool bSwitch)
{
    if (IKvPage *page = aipaint::currentPage()) {
        bool on = false;
        int mode = 0;
        QColor colour;
        page->getSelectionHighlight(on, mode, colour);
        if (bSwitch) {
            page->setSelectionHighlight(true, 1, m_highlight);
            if (!checksCurrentDocumentSelection() && m_host)
                m_host->showMessage(aipaint::text("IDS_SETUP_MSG_TITLE", "Message"),
                                    aipaint::text("IDS_PAINT_FLASH_SELECT", ""), QStringLiteral("OK"),
                                    QStringLiteral("WARNING"));
        } else if (on) {
            page->setSelectionHighlight(false, 1, m_highlight);
        }
    }
    setLocalModification(bSwitch);
}

void CZoRTAIController::setLocalModificationSelectionShowMode(bool bShow)
{
    IKvPage *page = aipaint::currentPage();
    if (!page)
        return;
    bool on = false;
    int mode = 0;
    QColor colour;
    page->getSelectionHighlight(on, mode, colour);
    if (bShow && getLocalModification() && checksCurrentDocumentSelection())
        page->setSelectionHighlight(true, 1, m_highlight);
    else if (!bShow && on)
        page->setSelectionHighlight(false, 1, m_highlight);
}

bool CZoRTAIController::checksCurrentDocumentSelection() const
{
    IKvPage *page = aipaint::currentPage();
    const QRect rect = page ? page->getSelectionRect() : QRect();
    return rect.width() != 0 && rect.height() != 0;
}

void CZoRTAIController::switchToolsCheckOpenLocalModification()
{
    IKvPage *page = aipaint::currentPage();
    if (!m_started || !page || !getLocalModification())
        return;
    bool on = false;
    int mode = 0;
    QColor colour;
    page->getSelectionHighlight(on, mode, colour);
    if (!on)
        page->setSelectionHighlight(true, 1, m_highlight);
}

void CZoRTAIController::onLocalModificationChanged(bool bModification)
{
    emit notifyLocalModificationSwitch(bModification);
}

QString CZoRTAIController::outputSelectedMaskFile()
{
    IKvPage *page = aipaint::currentPage();
    QImage mask = page ? page->getSelectionMask() : QImage();
    if (mask.isNull())
        return QString();
    const int longer = qMax(mask.width(), mask.height());
    if (longer > 1280) {
        const double scale = 1280.0 / longer;
        mask = mask.scaled(qRound(mask.width() * scale), qRound(mask.height() * scale), Qt::KeepAspectRatio,
                           Qt::FastTransformation);
    }
    // A mask that could not be written is no mask: the request goes without one.
    const QString path = aipaint::saveByContent(mask, aipaint::tmpFolder(), QString(), QStringLiteral("_mask.jpg"));
    if (path.isEmpty())
        writeLog(QStringLiteral("save file error!"));
    return path;
}
