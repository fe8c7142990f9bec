// Saving documents: Save and Save As of the header bar and the shortcuts,
// the choice between writing in place and asking for a name, the save-file
// dialog with its type list and the report after a write.

#include "document/DocumentSaveController.h"

#include "document/DocumentFormatHost.h"
#include "document/DocumentMessageHost.h"
#include "document/DocumentViewHost.h"
#include "document/DocumentWindowHost.h"
#include "document/LayerController.h"
#include "ui/KVMsgBox.h"
#include "ui/KvPageData.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

// The document's page refreshes wait while it lives.
class UpdateSuspension
{
public:
    // The blocked state is read before it is changed, so an instance nested in another leaves the
    // refreshes blocked when it ends, and the outermost one gives back what it found. The document
    // is used without a check here, so callers test for null first.
    explicit UpdateSuspension(IDocument *document)
        : m_document(document)
        , m_before(document->isUpdateBlocked())
    {
        // True means blocked here, the same sense that isUpdateBlocked() reports.
        m_document->setUpdateState(true);
    }
    // Running in the destructor restores the state on every return path of the save, also when the
    // user cancels a dialog halfway.
    ~UpdateSuspension() { m_document->setUpdateState(m_before); }
    // A copy would restore the state a second time, possibly while the first instance still needs
    // the refreshes blocked.
    UpdateSuspension(const UpdateSuspension &) = delete;
    UpdateSuspension &operator=(const UpdateSuspension &) = delete;

private:
    IDocument *m_document;
    bool m_before;
};

const char kJpegOptionsPage[] = "KvJPGOptionDlg.qml";
// Compared with GetType() in documentNeedsLayers, where a single animated image counts as layered
// although it is one object.
constexpr int kAnimatedImageType = 11300;

QString saveText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

bool hasSaveSuffix(const QString &name, const QString &suffix)
{
    return name.endsWith(suffix, Qt::CaseInsensitive);
}

// The name's part from its last "." on; the whole name without one.
QString saveExtensionOf(const QString &name)
{
    // The dot stays in the result, unlike with QFileInfo::suffix(): "a.b.jpg" gives ".jpg".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot) : name;
}

// The types that keep every layer, and those that also keep block programs.
bool keepsLayers(const QString &suffix)
{
    // Entries are lower case and have no dot, so callers pass "qwd", not ".qwd". An empty suffix
    // matches nothing and counts as a type that loses layers.
    static const QStringList types{QStringLiteral("qwd"), QStringLiteral("qwt"), QStringLiteral("qvd"),
                                   QStringLiteral("qvt"), QStringLiteral("psd")};
    return types.contains(suffix.toLower());
}

// PSD is the one layered type left out: keepsLayers("psd") is true while keepsPrograms("psd") is
// false, so a document with layers and programs loses only its programs there.
bool keepsPrograms(const QString &suffix)
{
    return keepsLayers(suffix) && suffix.compare(QLatin1String("psd"), Qt::CaseInsensitive) != 0;
}

// A program text with blocks, variables or lists. The same text also keeps an
// object's place and looks for the program panel ("x", "y", "visible", ...),
// which every flat picture keeps anyway.
bool isProgramText(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return false;
    // Text that is not valid JSON, or whose top level is not an object, gives an empty object here
    // and so counts as no program.
    const QJsonObject top = QJsonDocument::fromJson(text.toUtf8()).object();
    // An entry counts only when it holds something. {"x": 10, "visible": true} and {"blocks": []}
    // are no program, while {"variables": {"score": 0}} is one. A key added to the program format
    // has to be listed here too, or a document holding nothing else would be flattened without a
    // question.
    for (const char *key : {"blocks", "scripts", "variables", "lists", "broadcasts"}) {
        const QJsonValue entry = top.value(QLatin1String(key));
        if ((entry.isArray() && !entry.toArray().isEmpty()) || (entry.isObject() && !entry.toObject().isEmpty()))
            return true;
    }
    return false;
}

// Top-level objects of the page: the layers of its layer list.
QList<CKVRootObject *> topLevelLayers(IKvPage *page)
{
    QList<CKVRootObject *> layers;
    if (!page)
        return layers;
    // Children of a group are skipped because their parent already stands for them, and objects
    // with a mask type of 0 or more are not layers of their own. A group of three pictures with a
    // mask on the page therefore counts as one layer.
    for (CKVRootObject *obj : page->getAllObjects()) {
        if (obj && !obj->parentObject() && obj->getMaskType() < 0)
            layers.append(obj);
    }
    return layers;
}

} // namespace

