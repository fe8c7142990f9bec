// Printing documents and finished pictures: printers, placement on the
// paper, copies and page ranges.

#include "document/PrintController.h"

#include "document/PrintHost.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>

#include <QImage>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace {

// Turns a map of print parameters into sheets on a QPrinter. The map is read into settings, the
// printer is set up from them and optionally changed by the user in the system dialog, and then
// either one picture or a range of document pages is painted. Both painting roads share the same
// placement arithmetic, which yields a target rectangle on the paper and a source rectangle in the
// picture. Preparation must come before painting, because the dialog can change the paper, the
// resolution, the copies and the page range. Failures the user should know of are shown through
// the host.
QString text(const char *key, const char *english)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QLatin1String(english));
}

// The page over its own rectangle on a transparent white ground.
QImage pagePicture(IKvPage *page)
{
    return page->render(page->getRect(), QColor(255, 255, 255, 0), 0);
}

} // namespace

CPrintController::CPrintController(IPrintHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

void CPrintController::doMenuprintFile()
{
    // The docType given here is the one doPrint later recognises as "print the current document".
    m_host.showPrintPage(QStringLiteral("docType=normalImg"));
}

QVariantList CPrintController::getPrinterList(int dpiValue)
{
    // The pixel sizes below are computed for this resolution, so zero or a negative value could
    // not give a usable size.
    if (dpiValue <= 0)
        dpiValue = 300;
    QVariantList printers;
    const QList<QPrinterInfo> available = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &info : available) {
        QVariantList sizes;
        for (const QPageSize &size : info.supportedPageSizes()) {
            const QVariantMap entry{{QStringLiteral("id"), int(size.id())},
                                    {QStringLiteral("key"), size.key()},
                                    {QStringLiteral("name"), size.name()},
                                    {QStringLiteral("size"), size.sizePixels(dpiValue)}};
            // A4 entries lead, the last one seen first.
            if (size.id() == QPageSize::A4) {
                sizes.prepend(entry);
            } else {
                sizes.append(entry);
            }
        }
        printers.append(QVariantMap{{QStringLiteral("printerName"), info.printerName()},
                                    {QStringLiteral("isDefault"), info.isDefault()},
                                    {QStringLiteral("supportedPageSizes"), sizes}});
    }
    return printers;
}

CPrintController::Settings CPrintController::readSettings(const QVariantMap &printParam)
{
    // A fresh Settings supplies the fallback for nearly every key, so a missing key keeps its
    // default. A value that is present but not numeric converts to 0 instead.
    Settings s;
    s.printerName = printParam.value(QStringLiteral("printerName"), s.printerName).toString();
    s.alignIndex = printParam.value(QStringLiteral("alignIndex"), s.alignIndex).toInt();
    s.positionMode = printParam.value(QStringLiteral("positionMode"), s.positionMode).toString();
    s.sizeId = printParam.value(QStringLiteral("sizeid"), s.sizeId).toInt();
    // Only "x" means landscape; "y", a missing key and any other text all give portrait.
    s.landscape = printParam.value(QStringLiteral("pageLayout"), QStringLiteral("y")).toString() == QLatin1String("x");
    s.filePath = printParam.value(QStringLiteral("filePath"), s.filePath).toString();
    s.copies = printParam.value(QStringLiteral("printNumber"), s.copies).toInt();
    s.dpi = printParam.value(QStringLiteral("printDpi"), s.dpi).toInt();
    s.docType = printParam.value(QStringLiteral("docType"), s.docType).toString();
    s.freeScale = printParam.value(QStringLiteral("freeScale"), s.freeScale).toDouble();
    // The resolution is corrected here because preparePrinter divides by it. The copy count is
    // left as it came, since preparePrinter refuses a count below 1 with a message.
    if (s.dpi <= 0)
        s.dpi = 300;
    return s;
}

