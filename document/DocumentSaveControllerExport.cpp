// Writing files: the document writer every save road ends in, the JPEG
// options page's writer and size estimate, the export of the selection as a
// picture and the page pictures for printing, sharing and the web pages.

#include "document/DocumentSaveController.h"

#include "document/DocumentFormatHost.h"
#include "document/DocumentMessageHost.h"
#include "document/DocumentViewHost.h"
#include "document/DocumentWindowHost.h"
#include "ui/KVMsgBox.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/JsonUtil.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtMath>

namespace {

// The key picks the translated text; defaultText is handed along with it, decoded as UTF-8, so it
// may hold characters outside Latin-1 while the key may not.
QString exportText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// Dividing dots per inch by this gives dots per metre, the unit QImage keeps its resolution in:
// 300 / 0.0254 rounds to 11811.
constexpr double kExportMetresPerInch = 0.0254;
// The two share limits belong together: a picture over 4000000 pixels is fitted into a square of
// 2000, and 2000 x 2000 is exactly 4000000, so the result cannot exceed the limit. Changing one
// means changing the other.
constexpr qint64 kShareMaxPixels = 4000000;
constexpr int kShareSide = 2000;
// An APP1 segment adds its marker, length and "Exif\0\0" to the block.
constexpr int kExifSegmentOverhead = 10;
// A JPEG segment's length field is 16 bits and counts its own 2 bytes; the "Exif\0\0" mark takes 6
// more, which leaves 65527 for the block itself.
constexpr int kExifMaxBlock = 65535 - 2 - 6;

// Native types and the pictures the framework's writer makes.
bool isWritableDocumentType(const QString &suffix)
{
    // The comparison is case-sensitive and the entries are lower case, so the suffix must be
    // lowered first. "psd" is absent because writeDocumentFile sends it down its own road before
    // asking here.
    static const QStringList types{
        QStringLiteral("qwd"), QStringLiteral("qwt"), QStringLiteral("qvd"),  QStringLiteral("qvt"),
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jfif"), QStringLiteral("png"),
        QStringLiteral("bmp"), QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("webp"),
        QStringLiteral("pdf")};
    return types.contains(suffix);
}

// The picture whose EXIF a JPEG of the page carries: the selected object, else
// the page's only layer.
CKVRootObject *exifSource(IKvPage *page)
{
    if (!page)
        return nullptr;
    // With several objects selected the first one supplies the EXIF; the layers are looked at only
    // when nothing is selected.
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (!selected.isEmpty())
        return selected.first();
    CKVRootObject *only = nullptr;
    for (CKVRootObject *obj : page->getAllObjects()) {
        // Children of other objects and objects with a mask type of 0 or more do not count as
        // layers, so a single picture with a mask still qualifies as the only layer.
        if (!obj || obj->parentObject() || obj->getMaskType() >= 0)
            continue;
        // A second layer ends the search with nothing: a page composed of several pictures has no
        // single one whose EXIF would describe it.
        if (only)
            return nullptr;
        only = obj;
    }
    return only;
}

// "yyyyMMdd_hhmmss.png" in folder, with "_n" added while that name is taken,
// so two pictures made within one second never share a file.
QString uniqueStampedPath(const QString &folder, const QString &extension)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    QString path = QDir(folder).filePath(stamp + extension);
    // The first free name wins: with "20240105_101500.png" and its "_1" present, the loop ends at
    // "_2". The file is not created here, only its name is chosen.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(stamp + QLatin1Char('_') + QString::number(n) + extension);
    return path;
}

// A folder of the data folder's tmp/; empty when it cannot be made.
QString tmpSubfolder(const QString &name)
{
    const QString tmp = QDir(CKVAppSetting::GetInstance()->getAppDataPath(false)).filePath(QStringLiteral("tmp"));
    if (!QDir().mkpath(tmp))
        return QString();
    // An empty name stands for tmp/ itself; imageScalingSave uses this to put its pictures there
    // directly.
    if (name.isEmpty())
        return tmp;
    const QString folder = QDir(tmp).filePath(name);
    const QFileInfo info(folder);
    // A link planted under tmp/ would lead the picture elsewhere.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QString();
    // mkdir makes one level only, and tmp/ already exists from the mkpath above. An existing real
    // folder is simply reused.
    if (!info.exists() && !QDir(tmp).mkdir(name))
        return QString();
    return folder;
}

