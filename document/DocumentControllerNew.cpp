// New blank documents, moving between the pages of the current document, and
// the small picture-file queries and open-file dialogs.

#include "document/DocumentController.h"

#include "document/DocumentMessageHost.h"
#include "document/DocumentReadyHost.h"
#include "document/DocumentViewHost.h"
#include "document/DocumentWindowHost.h"
#include "document/LayerListController.h"
#include "document/MultiPageController.h"
#include "ui/ObjectListModel.h"
#include "util/KVTranslator.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>
#include <framework/UndoRedo.h>

#include <QFileInfo>
#include <QImageReader>
#include <QTimer>

namespace {

// After a new document, the wait before the history panel shows its first thumbnail.
constexpr int kOriginalThumbnailDelayMs = 300;

// Separated by spaces because the list is pasted unchanged between the brackets of dialog filters.
const char kRawPatterns[] = "*.TIF *.CRW *.NEF *.RAF *.ORF *.MRW *.DCR *.MOS *.RAW *.PEF *.SRF *.DNG *.X3F *.CR2 "
                            "*.ERF *.SR2 *.KDC *.MFW *.MEF *.ARW *.NRW *.RW2 *.RWL *.IIQ *.3FR *.FFF *.SRW *.DXO "
                            "*.ARQ *.CR3";

QString newDocumentText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// Builds the type list for adding pictures: one entry with all patterns first, then one entry per
// type, then the raw types. Entries are joined by ";;", the separator Qt file dialogs expect.
QString insertFilter(bool withEps)
{
    QString patterns = QStringLiteral("*.jpg *.jpeg *.jfif *.bmp *.dib *.dds *.svg *.tga *.pcx *.tif *.tiff *.psd *.psb "
                                      "*.gif *.png *.webp");
    // This must come before getImageFileFilter, which adds its own EPS entry only if it finds
    // "eps" in the text so far.
    if (withEps)
        patterns += QStringLiteral(" *.eps *.epsi *.epsf");
    QString filter = QStringLiteral("%1 (%2 %3)").arg(newDocumentText("IDS_IMAGE_FILE", "Image Files"), patterns,
                                                     QLatin1String(kRawPatterns));
    CDocumentController::getImageFileFilter(filter);
    filter += QStringLiteral(";;%1(%2)").arg(newDocumentText("IDS_RAW_FILE", "RAW File"), QLatin1String(kRawPatterns));
    return filter;
}

} // namespace

// ---- new documents -----------------------------------------------------------------

void CDocumentController::doMenuNewDocument(const QString &inputType)
{
    // A false result means the pending perspective edit still stands in the way, so the dialog is
    // not shown.
    if (!m_window.settlePendingPerspective())
        return;
    m_messages.showDialog(QStringLiteral("KvNewImage.qml"), inputType, true);
}

// Prepares the window for a new document but creates none; doNewDocument does that and checks the
// count again.
void CDocumentController::newDocument()
{
    if (!checkOpenDocumentCount())
        return;
    resetDefaultNameIndex();
    m_window.setPageIndex(1);
    m_window.mainLayoutChanged(QStringLiteral("newDocument"));
}

