// Draws MathML files with the formula library, for a person to look at:
//   fmlcore_demo [--zoom Z] [--format png|svg|pdf] [--out DIR] FILE.mml...
// Each FILE becomes DIR/<name>@<zoom>x.<format> (DIR defaults to the current
// folder), drawn with the library's default styles on white.

#include <fmlcore/FS_TextStyles.h>
#include <fmlcore/QFormulatorWidget.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {

// Returns false when no painter can start on the device, for example when the SVG or PDF file
// cannot be opened. The painter is local, so the drawing has ended by the time a caller saves the
// device. The size is the unzoomed one from getDrawSize.
bool drawTo(QPaintDevice *device, QFormulatorWidget &widget, const QSizeF &size, double zoom, bool fill)
{
    QPainter painter(device);
    if (!painter.isActive())
        return false;
    // Fills before the scaling, so the rectangle is given in zoomed units; after scale() the zoom
    // would count twice.
    if (fill)
        painter.fillRect(QRectF(0, 0, size.width() * zoom, size.height() * zoom), Qt::white);
    painter.scale(zoom, zoom);
    // The rectangle has exactly the measured size, so the centring in paintThis adds no offset.
    widget.paintThis(&painter, QRectF(QPointF(0, 0), size), true, false, false);
    return true;
}

} // namespace

// Exits with 0 when every file was drawn, 1 when a folder or a file failed, and 2 for bad
// arguments.
int main(int argc, char **argv)
{
    // The formula widget is a QWidget, so the application object has to exist before the loop
    // makes one.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws MathML files with the formula library."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("zoom"), QStringLiteral("Scale of the drawing (default 1)."), QStringLiteral("zoom"),
                      QStringLiteral("1")});
    parser.addOption({QStringLiteral("format"), QStringLiteral("png, svg or pdf (default png)."), QStringLiteral("format"),
                      QStringLiteral("png")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder of the drawings."), QStringLiteral("dir"),
                      QStringLiteral(".")});
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("MathML files (.mml)."));
    parser.process(app);
    bool ok = false;
    const double zoom = parser.value(QStringLiteral("zoom")).toDouble(&ok);
    const QString format = parser.value(QStringLiteral("format"));
    // showHelp prints the usage and ends the process with code 2, so nothing below runs after
    // arguments refused here.
    if (!ok || zoom <= 0 || zoom > 64 || !QStringList{"png", "svg", "pdf"}.contains(format) || parser.positionalArguments().isEmpty())
        parser.showHelp(2);
    QDir out(parser.value(QStringLiteral("out")));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot make the folder %s\n", qPrintable(out.path()));
        return 1;
    }
    int failures = 0;
    // A file that fails is counted and skipped; the others are still drawn.
    for (const QString &path : parser.positionalArguments()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot be read\n", qPrintable(path));
            ++failures;
            continue;
        }
        QFormulatorWidget widget;
        // Text that is not readable MathML is no failure here: the widget keeps it, getDrawSize
        // still gives a size, and only the printed line says "(not read)".
        widget.setText(QString::fromUtf8(file.readAll()));
        QSizeF size;
        const bool laidOut = widget.getDrawSize(size);
        const QString target = out.filePath(QStringLiteral("%1@%2x.%3").arg(QFileInfo(path).completeBaseName())
                                                .arg(zoom).arg(format));
        bool written = false;
        if (format == QLatin1String("png")) {
            // Rounded up so that a fraction of a pixel is not cut off: 10.2 px at zoom 2 is 20.4,
            // which gives 21.
            QImage image(QSize(int(std::ceil(size.width() * zoom)), int(std::ceil(size.height() * zoom))),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            written = drawTo(&image, widget, size, zoom, true) && image.save(target);
        } else if (format == QLatin1String("svg")) {
            QSvgGenerator svg;
            svg.setFileName(target);
            svg.setSize(QSize(int(std::ceil(size.width() * zoom)), int(std::ceil(size.height() * zoom))));
            // The view box keeps the exact size, while the size above is in whole units.
            svg.setViewBox(QRectF(0, 0, size.width() * zoom, size.height() * zoom));
            written = drawTo(&svg, widget, size, zoom, true);
        } else {
            QPdfWriter pdf(target);
            // At 96 dots per inch one painter unit is one pixel of the layout, as in the other
            // formats.
            pdf.setResolution(96);
            // Pixels to millimetres, with 1 mm to spare: 96 px at zoom 1 gives 25.4 + 1 = 26.4 mm.
            pdf.setPageSize(QPageSize(QSizeF(size.width() * zoom * 25.4 / 96 + 1, size.height() * zoom * 25.4 / 96 + 1),
                                      QPageSize::Millimeter));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            written = drawTo(&pdf, widget, size, zoom, false);
        }
        std::printf("%s: %.1f x %.1f px%s -> %s\n", qPrintable(path), size.width(), size.height(),
                    laidOut ? "" : " (not read)", written ? qPrintable(target) : "not written");
        if (!written)
            ++failures;
    }
    return failures ? 1 : 0;
}
