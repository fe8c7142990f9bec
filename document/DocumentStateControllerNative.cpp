// The native loader, the blank document a picture load fills, the recent
// files and the page strip's requests.

#include "document/DocumentStateController.h"

#include "document/DocumentController.h"
#include "document/DocumentMessageHost.h"
#include "document/DocumentStateHost.h"
#include "document/MultiPageController.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <qimageex/QImageEx.h>

#include <QCryptographicHash>
#include <QWidget>

namespace {

// The stream of a native document unpacked into a folder of its own.
const char kInternalMain[] = "kestrova.main";

QString nativeText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

} // namespace

// Creates the document and its view first, then loads into them, so a failed load has to close
// both again. resultCode is 1 from the start, even when the result is false, so callers must test
// the return value first.
bool CDocumentStateController::openNativeDocument(const QString &path, int &resultCode)
{
    resultCode = 1;
    IFramework *framework = m_host.framework();
    if (!framework)
        return false;
    // Remembered before anything changes, because closing a document that failed to load returns
    // to the start page only if the opening began there.
    const bool fromHome = m_host.mainPageIndex() == 0;
    QString key;
    QByteArray identity;
    bool useIdentity = false;
    // For an unpacked document the folder name serves as the key, the identity stays empty and the
    // check for an already open path is skipped.
    if (path.endsWith(QLatin1String(kInternalMain))) {
        // The 14 characters are the 13 of kInternalMain and the separator before it:
        // "/tmp/abc/kestrova.main" becomes "/tmp/abc", and the key is "abc". Changing the constant
        // means changing this number.
        const QString folder = path.left(path.size() - 14);
        const int slash = folder.lastIndexOf(QLatin1Char('/'));
        key = slash >= 0 ? folder.mid(slash + 1) : QString();
    } else {
        getGuidFromDocument(identity, path);
        // The key is the hash of the path, not of the content, so the same path gives the same 32
        // hex digits each time.
        key = QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex());
        // Runs before newDocument, so returning here leaves nothing to undo. It relies on setPath
        // below storing the path in the same form.
        for (IDocument *open : framework->documents()) {
            if (open->getPath() == path) {
                writeLog(QStringLiteral("open file failed, the file with guid is opened!"));
                return false;
            }
        }
        useIdentity = true;
    }
    IDocument *document = framework->newDocument(1, key);
    if (!document)
        return false;
    document->setIdentity(identity);
    // The old view must be hidden now, because createDocumentView makes the new one current and
    // currentView would then return that.
    if (QWidget *previous = m_host.currentView())
        previous->hide();
    QWidget *view = m_host.createDocumentView(document);
    // Each return from here on has to resume the updates first.
    framework->setUpdatesSuspended(true);
    framework->setCurrentDocument(document);
    if (view)
        view->hide();

    int detail = 0;
    QImageEx picture;
    bool ok = document->load(path, useIdentity, true, detail, true, picture);
    // The profile is settled only after a successful load, since && skips the call otherwise.
    if (ok && !m_host.settleDocumentProfile(document, path)) {
        // The profile check was cancelled: the opening is given up without a message.
        document->setModified(false);
        framework->setUpdatesSuspended(false);
        // The index is looked up in the view list, as closeDocument expects a place in that list.
        m_host.closeDocument(m_host.viewDocuments().indexOf(document), fromHome);
        return false;
    }
    if (ok) {
        document->setPath(path);
        if (view)
            view->setVisible(m_host.mainPageIndex() == 1);
        // Sizes are rounded here, so 99.6 is recorded as 100.
        const QSizeF size = document->getSize();
        m_host.setDocInfoValue(QStringLiteral("docWidth"), qRound(size.width()));
        m_host.setDocInfoValue(QStringLiteral("docHeight"), qRound(size.height()));
        // With this false, upOriginalThumbnail takes the original name from the file path.
        document->setProperty(QLatin1String(DocumentKey::IsOnline), false);
        // Needs the setCurrentDocument call above, because switchToPage acts on the framework's
        // current document.
        switchToPage(0);
        // A detail of 0 to 2 keeps the result at 1; from 3 on it is 102, and the document still
        // opens.
        if (detail > 2)
            resultCode = 102;
        m_host.markDocumentSaved(document);
    } else {
        document->setModified(false);
        framework->setUpdatesSuspended(false);
        m_host.closeDocument(m_host.viewDocuments().indexOf(document), fromHome);
        // The message comes after the document is closed and updates have resumed.
        m_messages.showQmlMessage(nativeText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                                  nativeText("IDS_MSGBOX_ERRORREAD", "Cannot read this file:")
                                      + QStringLiteral(" %1").arg(path),
                                  QStringLiteral("warning"), true);
        return false;
    }
    framework->setUpdatesSuspended(false);
    return true;
}

// Leaves a current document with an empty key and its loading mark set to 1, which is not cleared
// here. A failure is silent, so the caller has to check for the new document itself.
void CDocumentStateController::createDocument()
{
    IFramework *framework = m_host.framework();
    if (!framework)
        return;
    IDocument *document = framework->newDocument(1, QString());
    if (!document)
        return;
    document->setLoading(1);
    // The old view and its document are dealt with before the new view is created and becomes the
    // current one.
    if (QWidget *old = m_host.currentView()) {
        if (IDocument *oldDocument = m_host.currentViewDocument())
            oldDocument->setDocumentMode(0);
        old->hide();
    }
    framework->setCurrentDocument(document);
    if (QWidget *view = m_host.createDocumentView(document))
        view->setVisible(m_host.mainPageIndex() == 1);
}

void CDocumentStateController::saveUsageRecord(const QString &path)
{
    if (!path.endsWith(QLatin1String(kInternalMain)))
        m_host.addUsageRecord(path);
}

void CDocumentStateController::readingFileRecords()
{
    m_host.reloadUsageRecords();
}

// Call this once for a strip: a second call would connect the lambdas again and run each request
// twice.
void CDocumentStateController::connectPageStrip(CMultiPageController *pages)
{
    if (!pages)
        return;
    connect(pages, &CMultiPageController::movePageRequested, this, [this](int from, int to) {
        m_documents.movePage(from, to);
        // The ratios are read again after the move, when the pages are in their new order, and
        // before the scene signal goes out.
        m_documents.refreshPageRatios();
        emit notifyUpdatePageScene(-1);
    });
    connect(pages, &CMultiPageController::gotoPageRequested, this, [this](int index) { m_documents.gotoPage(index); });
    connect(pages, &CMultiPageController::pageCopied, this, [this](int index) {
        m_documents.refreshPageRatios();
        // The original now follows its copy: with index 2 the copy is page 2 and the original page
        // 3, which becomes the current one.
        m_documents.gotoPage(index + 1);
        // The copy (placed at `index`, before its original) starts
        // without programs on itself or its objects.
        IFramework *framework = m_host.framework();
        IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
        if (IKvPage *copy = document ? document->getPage(index) : nullptr)
            m_host.resetPagePrograms(copy);
        emit notifyUpdatePageScene(-1);
    });
    connect(pages, &CMultiPageController::deletePageRequested, this,
            [this](int index) { m_documents.deletePage(index); });
}