// Creates the document from the values held in docInfo. The four arguments only place the view and
// set the zoom canvas size; the page size comes from docWidth and docHeight. The order matters:
// the document becomes current and gets its view before the page, layers and history are set up,
// because those steps work on whatever is current.
void CDocumentController::doNewDocument(int x, int y, int width, int height)
{
    if (!checkOpenDocumentCount())
        return;
    IFramework *framework = m_window.framework();
    if (!framework)
        return;
    // Failure here leaves quietly, before a name is used up or the current view is hidden.
    IDocument *document = framework->newDocument(1, QString());
    if (!document)
        return;
    // This is a copy, so later setDocInfoValue calls and refreshes do not alter the values read
    // from it. A missing or zero size becomes 1 through qMax, which avoids an empty page.
    QVariantMap info = m_window.docInfo();
    // Read before the refreshes below announce the new page's default size.
    const int docWidth = qMax(1, info.value(QStringLiteral("docWidth")).toInt());
    const int docHeight = qMax(1, info.value(QStringLiteral("docHeight")).toInt());
    const int docRatio = info.value(QStringLiteral("docRatio")).toInt();
    const QString bgColour = info.value(QStringLiteral("docBgColor")).toString();
    document->setProperty(QLatin1String(DocumentKey::ZoomCanvasPageWidth), width);
    document->setProperty(QLatin1String(DocumentKey::ZoomCanvasPageHeight), height);

    QString name = info.value(QStringLiteral("docName")).toString();
    if (name.isEmpty())
        name = newDocumentText("IDS_USER_NULL_IMAGENAME", "unnamed");
    // A name already used gets a number: if "unnamed" is taken and the next untitled number is 3,
    // the document is called "unnamed 3". The final name is then recorded, so the next document
    // with that name gets a number as well.
    if (m_usedDocNames.contains(name))
        name += QLatin1Char(' ') + QString::number(m_window.takeUntitledNumber());
    m_usedDocNames.insert(name, 1);
    document->setProperty(QLatin1String(DocumentKey::DocName), name);
    m_window.setDocInfoValue(QStringLiteral("docName"), name);
    m_window.setWindowTitle(name);
    const bool cmyk = info.value(QStringLiteral("docColorSpace")).toInt() == 1;
    if (cmyk)
        document->setColorMode(1);
    // The host is optional, hence the check before each use in this method.
    IDocumentReadyHost *ready = m_ready;
    if (ready)
        ready->settleNewDocumentProfile(document, cmyk, info.value(QStringLiteral("docProfile")).toString());
    // The choice belongs to the document the dialog made, not to the next one.
    if (info.contains(QStringLiteral("docProfile")))
        m_window.setDocInfoValue(QStringLiteral("docProfile"), QString());
    if (ready)
        ready->clearMotionSettings();

    // The old view is hidden while its document is still the current one; after the next call
    // "current" means the new document.
    m_view.hideCurrentView();
    framework->setCurrentDocument(document);
    m_view.createView(document);
    m_window.notifyDocumentChanged(false);
    if (ready)
        ready->setZoomIndex(ready->defaultZoomIndex());
    m_window.setPageIndex(1);

    document->setDpi(docRatio);
    document->setProperty(QLatin1String(DocumentKey::IsOnline), false);
    // The refreshes above read the new document's default resolution; the one
    // asked for is what the status line and the panels show.
    m_window.setDocInfoValue(QStringLiteral("docRatio"), docRatio);
    m_view.updateNewViewInfo();
    m_window.notifyDocInfo();
    if (ready)
        ready->setStrawTool(false);

    CLayerListController *layers = m_window.layerList();
    // Fetched only now, since before createView the current page would not be the new document's.
    if (IKvPage *page = m_view.currentPage()) {
        page->setNamedProperty(QLatin1String(PageKey::PageDpi), docRatio);
        CPageBgProp background(page);
        background.m_bPageBackground = true;
        const QColor colour(bgColour);
        // An invalid or fully transparent colour sets no fill. Otherwise name() gives only
        // "#rrggbb", so the alpha has to travel separately: "#80ff0000" becomes colour "#ff0000"
        // with alpha 128.
        if (colour.isValid() && colour.alpha() > 0) {
            background.setData(CPageBgProp::FillColor, {{QStringLiteral("color"), colour.name()},
                                                         {QStringLiteral("alpha"), colour.alpha()}});
        }
        page->setBackground(background);
        m_view.placeNewView(x, y, width, height);
        m_view.updateDocSize(docWidth, docHeight, false);
        m_window.programPageAdded(page);
        document->setModified(false);
        if (layers)
            layers->setCurrentPage(page);
    }
    // Collects the layer numbers again, this time from the new page, before the first layer is
    // created below.
    resetDefaultNameIndex();
    m_view.resetZoom();
    // The new view shows the tool's cursor only when it is set again.
    if (ready && m_window.documentCount() > 1)
        ready->reapplyToolCursor();
    // The layer list is given the page once more after the zoom and cursor steps, and also when
    // the block above found no page; the pointer may then be null.
    if (layers)
        layers->setCurrentPage(m_view.currentPage());
    m_window.updateHistoryListModel();
    refreshPageRatios();

    // The first layer is white with alpha 0, thus fully transparent, and covers the whole document
    // size.
    if (layers)
        layers->createBlankImage(newDocumentText("IDS_USER_NULL_IMAGENAME", "Blank image"), docWidth, docHeight,
                                 QColor(255, 255, 255, 0), false, true);
    // Clearing comes after the blank layer is made, so the steps of setting up cannot be undone by
    // the user.
    CUndoRedo::GetInstance()->clear();
    // Done again although the flag was cleared above: creating the layer and the refreshes in
    // between may have marked the document as changed, and a fresh document must not start that
    // way.
    m_window.markDocumentSaved(document);
    document->setModified(false);
    if (framework->getOperationCode() == OP_SELECT) {
        if (ready)
            ready->initProgramPanelLayout();
        m_view.changeViewZoom(-20, false);
    }
    // Only a document without a thumbnail gets one, together with the name that originalName later
    // returns.
    if (document->getProperty(QLatin1String(DocumentKey::OriginalThumbnail)).value<QImage>().isNull()) {
        document->setProperty(QLatin1String(DocumentKey::OriginalDocName), name);
        m_window.createOriginalThumbnail();
        // The history panel shows it once the new view has settled.
        QTimer::singleShot(kOriginalThumbnailDelayMs, this, [this] { m_window.upOriginalThumbnail(); });
    }
    if (ready) {
        ready->restartMotionTimer();
        IKvPage *page = m_view.currentPage();
        ready->announceSelection(page ? page->getSelectedObjects() : QList<CKVRootObject *>());
    }
    m_view.showNewView();
    m_window.updateDocumentListModel();
    // The tools are started again only after showNewView, so that they act on the view now
    // visible. The straw tool was switched off earlier in this method and comes back only if it is
    // still the current tool.
    if (ready) {
        ready->showDocumentAiDialogs();
        if (ready->isStrawToolCurrent())
            ready->setStrawTool(true);
        else if (ready->isSliceToolCurrent())
            ready->startSliceTool();
    }
}

