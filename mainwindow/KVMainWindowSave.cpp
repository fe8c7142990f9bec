// Saving documents: Save and Save As of the header bar and the shortcuts,
// the choice between writing in place and asking for a name, the save-file
// dialog with its type list and the report after a write.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "formats/SaveFileTypes.h"
#include "formats/ZoSaveController.h"
#include "ui/KVMsgBox.h"
#include "ui/KvPageData.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "vpfront/KVVPController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

using namespace SaveFileTypes;

namespace {

const char kJpegOptionsPage[] = "KvJPGOptionDlg.qml";
constexpr int kAnimatedImageType = 11300;

CKVMainWindow::SaveFileDialogHook &saveDialogHook()
{
    static CKVMainWindow::SaveFileDialogHook hook;
    return hook;
}

// The name's part from its last "." on; the whole name without one.
QString saveExtensionOf(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot) : name;
}

void stopRunningPrograms()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CKVVPController *vp = instance ? instance->getVPController() : nullptr)
        vp->stopVPProgram(true);
}

// Top-level objects of the page: the layers of its layer list.
QList<CKVRootObject *> topLevelLayers(IKvPage *page)
{
    QList<CKVRootObject *> layers;
    if (!page)
        return layers;
    for (CKVRootObject *obj : page->getAllObjects()) {
        if (obj && !obj->parentObject() && obj->getMaskType() < 0)
            layers.append(obj);
    }
    return layers;
}

} // namespace

void CKVMainWindow::setSaveFileDialogHook(SaveFileDialogHook hook)
{
    saveDialogHook() = std::move(hook);
}

QString CKVMainWindow::askSaveFilePath(const QString &title, const QString &path, const QString &filters,
                                      QString *selectedFilter)
{
    if (saveDialogHook())
        return saveDialogHook()(title, path, filters, selectedFilter);
    return QFileDialog::getSaveFileName(this, title, path, filters, selectedFilter);
}

// ---- main road -------------------------------------------------------------------

bool CKVMainWindow::doSaveDocument()
{
    return doSaveDocument(nullptr);
}

bool CKVMainWindow::doSaveDocument(IDocument *document)
{
    IFramework *framework = d->services.framework;
    if (!framework)
        return false;
    if (hasPendingPerspectiveWarp() && !askApplyPerspective())
        return false;
    if (!document)
        document = framework->getCurrentDocument();
    if (!document)
        return false;
    // A document turned CMYK after opening needs a type that keeps CMYK.
    const bool turnedCmyk = document->getColorMode() == 1 && document->getInitialColorMode() != 1;
    if (turnedCmyk && !isCmykCapableFormat(document->getPath()))
        return saveDocumentImpl(document);
    return saveDocumentBody(document);
}

bool CKVMainWindow::doSaveAsDocument()
{
    if (!d->services.framework)
        return false;
    if (hasPendingPerspectiveWarp() && !askApplyPerspective())
        return false;
    return saveDocumentImpl(nullptr);
}

void CKVMainWindow::doSaveDocumentForAsynImp(const QString &strFilePath, IDocument *pDoc)
{
    const bool ok = writeDocumentFile(strFilePath, pDoc);
    reportSaveResult(strFilePath, ok, pDoc);
}

bool CKVMainWindow::documentNeedsLayers(IDocument *document)
{
    const QList<CKVRootObject *> layers = topLevelLayers(document ? document->getCurrentPage() : nullptr);
    if (layers.size() > 1)
        return true;
    if (layers.size() != 1)
        return false;
    CKVRootObject *only = layers.first();
    const bool hasStyle = !only->getOtherParams(QLatin1String(OtherParam::LayerStyleData)).toString().isEmpty();
    return only->GetType() == kAnimatedImageType || hasStyle || only->isClipMask();
}

int CKVMainWindow::classifySaveTarget(QString &path, IDocument *document)
{
    IFramework *framework = d->services.framework;
    if (!framework)
        return -1;
    if (!document)
        document = framework->getCurrentDocument();
    if (!document)
        return -1;
    if (document->getProperty(QLatin1String(DocumentKey::IsOnline)).toBool())
        return 0;
    path = document->getPath();
    if (path.isEmpty())
        return 0;
    if (isImportOnlyFile(path))
        return 3;
    const bool complex = documentNeedsLayers(document);
    if (isJpegFile(path) && !complex)
        return 1;
    if (isNativeOrPsdFile(path))
        return 2;
    if (isInPlaceSaveFormat(path) && !complex)
        return 4;
    return complex ? 5 : 0;
}