// The page on a transparent white ground, as printing and sharing take it.
QImage transparentPagePicture(IKvPage *page)
{
    if (!page)
        return QImage();
    return page->render(page->getRect(), QColor(255, 255, 255, 0), 0);
}

// Writes through QSaveFile, which collects the data in a temporary file and puts it in the
// target's place only on commit, so a failed write leaves an earlier file of that name intact. A
// quality of -1 leaves the choice to the image format's default.
bool writePictureAtomically(const QImage &picture, const QString &path, const QByteArray &format, int quality = -1)
{
    // Callers pass the result of a render on unchecked; a null picture ends here as a failed
    // write, before any file is opened.
    if (picture.isNull())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    if (!writer.write(picture)) {
        // Without the cancel the half-written data could still be committed; after it the
        // temporary file is discarded and the target stays as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

// Picks the road by the suffix of path: PSD through the format host, the listed types through the
// document's own save. Nothing is asked about overwriting or lost layers here, so callers must
// have settled that before. Returns true only when the file was written.
bool CDocumentSaveController::writeDocumentFile(const QString &path, IDocument *document)
{
        // Cleared before anything can fail, so the flag speaks of this write alone. It is set
        // below only where a message was really shown; other failures return false with the flag
        // clear.
        m_failureTold = false;
    IFramework *framework = m_window.framework();
    if (!document && framework)
        document = framework->getCurrentDocument();
    if (path.isEmpty() || !framework || !document)
        return false;
    // Lowered so that "Photo.JPG" is matched like "photo.jpg" in the tests that follow.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("psd")) {
        QString failure;
        if (m_formats.savePsd(path, failure))
            return true;
        m_messages.showQmlMessage(exportText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                                  failure + QLatin1Char(' ') + path, QStringLiteral("warning"), true);
        m_failureTold = true;
        return false;
    }
    if (!isWritableDocumentType(suffix)) {
        m_messages.showQmlMessage(exportText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                       exportText("IDS_FILE_TYPE_NOT_WRITABLE", "Files of this type cannot be written:")
                           + QLatin1Char(' ') + path,
                       QStringLiteral("warning"), true);
        m_failureTold = true;
        return false;
    }

    // The suspended updates and the wait cursor are undone near the end, and the override cursor
    // works as a stack. A return added in between would leave the window frozen in its look and
    // the cursor waiting.
    framework->setUpdatesSuspended(true);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The file carries its own name; a failed write gives the old one back.
    const QString nameKey = QLatin1String(DocumentKey::DocName);
    const QVariant oldName = document->getProperty(nameKey);
    // The name must be set before save, since the document writes it into the file. After a
    // successful write it stays, which is why exportDocumentCopy puts the old one back itself.
    document->setProperty(nameKey, QFileInfo(path).fileName());
    int result = 0;
    m_formats.updateDocumentProfile(document);
    if (m_formats.isJpegFile(path)) {
        QByteArray exif;
        // The EXIF block travels to the save as a named value on the document. It is cleared right
        // after, whatever the result, so it does not stay behind on the document.
        if (m_formats.buildSaveExif(exif, exifSource(document->getCurrentPage())))
            document->setNamedValue(QLatin1String(DocumentKey::ExifObject), exif);
        result = document->save(path, 0, m_jpegQuality, m_jpegOptimized, m_jpegProgressive);
        document->setNamedValue(QLatin1String(DocumentKey::ExifObject), QVariant());
    } else {
        // The quality and the two JPEG switches mean nothing to the other types and are passed as
        // 0 and false.
        result = document->save(path, 0, 0, false, false);
    }
    if (result != 1)
        document->setProperty(nameKey, oldName);
    QGuiApplication::restoreOverrideCursor();
    framework->setUpdatesSuspended(false);

    if (result == 2) {
        // Nothing was written: the picture is larger than the type holds.
        m_messages.showInformationBox(exportText("IDS_IMAGE_RESOLUTION_TOO_BIG", "Image resolution is too big!"));
        m_failureTold = true;
    }
    if (result != 1)
        writeLog(QStringLiteral("save of ") + path + QStringLiteral(" failed, result ") + QString::number(result));
    // 1 is the only result that counts as success. 2 has been told to the user above; any other
    // value is only logged, and the caller has to report it.
    return result == 1;
}

// Serves the JPEG options page in two ways: a real write, which stores the chosen options and
// reports the result, or a size estimate, which encodes in memory and answers through
// updateJpegFileSize.
bool CDocumentSaveController::saveToJpgFile(const QString &strFilePath, int quality, bool bBaseLineOptimized,
                                  bool bProgressive, bool bFileSizeOnly)
{
        IFramework *framework = m_window.framework();
    IDocument *document = nullptr;
    // The remembered pointer is only compared with the open documents, not followed, because its
    // document may have been closed since the page opened. If it is no longer among them, the
    // current document is used.
    for (int i = 0; m_jpegDialogDocument && i < m_window.documentCount(); ++i) {
        if (m_window.documentAt(i) == m_jpegDialogDocument)
            document = m_jpegDialogDocument;
    }
    if (!document && framework)
        document = framework->getCurrentDocument();
    if (!document || strFilePath.isEmpty())
        return false;
    // Out-of-range values are clamped: 0 becomes 1 and 150 becomes 100.
    quality = qBound(1, quality, 100);

    if (!bFileSizeOnly) {
        // Stored before the write because writeDocumentFile takes the JPEG options from these
        // members and not as arguments. They also remain in force for later JPEG saves.
        m_jpegQuality = quality;
        m_jpegOptimized = bBaseLineOptimized;
        m_jpegProgressive = bProgressive;
        const bool ok = writeDocumentFile(strFilePath, document);
        reportSaveResult(strFilePath, ok, document);
        m_jpegWriteOk = ok;
        return ok;
    }

    // The estimate encodes in memory what the writer would put in the file;
    // the target is never touched.
    IKvPage *page = document->getCurrentPage();
    if (!page)
        return false;
    // Rounded up so that a fractional page size keeps its last partial pixel: a width of 100.2
    // gives 101.
    const QSize size(qCeil(document->getSize().width()), qCeil(document->getSize().height()));
    const QImage rendered = page->render(QRectF(QPointF(0, 0), QSizeF(size)), QColor(), 0);
    if (rendered.isNull())
        return false;
    // JPEG has no transparency, so the page is laid on white first; otherwise the see-through
    // parts would encode as some other colour and change the estimate.
    QImage flat(rendered.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner block ends the painter before flat is altered and encoded below.
        QPainter painter(&flat);
        painter.drawImage(0, 0, rendered);
    }
    const int dotsPerMetre = qRound(document->getDpi() / kExportMetresPerInch);
    flat.setDotsPerMeterX(dotsPerMetre);
    flat.setDotsPerMeterY(dotsPerMetre);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        writer.setOptimizedWrite(bBaseLineOptimized);
        writer.setProgressiveScanWrite(bProgressive);
        if (!writer.write(flat))
            return false;
    }
    qint64 total = bytes.size();
    QByteArray exif;
    // A block too large for one segment is left out of the estimate; one that fits counts with its
    // 10 bytes of marker, length and mark.
    if (m_formats.buildSaveExif(exif, exifSource(page)) && exif.size() <= kExifMaxBlock)
        total += exif.size() + kExifSegmentOverhead;
    // Adding 512 rounds to the nearest whole KiB: 1535 bytes are reported as 1, 1536 as 2.
    emit updateJpegFileSize(int((total + 512) / 1024));
    return true;
}

