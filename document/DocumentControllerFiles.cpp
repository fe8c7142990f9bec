// The open documents' small checks (how many may open, whether a file is
// there), the asterisk of a changed document's name in the document list,
// and the temporary files made for the open documents.

#include "document/DocumentController.h"

#include "document/DocumentMessageHost.h"
#include "document/DocumentWindowHost.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/ObjectTypes.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <utility>

namespace {

// The limit is also spelled out as 20 in the IDS_DOCUMENT_PAGES_MAX text below, so the two must be
// changed together.
constexpr int kMaxOpenDocuments = 20;

QString documentFilesText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

} // namespace

// The test is strict: with 19 documents open a 20th is still allowed, with 20 open the user gets
// the message and the caller gets false. Callers must stop on false, since nothing here blocks the
// opening itself.
bool CDocumentController::checkOpenDocumentCount()
{
    if (m_window.documentCount() < kMaxOpenDocuments)
        return true;
    m_messages.showMsgBox(documentFilesText("IDS_MSGBOX_INFO_TITLE", "info"),
                          documentFilesText("IDS_DOCUMENT_PAGES_MAX", "Up to 20 files can be opened at the same time."),
                          CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
    return false;
}

void CDocumentController::showCanvasAdjustedMessage()
{
    m_messages.showMsgBox(documentFilesText("IDS_SETUP_MSG_TITLE", "Message"),
                          documentFilesText("IDS_SIZE_OUT_OF_RANGE_PROMPT", "Canvas auto adjusted"),
                          CKVMsgBox::ButtonConfirm, CKVMsgBox::IconInfo);
}

// A folder also counts as existing, because QFileInfo::exists does not ask for a regular file.
bool CDocumentController::checkFileExists(const QString &fullFileName)
{
    return QFileInfo::exists(::toLocalPath(fullFileName));
}

// Takes one trailing asterisk off, so "photo.png*" becomes "photo.png", in both the list row and
// the document. Neither is changed when no row matches, which keeps the two names equal.
void CDocumentController::changeDocNameForAsterisk()
{
    IDocument *document = currentDocument();
    CObjectListModel *model = m_window.documentListModel();
    if (!document || !model)
        return;
    const QString name = document->getProperty(QLatin1String(DocumentKey::DocName)).toString();
    const QString path = document->getPath();
    if (name.isEmpty() || !name.endsWith(QLatin1Char('*')))
        return;
    // The path identifies a row better than a name, which two documents can share. A document
    // without a file name in its path is looked up by its name, asterisk included.
    const bool byPath = !path.isEmpty() && !QFileInfo(path).fileName().isEmpty();
    for (int i = 0; i < model->length(); ++i) {
        const QVariantMap row = model->get(i);
        if (byPath ? row.value(QStringLiteral("path")).toString() == path
                   : row.value(QStringLiteral("name")).toString() == name) {
            const QString shortened = name.left(name.size() - 1);
            model->setProperty(i, QStringLiteral("name"), shortened);
            document->setProperty(QLatin1String(DocumentKey::DocName), shortened);
            return;
        }
    }
}

// ---- temporary files ---------------------------------------------------------------

void CDocumentController::addTempFile(const QString &path)
{
    // The list is shared with deleteTmpFile, so each access to it takes this mutex.
    QMutexLocker lock(&m_tempFileMutex);
    m_tempFileList.append(path);
}

void CDocumentController::deleteTmpFile()
{
    QStringList files;
    {
        QMutexLocker lock(&m_tempFileMutex);
        // The list is emptied in the same locked step that copies it, so no path is handled twice.
        // The deletion then runs without the lock, and a path added meanwhile waits for the next
        // call.
        files = std::exchange(m_tempFileList, {});
    }
    for (const QString &file : files) {
        if (!file.isEmpty() && QFileInfo(file).isFile())
            QFile::remove(file);
    }
}

void CDocumentController::doCleanTmpFile(const QVariantList &fileList)
{
    // canonicalFilePath is empty when the tmp folder does not exist; the check below then removes
    // nothing.
    const QString tmpRoot =
        QFileInfo(QDir(CKVAppSetting::GetInstance()->getAppDataPath(false)).filePath(QStringLiteral("tmp")))
            .canonicalFilePath();
    // Only files really inside the data folder's tmp/ are removed; anything
    // else named here (a user's picture, a link leading out) stays.
    auto removeInTmp = [&tmpRoot](const QString &path) {
        if (tmpRoot.isEmpty() || path.isEmpty())
            return;
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // The added slash keeps out neighbours that merely share the prefix: "tmp2/a.png" does not
        // start with "tmp/". A missing file has an empty canonical path and is skipped here too.
        if (canonical.isEmpty() || !canonical.startsWith(tmpRoot + QLatin1Char('/')))
            return;
        if (QFileInfo(canonical).isFile())
            QFile::remove(canonical);
    };
    // For "a.b.jpg" this also removes "a.b.png" beside it. When the path is itself the PNG, the
    // second call finds no file and returns.
    auto removeWithSibling = [&removeInTmp](const QString &path) {
        removeInTmp(path);
        const QFileInfo info(path);
        removeInTmp(info.dir().filePath(info.completeBaseName() + QStringLiteral(".png")));
    };
    // Without a current document even the files in fileList are left alone.
    IDocument *document = currentDocument();
    if (!document)
        return;
    removeWithSibling(document->getProperty(QLatin1String(DocumentKey::BeautyOriginal)).toString());
    for (const QVariant &file : fileList)
        removeWithSibling(file.toString());
}