bool CKVMainWindow::saveDocumentBody(IDocument *document)
{
    stopRunningPrograms();
    if (!document && d->services.framework)
        document = d->services.framework->getCurrentDocument();
    QString path;
    const int mode = classifySaveTarget(path, document);
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.exists() && !info.isWritable()) {
            showMsgBox(trText("IDS_MSGBOX_INFO_TITLE", "Message"),
                       trText("IDS_FILE_WRITEABLE_INFO",
                              "The file is not writable. Please change the file properties and try again")
                           + QLatin1Char('!'),
                       CKVMsgBox::ButtonConfirm, CKVMsgBox::IconAlert);
            return false;
        }
    }
    const auto write = [this, document](const QString &name) {
        const bool ok = writeDocumentFile(name, document);
        reportSaveResult(name, ok, document);
        return ok;
    };
    const auto jpegOptions = [this, document](const QString &name) {
        return showJpegOptionsDialog(KvPageData::build({{QStringLiteral("filePath"), name}}), document);
    };
    QString name;
    switch (mode) {
    case 0:
        if (!askSaveFileName(true, false, name, document))
            return false;
        if (!isNativeOrPsdFile(name) && isJpegFile(name))
            return jpegOptions(name);
        return write(name);
    case 1:
        return jpegOptions(path);
    case 2:
        name = path;
        if (!document->isKeepExtension()) {
            if (hasFileSuffix(name, QStringLiteral(".qvd")))
                name = name.left(name.size() - 4) + QStringLiteral(".qwd");
            else if (hasFileSuffix(name, QStringLiteral(".qvt")))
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
    default:
        return false;
    }
}

bool CKVMainWindow::saveDocumentImpl(IDocument *document)
{
    stopRunningPrograms();
    if (!document && d->services.framework)
        document = d->services.framework->getCurrentDocument();
    QString name;
    if (!askSaveFileName(true, true, name, document))
        return false;
    if (!isNativeOrPsdFile(name) && isJpegFile(name))
        return showJpegOptionsDialog(KvPageData::build({{QStringLiteral("filePath"), name}}), document);
    const bool ok = writeDocumentFile(name, document);
    reportSaveResult(name, ok, document);
    return ok;
}

bool CKVMainWindow::confirmFixedName(const QString &chosen, const QString &fixed)
{
    // The dialog asked about overwriting the name as typed; a changed name
    // that exists has not been asked about yet.
    if (fixed == chosen || !QFileInfo::exists(fixed))
        return true;
    const int answer =
        showMsgBox(trText("IDS_MSGBOX_INFO_TITLE", "info"),
                   trText("IDS_FILE_EXIST_REPLACE", "%1 already exists. Do you want to replace it?")
                       .arg(QDir::toNativeSeparators(fixed)),
                   CKVMsgBox::ButtonYesNo, CKVMsgBox::IconQuestion);
    return answer == CKVMsgBox::ResultYes;
}

bool CKVMainWindow::probeWritableTarget(const QString &fixed)
{
    // Probe the target without leaving anything behind: a folder, a missing
    // folder or a path under a file fails here, before any writing.
    const QFileInfo target(fixed);
    bool writable = !target.isDir() && QFileInfo(target.absolutePath()).isDir();
    if (writable) {
        const bool existed = target.exists();
        QFile probe(fixed);
        writable = probe.open(QIODevice::ReadWrite);
        probe.close();
        if (writable && !existed)
            QFile::remove(fixed);
    }
    if (!writable) {
        showQmlMessage(trText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                       trText("IDS_MSGBOX_FAILOPEN", "open failed") + QLatin1Char(' ') + fixed + QLatin1Char('\n')
                           + trText("IDS_FILE_OPERATE_ERROR", "The file cannot be written there."),
                       QStringLiteral("warning"), true);
        return false;
    }
    return true;
}