bool CDocumentSaveController::exportDocumentCopy()
{
    IFramework *framework = m_window.framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    // A pending perspective change has to be settled first; when it cannot be, the export ends
    // before any dialog appears.
    if (!document || !m_window.settlePendingPerspective())
        return false;
    m_window.stopRunningPrograms(true);
    const bool cmyk = document->getColorMode() == 1;
    const QString nameKey = QLatin1String(DocumentKey::DocName);
    QString name = document->getProperty(nameKey).toString();
    if (name.isEmpty() && !document->getPath().isEmpty())
        name = QFileInfo(document->getPath()).fileName();
    // The last suffix is cut so the dialog's type can supply its own: "a.b.qwd" becomes "a.b". A
    // name that starts with a dot is kept whole.
    if (name.indexOf(QLatin1Char('.')) >= 1)
        name = name.left(name.lastIndexOf(QLatin1Char('.')));
    if (name.isEmpty())
        name = getDefaultFileName();
    const QStringList filters = m_formats.saveFilters(true, cmyk);
    // PNG is the type the dialog opens with; the dialog overwrites this with the type the user
    // picks, and the extension is derived from it.
    QString selected = m_formats.saveFilterForSuffix(true, cmyk, QStringLiteral("png"));
    const QString chosen = m_messages.askSaveFilePath(exportText("IDS_FILE_EXPORT", "Export"), getAppSaveDir() + name,
                                                      filters.join(QStringLiteral(";;")), &selected);
    if (chosen.isEmpty())
        return false;
    const QString fixed = m_formats.applyFilterExtension(chosen, selected);
    // Order matters: the user first agrees to the name as it will really be, and only then is that
    // target probed for writing.
    if (!confirmFixedName(chosen, fixed) || !probeWritableTarget(fixed))
        return false;

    // The copy is written from the document as it stands; what the writer
    // notes on the document (its name, the colour mode as last saved) is its
    // own file's and goes back.
    const QVariant oldName = document->getProperty(nameKey);
    // Taken before the write, because afterwards the document already carries the copy's notes.
    const int initialColorMode = document->getInitialColorMode();
    const bool modified = document->isModified();
    const bool ok = writeDocumentFile(fixed, document);
    document->setProperty(nameKey, oldName);
    document->setInitialColorMode(initialColorMode);
    // Put back last, so that any effect the write or the two restores above had on the unsaved
    // state is undone too. All three are restored after a failure as well.
    document->setModified(modified);
    if (!ok) {
        reportSaveResult(fixed, false, document);
        return false;
    }
    // Only a successful export moves the remembered save folder; success itself brings no report,
    // a failure does.
    setAppSaveDir(fixed);
    return true;
}

