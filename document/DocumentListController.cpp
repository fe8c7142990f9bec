// The document list, switching between the open documents and closing them.

#include "document/DocumentListController.h"

#include "document/DocumentController.h"
#include "document/DocumentListHost.h"
#include "document/DocumentMessageHost.h"
#include "document/DocumentOpenHost.h"
#include "document/DocumentSaveController.h"
#include "document/DocumentWindowHost.h"
#include "document/MultiPageController.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QFileInfo>
#include <QMessageBox>

namespace {

// Painting operations during which a switch keeps the painter.
constexpr int kOpKeepPainterFirst = 304;
// Both values are tested one by one in exitsPainter, which covers the whole range just because 304
// and 305 are neighbours. Moving either end away would leave the codes between them out.
constexpr int kOpKeepPainterLast = 305;

QString listText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// Answers false for the two codes above and true otherwise: 304 gives false, 303 gives true. With
// no framework the code counts as 0, so the answer is true. A switch and a close both pass it to
// notifyDocumentChanged.
bool exitsPainter(IFramework *framework)
{
    const int code = framework ? framework->getOperationCode() : 0;
    return code != kOpKeepPainterFirst && code != kOpKeepPainterLast;
}

} // namespace

CDocumentListController::CDocumentListController(CDocumentController &documents, CDocumentSaveController &save,
                                                 IDocumentWindowHost &window, IDocumentMessageHost &messages,
                                                 IDocumentOpenHost &open, IDocumentListHost &list, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_save(save)
    , m_window(window)
    , m_messages(messages)
    , m_open(open)
    , m_list(list)
{
}

void CDocumentListController::updateDocumentListModel()
{
    CObjectListModel *model = m_window.documentListModel();
    if (!model)
        return;
    const int oldCount = model->length();
    // The old rows are copied before clear() drops them, because two of their values are carried
    // over below.
    QList<QVariantMap> oldRows;
    for (int i = 0; i < oldCount; ++i)
        oldRows.append(model->get(i));
    model->clear();
    const int count = m_window.documentCount();
    for (int i = 0; i < count; ++i) {
        IDocument *document = m_window.documentAt(i);
        QString name = document->getProperty(QLatin1String(DocumentKey::DocName)).toString();
        QString path = document->getPath();
        // The name is found in three steps: the document's own name, then the file name of its
        // path, then a numbered one. The third document with neither gets "unnamed 3".
        if (name.isEmpty())
            name = QFileInfo(path).fileName();
        if (name.isEmpty())
            name = listText("IDS_USER_NULL_IMAGENAME", "unnamed") + QLatin1Char(' ') + QString::number(i + 1);
        // Only a document with neither path nor name of its own shows the numbered name as its
        // path. One that has a name but no path keeps an empty path.
        if (path.isEmpty() && document->getProperty(QLatin1String(DocumentKey::DocName)).toString().isEmpty())
            path = name;
        QVariantMap row;
        row.insert(QStringLiteral("name"), name);
        row.insert(QStringLiteral("path"), path);
        // The mark ends in a dash because askSaveBeforeClose puts it straight before the name, as
        // in "restore-a.png".
        row.insert(QStringLiteral("restore"), document->isRestored()
                                                  ? listText("IDS_RESTORE_DOCUMENT", "restore") + QLatin1Char('-')
                                                  : QString());
        row.insert(QStringLiteral("colorspace"), document->getColorMode());
        // Old rows are matched by position, not by document, so rows must be removed in step with
        // the documents. Past the end value(i) gives an empty map, and a new document starts with
        // both marks empty.
        const QVariantMap old = oldRows.value(i);
        row.insert(QStringLiteral("modify"), old.value(QStringLiteral("modify")).toString());
        if (old.contains(QStringLiteral("channelName")))
            row.insert(QStringLiteral("channelName"), old.value(QStringLiteral("channelName")));
        else
            row.insert(QStringLiteral("channelName"), QString());
        model->append(row);
    }
}

void CDocumentListController::switchDocument(int index)
{
    // An index outside the list is ignored, so callers may pass the -1 of a failed search.
    if (index < 0 || index >= m_window.documentCount())
        return;
    IFramework *framework = m_window.framework();
    CObjectListModel *model = m_window.documentListModel();
    // The tab name comes from the list model and not from the document, so the model has to be up
    // to date before a switch or the title shows the old name.
    const QString tabName = model ? model->get(index).value(QStringLiteral("name")).toString() : QString();
    auto nameWithoutSuffix = [](const QString &name) {
        // A dot at the very start does not count as a suffix: "photo.png" gives "photo", "a.b.png"
        // gives "a.b" and ".png" stays whole.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        return dot > 0 ? name.left(dot) : name;
    };
    // For the tab that is already current just the name and title are renewed; the views, the zoom
    // and the tools stay as they are.
    if (index == m_list.currentDocumentIndex()) {
        m_window.setDocInfoValue(QStringLiteral("docName"), nameWithoutSuffix(tabName));
        m_window.setWindowTitle(tabName);
    } else {
        // A warp of the old page's picture ends before its page goes out of sight.
        if (!m_window.finishWarpBeforeDocumentChange(true))
            return;
        // The old page's mask editing ends with the switch.
        m_list.leaveMaskEditing();
        // From here on the new view is the current one. The host calls below work on the current
        // view, so none of them may move above this line.
        m_list.makeViewCurrent(index);
        IDocument *document = m_window.documentAt(index);
        const QSizeF docSize = document->getSize();
        m_window.setDocInfoValue(QStringLiteral("docWidth"), qRound(docSize.width()));
        m_window.setDocInfoValue(QStringLiteral("docHeight"), qRound(docSize.height()));
        m_window.setDocInfoValue(QStringLiteral("docRatio"), document->getDpi());
        m_window.setDocInfoValue(QStringLiteral("docName"), nameWithoutSuffix(tabName));
        m_window.setWindowTitle(tabName);
        m_list.restoreViewState();
        m_window.notifyDocumentChanged(exitsPainter(framework));
        m_documents.resetDefaultNameIndex();
        // The page lookup may give null; the views then keep what they show and the rest of the
        // switch still runs.
        if (IKvPage *page = document->getPage(document->getCurrentPageIndex()))
            m_list.showPageInView(page);
        m_window.updateHistoryListModel();
        m_list.upOriginalThumbnail();
        m_documents.refreshPageRatios();
        m_list.updateViewInfoLabel();
        m_open.resumeStrawTool();
        m_list.resumeDrawingTools();
    }
    m_list.resumeSliceTool();
    m_window.notifyDocInfo();
}

int CDocumentListController::askSaveBeforeClose(int index)
{
    CObjectListModel *model = m_window.documentListModel();
    const QVariantMap row = model ? model->get(index) : QVariantMap();
    const QString text = listText("IDS_MSGBOX_ASKFORSAVE", "Save the changes?") + QLatin1Char('(')
                         + row.value(QStringLiteral("restore")).toString()
                         + row.value(QStringLiteral("name")).toString() + QLatin1Char(')');
    // The mark covers the whole time the question is up and is taken back before the answer is
    // looked at, so it is down on all three returns.
    m_list.setSavePromptShowing(true);
    const int answer = m_messages.showMsgBox(listText("IDS_MSGBOX_FILEMODIFY", "File modified"), text,
                                             CKVMsgBox::ButtonYesNoCancel, CKVMsgBox::IconQuestion);
    m_list.setSavePromptShowing(false);
    if (answer == CKVMsgBox::ResultYes)
        return 0x4000;
    if (answer == CKVMsgBox::ResultNo)
        return 0x10000;
    // Anything but Yes or No, such as closing the box, counts as Cancel.
    return 0x400000;
}

int CDocumentListController::closeDocument(int index, bool switchToHome)
{
    IFramework *framework = m_window.framework();
    // Checked before any tool is paused or view touched, so a wrong index changes nothing.
    if (index < 0 || index >= m_window.documentCount())
        return -2;
    // A running warp ends first; staying in it keeps the document open.
    if (!m_window.finishWarpBeforeDocumentChange(true))
        return 1;
    IDocument *document = m_window.documentAt(index);
    m_open.pauseStrawTool();
    m_list.prepareClose(index);

    // The document of a costume being edited: its picture may go back to the costume.
    const bool costume = m_window.isCostumeEditing() && framework && document == framework->getCurrentDocument();
    // An unmodified costume closes without a question, as any unmodified document does.
    if (costume && document->isModified()) {
        const int answer = m_messages.showMsgBox(listText("IDS_MSGBOX_WARN_TITLE", ""),
                                                 listText("IDS_VP_PORTRAIT_EDITSAVE", ""),
                                                 CKVMsgBox::ButtonYesNoCancel, CKVMsgBox::IconQuestion);
        if (answer == CKVMsgBox::ResultCancel || answer == CKVMsgBox::ResultClose)
            return 1;
        if (answer == CKVMsgBox::ResultYes)
            m_save.saveEditedCostume(document);
    } else if (document && document->isModified()) {
        const int answer = askSaveBeforeClose(index);
        if (answer == 0x400000)
            return 1;
        // Yes closes the document only after a good save; a failed one leaves it open with -1. No
        // (0x10000) passes both tests and goes on to the closing.
        if (answer == 0x4000 && !m_save.doSaveDocument(document))
            return -1;
    }

    // From here the close can no longer be called off. The window lets go of the document first,
    // while the pointer is still good; it is not used after the framework has closed it.
    m_list.forgetDocumentObjects(document);
    // A costume's document hands back to the document whose animated image it came from.
    const int returnTo = costume ? m_documents.portraitReturnIndex() : -1;
    // Another view is shown only when the closed one was current. Without a return place the view
    // that moved up is taken: closing 1 of 0, 1, 2 shows the former 2.
    if (m_list.detachDocumentView(index))
        m_list.showNextDocumentView(returnTo >= 0 ? returnTo : index);
    m_list.programDocumentClosed(document);
    if (framework)
        framework->closeDocument(document);
    // The row is still at its old index, as the model has not been touched before this.
    if (CObjectListModel *model = m_window.documentListModel())
        model->remove(index, 1);
    m_window.notifyDocumentChanged(exitsPainter(framework));
    m_open.resumeStrawTool();
    // Uses the answer worked out before the close, since the current document has changed by now.
    if (costume)
        m_window.endCostumeEditing();

    // No current document means the last one has gone: the page list and views are emptied and the
    // home page comes up.
    if (framework && framework->getCurrentDocument()) {
        m_list.upOriginalThumbnail();
        m_documents.refreshPageRatios();
    } else {
        if (CMultiPageController *pages = m_window.multiPageController())
            pages->clearPages();
        m_list.hideAllViews();
        m_window.setWindowTitle(listText("IDS_VELMORACODE_NAME", "Velmora Code"));
        m_open.showHomePage();
    }
    if (switchToHome)
        m_open.showHomePage();
    m_window.updateHistoryListModel();
    return 0;
}

// ---- closing the window ----------------------------------------------------------------

int CDocumentListController::askSaveOnClose()
{
    QString text = listText("IDS_MSGBOX_ASKFORSAVE", "Save the changes?");
    IFramework *framework = m_window.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    const QString path = document ? document->getPath() : QString();
    // A document without a path gets the bare question, with no empty brackets behind it.
    if (!path.isEmpty())
        text += QLatin1Char('(') + path + QLatin1Char(')');
    m_list.setSavePromptShowing(true);
    const int answer = m_messages.showMsgBox(listText("IDS_MSGBOX_FILEMODIFY", "File modified"), text,
                                             CKVMsgBox::ButtonYesNoCancel, CKVMsgBox::IconQuestion);
    m_list.setSavePromptShowing(false);
    if (answer == CKVMsgBox::ResultYes)
        return QMessageBox::Yes;
    if (answer == CKVMsgBox::ResultNo)
        return QMessageBox::No;
    return QMessageBox::Cancel;
}

// The current document is moved along the list, because askSaveOnClose asks about whichever one is
// current. Saves already made stay made when a later question is cancelled.
bool CDocumentListController::offerToSaveAll(const QList<IDocument *> &documents)
{
    IFramework *framework = m_window.framework();
    if (!framework)
        return true;
    // The tab the user was on comes back when the window stays open.
    int startIndex = -1;
    for (int index = 0; index < m_window.documentCount(); ++index) {
        if (m_window.documentAt(index) == framework->getCurrentDocument())
            startIndex = index;
    }
    bool fine = true;
    bool switched = false;
    for (IDocument *document : documents) {
        framework->setCurrentDocument(document);
        if (!document->isModified())
            continue;
        // The question shows the page it is about: its tab comes to the front.
        for (int index = 0; index < m_window.documentCount(); ++index) {
            if (m_window.documentAt(index) == document) {
                // Stays true once any question has moved away from the first tab, even if a later
                // one returns to it.
                switched = switched || index != startIndex;
                switchDocument(index);
                break;
            }
        }
        // Set again after the tab switch: switchDocument can return early when a warp goes on, and
        // the question and its path must still belong to this document.
        framework->setCurrentDocument(document);
        const int answer = askSaveOnClose();
        if (answer == QMessageBox::Yes)
            fine = m_save.doSaveDocument(document) && fine;
        else if (answer != QMessageBox::No && answer != QMessageBox::Discard)
            fine = false;
    }
    // The way back is taken only when the window stays open and another tab had come to the front.
    if (!fine && switched && startIndex >= 0) {
        switchDocument(startIndex);
        framework->setCurrentDocument(m_window.documentAt(startIndex));
    }
    return fine;
}
