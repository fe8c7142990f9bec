// New blank documents, page navigation of the current document, and the
// small picture-file queries and open-file dialogs.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "document/LayerListController.h"
#include "document/MultiPageController.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>
#include <framework/UndoRedo.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QTimer>

namespace {

const char kRawPatterns[] = "*.TIF *.CRW *.NEF *.RAF *.ORF *.MRW *.DCR *.MOS *.RAW *.PEF *.SRF *.DNG *.X3F *.CR2 "
                            "*.ERF *.SR2 *.KDC *.MFW *.MEF *.ARW *.NRW *.RW2 *.RWL *.IIQ *.3FR *.FFF *.SRW *.DXO "
                            "*.ARQ *.CR3";

} // namespace

// ---- new documents -----------------------------------------------------------------

void CKVMainWindow::doMenuNewDocument(const QString &inputTypt)
{
    if (hasPendingPerspectiveWarp() && !askApplyPerspective())
        return;
    showDialog(QStringLiteral("KvNewImage.qml"), inputTypt, true, 0, 0, width(), height());
}

void CKVMainWindow::closeNewImage()
{
    emit notifyCloseNewImage();
}

void CKVMainWindow::newDocument()
{
    if (!checkOpenDocumentCount())
        return;
    resetDefaultNameIndex();
    setPageIndex(1);
    emit mainLayoutChanged(QStringLiteral("newDocument"));
}

void CKVMainWindow::doNewDocument(const QString &, int x, int y, int width, int height)
{
    if (!checkOpenDocumentCount())
        return;
    IFramework *framework = d->services.framework;
    if (!framework)
        return;
    IDocument *document = framework->newDocument(1, QString());
    if (!document)
        return;
    QVariantMap &info = d->records.docInfo;
    // Read before the refreshes below announce the new page's default size.
    const int docWidth = qMax(1, info.value(QStringLiteral("docWidth")).toInt());
    const int docHeight = qMax(1, info.value(QStringLiteral("docHeight")).toInt());
    const int docRatio = info.value(QStringLiteral("docRatio")).toInt();
    const QString bgColour = info.value(QStringLiteral("docBgColor")).toString();
    document->setProperty(QLatin1String(DocumentKey::ZoomCanvasPageWidth), width);
    document->setProperty(QLatin1String(DocumentKey::ZoomCanvasPageHeight), height);

    MainWindowDocumentState &s = d->documents;
    QString name = info.value(QStringLiteral("docName")).toString();
    if (name.isEmpty())
        name = trText("IDS_USER_NULL_IMAGENAME", "unnamed");
    if (s.usedDocNames.contains(name))
        name += QLatin1Char(' ') + QString::number(d->ui.nextUntitledNumber++);
    s.usedDocNames.insert(name, 1);
    document->setProperty(QLatin1String(DocumentKey::DocName), name);
    info.insert(QStringLiteral("docName"), name);
    setWindowTitle(name);
    const bool cmyk = info.value(QStringLiteral("docColorSpace")).toInt() == 1;
    if (cmyk)
        document->setColorMode(1);

    if (CKVGraphicsView *old = d->services.currentView)
        old->hide();
    framework->setCurrentDocument(document);
    CKVGraphicsView *view = createGraphicsView(document);
    notifyDocumentChanged(false);
    setPageIndex(1);

    document->setDpi(docRatio);
    document->setProperty(QLatin1String(DocumentKey::IsOnline), false);
    // The refreshes above read the new document's default resolution; the one
    // asked for is what the status line and the panels show.
    info.insert(QStringLiteral("docRatio"), docRatio);
    view->updateInfoLabel(nullptr, info);
    emit updateDocInfo();

    if (IKvPage *page = getCurrentPage()) {
        page->setNamedProperty(QLatin1String(PageKey::PageDpi), docRatio);
        CPageBgProp background(page);
        background.m_bPageBackground = true;
        const QColor colour(bgColour);
        if (colour.isValid() && colour.alpha() > 0) {
            background.setData(CPageBgProp::FillColor, {{QStringLiteral("color"), colour.name()},
                                                         {QStringLiteral("alpha"), colour.alpha()}});
        }
        page->setBackground(background);
        view->setGeometry(getEditViewRect(x, y, width, height));
        updateDocSize(docWidth, docHeight, false);
        programPageAdded(page);
        document->setModified(false);
        d->layerList->setCurrentPage(page);
    }
    resetDefaultNameIndex();
    d->ui.zoomIndex = -100;
    changeViewZoom(-100, false);
    d->layerList->setCurrentPage(getCurrentPage());
    updateHistoryListModel();
    refreshPageRatios();

    d->layerList->createBlankImage(trText("IDS_USER_NULL_IMAGENAME", "Blank image"), docWidth, docHeight,
                                   QColor(255, 255, 255, 0), false, true);
    CUndoRedo::GetInstance()->clear();
    markDocumentSaved(document);
    document->setModified(false);
    if (document->getProperty(QLatin1String(DocumentKey::OriginalThumbnail)).value<QImage>().isNull()) {
        document->setProperty(QLatin1String(DocumentKey::OriginalDocName), name);
        createOriginalThumbnail();
        QTimer::singleShot(300, this, [this]() { upOriginalThumbnail(QString()); });
    }
    view->setVisible(true);
    view->setFocus(Qt::OtherFocusReason);
    updateDocumentListModel();
}