bool CKVMainWindow::askSaveFileName(bool withAllTypes, bool saveAs, QString &path, IDocument *document)
{
    IFramework *framework = d->services.framework;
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

    const CZoSaveController filters(withAllTypes, cmyk, false);
    QString selected = filters.getFilterForSuffix(suffix);
    const bool remember = CKVAppSetting::GetInstance()->getSaveFormatMemory() == QLatin1String("y");
    const QVariantMap saveParams = userOperRecord().value(QStringLiteral("saveparams")).toMap();
    const QString remembered = saveParams.value(QStringLiteral("savefilter")).toString();
    if (remember && !remembered.isEmpty() && filters.filters().contains(remembered))
        selected = remembered;
    const QString title = saveAs ? trText("IDS_FILE_SAVE_AS", "Save as") : trText("IDS_FILE_SAVE", "Save");

    const QString chosen = askSaveFilePath(title, defaultPath, filters.getFilterString(), &selected);
    if (!chosen.isEmpty() && remember && selected != remembered) {
        QVariantMap params = saveParams;
        params.insert(QStringLiteral("savefilter"), selected);
        setUserOperRecord({{QStringLiteral("saveparams"), params}});
    }
    if (chosen.isEmpty())
        return false;

    const QString fixed = CZoSaveController::applyFilterExtension(chosen, selected);
    if (!confirmFixedName(chosen, fixed))
        return false;
    const QStringList extensions = CZoSaveController::filterExtensions(selected);
    const bool layeredTarget = extensions.contains(QStringLiteral(".qwd")) || extensions.contains(QStringLiteral(".qwt"))
                               || extensions.contains(QStringLiteral(".psd"));
    if (!saveAs && !layeredTarget && documentNeedsLayers(document)) {
        const int answer = showMsgBox(trText("IDS_MSGBOX_INFO_TITLE", "info"),
                                      trText("IDS_MSGINFO_LAYERMERGE_WARNING",
                                             "The layers will be merged into one picture. Continue?"),
                                      CKVMsgBox::ButtonYesNo, CKVMsgBox::IconQuestion);
        if (answer != CKVMsgBox::ResultYes)
            return false;
    }
    if (!probeWritableTarget(fixed))
        return false;
    path = fixed;
    return true;
}

bool CKVMainWindow::showJpegOptionsDialog(const QString &pageData, IDocument *document)
{
    MainWindowSaveState &s = d->save;
    s.jpegDialogDocument = document;
    s.jpegWriteOk = false;
    showDialog(QLatin1String(kJpegOptionsPage), pageData, false, 0, 0, width(), height());
    const bool confirmed = waitDialogResult(QLatin1String(kJpegOptionsPage)) == QLatin1String("confirm");
    return confirmed && s.jpegWriteOk;
}

void CKVMainWindow::reportSaveResult(const QString &path, bool ok, IDocument *document)
{
    IFramework *framework = d->services.framework;
    if (!document && framework)
        document = framework->getCurrentDocument();
    d->save.lastSaveOk = ok && document;
    if (!ok) {
        if (!d->save.failureTold) {
            showQmlMessage(trText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                           trText("IDS_MSGBOX_ERRORWRITE", "write failed") + QLatin1Char(' ') + path
                               + QLatin1Char('\n')
                               + trText("IDS_FILE_OPERATE_ERROR", "The file was not saved."),
                           QStringLiteral("warning"), true);
        }
        d->save.failureTold = false;
        return;
    }
    if (!document)
        return;
    const QString fileName = QFileInfo(path).fileName();
    document->setPath(path);
    document->setProperty(QLatin1String(DocumentKey::DocName), fileName);
    document->setProperty(QLatin1String(DocumentKey::IsOnline), false);
    document->setInitialColorMode(document->getColorMode());
    markDocumentSaved(document);
    d->documents.windowModified = false;
    setAppSaveDir(path);
    saveUsageRecord(path);
    if (framework && framework->getCurrentDocument() == document) {
        d->records.docInfo.insert(QStringLiteral("docName"), fileName);
        setWindowTitle(fileName);
        emit updateDocInfo();
    }
    updateDocumentListModel();
    setDocumentModified(false, document);
}

// ---- type-based road -------------------------------------------------------------

void CKVMainWindow::saveDocument(bool isSave)
{
    Q_UNUSED(isSave)
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document) {
        saveByFileType();
        return;
    }
    const QString path = document->getPath();
    if (isJpegFile(path)) {
        if (documentNeedsLayers(document))
            saveByFileType();
        else
            showJpegOptionsDialog(KvPageData::build({{QStringLiteral("filePath"), path}}), document);
        return;
    }
    const bool lostCmyk = document->getColorMode() == 1 && document->getProfileColorMode() != 1;
    if (lostCmyk && !isCmykCapableFormat(path))
        saveAsByFileType();
    else
        saveByFileType();
}