void CDocumentSaveController::doMenuSaveAsImageFile()
{
    if (!m_window.framework())
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString filters = QStringLiteral("%1(*.png)").arg(exportText("IDS_PNG_FILE", "PNG File"))
                            + QStringLiteral(";;%1(*.jpg *.jpeg)").arg(exportText("IDS_JPEG_FILE", "JPEG File"))
                            + QStringLiteral(";;%1(*.tif *.tiff)").arg(exportText("IDS_TIFF_FILE", "TIFF File"))
                            + QStringLiteral(";;%1(*.bmp)").arg(exportText("IDS_BMP_FILE", "BMP File"));
    const QString title = exportText("IDS_FILE_SAVE_AS", "Save as");
    // The first entry, PNG, is the preselected type.
    QString selected = filters.section(QStringLiteral(";;"), 0, 0);
    const QString chosen = m_messages.askSaveFilePath(title, folder, filters, &selected);
    if (chosen.isEmpty())
        return;
    const QString fixed = m_formats.applyFilterExtension(chosen, selected);
    // Asked only when the extension step altered the name: typing "pic" with the JPEG type may
    // lead to a "pic.jpg" the user never saw in the dialog. Any answer but Yes drops the export.
    if (fixed != chosen && QFileInfo::exists(fixed)) {
        const int answer = m_messages.showMsgBox(
            exportText("IDS_MSGBOX_INFO_TITLE", "info"),
            exportText("IDS_FILE_EXIST_REPLACE", "%1 already exists. Do you want to replace it?")
                .arg(QDir::toNativeSeparators(fixed)),
            CKVMsgBox::ButtonYesNo, CKVMsgBox::IconQuestion);
        if (answer != CKVMsgBox::ResultYes)
            return;
    }
    menuSaveAsImageFile(fixed);
}