// Selects the first unlocked object in the order getAllObjects returns and stops there. If every
// object is locked, or the page has none, the selection stays as it was.
void CDocumentController::selectImageObject()
{
    IKvPage *page = m_view.currentPage();
    if (!page)
        return;
    for (CKVRootObject *obj : page->getAllObjects()) {
        if (obj && !obj->isLocked()) {
            page->selectObject(obj);
            m_view.doSelectObject();
            return;
        }
    }
}

// Rebuilds the page list from nothing, one row per page in document order, so that row number and
// page index agree.
void CDocumentController::refreshPageRatios()
{
    CMultiPageController *pages = m_window.multiPageController();
    IDocument *document = currentDocument();
    if (!pages || !document)
        return;
    pages->clearPages();
    for (int i = 0; i < document->getPageCount(); ++i) {
        IKvPage *page = document->getPage(i);
        const QSizeF size = page ? page->getSize() : QSizeF();
        const int w = int(size.width());
        const int h = int(size.height());
        // The sizes are cut to whole numbers first: 1920 by 1080 gives about 1.78. A missing page
        // or a zero height gives 1.0, which avoids a division by zero and still leaves a row for
        // that index.
        pages->appendPage(i, h > 0 ? double(w) / double(h) : 1.0);
    }
    // The selection follows the loop because clearPages dropped the old rows and the row must
    // exist before it can be selected.
    pages->selectPage(document->getCurrentPageIndex());
    m_view.pageSelectionChanged();
}