void CKVMainWindow::refreshPageRatios()
{
    CMultiPageController *pages = pageController();
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!pages || !document)
        return;
    pages->clearPages();
    for (int i = 0; i < document->getPageCount(); ++i) {
        IKvPage *page = document->getPage(i);
        const QSizeF size = page ? page->getSize() : QSizeF();
        const int w = int(size.width());
        const int h = int(size.height());
        pages->appendPage(i, h > 0 ? double(w) / double(h) : 1.0);
    }
    pages->selectPage(document->getCurrentPageIndex());
    emit notifySwitchDocUpPageSelect();
}

void CKVMainWindow::refreshPageState()
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    CMultiPageController *pages = pageController();
    CObjectListModel *rows = pages ? pages->getMultiPageModel() : nullptr;
    if (rows && rows->rowCount() != document->getPageCount())
        refreshPageRatios();
    emit notifyUpdatePageScene(document->getCurrentPageIndex());
}

void CKVMainWindow::resetDefaultNameIndex()
{
    QList<int> numbers;
    if (IKvPage *page = getCurrentPage()) {
        const QString prefix = trText("IDS_USER_NULL_IMAGENAME", "Blank image");
        for (CKVRootObject *obj : page->getAllObjects()) {
            const int number =
                UtilFunction::numberAfterPrefix(obj->getOtherParams(QStringLiteral("object_name")).toString(), prefix);
            if (number >= 0)
                numbers.append(number);
        }
    }
    UtilFunction::setLayerNumbers(numbers);
}

// ---- pages -------------------------------------------------------------------------

static void afterPageMove(CKVMainWindow *window, CLayerListController *layers)
{
    IKvPage *page = window->getCurrentPage();
    if (CKVGraphicsView *view = window->currentGraphicsView())
        view->setPage(page);
    layers->setCurrentPage(page);
    window->triggerCurrentPageSizeEx();
    if (CMultiPageController *pages = pageController()) {
        IDocument *document = page ? page->getDocument() : nullptr;
        if (document)
            pages->selectPage(document->getCurrentPageIndex());
    }
}

void CKVMainWindow::nextPage()
{
    IFramework *framework = d->services.framework;
    if (!framework || !framework->hasNextPage(0))
        return;
    IKvPage *page = getCurrentPage();
    if (page && !page->getSelectedObjects().isEmpty() && page->getDocument())
        page->getDocument()->setDocumentMode(0);
    framework->nextPage(0);
    afterPageMove(this, d->layerList);
}

void CKVMainWindow::previousPage()
{
    IFramework *framework = d->services.framework;
    if (!framework || !framework->hasPrevPage(0))
        return;
    IKvPage *page = getCurrentPage();
    if (page && !page->getSelectedObjects().isEmpty() && page->getDocument())
        page->getDocument()->setDocumentMode(0);
    framework->prevPage(0);
    afterPageMove(this, d->layerList);
}