void CPrintController::setUpPrinter(QPrinter &printer, const Settings &settings)
{
    if (!settings.printerName.isEmpty()) {
        // A printer removed since the list was read: print on the default one.
        if (QPrinterInfo::printerInfo(settings.printerName).isNull())
            writeLog(QStringLiteral("print: printer \"%1\" is gone, using the default printer").arg(settings.printerName));
        else
            printer.setPrinterName(settings.printerName);
    }
    // The id comes from outside as a plain integer, so it is range-checked before the cast to the
    // enum; anything outside falls back to A4.
    const QPageSize::PageSizeId id =
        settings.sizeId >= 0 && settings.sizeId <= int(QPageSize::LastPageSize) ? QPageSize::PageSizeId(settings.sizeId)
                                                                                 : QPageSize::A4;
    // Custom lies inside the valid range but carries no dimensions of its own, so it is replaced
    // by A4 as well.
    printer.setPageSize(QPageSize(id == QPageSize::Custom ? QPageSize::A4 : id));
    printer.setResolution(settings.dpi);
    printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // This is also the count the system dialog starts from; preparePrinter reads it back
    // afterwards.
    printer.setCopyCount(settings.copies);
}

bool CPrintController::doPrint(const QVariantMap &printParam, bool showPrintDialog)
{
    const Settings settings = readSettings(printParam);
    if (settings.docType == QLatin1String("puzzleImg")) {
        // Read before anything is asked: a picture that cannot be printed
        // should not cost the user a dialog.
        QImageReader reader(toLocalPath(settings.filePath));
        // Applies the orientation stored in the file's metadata, so that a photo taken upright is
        // also placed with its upright width and height.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            writeLog(QStringLiteral("print: cannot read %1: %2").arg(settings.filePath, reader.errorString()));
            m_host.showPrintMessage(
                text("IDS_PRINT_IMAGE_UNREADABLE", "The picture to print could not be read: %1").arg(settings.filePath));
            return false;
        }
        // printImage reads the settings from the same map again and prepares its own printer,
        // which is why this branch returns before one is created here.
        return printImage(image, printParam, showPrintDialog);
    }
    QPrinter printer(QPrinter::ScreenResolution);
    double dpiScale = 1.0;
    int copies = 1;
    if (!preparePrinter(printer, settings, showPrintDialog, dpiScale, copies))
        return false;
    // Only "normalImg" reaches the document road; any other type ends here with true and nothing
    // painted.
    if (settings.docType == QLatin1String("normalImg"))
        return printDocument(printer, settings, dpiScale, copies);
    return true;
}

bool CPrintController::printImage(const QImage &picture, const QVariantMap &printParam, bool showPrintDialog)
{
    const Settings settings = readSettings(printParam);
    // Checked before the printer is prepared, so an empty picture never brings up the dialog.
    if (picture.isNull()) {
        m_host.showPrintMessage(text("IDS_PRINT_IMAGE_EMPTY", "There is no picture to print."));
        return false;
    }
    QPrinter printer(QPrinter::ScreenResolution);
    double dpiScale = 1.0;
    int copies = 1;
    if (!preparePrinter(printer, settings, showPrintDialog, dpiScale, copies))
        return false;
    return printPicture(printer, picture, settings, dpiScale, copies);
}

bool CPrintController::preparePrinter(QPrinter &printer, const Settings &settings, bool showPrintDialog,
                                      double &dpiScale, int &copies)
{
    // Tested before the printer is touched; the count is tested again below because the dialog may
    // have changed it.
    if (settings.copies <= 0) {
        m_host.showPrintMessage(text("IDS_PRINT_NO_COPIES", "The number of copies must be at least 1."));
        return false;
    }
    setUpPrinter(printer, settings);
    dpiScale = 1.0;
    if (showPrintDialog) {
        // A cancelled dialog ends the job without a message, and the caller returns false.
        if (!m_host.runSystemPrintDialog(printer))
            return false;
        // Ratio of the resolution in force after the dialog to the requested one: 600 dpi both
        // ways against a requested 300 gives 2.0. Without the dialog it stays 1.0.
        dpiScale = (printer.logicalDpiX() + printer.logicalDpiY()) * 0.5 / settings.dpi;
        if (dpiScale <= 0.0)
            dpiScale = 1.0;
    }
    // Read from the printer, not from the settings, to pick up the user's choice. For 3 copies, a
    // printer that repeats by itself leaves 1 here, and one that cannot leaves 3 for the painting
    // loops. Skipping this distinction would multiply the two counts.
    copies = printer.copyCount();
    if (copies <= 0) {
        m_host.showPrintMessage(text("IDS_PRINT_NO_COPIES", "The number of copies must be at least 1."));
        return false;
    }
    // A printer that makes the copies itself gets the content once.
    if (copies > 1 && printer.supportsMultipleCopies())
        copies = 1;
    return true;
}