void CKVMainWindow::saveAsDocument()
{
    saveAsByFileType();
}

bool CKVMainWindow::saveByFileType()
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return false;
    const bool online = document->getProperty(QLatin1String(DocumentKey::IsOnline)).toBool();
    const QString path = document->getPath();
    stopRunningPrograms();
    bool ok = false;
    if (online || path.isEmpty()) {
        doMenuSaveAsFile(false, true, true);
        ok = d->save.lastSaveOk;
    } else {
        QString working = path;
        const int layers = topLevelLayers(document->getCurrentPage()).size();
        if (layers > 1 && !hasFileSuffix(working, QStringLiteral(".qwd"))
            && !hasFileSuffix(working, QStringLiteral(".qwt")))
            working.clear();
        else if (layers <= 1 && isLegacyNativeFile(working))
            working.clear();
        QString replaced;
        if (!isInPlaceSaveFormat(working)) {
            replaced = working;
            working.clear();
        }
        if (working.isEmpty()) {
            if (replaced.isEmpty())
                doMenuSaveAsFile(true, false, true);
            else
                doMenuSaveAsFile(false, true, false);
            ok = d->save.lastSaveOk;
        } else {
            ok = writeDocumentFile(working, document);
            reportSaveResult(working, ok, document);
        }
    }
    return ok;
}

bool CKVMainWindow::saveAsByFileType()
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return false;
    const bool online = document->getProperty(QLatin1String(DocumentKey::IsOnline)).toBool();
    stopRunningPrograms();
    doMenuSaveAsFile(false, true, online);
    return d->save.lastSaveOk;
}

void CKVMainWindow::doMenuSaveAsFile(bool isSave, bool isSingleLayer, bool saveTitle)
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    d->save.lastSaveOk = false;
    const QString docName =
        document ? document->getProperty(QLatin1String(DocumentKey::DocName)).toString() : QString();
    const bool cmyk = document && document->getColorMode() == 1;

    QString name = docName;
    if (name.indexOf(QLatin1Char('.')) >= 1)
        name = name.left(name.lastIndexOf(QLatin1Char('.')));
    if (name.isEmpty())
        name = getDefaultFileName();

    QStringList filters;
    filters << QStringLiteral("%1 (*%2)").arg(trText("IDS_BRUMELLE_FILE", "Brumelle File"), QStringLiteral(".qwd"));
    filters << QStringLiteral("%1 (*%2)").arg(trText("IDS_BRUMELLE_TEMPLATE", "Brumelle Templete"),
                                              QStringLiteral(".qwt"));
    if (!isSave && isSingleLayer) {
        const CZoSaveController all(true, cmyk, false);
        filters = all.filters();
    } else if (!isSave) {
        filters << QStringLiteral("%1(*.psd)").arg(trText("IDS_PSD_FILE", "PSD File"));
    }
    QString selected = filters.first();
    const QString title = saveTitle ? trText("IDS_FILE_SAVE", "Save") : trText("IDS_FILE_SAVE_AS", "Save as");
    const QString defaultPath = getAppSaveDir() + name;
    const QString filterText = filters.join(QStringLiteral(";;"));
    const QString chosen = askSaveFilePath(title, defaultPath, filterText, &selected);
    if (chosen.isEmpty() || CZoSaveController::filterExtensions(selected).isEmpty())
        return;
    const QString fixed = CZoSaveController::applyFilterExtension(chosen, selected);
    if (!confirmFixedName(chosen, fixed))
        return;
    if (!probeWritableTarget(fixed))
        return;
    if (isJpegFile(fixed)) {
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

QString CKVMainWindow::getDefaultFileName()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
}

QString CKVMainWindow::getAppSaveDir()
{
    QString folder = userOperRecord().value(QStringLiteral("dirparam")).toMap().value(QStringLiteral("savedir")).toString();
    // A remembered folder that has gone, or a pictures folder the desktop never
    // made, would leave the dialogs in the program's own folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void CKVMainWindow::setAppSaveDir(const QString &filePath)
{
    if (filePath.endsWith(QLatin1String("kestrova.main")))
        return;
    const QString folder = QFileInfo(filePath).absolutePath();
    setSaveDirectory(folder);
    QVariantMap dirs = userOperRecord().value(QStringLiteral("dirparam")).toMap();
    dirs.insert(QStringLiteral("savedir"), folder);
    setUserOperRecord({{QStringLiteral("dirparam"), dirs}});
}