void CDocumentSaveController::doMenuSaveAsSVGFile()
{
    if (!m_window.framework())
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QString selected = QStringLiteral("%1(*.svg)").arg(exportText("IDS_SVG_FILE", "SVG File"));
    const QString chosen = m_messages.askSaveFilePath(exportText("IDS_FILE_SAVE_AS", "Save as"), folder, selected, &selected);
    if (chosen.isEmpty())
        return;
    const QString fixed = m_formats.applyFilterExtension(chosen, selected);
    IKvPage *page = m_view.currentPage();
    const QList<CKVRootObject *> selection = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    // Only an SVG object writes itself; any other selection writes nothing.
    if (selection.isEmpty() || selection.first()->GetType() != OT_SVG)
        return;
    QByteArray bytes;
    {
        // SetAttribute takes its value from a stream, so the path is first written into a byte
        // array and then read from there.
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << fixed;
    }
    QDataStream in(bytes);
    selection.first()->SetAttribute(12, in, true);
}

// Writes the selected objects, not the page, in the format given by the extension. No document is
// needed for this; one is only asked for its resolution.
void CDocumentSaveController::menuSaveAsImageFile(const QString &filePath)
{
    IFramework *framework = m_window.framework();
    if (!framework || filePath.isEmpty())
        return;
    QString path = filePath;
    // Five characters are enough to see the longest extension handled here, ".jpeg". "picture"
    // becomes "picture.png", while "photo.webp" is left alone and then refused below for its
    // unknown format.
    if (!path.right(5).contains(QLatin1Char('.')))
        path += QStringLiteral(".png");
    const QString lower = path.toLower();
    QByteArray format;
    if (lower.endsWith(QLatin1String(".bmp")))
        format = "bmp";
    else if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")))
        format = "jpeg";
    else if (lower.endsWith(QLatin1String(".tif")) || lower.endsWith(QLatin1String(".tiff")))
        format = "tiff";
    else if (lower.endsWith(QLatin1String(".png")))
        format = "png";
    const auto tellFailure = [this](const QString &target) {
        m_messages.showQmlMessage(exportText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                       exportText("IDS_MSGBOX_ERRORWRITE", "write failed") + QLatin1Char(' ') + target
                           + QLatin1Char('\n') + exportText("IDS_FILE_OPERATE_ERROR", "The file was not saved."),
                       QStringLiteral("warning"), true);
    };
    if (format.isEmpty()) {
        tellFailure(path);
        return;
    }
    IDocument *document = framework->getCurrentDocument();
    // Without a document 300 dots per inch is assumed.
    const int dpi = document ? document->getDpi() : 300;
    IKvPage *page = m_view.currentPage();
    if (!page)
        return;
    QList<CKVRootObject *> objects;
    QList<QGraphicsItem *> items;
    page->getSelection(objects, items);
    if (objects.isEmpty())
        return;
    const bool png = format == "png";
    QImage picture;
    // A single picture object can skip the rendering and be written from its stored pixels. This
    // holds for PNG and TIFF only, and only if the stored picture has one bit per pixel or the
    // object does not show its content.
    if (objects.size() == 1 && objects.first()->GetType() == OT_IMAGE && (png || format == "tiff")) {
        CKVRootObject *only = objects.first();
        const QImage original = only->getImageByName(QStringLiteral("original_no_property"));
        if (!original.isNull() && (original.depth() == 1 || !only->isShowContent())) {
            picture = original;
            const double objectWidth = only->getClientRect().width();
            // The resolution is scaled so the picture keeps the printed size of its object: 2000
            // pixels across an object 1000 wide in a 300 dpi document give 600 dpi, or 23622 dots
            // per metre.
            const int perInch = objectWidth > 0 ? int(dpi * picture.width() / int(objectWidth)) : dpi;
            const int dotsPerMetre = int(perInch * 100 / 2.54);
            picture.setDotsPerMeterX(dotsPerMetre);
            picture.setDotsPerMeterY(dotsPerMetre);
        }
    }
    // Reached with a null picture by everything the shortcut above did not take, including a
    // picture object whose original is missing.
    if (picture.isNull()) {
        // Only PNG output keeps a transparent ground here; the other formats get white.
        const QColor background = png ? QColor(255, 255, 255, 0) : QColor(Qt::white);
        picture = page->renderSelection(background, !png, objects, items);
        if (!picture.isNull()) {
            const int dotsPerMetre = int(dpi * 100 / 2.54);
            picture.setDotsPerMeterX(dotsPerMetre);
            picture.setDotsPerMeterY(dotsPerMetre);
        }
    }
    // A failed rendering arrives here as a null picture, which the writer refuses, so the user
    // hears of that too.
    if (!writePictureAtomically(picture, path, format))
        tellFailure(path);
}