// The page list is rebuilt only when its row count differs from the page count; the scene is
// updated every time.
void CDocumentController::refreshPageState()
{
    IDocument *document = currentDocument();
    if (!document)
        return;
    CMultiPageController *pages = m_window.multiPageController();
    CObjectListModel *rows = pages ? pages->getMultiPageModel() : nullptr;
    if (rows && rows->rowCount() != document->getPageCount())
        refreshPageRatios();
    m_view.updatePageScene(document->getCurrentPageIndex());
}

// Collects the numbers already used in layer names made of the translated blank-image text and a
// number. With no current page an empty list is handed over, which replaces nothing found with
// nothing.
void CDocumentController::resetDefaultNameIndex()
{
    QList<int> numbers;
    if (IKvPage *page = m_view.currentPage()) {
        const QString prefix = newDocumentText("IDS_USER_NULL_IMAGENAME", "Blank image");
        for (CKVRootObject *obj : page->getAllObjects()) {
            const int number =
                UtilFunction::numberAfterPrefix(obj->getOtherParams(QStringLiteral("object_name")).toString(), prefix);
            // A negative result stands for a name that does not fit the pattern; zero is a valid
            // number and is kept.
            if (number >= 0)
                numbers.append(number);
        }
    }
    UtilFunction::setLayerNumbers(numbers);
}

// ---- moving between pages ------------------------------------------------------------

void CDocumentController::afterPageMove()
{
    // Runs after the page has changed, so this is the page moved to. The view comes first, then
    // the layer list, then the page list, so that all three show the same page.
    IKvPage *page = m_view.currentPage();
    m_view.setViewPage(page);
    if (CLayerListController *layers = m_window.layerList())
        layers->setCurrentPage(page);
    m_view.triggerCurrentPageSize();
    if (CMultiPageController *pages = m_window.multiPageController()) {
        // The document is taken from the page itself; without a page the page list keeps its
        // selection.
        IDocument *document = page ? page->getDocument() : nullptr;
        if (document)
            pages->selectPage(document->getCurrentPageIndex());
    }
}

// Does nothing on the last page, where hasNextPage is false.
void CDocumentController::nextPage()
{
    IFramework *framework = m_window.framework();
    if (!framework || !framework->hasNextPage(0))
        return;
    // This is still the page being left. If something is selected on it, the document mode is set
    // back to 0 before the move, because afterwards currentPage would give the other page.
    IKvPage *page = m_view.currentPage();
    if (page && !page->getSelectedObjects().isEmpty() && page->getDocument())
        page->getDocument()->setDocumentMode(0);
    framework->nextPage(0);
    afterPageMove();
    m_window.programPageSwitched();
}

// Mirrors nextPage; the mode is likewise reset before the move and the views are synchronised
// after it.
void CDocumentController::previousPage()
{
    IFramework *framework = m_window.framework();
    if (!framework || !framework->hasPrevPage(0))
        return;
    IKvPage *page = m_view.currentPage();
    if (page && !page->getSelectedObjects().isEmpty() && page->getDocument())
        page->getDocument()->setDocumentMode(0);
    framework->prevPage(0);
    afterPageMove();
    m_window.programPageSwitched();
}

// Indexes run from 0 to getPageCount() - 1. Anything outside, and the page already shown, is
// ignored without a message.
void CDocumentController::gotoPage(int index)
{
    IDocument *document = currentDocument();
    if (!document || index < 0 || index >= document->getPageCount() || index == document->getCurrentPageIndex())
        return;
    m_view.switchToPage(index);
    afterPageMove();
    // Read again after the switch: the notice is sent only if the page arrived at has nothing
    // selected.
    if (IKvPage *page = m_view.currentPage(); page && page->getSelectedObjects().isEmpty())
        m_view.objectSelectionChanged(QStringLiteral("adjustcanvas"));
}