void CKVMainWindow::gotoPage(int index)
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document || index < 0 || index >= document->getPageCount() || index == document->getCurrentPageIndex())
        return;
    switchToPage(index);
    afterPageMove(this, d->layerList);
    if (IKvPage *page = getCurrentPage(); page && page->getSelectedObjects().isEmpty())
        emit objectSelectionChanged(QStringLiteral("adjustcanvas"));
}

void CKVMainWindow::movePage(int nIndexFrom, int nIndexTo)
{
    if (IFramework *framework = d->services.framework)
        framework->movePage(nIndexFrom, nIndexTo, 0);
}

void CKVMainWindow::movePages(const QList<int> &listIndex, int nTargetIndex)
{
    if (IFramework *framework = d->services.framework)
        framework->movePages(QList<int>(listIndex), nTargetIndex, 0);
}

int CKVMainWindow::getPageIndex() const
{
    return d->ui.mainPageIndex;
}

QString CKVMainWindow::getOriginalName()
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    return document ? document->getProperty(QLatin1String(DocumentKey::OriginalDocName)).toString() : QString();
}

// ---- picture-file queries ----------------------------------------------------------

QSize CKVMainWindow::getImageSize(const QString &filePath, bool isCache)
{
    MainWindowDocumentState &s = d->documents;
    const int cached = s.sizeCachePaths.indexOf(filePath);
    if (cached >= 0)
        return s.sizeCacheSizes.at(cached);
    QImageReader reader(filePath);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    const int transform = int(reader.transformation());
    if (transform & QImageIOHandler::TransformationRotate90)
        size.transpose();
    if (size.width() <= 0 || size.height() <= 0) {
        QImageReader whole(filePath);
        whole.setAutoTransform(true);
        size = whole.read().size();
    }
    // A failure is not remembered: the file may be readable the next time.
    if (isCache && size.width() > 0 && size.height() > 0) {
        s.sizeCachePaths.append(filePath);
        s.sizeCacheSizes.append(size);
    }
    return size.isValid() ? size : QSize(0, 0);
}

void CKVMainWindow::addSizeCache(const QString &filePath, const QSize &size)
{
    d->documents.sizeCachePaths.append(filePath);
    d->documents.sizeCacheSizes.append(size);
}

bool CKVMainWindow::checkSizeCachePathExist(const QString &filePath) const
{
    return d->documents.sizeCachePaths.contains(filePath);
}

int CKVMainWindow::getImgTransformation(const QString &filePath)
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

qlonglong CKVMainWindow::getLocalFileSize(const QString &filePath)
{
    return QFileInfo(filePath).size();
}

void CKVMainWindow::getImageFileFilter(QString &filter)
{
    struct Entry
    {
        const char *key;
        const char *label;
        const char *patterns;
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
        if (entry.onlyWhen && !filter.contains(QLatin1String(entry.onlyWhen)))
            continue;
        filter += QStringLiteral(";;%1(%2)").arg(trText(entry.key, entry.label), QLatin1String(entry.patterns));
    }
}