// Puts the page into tmp/print as a PNG no larger than the given limits. The path is returned and
// also sent with the scale by notifyPrintImgSaved; on failure the result is empty and no signal
// goes out.
QString CDocumentSaveController::saveFileForPrint(int maxWidth, int maxHeight)
{
    IFramework *framework = m_window.framework();
    if (!framework || !framework->getCurrentDocument())
        return QString();
    const QString folder = tmpSubfolder(QStringLiteral("print"));
    IKvPage *page = m_view.currentPage();
    if (folder.isEmpty() || !page)
        return QString();
    const QString path = uniqueStampedPath(folder, QStringLiteral(".png"));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QImage picture = transparentPagePicture(page);
    double scale = 1.0;
    // Pictures are only ever made smaller. A 4000 x 3000 page with limits of 2000 x 2000 becomes
    // 2000 x 1500 and reports a scale of 0.5; one that fits reports 1.0.
    if (!picture.isNull() && (picture.width() > maxWidth || picture.height() > maxHeight)) {
        const int oldWidth = picture.width();
        picture = picture.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::FastTransformation);
        scale = double(picture.width()) / double(oldWidth);
    }
    const bool ok = writePictureAtomically(picture, path, "png");
    QGuiApplication::restoreOverrideCursor();
    if (!ok)
        return QString();
    // Emitted after the commit, so a receiver finds the finished file at path.
    emit notifyPrintImgSaved(path, scale);
    return path;
}