void CDocumentController::movePage(int from, int to)
{
    if (IFramework *framework = m_window.framework())
        framework->movePage(from, to, 0);
}

void CDocumentController::movePages(const QList<int> &indexes, int target)
{
    if (IFramework *framework = m_window.framework())
        framework->movePages(QList<int>(indexes), target, 0);
}

// The name is stored by doNewDocument when it creates the thumbnail; without a document the result
// is a null string.
QString CDocumentController::originalName()
{
    IDocument *document = currentDocument();
    return document ? document->getProperty(QLatin1String(DocumentKey::OriginalDocName)).toString() : QString();
}

// ---- picture-file queries ----------------------------------------------------------

QSize CDocumentController::getImageSize(const QString &filePath, bool isCache)
{
    // A remembered size is returned without opening the file, even when isCache is false; that
    // flag only decides whether a new result is stored.
    const int cached = m_sizeCachePaths.indexOf(filePath);
    if (cached >= 0)
        return m_sizeCacheSizes.at(cached);
    QImageReader reader(filePath);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    const int transform = int(reader.transformation());
    // size() reports the stored dimensions, not the turned ones. Qt's four transformations with a
    // quarter turn, values 4 to 7, share this bit, so a 4000 by 3000 photo with value 6 is
    // returned as 3000 by 4000.
    if (transform & QImageIOHandler::TransformationRotate90)
        size.transpose();
    if (size.width() <= 0 || size.height() <= 0) {
        // Some formats give no size from their header alone, so the picture is decoded in full.
        // That is slower, but the decoded image is already turned, and no transpose is needed
        // here.
        QImageReader whole(filePath);
        whole.setAutoTransform(true);
        size = whole.read().size();
    }
    // A failure is not remembered: the file may be readable the next time.
    if (isCache && size.width() > 0 && size.height() > 0) {
        // The two lists belong together by position, so both must grow in the same step.
        m_sizeCachePaths.append(filePath);
        m_sizeCacheSizes.append(size);
    }
    // An unreadable file gives 0 by 0, never Qt's invalid size of -1 by -1.
    return size.isValid() ? size : QSize(0, 0);
}

// Does not look for an earlier entry. If the path is already listed, lookups keep finding the
// first one, so callers can ask checkSizeCachePathExist beforehand.
void CDocumentController::addSizeCache(const QString &filePath, const QSize &size)
{
    m_sizeCachePaths.append(filePath);
    m_sizeCacheSizes.append(size);
}

bool CDocumentController::checkSizeCachePathExist(const QString &filePath) const
{
    return m_sizeCachePaths.contains(filePath);
}

// Only looks in the cache and never opens the file. An unknown path gives an invalid QSize, which
// callers can tell apart from a real size with isValid().
QSize CDocumentController::cachedImageSize(const QString &filePath) const
{
    const int index = m_sizeCachePaths.indexOf(filePath);
    if (index < 0 || index >= m_sizeCacheSizes.size())
        return QSize();
    return m_sizeCacheSizes.at(index);
}

// Reports only quarter turns, in degrees. The values are Qt's: 4 is a turn by 90, 5 and 6 are the
// same turn with a mirror or flip, and 7 is 270. Mirroring, flipping and a half turn, values 1 to
// 3, fall under the default.
int CDocumentController::getImgTransformation(const QString &filePath)
{
    QImageReader reader(filePath);
    switch (int(reader.transformation())) {
    case 4:
    case 5:
    case 6:
        return 90;
    case 7:
        return 270;
    default:
        return 0;
    }
}