// The four hosts are held by reference and are not owned, so they have to outlive this controller.
CDocumentSaveController::CDocumentSaveController(IDocumentWindowHost &window, IDocumentViewHost &view,
                                                 IDocumentMessageHost &messages, IDocumentFormatHost &formats,
                                                 QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_view(view)
    , m_messages(messages)
    , m_formats(formats)
{
}

// Null both without a framework and without an open document; callers have to allow for it.
IDocument *CDocumentSaveController::currentDocument()
{
    IFramework *framework = m_window.framework();
    return framework ? framework->getCurrentDocument() : nullptr;
}

// ---- main road -------------------------------------------------------------------

bool CDocumentSaveController::doSaveDocument(IDocument *document)
{
    IFramework *framework = m_window.framework();
    if (!framework)
        return false;
    // A warp or perspective change still in progress has to be settled first, since the steps
    // below judge and write the document as it stands. If either call returns false the save ends
    // before anything is asked or written.
    if (!m_window.finishWarpBeforeDocumentChange(true) || !m_window.settlePendingPerspective())
        return false;
    if (!document)
        document = framework->getCurrentDocument();
    if (!document)
        return false;
    // The document of a costume being edited goes back to its animated image, not to a file.
    if (m_window.isCostumeEditing() && document == framework->getCurrentDocument()) {
        // This returns before the colour and type checks because no file path is involved: the
        // picture is handed to the window.
        saveEditedCostume(document);
        return true;
    }
    // A document turned CMYK after opening needs a type that keeps CMYK.
    const bool turnedCmyk = document->getColorMode() == 1 && document->getInitialColorMode() != 1;
    // Example: a document opened in another mode and then turned CMYK, with a path whose type
    // cannot hold CMYK, is sent to the Save As dialog. Once it is written, reportSaveResult sets
    // the initial mode to the current one, so the next Save takes the ordinary road below.
    if (turnedCmyk && !m_formats.isCmykCapableFormat(document->getPath()))
        return saveDocumentImpl(document);
    return saveDocumentBody(document);
}

// Renders the current page, cuts out the costume's part and hands the picture to the window.
// Without a document or a page it does nothing. The modified marks are cleared afterwards on both
// the document and the window, as no file write follows that would do so through reportSaveResult.
void CDocumentSaveController::saveEditedCostume(IDocument *document)
{
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!page)
        return;
    page->clearSelection();
    // The page is rendered while the framework does not repaint; the costume
    // is the part where its picture was placed (the whole page without one).
    IFramework *framework = m_window.framework();
    if (framework)
        framework->suspendUpdate();
    QImage picture = page->renderImage(false, true);
    // Has to follow every suspendUpdate() above; a return added between the two would leave the
    // framework not repainting.
    if (framework)
        framework->resumeUpdate();
    // A missing value reads as an empty rectangle. The part computed below is then empty as well,
    // and the whole page picture is kept.
    const QRectF area = document->getNamedValue(QLatin1String(DocumentKey::CostumeArea)).toRectF();
    // Its own size, at the nearest whole pixel.
    const QRectF placed = area.translated(-page->getRect().topLeft());
    // The area is in the page's coordinates and the picture starts at 0,0, hence the shift by the
    // page's corner. With the page at (100, 50), an area at (130, 80) of 40 x 20 becomes (30, 30)
    // of 40 x 20. Position and size are rounded separately, so the size does not vary by a pixel
    // with the fraction of the position. The intersection keeps the copy inside the picture.
    const QRect inPicture = QRect(placed.topLeft().toPoint(), placed.size().toSize()).intersected(picture.rect());
    if (!inPicture.isEmpty())
        picture = picture.copy(inPicture);
    m_window.saveEditedCostume(picture);
    document->setModified(false);
    m_window.setDocumentModified(false, document);
}

bool CDocumentSaveController::doSaveAsDocument()
{
    if (!m_window.framework())
        return false;
    if (!m_window.finishWarpBeforeDocumentChange(true) || !m_window.settlePendingPerspective())
        return false;
    // Null stands for the current document, which saveDocumentImpl looks up itself.
    return saveDocumentImpl(nullptr);
}