QString CDocumentSaveController::saveFileForShare()
{
    IFramework *framework = m_window.framework();
    if (!framework || !framework->getCurrentDocument())
        return QString();
    const QString folder = tmpSubfolder(QStringLiteral("share"));
    IKvPage *page = m_view.currentPage();
    if (folder.isEmpty() || !page)
        return QString();
    const QString path = uniqueStampedPath(folder, QStringLiteral(".png"));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QImage picture = transparentPagePicture(page);
    // The product is taken in 64 bits, since 50000 x 50000 would overflow an int. The limit is on
    // area, not on sides: 3000 x 1000 passes unchanged, 3000 x 2000 is fitted to 2000 x 1333.
    if (qint64(picture.width()) * picture.height() > kShareMaxPixels)
        picture = picture.scaled(kShareSide, kShareSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    const bool ok = writePictureAtomically(picture, path, "png");
    QGuiApplication::restoreOverrideCursor();
    if (!ok)
        return QString();
    emit notifyShareImgSaved(path);
    return path;
}

// Works like the print and share pictures, but with a folder chosen by the caller, at full size
// and without a signal. An empty result means refusal or failure.
QString CDocumentSaveController::createPngFile(const QString &strPath)
{
    IFramework *framework = m_window.framework();
    if (!framework || !framework->getCurrentDocument())
        return QString();
    // The folder name comes from a web page: a bare name inside tmp/ only.
    const bool bare = !strPath.contains(QLatin1Char('/')) && !strPath.contains(QLatin1Char('\\'))
                      && !strPath.contains(QLatin1Char(':')) && !strPath.contains(QChar(0))
                      && strPath != QLatin1String(".") && strPath != QLatin1String("..");
    // Refused before tmpSubfolder is called, because that function joins the name to tmp/ without
    // looking for separators or "..".
    if (!bare) {
        writeLog(QStringLiteral("createPngFile: refused folder name ") + strPath);
        return QString();
    }
    const QString folder = tmpSubfolder(strPath);
    IKvPage *page = m_view.currentPage();
    if (folder.isEmpty() || !page)
        return QString();
    const QString path = uniqueStampedPath(folder, QStringLiteral(".png"));
    return writePictureAtomically(transparentPagePicture(page), path, "png") ? path : QString();
}

void CDocumentSaveController::saveImageFile(const QString &strFilePath, const QString &strFileName,
                                  const QByteArray &fileContent)
{
    // Makes missing parent folders as well; an existing file of that name is then replaced in
    // full, not appended to.
    QDir().mkpath(strFilePath);
    QFile file(QDir(strFilePath).filePath(strFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(fileContent);
    file.close();
}

void CDocumentSaveController::removeCompanionPng(const QString &path)
{
    const QFileInfo info(path);
    // Only the last suffix is exchanged, so "a.b.qwd" has the companion "a.b.png" in the same
    // folder.
    const QString companion = info.dir().filePath(info.completeBaseName() + QStringLiteral(".png"));
    // The test spares a folder that happens to bear the name, and makes a missing companion a
    // quiet no-op.
    if (QFileInfo(companion).isFile())
        QFile::remove(companion);
}

// Returns a map with the path of a picture whose sides are at most 768, and a width and height to
// go with it. An empty map means the file is missing or could not be read or named.
QVariantMap CDocumentSaveController::imageScalingSave(const QString &filePath)
{
    if (!QFileInfo(filePath).isFile()) {
        m_messages.showMessage(exportText("IDS_SETUP_MSG_TITLE", "Message"),
                    exportText("IDS_LABEL_PIC_MAKE_PIC_LOSE", "The picture file cannot be found."), QStringLiteral("OK"),
                    QStringLiteral("WARNING"));
        emit imageRecChanged(100);
        return QVariantMap();
    }
    constexpr int kServiceSide = 768;
    constexpr int kReportedSide = 4000;
    const QSize size = m_formats.imageSize(filePath);
    QVariantMap result;
    // A picture that already fits is handed back under its own path, without decoding it or making
    // a copy.
    if (size.width() <= kServiceSide && size.height() <= kServiceSide) {
        result.insert(QStringLiteral("image"), filePath);
        result.insert(QStringLiteral("width"), double(size.width()));
        result.insert(QStringLiteral("height"), double(size.height()));
        return result;
    }
    const QImage picture(filePath);
    if (picture.isNull())
        return QVariantMap();
    // Fitted with its proportions kept: 3000 x 2000 becomes 768 x 512.
    const QImage scaled = picture.scaled(kServiceSide, kServiceSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    IJsonUtil *json = GetJsonUtil();
    // The name is made from the scaled picture, not from filePath, so the same picture opened from
    // two places leads to one file in tmp/.
    const QString name = json ? json->getImageName(scaled) : QString();
    const QString folder = tmpSubfolder(QString());
    if (name.isEmpty() || folder.isEmpty())
        return QVariantMap();
    const QString path = QDir(folder).filePath(name + QStringLiteral("_o.jpg"));
    // Equal pictures share one file.
    if (!QFileInfo::exists(path) && !writePictureAtomically(scaled, path, "jpeg"))
        writeLog(QStringLiteral("save file error! ") + path);
    // The size reported is that of the source picture, not of the scaled file, and is held to 4000
    // on the longer side.
    int width = picture.width();
    int height = picture.height();
    if (width > kReportedSide || height > kReportedSide) {
        // 6000 x 3000 has a ratio of 2 and is reported as 4000 x 2000; 3000 x 6000 has 0.5 and is
        // reported as 2000 x 4000. A square takes the second branch and gets 4000 on both sides.
        const double ratio = double(width) / double(height);
        if (ratio > 1) {
            width = kReportedSide;
            height = int(kReportedSide / ratio);
        } else {
            width = int(ratio * kReportedSide);
            height = kReportedSide;
        }
    }
    result.insert(QStringLiteral("image"), path);
    result.insert(QStringLiteral("width"), width);
    result.insert(QStringLiteral("height"), height);
    return result;
}