QString CDocumentController::customPainterFileFilter()
{
    const QString raw = QLatin1String(kRawPatterns);
    // Each arg call fills the lowest marker left, so the label has to come before the raw
    // patterns.
    QString filter = QStringLiteral("%1 (*.jpg *.jpeg *.jfif *.bmp *.dib *.dds *.svg *.tga *.pcx *.tif *.tiff *.gif "
                                    "*.png *.psd *.psb *.webp *.eps *.epsi *.epsf %2)")
                         .arg(newDocumentText("IDS_IMAGE_FILE", "Image Files"), 0, QLatin1Char(' '))
                         .arg(raw, 0, QLatin1Char(' '));
    getImageFileFilter(filter);
    filter += QStringLiteral(";;%1(%2)")
                  .arg(newDocumentText("IDS_RAW_FILE", "RAW File"), 0, QLatin1Char(' '))
                  .arg(raw, 0, QLatin1Char(' '));
    return filter;
}

// Appends one ";;label(patterns)" entry per type to a filter that must already hold its combined
// first entry, because the text itself decides which optional types are added.
void CDocumentController::getImageFileFilter(QString &filter)
{
    struct Entry
    {
        const char *key;
        const char *label;
        const char *patterns;
        // A text that must already occur in the filter for this entry to be added; null means the
        // entry is always added.
        const char *onlyWhen;
    };
    static const Entry entries[] = {
        {"IDS_JPEG_FILE", "JPEG File", "*.jpg *.jpeg *.jfif", nullptr},
        {"IDS_PCX_FILE", "PCX File", "*.pcx", nullptr},
        {"IDS_PDF_FILE", "PDF File", "*.pdf", "pdf"},
        {"IDS_PNG_FILE", "PNG File", "*.png", nullptr},
        {"IDS_PSD_FILE", "PSD File", "*.psd *.psb", nullptr},
        {"IDS_DDS_FILE", "DDS File", "*.dds", nullptr},
        {"IDS_BMP_FILE", "BMP File", "*.bmp *.dib", nullptr},
        {"IDS_SVG_FILE", "SVG File", "*.svg", nullptr},
        {"IDS_TGA_FILE", "TGA File", "*.tga", nullptr},
        {"IDS_TIFF_FILE", "TIFF File", "*.tif *.tiff", nullptr},
        {"IDS_WEBP_FILE", "WEBP File", "*.webp", nullptr},
        {"IDS_HEIF_FILE", "HEIF File", "*.heif *.heic", nullptr},
        {"IDS_ILBM_FILE", "ILBM File", "*.iff *.ilbm", nullptr},
        {"IDS_AVIF_FILE", "AVIF File", "*.avif", nullptr},
        {"IDS_EPS_FILE", "EPS File", "*.eps *.epsi *.epsf", "eps"},
    };
    for (const Entry &entry : entries) {
        // The comparison respects case, so the combined entry must spell these patterns in lower
        // case. customPainterFileFilter, for example, lists "*.eps" but not "*.pdf" and gets only
        // the EPS entry.
        if (entry.onlyWhen && !filter.contains(QLatin1String(entry.onlyWhen)))
            continue;
        filter += QStringLiteral(";;%1(%2)").arg(newDocumentText(entry.key, entry.label), QLatin1String(entry.patterns));
    }
}

// ---- open-file dialogs ---------------------------------------------------------------