bool CPrintController::printPicture(QPrinter &printer, const QImage &picture, const Settings &settings,
                                    double dpiScale, int copies)
{
    // A separate variable, because computePrintRects writes the visible size back into it while
    // the full size must stay known for the alignment.
    QSize shown = picture.size();
    QRectF target;
    QRectF source;
    computePrintRects(target, source, printer, dpiScale, shown, picture.size(), settings.positionMode,
                      settings.alignIndex);
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_host.showPrintMessage(text("IDS_PRINT_CANNOT_START", "Printing could not start: no printer is available."));
        return false;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int copy = 0; copy < copies; ++copy) {
        // The printer starts on a fresh page, so a new one is requested only from the second copy
        // on.
        if (copy > 0)
            printer.newPage();
        painter.drawImage(target, picture, source);
    }
    painter.end();
    return true;
}

bool CPrintController::printDocument(QPrinter &printer, const Settings &settings, double dpiScale, int copies)
{
    IDocument *document = m_host.printDocument();
    // Having no document counts as done, not as a failure: nothing is printed and no message
    // appears.
    if (!document)
        return true;
    const int count = document->getPageCount();
    int first = 0;
    int last = count - 1;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        // The printer counts pages from 1 and the document from 0: pages 2 to 4 become indexes 1
        // to 3.
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
        break;
    case QPrinter::CurrentPage:
        first = last = document->getCurrentPageIndex();
        break;
    case QPrinter::AllPages:
    case QPrinter::Selection:
        break;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_host.showPrintMessage(text("IDS_PRINT_CANNOT_START", "Printing could not start: no printer is available."));
        return false;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    bool firstSheet = true;
    // Copies form the outer loop, so the sheets come out collated: 1, 2, 3, 1, 2, 3.
    for (int copy = 0; copy < copies; ++copy) {
        for (int index = first; index <= last; ++index) {
            // The range is not clamped beforehand; an index outside the document yields no page
            // and is passed over.
            IKvPage *page = index >= 0 && index < count ? document->getPage(index) : nullptr;
            if (!page)
                continue;
            QImage picture = pagePicture(page);
            // The user's factor is applied to the pixels before placement: 1000 x 800 at 0.5
            // becomes 500 x 400. A factor so small that a side truncates to 0 gives a null image,
            // which the next test skips.
            if (settings.positionMode == QLatin1String("freeScale") && !picture.isNull())
                picture = picture.scaled(int(picture.width() * settings.freeScale),
                                         int(picture.height() * settings.freeScale), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation);
            if (picture.isNull())
                continue;
            QSize shown = picture.size();
            QRectF target;
            QRectF source;
            computePrintRects(target, source, printer, dpiScale, shown, picture.size(), settings.positionMode,
                              settings.alignIndex);
            // Requested only once there is something to draw, so skipped pages leave no blank
            // sheets. The flag lives outside both loops, so the first page of a second copy also
            // gets its own sheet.
            if (!firstSheet)
                printer.newPage();
            firstSheet = false;
            painter.drawImage(target, picture, source);
        }
    }
    painter.end();
    return true;
}

void CPrintController::computePrintRects(QRectF &target, QRectF &source, QPrinter &printer, double dpiScale,
                                         QSize &pictureSize, QSize fullSize, const QString &mode, int alignIndex)
{
    // Only the size of the printable area is passed on, since the painter's origin already lies at
    // its top left corner.
    computePrintRects(target, source, printer.pageRect(QPrinter::DevicePixel).size().toSize(), dpiScale,
                      pictureSize, fullSize, mode, alignIndex);
}

