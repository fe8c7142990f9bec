// libFuzzer harness: a document from any bytes. Loads, draws into a small picture,
// asks every node for its bounds, writes record and export, and requires the
// record to read back to the same bytes.

#include <svgobj/svgobj.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    Q_UNUSED(app);
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Fonts, text shaping and the library's tables are set up once, here, not
    // inside the first input: what stays allocated after an input makes libFuzzer
    // run it a second time to look for leaks.
    QFontMetrics(QFont()).height();
    QZoSvgTinyDocument warm;
    warm.load("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 48 48'>"
              "<text x='1' y='20' style='fill:#123;stroke:rgb(1,2,3)'>Ag<tspan>x</tspan></text>"
              "<rect width='10%' height='5' fill='url(#g)'/><use xlink:href='#r'/></svg>");
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        warm.render(&painter, QRectF(0, 0, 48, 48));
    }
    for (QZoSvgNode *node : warm.find({}))
        node->bounds();
    warm.toSvg(SvgWriteMode::Export);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(qMin<size_t>(size, 1 << 22)));
    QZoSvgTinyDocument doc;
    if (!doc.load(bytes))
        return 0;
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        doc.render(&painter, QRectF(0, 0, 48, 48));
    }
    for (QZoSvgNode *node : doc.find({})) {
        node->bounds();
        node->shape();
    }
    doc.hitTest(QPointF(10, 10), 2);
    const QByteArray record = doc.toSvg(SvgWriteMode::Record);
    QZoSvgTinyDocument again;
    if (!again.load(record) || again.toSvg(SvgWriteMode::Record) != record)
        std::abort();
    QZoSvgTinyDocument exported;
    exported.load(doc.toSvg(SvgWriteMode::Export));
    // A reload keeps identities and must leave a consistent tree.
    doc.load(record);
    for (QZoSvgNode *node : doc.find({}))
        node->bounds();
    return 0;
}
