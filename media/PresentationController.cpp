/*
 * Runs page shows over a range of pages held in m_records, counted from 1 there and from 0 by the
 * show window. Setup fits the range to the document, and both the plain and the recorded show then
 * go through startPresentationShow(), which reuses one window. playPages() uses neither the stored
 * range nor that window.
 */
#include "media/PresentationController.h"

#include "media/KVPresentationWindow.h"
#include "media/PresentationHost.h"
#include "util/WindowRecordsController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

namespace {

const char kSetupPage[] = "KvPresentationSetup.qml";
const char kExportPage[] = "KvExportVideo.qml";

} // namespace

CPresentationController::CPresentationController(IPresentationHost &host, CWindowRecordsController &records)
    : m_host(host)
    , m_records(records)
{
}

CPresentationController::~CPresentationController()
{
    // The window's parent may have deleted it already; the QPointer is then null and the delete
    // does nothing.
    delete m_window.data();
}

CKVPresentationWindow *CPresentationController::keptWindow()
{
    if (!m_window)
        m_window = new CKVPresentationWindow(m_host.showParent(), &m_host);
    return m_window;
}

void CPresentationController::setupPresentation()
{
    IFramework *framework = GetFramework();
    if (IDocument *document = framework ? framework->getCurrentDocument() : nullptr) {
        const int count = document->getPageCount();
        int from = m_records.playRangeFrom();
        int to = m_records.playRangeTo();
        // A negative To stands for the last page. With 3 pages, a stored 5..8 becomes 1..3 and
        // 2..-1 becomes 2..3.
        if (to < 0)
            to = count;
        if (count < from)
            from = 1;
        if (count < to)
            to = count;
        // The page reads the values when it opens: no change is reported.
        m_records.storePlayRange(from, to, count);
    }
    m_host.openPage(QLatin1String(kSetupPage));
}

void CPresentationController::startPresentation()
{
    startPresentationShow(false, QVariantMap());
}

void CPresentationController::setupVideoExport()
{
    m_host.openPage(QLatin1String(kExportPage));
}

void CPresentationController::videoExport(const QVariantMap &parameters)
{
    m_host.closePage(QLatin1String(kExportPage));
    m_host.closePage(QLatin1String(kSetupPage));
    startPresentationShow(true, parameters);
}

void CPresentationController::startPresentationShow(bool recordVideo, const QVariantMap &parameters)
{
    CKVPresentationWindow *window = keptWindow();
    const int from = m_records.playRangeFrom();
    if (m_records.playRangeTo() < from)
        m_records.storePlayRange(from, from, m_records.playRangeMax());
    // To is read again here because it may just have been raised: 4..2 becomes 4..4 and is passed
    // as 3..3.
    window->startShow(from - 1, m_records.playRangeTo() - 1, recordVideo, parameters);
}

void CPresentationController::playPages(int first, int last)
{
    CKVPresentationWindow window(m_host.showParent(), &m_host);
    window.playPage(first, last);
}