// Write and report as one step, with the path already settled: no name, overwrite or loss question
// is asked here. With a null pDoc the report falls back to the current document.
void CDocumentSaveController::doSaveDocumentForAsynImp(const QString &strFilePath, IDocument *pDoc)
{
    const bool ok = writeDocumentFile(strFilePath, pDoc);
    reportSaveResult(strFilePath, ok, pDoc);
}

// True when a flat picture would lose something of the current page: more than one top-level
// layer, or a single one that is animated, styled or part of a clip mask. An empty page needs
// nothing. Other pages are not looked at, whereas documentHasPrograms walks all of them.
bool CDocumentSaveController::documentNeedsLayers(IDocument *document)
{
    const QList<CKVRootObject *> layers = topLevelLayers(document ? document->getCurrentPage() : nullptr);
    if (layers.size() > 1)
        return true;
    if (layers.size() != 1)
        return false;
    CKVRootObject *only = layers.first();
    // A style counts only with an effect in force; a clip-mask source is layered like the mask.
    const bool hasStyle = CLayerController().hasLayerStyle(only);
    const bool clipSource = only->getOtherParams(QLatin1String(OtherParam::ClipMaskSourceEnable)).toBool();
    return only->GetType() == kAnimatedImageType || hasStyle || only->isClipMask() || clipSource;
}

// Searches the document, then each page, then each page's objects, and stops at the first program
// found. Objects inside groups are included, since getAllObjects() is not narrowed to top-level
// layers here.
bool CDocumentSaveController::documentHasPrograms(IDocument *document)
{
    if (!document)
        return false;
    const QString key = QLatin1String(DocumentKey::Program);
    if (isProgramText(document->getProperty(key)))
        return true;
    for (IKvPage *page : document->pages()) {
        if (!page)
            continue;
        if (isProgramText(page->getNamedProperty(key)))
            return true;
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (obj && isProgramText(obj->getOtherParams(QLatin1String(OtherParam::Program))))
                return true;
        }
    }
    return false;
}

bool CDocumentSaveController::documentNeedsNativeType(IDocument *document)
{
    return documentNeedsLayers(document) || documentHasPrograms(document);
}