QString CKVMainWindow::getOpenDocumentName()
{
    if (!d->services.framework)
        return QString();
    QString filter = QStringLiteral("%1 (*.jpg *.jpeg *.jfif *.bmp *.dib *.dds *.svg *.tga *.pcx *.tif *.tiff *.psd "
                                    "*.psb *.gif *.png *.pdf *.heic *.heif *.avif *.iff *.ilbm *%2 *.qvd *%3 *%4 "
                                    "*.qvt *%5 *.webp *.eps *.epsi *.epsf %6)")
                         .arg(trText("IDS_IMAGE_FILE", "Image Files"), QStringLiteral(".qwd"), QStringLiteral(".qwt"),
                              QStringLiteral(".zqd"), QStringLiteral(".zqt"), QLatin1String(kRawPatterns));
    filter += QStringLiteral(";;%1(*%2 *%3 *.qvd)")
                  .arg(trText("IDS_BRUMELLE_FILE", "Brumelle File"), QStringLiteral(".qwd"), QStringLiteral(".zqd"));
    filter += QStringLiteral(";;%1(*%2 *%3 *.qvt)")
                  .arg(trText("IDS_BRUMELLE_TEMPLATE", "Brumelle Templete"), QStringLiteral(".qwt"),
                       QStringLiteral(".zqt"));
    getImageFileFilter(filter);
    filter += QStringLiteral(";;%1(%2)").arg(trText("IDS_RAW_FILE", "RAW File"), QLatin1String(kRawPatterns));
    filter += QStringLiteral(";;%1(*.gif)").arg(trText("IDS_GIF_FILE", "GIF File"));
    filter += QStringLiteral(";;%1(*.ai)").arg(trText("IDS_AI_FILE", "AI File"));
    return QFileDialog::getOpenFileName(this, trText("IDS_FILE_OPEN", "Open"), saveDirectory(), filter);
}

QString CKVMainWindow::getOpenDocumentNameSeal()
{
    if (!d->services.framework)
        return QString();
    QString filter = QStringLiteral("%1 (*.jpg *.jpeg *.jfif *.bmp *.dib *.dds *.svg *.tga *.pcx *.tif *.tiff *.png "
                                    "*.webp)")
                         .arg(trText("IDS_IMAGE_FILE", "Image Files"));
    const char *const entries[][3] = {
        {"IDS_JPEG_FILE", "JPEG File", "*.jpg *.jpeg *.jfif"}, {"IDS_PCX_FILE", "PCX File", "*.pcx"},
        {"IDS_PNG_FILE", "PNG File", "*.png"},                 {"IDS_DDS_FILE", "DDS File", "*.dds"},
        {"IDS_TIFF_FILE", "TIFF File", "*.tif *.tiff"},        {"IDS_BMP_FILE", "BMP File", "*.bmp *.dib"},
        {"IDS_SVG_FILE", "SVG File", "*.svg"},                 {"IDS_TGA_FILE", "TGA File", "*.tga"},
        {"IDS_WEBP_FILE", "WEBP File", "*.webp"},
    };
    for (const auto &entry : entries)
        filter += QStringLiteral(";;%1(%2)").arg(trText(entry[0], entry[1]), QLatin1String(entry[2]));
    return QFileDialog::getOpenFileName(this, trText("IDS_FILE_OPEN", "Open"), saveDirectory(), filter);
}

static QString insertFilter(bool withEps)
{
    QString patterns = QStringLiteral("*.jpg *.jpeg *.jfif *.bmp *.dib *.dds *.svg *.tga *.pcx *.tif *.tiff *.psd *.psb "
                                      "*.gif *.png *.webp");
    if (withEps)
        patterns += QStringLiteral(" *.eps *.epsi *.epsf");
    QString filter = QStringLiteral("%1 (%2 %3)").arg(trText("IDS_IMAGE_FILE", "Image Files"), patterns,
                                                     QLatin1String(kRawPatterns));
    CKVMainWindow::getImageFileFilter(filter);
    filter += QStringLiteral(";;%1(%2)").arg(trText("IDS_RAW_FILE", "RAW File"), QLatin1String(kRawPatterns));
    return filter;
}

QString CKVMainWindow::getOpenFileForAddName(const QString &selectedFilter)
{
    if (!d->services.framework)
        return QString();
    QString selected = selectedFilter;
    return QFileDialog::getOpenFileName(this, trText("IDS_FILE_OPEN", "Open"), saveDirectory(),
                                        insertFilter(!isDialogFlagSet(DialogFlag::PuzzlePage)), &selected);
}

QStringList CKVMainWindow::getOpenFileForAddNameList(const QString &selectedFilter)
{
    if (!d->services.framework)
        return QStringList();
    QString selected = selectedFilter;
    return QFileDialog::getOpenFileNames(this, trText("IDS_FILE_OPEN", "Open"), saveDirectory(),
                                         insertFilter(!isDialogFlagSet(DialogFlag::PuzzlePage)), &selected);
}