void CPrintController::computePrintRects(QRectF &target, QRectF &source, QSize pageSize, double dpiScale,
                                         QSize &pictureSize, QSize fullSize, const QString &mode, int alignIndex)
{
    target = QRectF();
    source = QRectF();
    // Sizing divides by the picture's sides: an empty picture or paper is never placed.
    if (pictureSize.isEmpty() || pageSize.isEmpty())
        return;
    const QSize &P = pageSize;
    // A reference to the caller's variable: every change to S below is seen by the caller. S is
    // the part of the picture to show, T the area it covers on the paper.
    QSize &S = pictureSize;
    QSize T = P;
    QString how = mode;
    // The side that hits the paper first decides. A 4000 x 3000 picture on 2000 x 3000 paper has
    // ratio 1.33 against 0.67, so it is fitted to the width and covers 2000 x 1500.
    if (how == QLatin1String("autoFit"))
        how = double(S.width()) / double(S.height()) > double(P.width()) / double(P.height()) ? QStringLiteral("widthFit")
                                                                                          : QStringLiteral("heightFit");
    if (how == QLatin1String("trueSize") || how == QLatin1String("freeScale")) {
        // One picture pixel per device pixel, with the excess cut off: 3000 x 2000 on 2000 x 3000
        // paper shows 2000 x 2000.
        S = S.boundedTo(P);
        T = S;
    } else if (how == QLatin1String("widthFit")) {
        T.setWidth(P.width());
        // The product is formed in 64 bits, as two large pixel counts could overflow an int. If
        // the result is taller than the paper, the picture is cropped, not squeezed: 1000 x 2000
        // on 2000 x 3000 would need a height of 4000, so T stops at 3000 and, at ratio 2, S keeps
        // 1500 rows.
        T.setHeight(int(qint64(S.height()) * P.width() / S.width()));
        if (T.height() > P.height()) {
            T.setHeight(P.height());
            const float ratio = float(double(T.width()) / double(S.width()));
            S.setHeight(int(T.height() / ratio));
        }
    } else if (how == QLatin1String("heightFit")) {
        T.setHeight(P.height());
        // The same with the axes exchanged: 2000 x 1000 on 2000 x 3000 would need a width of 6000,
        // so T stops at 2000 and, at ratio 3, S keeps 666 columns.
        T.setWidth(int(qint64(S.width()) * P.height() / S.height()));
        if (T.width() > P.width()) {
            T.setWidth(P.width());
            const float ratio = float(double(T.height()) / double(S.height()));
            S.setWidth(int(T.width() / ratio));
        }
    }
    // Any other mode ("fillPage"): the whole picture over the whole page.
    if (dpiScale > 0.0 && dpiScale != 1.0)
        S = QSize(qRound(S.width() / dpiScale), qRound(S.height() / dpiScale));

    // The free amounts are unused paper, the rest amounts are picture cut away. Both are held at
    // zero or above so that alignment never yields a negative offset.
    const int freeW = std::max(0, P.width() - T.width());
    const int freeH = std::max(0, P.height() - T.height());
    const int restW = std::max(0, fullSize.width() - S.width());
    const int restH = std::max(0, fullSize.height() - S.height());
    int tx = 0;
    int ty = 0;
    int sx = 0;
    int sy = 0;
    // The index numbers a 3 x 3 grid row by row: 5 is column 2, row 1, meaning right and middle.
    // The same choice moves the picture on the paper and the crop within the picture, so with 1000
    // columns cut off a centred column starts at 500. An index outside 0 to 8 leaves everything at
    // the top left.
    if (alignIndex >= 0 && alignIndex <= 8) {
        const int column = alignIndex % 3;
        const int row = alignIndex / 3;
        tx = column == 0 ? 0 : (column == 1 ? freeW / 2 : freeW);
        sx = column == 0 ? 0 : (column == 1 ? restW / 2 : restW);
        ty = row == 0 ? 0 : (row == 1 ? freeH / 2 : freeH);
        sy = row == 0 ? 0 : (row == 1 ? restH / 2 : restH);
    }
    target = QRectF(tx, ty, T.width(), T.height());
    source = QRectF(sx, sy, S.width(), S.height());
}