// Looks through the filters of both colour modes, so a type offered only for CMYK, or only without
// it, counts as writable whatever the document's mode is. The dot is added because
// filterExtensions() is compared with dotted entries such as ".png".
bool CDocumentSaveController::isWritableSuffix(const QString &suffix)
{
    const QString dotted = QLatin1Char('.') + suffix.toLower();
    const QStringList filters = m_formats.saveFilters(true, false) + m_formats.saveFilters(true, true);
    for (const QString &filter : filters) {
        if (m_formats.filterExtensions(filter).contains(dotted, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Asks before a write that would drop layers or programs, and returns true when the save may go
// on. A document with two layers and a program saved as PNG gets the combined question; the same
// one saved as PSD is asked about the programs only; as QWD it is not asked at all.
bool CDocumentSaveController::confirmLossyTarget(const QString &fixed, IDocument *document)
{
    const QString suffix = QFileInfo(fixed).suffix();
    // No type, or one no filter offers: nothing is written (the writer refuses it), nothing to ask.
    if (suffix.isEmpty() || !isWritableSuffix(suffix))
        return true;
    const bool layersLost = !keepsLayers(suffix) && documentNeedsLayers(document);
    const bool programsLost = !keepsPrograms(suffix) && documentHasPrograms(document);
    if (!layersLost && !programsLost)
        return true;
    QString text;
    if (layersLost && programsLost)
        text = saveText("IDS_MSGINFO_LAYERMERGE_PROGRAM_WARNING",
                        "The layers will be merged into one picture and the block programs will be lost. Continue?");
    else if (layersLost)
        text = saveText("IDS_MSGINFO_LAYERMERGE_WARNING", "The layers will be merged into one picture. Continue?");
    else
        text = saveText("IDS_MSGINFO_PROGRAM_LOST_WARNING",
                        "This file type does not keep block programs: they will be lost. Continue?");
    const int answer = m_messages.showMsgBox(saveText("IDS_MSGBOX_INFO_TITLE", "info"), text, CKVMsgBox::ButtonYesNo,
                                             CKVMsgBox::IconQuestion);
    // Closing the box or any answer other than Yes stops the save.
    return answer == CKVMsgBox::ResultYes;
}

// Chooses how Save proceeds: 0 ask for a name, 1 JPEG options for the same path, 2 write a native
// or PSD file in place, 3 ask because the type is import-only, 4 write a flat type in place, 5 ask
// because the type would lose layers or programs, -1 nothing to save. The order of the tests
// matters: "cat.jpg" with two layers passes over 1, 2 and 4 and ends as 5, while with one plain
// layer it is 1.
int CDocumentSaveController::classifySaveTarget(QString &path, IDocument *document)
{
    IFramework *framework = m_window.framework();
    if (!framework)
        return -1;
    if (!document)
        document = framework->getCurrentDocument();
    if (!document)
        return -1;
    // Returns before path is filled, so the caller's path stays empty and its check for a
    // write-protected file is skipped for an online document.
    if (document->getProperty(QLatin1String(DocumentKey::IsOnline)).toBool())
        return 0;
    path = document->getPath();
    if (path.isEmpty())
        return 0;
    if (m_formats.isImportOnlyFile(path))
        return 3;
    // Programs, like layers, are kept by the native types only.
    const bool complex = documentNeedsNativeType(document);
    if (m_formats.isJpegFile(path) && !complex)
        return 1;
    if (m_formats.isNativeOrPsdFile(path))
        return 2;
    if (m_formats.isInPlaceSaveFormat(path) && !complex)
        return 4;
    return complex ? 5 : 0;
}

bool CDocumentSaveController::saveDocumentBody(IDocument *document)
{
    m_window.stopRunningPrograms(true);
    if (!document && m_window.framework())
        document = m_window.framework()->getCurrentDocument();
    QString path;
    const int mode = classifySaveTarget(path, document);
    // Only an existing file that is write-protected stops the save here. A path whose file has
    // since been deleted passes.
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.exists() && !info.isWritable()) {
            m_messages.showMsgBox(saveText("IDS_MSGBOX_INFO_TITLE", "Message"),
                       saveText("IDS_FILE_WRITEABLE_INFO",
                              "The file is not writable. Please change the file properties and try again")
                           + QLatin1Char('!'),
                       CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
            return false;
        }
    }
    // Every write in the switch below has to go through this pair: writeDocumentFile alone would
    // leave the document's path, name and modified mark as they were.
    const auto write = [this, document](const QString &name) {
        const bool ok = writeDocumentFile(name, document);
        reportSaveResult(name, ok, document);
        return ok;
    };
    // JPEG needs its options from the user before anything is written, so this road goes through
    // the dialog, and its result is false when the dialog is cancelled.
    const auto jpegOptions = [this, document](const QString &name) {
        return showJpegOptionsDialog(KvPageData::build({{QStringLiteral("filePath"), name}}), document);
    };
    QString name;
    switch (mode) {
    case 0:
        if (!askSaveFileName(true, false, name, document))
            return false;
        if (!m_formats.isNativeOrPsdFile(name) && m_formats.isJpegFile(name))
            return jpegOptions(name);
        return write(name);
    case 1:
        return jpegOptions(path);
    case 2:
        name = path;
        // The document cannot be null here, as mode 2 is returned only for an existing one. Each
        // of these suffixes has four characters with its dot, so "film.QVD" loses four and becomes
        // "film.qwd". A document that keeps its extension is written under its own path.
        if (!document->isKeepExtension()) {
            if (hasSaveSuffix(name, QStringLiteral(".qvd")))
                name = name.left(name.size() - 4) + QStringLiteral(".qwd");
            else if (hasSaveSuffix(name, QStringLiteral(".qvt")))
                name = name.left(name.size() - 4) + QStringLiteral(".qwt");
        }
        // The report names the saved document, not whichever is current.
        return write(name);
    case 3:
        if (!askSaveFileName(true, false, name, document))
            return false;
        return write(name);
    case 4:
        return write(path);
    case 5: {
        if (!askSaveFileName(true, false, name, document))
            return false;
        const QString extension = saveExtensionOf(name);
        if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg")
            || extension == QLatin1String(".jfif"))
            return jpegOptions(name);
        return write(name);
    }
    // Reached with -1, when there is no framework or no document.
    default:
        return false;
    }
}

// Asks for a name whatever path the document has, then writes there. Both Save As and the Save of
// a document turned CMYK use it. False means cancelled, refused or failed.
bool CDocumentSaveController::saveDocumentImpl(IDocument *document)
{
    m_window.stopRunningPrograms(true);
    if (!document && m_window.framework())
        document = m_window.framework()->getCurrentDocument();
    QString name;
    if (!askSaveFileName(true, true, name, document))
        return false;
    if (!m_formats.isNativeOrPsdFile(name) && m_formats.isJpegFile(name))
        return showJpegOptionsDialog(KvPageData::build({{QStringLiteral("filePath"), name}}), document);
    const bool ok = writeDocumentFile(name, document);
    reportSaveResult(name, ok, document);
    return ok;
}

bool CDocumentSaveController::confirmFixedName(const QString &chosen, const QString &fixed)
{
    // The dialog asked about overwriting the name as typed; a changed name
    // that exists has not been asked about yet.
    if (fixed == chosen || !QFileInfo::exists(fixed))
        return true;
    const int answer =
        m_messages.showMsgBox(saveText("IDS_MSGBOX_INFO_TITLE", "info"),
                   saveText("IDS_FILE_EXIST_REPLACE", "%1 already exists. Do you want to replace it?")
                       .arg(QDir::toNativeSeparators(fixed)),
                   CKVMsgBox::ButtonYesNo, CKVMsgBox::IconQuestion);
    return answer == CKVMsgBox::ResultYes;
}

bool CDocumentSaveController::probeWritableTarget(const QString &fixed)
{
    // Probe the target without leaving anything behind: a folder, a missing
    // folder or a path under a file fails here, before any writing.
    const QFileInfo target(fixed);
    // The parent folder is tested by itself because opening the file would not create it.
    bool writable = !target.isDir() && QFileInfo(target.absolutePath()).isDir();
    if (writable) {
        const bool existed = target.exists();
        QFile probe(fixed);
        // ReadWrite leaves the content of an existing file alone, where WriteOnly would empty it
        // before the real write. It also creates a missing file, which is why the probe removes
        // the file again when it was not there before.
        writable = probe.open(QIODevice::ReadWrite);
        probe.close();
        if (writable && !existed)
            QFile::remove(fixed);
    }
    if (!writable) {
        m_messages.showQmlMessage(saveText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                       saveText("IDS_MSGBOX_FAILOPEN", "open failed") + QLatin1Char(' ') + fixed + QLatin1Char('\n')
                           + saveText("IDS_FILE_OPERATE_ERROR", "The file cannot be written there."),
                       QStringLiteral("warning"), true);
        return false;
    }
    return true;
}

// Proposes a name and type, runs the dialog, then checks the answer. path is set only after all
// checks have passed, so on false the caller's value is unchanged. saveAs affects the dialog's
// title only.
bool CDocumentSaveController::askSaveFileName(bool withAllTypes, bool saveAs, QString &path, IDocument *document)
{
    IFramework *framework = m_window.framework();
    if (!document && framework)
        document = framework->getCurrentDocument();
    if (!document)
        return false;
    const QString docName = document->getProperty(QLatin1String(DocumentKey::DocName)).toString();
    const QString docPath = document->getPath();
    const bool cmyk = document->getColorMode() == 1;

    QString name;
    QString suffix;
    if (!docName.isEmpty()) {
        const int lastDot = docName.lastIndexOf(QLatin1Char('.'));
        // A name is split at its last dot unless it starts with one: "a.b.png" gives "a.b" and
        // "png", while ".notes" stays whole with no suffix.
        if (docName.indexOf(QLatin1Char('.')) >= 1) {
            suffix = docName.mid(lastDot + 1);
            name = docName.left(lastDot);
        } else {
            name = docName;
        }
    } else if (!docPath.isEmpty()) {
        name = QFileInfo(docPath).completeBaseName();
        suffix = QFileInfo(docPath).suffix();
    } else {
        name = getDefaultFileName();
    }
    const QString defaultPath = getAppSaveDir() + name;

    // A document whose layers or programs only the native types keep is
    // offered the native type first, whatever type it came from.
    const bool needsNative = documentNeedsNativeType(document);
    const bool hasPrograms = needsNative && documentHasPrograms(document);
    // A filter is judged by its first extension, with the dot cut off: ".qwd" is tested as "qwd".
    // A filter without extensions is refused.
    const auto keepsAll = [&](const QString &filter) {
        const QStringList extensions = m_formats.filterExtensions(filter);
        if (extensions.isEmpty())
            return false;
        const QString first = extensions.first().mid(1);
        return hasPrograms ? keepsPrograms(first) : keepsLayers(first);
    };
    const QStringList filters = m_formats.saveFilters(withAllTypes, cmyk);
    // A two-layer "cat.png" is offered as qwd here, but a "cat.psd" with layers and no programs
    // keeps psd. With programs the stricter test applies and psd gives way to qwd too.
    if (needsNative && !(hasPrograms ? keepsPrograms(suffix) : keepsLayers(suffix)))
        suffix = QStringLiteral("qwd");
    QString selected = m_formats.saveFilterForSuffix(withAllTypes, cmyk, suffix);
    const bool remember = CKVAppSetting::GetInstance()->getSaveFormatMemory() == QLatin1String("y");
    const QVariantMap saveParams = m_window.userOperRecord().value(QStringLiteral("saveparams")).toMap();
    const QString remembered = saveParams.value(QStringLiteral("savefilter")).toString();
    // The remembered filter has to be in the present list, which differs with the colour mode, and
    // must not undo the native type chosen above for layers or programs.
    if (remember && !remembered.isEmpty() && filters.contains(remembered) && (!needsNative || keepsAll(remembered)))
        selected = remembered;
    const QString title = saveAs ? saveText("IDS_FILE_SAVE_AS", "Save as") : saveText("IDS_FILE_SAVE", "Save");

    const QString chosen = m_messages.askSaveFilePath(title, defaultPath, filters.join(QStringLiteral(";;")), &selected);
    // A cancelled dialog leaves the memory alone. The new value goes into a copy of the stored
    // map, so other entries under "saveparams" are kept.
    if (!chosen.isEmpty() && remember && selected != remembered) {
        QVariantMap params = saveParams;
        params.insert(QStringLiteral("savefilter"), selected);
        m_window.setUserOperRecord({{QStringLiteral("saveparams"), params}});
    }
    if (chosen.isEmpty())
        return false;

    // The type picked in the dialog can change the typed name, so everything from here on checks
    // fixed, the name really written, and not chosen.
    const QString fixed = m_formats.applyFilterExtension(chosen, selected);
    if (!confirmFixedName(chosen, fixed))
        return false;
    // Save and Save As alike: a Save As into a flat type leaves the document
    // unmodified, so what it dropped would otherwise go unnoticed on closing.
    if (!confirmLossyTarget(fixed, document))
        return false;
    if (!probeWritableTarget(fixed))
        return false;
    path = fixed;
    return true;
}

bool CDocumentSaveController::showJpegOptionsDialog(const QString &pageData, IDocument *document)
{
        m_jpegDialogDocument = document;
    // Reset before the dialog runs, otherwise a success left from an earlier JPEG save could be
    // returned for this one. Confirming alone is not enough: the write has to have set the flag as
    // well.
    m_jpegWriteOk = false;
    const bool confirmed =
        m_messages.runDialog(QLatin1String(kJpegOptionsPage), pageData) == QLatin1String("confirm");
    return confirmed && m_jpegWriteOk;
}

// Brings the document and the window in line with the outcome of a write. After a failure the
// document keeps its old path, name and modified mark, so the user can try again. After a success
// it is bound to the new path and no longer counts as online.
void CDocumentSaveController::reportSaveResult(const QString &path, bool ok, IDocument *document)
{
    IFramework *framework = m_window.framework();
    if (!document && framework)
        document = framework->getCurrentDocument();
    m_lastSaveOk = ok && document;
    if (!ok) {
        // When m_failureTold is set the user already has a message for this failure, so this one
        // is skipped. The flag is cleared right after, so that it silences one report only.
        if (!m_failureTold) {
            m_messages.showQmlMessage(saveText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                           saveText("IDS_MSGBOX_ERRORWRITE", "write failed") + QLatin1Char(' ') + path
                               + QLatin1Char('\n')
                               + saveText("IDS_FILE_OPERATE_ERROR", "The file was not saved."),
                           QStringLiteral("warning"), true);
        }
        m_failureTold = false;
        return;
    }
    if (!document)
        return;
    const QString fileName = QFileInfo(path).fileName();
    document->setPath(path);
    document->setProperty(QLatin1String(DocumentKey::DocName), fileName);
    document->setProperty(QLatin1String(DocumentKey::IsOnline), false);
    // From here the written mode is the starting mode, which keeps doSaveDocument from asking for
    // a new type again at the next Save.
    document->setInitialColorMode(document->getColorMode());
    m_window.markDocumentSaved(document);
    m_window.clearWindowModified();
    setAppSaveDir(path);
    m_window.saveUsageRecord(path);
    // The saved document may be in the background; the title and the document details belong to
    // the current one and must not take its name.
    if (framework && framework->getCurrentDocument() == document) {
        m_window.setDocInfoValue(QStringLiteral("docName"), fileName);
        m_window.setWindowTitle(fileName);
        m_window.notifyDocInfo();
    }
    m_window.updateDocumentListModel();
    m_window.setDocumentModified(false, document);
}

// ---- type-based road -------------------------------------------------------------

void CDocumentSaveController::saveDocument(bool isSave)
{
    Q_UNUSED(isSave)
    IFramework *framework = m_window.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document) {
        saveByFileType();
        return;
    }
    const QString path = document->getPath();
    if (m_formats.isJpegFile(path)) {
        // A JPEG path cannot hold layers or programs, so such a document goes down the type-based
        // road and not straight to the JPEG options.
        if (documentNeedsNativeType(document))
            saveByFileType();
        else
            showJpegOptionsDialog(KvPageData::build({{QStringLiteral("filePath"), path}}), document);
        return;
    }
    const bool lostCmyk = document->getColorMode() == 1 && document->getProfileColorMode() != 1;
    if (lostCmyk && !m_formats.isCmykCapableFormat(path))
        saveAsByFileType();
    else
        saveByFileType();
}

void CDocumentSaveController::saveAsDocument()
{
    saveAsByFileType();
}

// Writes in place when the path's type can hold the document, otherwise asks for a name. Two
// layers in "cat.png" clear the path and lead to the dialog with native types only; one layer
// without programs in a type that is saved in place is written directly; one layer in a type that
// cannot be written in place gets the dialog with the full type list.
bool CDocumentSaveController::saveByFileType()
{
    IFramework *framework = m_window.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return false;
    // The page refreshes wait until the document is written.
    UpdateSuspension suspended(document);
    const bool online = document->getProperty(QLatin1String(DocumentKey::IsOnline)).toBool();
    const QString path = document->getPath();
    m_window.stopRunningPrograms(false);
    bool ok = false;
    if (online || path.isEmpty()) {
        doMenuSaveAsFile(false, true, true);
        // doMenuSaveAsFile returns nothing; its outcome is read from m_lastSaveOk, which it sets
        // to false on entry.
        ok = m_lastSaveOk;
    } else {
        QString working = path;
        const int layers = topLevelLayers(document->getCurrentPage()).size();
        if ((layers > 1 || documentHasPrograms(document)) && !hasSaveSuffix(working, QStringLiteral(".qwd"))
            && !hasSaveSuffix(working, QStringLiteral(".qwt")))
            working.clear();
        else if (layers <= 1 && m_formats.isLegacyNativeFile(working))
            working.clear();
        // Stays empty when the path was cleared above for what the document holds, and is filled
        // when the type itself cannot be saved in place. That difference picks the dialog below.
        QString replaced;
        if (!m_formats.isInPlaceSaveFormat(working)) {
            replaced = working;
            working.clear();
        }
        if (working.isEmpty()) {
            if (replaced.isEmpty())
                doMenuSaveAsFile(true, false, true);
            else
                doMenuSaveAsFile(false, true, false);
            ok = m_lastSaveOk;
        } else {
            ok = writeDocumentFile(working, document);
            reportSaveResult(working, ok, document);
        }
    }
    return ok;
}

bool CDocumentSaveController::saveAsByFileType()
{
    IFramework *framework = m_window.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return false;
    UpdateSuspension suspended(document);
    const bool online = document->getProperty(QLatin1String(DocumentKey::IsOnline)).toBool();
    m_window.stopRunningPrograms(false);
    doMenuSaveAsFile(false, true, online);
    return m_lastSaveOk;
}

void CDocumentSaveController::doMenuSaveAsFile(bool isSave, bool isSingleLayer, bool saveTitle)
{
    IFramework *framework = m_window.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    // Each early return below, such as a cancelled dialog or a declined question, thereby reads as
    // not saved, even right after a save that succeeded.
    m_lastSaveOk = false;
    const QString docName =
        document ? document->getProperty(QLatin1String(DocumentKey::DocName)).toString() : QString();
    const bool cmyk = document && document->getColorMode() == 1;

    QString name = docName;
    if (name.indexOf(QLatin1Char('.')) >= 1)
        name = name.left(name.lastIndexOf(QLatin1Char('.')));
    if (name.isEmpty())
        name = getDefaultFileName();

    QStringList filters;
    filters << QStringLiteral("%1 (*%2)").arg(saveText("IDS_BRUMELLE_FILE", "Brumelle File"), QStringLiteral(".qwd"));
    filters << QStringLiteral("%1 (*%2)").arg(saveText("IDS_BRUMELLE_TEMPLATE", "Brumelle Templete"),
                                              QStringLiteral(".qwt"));
    // The full list for the document's colour mode replaces the two native entries built above;
    // with isSave they stay the only choice.
    if (!isSave && isSingleLayer) {
        filters = m_formats.saveFilters(true, cmyk);
    } else if (!isSave) {
        filters << QStringLiteral("%1(*.psd)").arg(saveText("IDS_PSD_FILE", "PSD File"));
    }
    // Needs a list with at least one entry, and its first one is the type the dialog starts with.
    QString selected = filters.first();
    const QString title = saveTitle ? saveText("IDS_FILE_SAVE", "Save") : saveText("IDS_FILE_SAVE_AS", "Save as");
    const QString defaultPath = getAppSaveDir() + name;
    const QString filterText = filters.join(QStringLiteral(";;"));
    const QString chosen = m_messages.askSaveFilePath(title, defaultPath, filterText, &selected);
    if (chosen.isEmpty() || m_formats.filterExtensions(selected).isEmpty())
        return;
    // The same three checks in the same order as in askSaveFileName; a check added to one road
    // belongs in the other as well.
    const QString fixed = m_formats.applyFilterExtension(chosen, selected);
    if (!confirmFixedName(chosen, fixed))
        return;
    if (document && !confirmLossyTarget(fixed, document))
        return;
    if (!probeWritableTarget(fixed))
        return;
    if (m_formats.isJpegFile(fixed)) {
        showJpegOptionsDialog(KvPageData::build({{QStringLiteral("filePath"), fixed}}), document);
        return;
    }
    if (!document) {
        reportSaveResult(fixed, false, nullptr);
        return;
    }
    if (IKvPage *page = document->getCurrentPage())
        page->clearSelection();
    const bool ok = writeDocumentFile(fixed, document);
    reportSaveResult(fixed, ok, document);
}

QString CDocumentSaveController::getDefaultFileName()
{
    // Accurate to the second and free of dots, so the text is not mistaken for a name with a
    // suffix.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
}

QString CDocumentSaveController::getAppSaveDir()
{
    QString folder = m_window.userOperRecord().value(QStringLiteral("dirparam")).toMap().value(QStringLiteral("savedir")).toString();
    // A remembered folder that has gone, or a pictures folder the desktop never
    // made, would leave the dialogs in the program's own folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // Callers append the file name directly, so without the closing slash "Pictures" and "cat"
    // would become "Picturescat".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void CDocumentSaveController::setAppSaveDir(const QString &filePath)
{
    // A path with this ending leaves the remembered and current folders as they are.
    if (filePath.endsWith(QLatin1String("kestrova.main")))
        return;
    const QString folder = QFileInfo(filePath).absolutePath();
    m_window.setSaveDirectory(folder);
    m_window.setCurDirectory(folder);
    // The stored map is read and one key replaced, so other entries under "dirparam" stay.
    // getAppSaveDir reads this same key when the next dialog opens.
    QVariantMap dirs = m_window.userOperRecord().value(QStringLiteral("dirparam")).toMap();
    dirs.insert(QStringLiteral("savedir"), folder);
    m_window.setUserOperRecord({{QStringLiteral("dirparam"), dirs}});
    m_window.announceSaveFolder();
}
