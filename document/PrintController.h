#pragma once

#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class IPrintHost;
class QImage;
class QPrinter;

// Printing the current document's pages, or one finished picture (a
// collage), on a system printer or to a PDF file: the printers CUPS offers
// with their paper sizes, the sizing modes and alignments on the paper,
// copies and page ranges. GUI thread only.
class CPrintController : public QObject
{
    Q_OBJECT

public:
    explicit CPrintController(IPrintHost &host, QObject *parent = nullptr);

    // Opens the print page for the current document.
    void doMenuprintFile();
    // One map per installed printer ("printerName", "isDefault",
    // "supportedPageSizes" with "id", "key", "name" and "size" at dpiValue),
    // A4 first; empty when the system offers no printer.
    static QVariantList getPrinterList(int dpiValue = 300);
    // Prints by the print page's parameters ("docType" "normalImg" the
    // current document, "puzzleImg" the picture at "filePath"). False when
    // the system dialog was cancelled, the copy count is not positive or the
    // picture could not be read.
    bool doPrint(const QVariantMap &printParam, bool showPrintDialog);
    // Prints one picture by the same parameters ("docType" and "filePath"
    // are not read); false as doPrint, and for a picture without pixels.
    bool printImage(const QImage &picture, const QVariantMap &printParam, bool showPrintDialog);

    // Where a picture of pictureSize (shrunk to what is shown) lands on the
    // printer's page: target on the paper, source in the picture.
    static void computePrintRects(QRectF &target, QRectF &source, QPrinter &printer, double dpiScale,
                                  QSize &pictureSize, QSize fullSize, const QString &mode, int alignIndex);
    // The same on a page of pageSize device pixels.
    static void computePrintRects(QRectF &target, QRectF &source, QSize pageSize, double dpiScale,
                                  QSize &pictureSize, QSize fullSize, const QString &mode, int alignIndex);

    // The print parameters with their defaults for missing keys.
    struct Settings {
        QString printerName;
        int alignIndex = 4;
        QString positionMode = QStringLiteral("autoFit");
        int sizeId = 0;
        bool landscape = false;
        QString filePath;
        int copies = 1;
        int dpi = 300;
        QString docType = QStringLiteral("normalImg");
        double freeScale = 1.0;
    };
    static Settings readSettings(const QVariantMap &printParam);

    // Applies the settings to a printer (name, paper, resolution,
    // orientation, copies). A printer name the system no longer knows falls
    // back to the default printer.
    static void setUpPrinter(QPrinter &printer, const Settings &settings);

private:
    // The printer set up, the system dialog and the copy count. False stops.
    bool preparePrinter(QPrinter &printer, const Settings &settings, bool showPrintDialog, double &dpiScale,
                        int &copies);
    bool printDocument(QPrinter &printer, const Settings &settings, double dpiScale, int copies);
    bool printPicture(QPrinter &printer, const QImage &picture, const Settings &settings, double dpiScale,
                      int copies);

    IPrintHost &m_host;
};