QString CDocumentController::getOpenDocumentName()
{
    if (!m_window.framework())
        return QString();
    // The markers %2 to %5 hold an extension with its dot, so "*%2" becomes "*.qwd". Naming both
    // pdf and eps here is also what brings in their separate entries further down.
    QString filter = QStringLiteral("%1 (*.jpg *.jpeg *.jfif *.bmp *.dib *.dds *.svg *.tga *.pcx *.tif *.tiff *.psd "
                                    "*.psb *.gif *.png *.pdf *.heic *.heif *.avif *.iff *.ilbm *%2 *.qvd *%3 *%4 "
                                    "*.qvt *%5 *.webp *.eps *.epsi *.epsf %6)")
                         .arg(newDocumentText("IDS_IMAGE_FILE", "Image Files"), QStringLiteral(".qwd"),
                              QStringLiteral(".qwt"), QStringLiteral(".zqd"), QStringLiteral(".zqt"),
                              QLatin1String(kRawPatterns));
    filter += QStringLiteral(";;%1(*%2 *%3 *.qvd)")
                  .arg(newDocumentText("IDS_BRUMELLE_FILE", "Brumelle File"), QStringLiteral(".qwd"),
                       QStringLiteral(".zqd"));
    filter += QStringLiteral(";;%1(*%2 *%3 *.qvt)")
                  .arg(newDocumentText("IDS_BRUMELLE_TEMPLATE", "Brumelle Templete"), QStringLiteral(".qwt"),
                       QStringLiteral(".zqt"));
    getImageFileFilter(filter);
    filter += QStringLiteral(";;%1(%2)").arg(newDocumentText("IDS_RAW_FILE", "RAW File"), QLatin1String(kRawPatterns));
    filter += QStringLiteral(";;%1(*.gif)").arg(newDocumentText("IDS_GIF_FILE", "GIF File"));
    // Illustrator files have their own entry only; the combined first entry does not show them.
    filter += QStringLiteral(";;%1(*.ai)").arg(newDocumentText("IDS_AI_FILE", "AI File"));
    return m_messages.askOpenFileName(newDocumentText("IDS_FILE_OPEN", "Open"), m_window.saveDirectory(), filter,
                                      nullptr);
}

QString CDocumentController::getOpenDocumentNameSeal()
{
    if (!m_window.framework())
        return QString();
    QString filter = QStringLiteral("%1 (*.jpg *.jpeg *.jfif *.bmp *.dib *.dds *.svg *.tga *.pcx *.tif *.tiff *.png "
                                    "*.webp)")
                         .arg(newDocumentText("IDS_IMAGE_FILE", "Image Files"));
    // A list of its own instead of getImageFileFilter, because this dialog offers fewer types: no
    // PSD, HEIF, ILBM, AVIF, PDF, EPS or raw files.
    const char *const entries[][3] = {
        {"IDS_JPEG_FILE", "JPEG File", "*.jpg *.jpeg *.jfif"}, {"IDS_PCX_FILE", "PCX File", "*.pcx"},
        {"IDS_PNG_FILE", "PNG File", "*.png"},                 {"IDS_DDS_FILE", "DDS File", "*.dds"},
        {"IDS_TIFF_FILE", "TIFF File", "*.tif *.tiff"},        {"IDS_BMP_FILE", "BMP File", "*.bmp *.dib"},
        {"IDS_SVG_FILE", "SVG File", "*.svg"},                 {"IDS_TGA_FILE", "TGA File", "*.tga"},
        {"IDS_WEBP_FILE", "WEBP File", "*.webp"},
    };
    for (const auto &entry : entries)
        filter += QStringLiteral(";;%1(%2)").arg(newDocumentText(entry[0], entry[1]), QLatin1String(entry[2]));
    return m_messages.askOpenFileName(newDocumentText("IDS_FILE_OPEN", "Open"), m_window.saveDirectory(), filter,
                                      nullptr);
}

QString CDocumentController::getOpenFileForAddName(const QString &selectedFilter)
{
    if (!m_window.framework())
        return QString();
    // The dialog takes a pointer to the chosen filter, so a local copy is passed; whatever is
    // written to it ends with this call.
    QString selected = selectedFilter;
    return m_messages.askOpenFileName(newDocumentText("IDS_FILE_OPEN", "Open"), m_window.saveDirectory(),
                                      insertFilter(!m_window.isPuzzlePageShown()), &selected);
}

// The same dialog for several files at once; the EPS types are again left out while the puzzle
// page is shown.
QStringList CDocumentController::getOpenFileForAddNameList(const QString &selectedFilter)
{
    if (!m_window.framework())
        return QStringList();
    QString selected = selectedFilter;
    return m_messages.askOpenFileNames(newDocumentText("IDS_FILE_OPEN", "Open"), m_window.saveDirectory(),
                                       insertFilter(!m_window.isPuzzlePageShown()), &selected);
}
