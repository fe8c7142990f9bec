// Command-line front of the PSD reader: shows what a file holds and writes its
// composite or thumbnail, so a file can be checked without the program.

#include "zopsdutil/zopsdutil.h"

#include "qimageex/QImageEx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    err() << "usage: zopsd-tool dump FILE\n"
             "       zopsd-tool composite FILE OUT.png\n"
             "       zopsd-tool thumb FILE OUT.png\n"
             "       zopsd-tool stats FILE   (open, thumbnail and composite: times and bytes read)\n";
    err().flush();
    return 64;
}

int failed(const QString &file, const CZoPsdParser &parser)
{
    err() << "zopsd-tool: " << file << ": " << parser.errorText() << " (error " << parser.errorCode << ")\n";
    err().flush();
    return 2;
}

QString modeName(int mode)
{
    switch (mode) {
    case ZO_MODE_BITMAP: return QStringLiteral("bitmap");
    case ZO_MODE_GRAYSCALE: return QStringLiteral("grayscale");
    case ZO_MODE_INDEXED: return QStringLiteral("indexed");
    case ZO_MODE_RGB: return QStringLiteral("rgb");
    case ZO_MODE_CMYK: return QStringLiteral("cmyk");
    case ZO_MODE_MULTICHANNEL: return QStringLiteral("multichannel");
    case ZO_MODE_DUOTONE: return QStringLiteral("duotone");
    case ZO_MODE_LAB: return QStringLiteral("lab");
    case ZO_MODE_MULTICHANNEL_CMYK: return QStringLiteral("multichannel-cmyk");
    default: return QStringLiteral("unknown");
    }
}

QJsonObject dump(CZoPsdParser &parser)
{
    const ZO_PsdHeader *h = parser.getPsdHeader();
    QJsonObject o;
    o.insert(QStringLiteral("format"), h->version == 2 ? QStringLiteral("psb") : QStringLiteral("psd"));
    o.insert(QStringLiteral("width"), h->width);
    o.insert(QStringLiteral("height"), h->height);
    o.insert(QStringLiteral("channels"), h->channels);
    o.insert(QStringLiteral("depth"), h->depth);
    o.insert(QStringLiteral("colorMode"), h->colorMode);
    o.insert(QStringLiteral("colorModeName"), modeName(h->colorMode));
    const QPointF res = parser.getResolution();
    o.insert(QStringLiteral("resolution"), QJsonArray{res.x(), res.y()});
    o.insert(QStringLiteral("iccProfileBytes"), parser.getIccProfile().size());
    QJsonArray guides;
    for (const ZO_GuideInfo &g : parser.getGuideLineInfo())
        guides.append(QJsonObject{{QStringLiteral("direction"), g.direction == 0 ? QStringLiteral("vertical") : QStringLiteral("horizontal")},
                                  {QStringLiteral("position"), g.position}});
    o.insert(QStringLiteral("guides"), guides);
    const ZO_SliceData slices = parser.getSliceData();
    QJsonArray sliceList;
    for (const ZO_SliceItem &s : slices.slices)
        sliceList.append(QJsonObject{{QStringLiteral("id"), s.id},
                                     {QStringLiteral("name"), s.name},
                                     {QStringLiteral("bounds"), QJsonArray{s.left, s.top, s.right, s.bottom}}});
    o.insert(QStringLiteral("slices"), sliceList);
    o.insert(QStringLiteral("hasRealMergedData"), parser.hasRealMergedData());
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString command = args.at(0);
    const QString file = args.at(1);
    if ((command == QLatin1String("composite") || command == QLatin1String("thumb")) && args.size() < 3)
        return usage();

    CZoPsdParser parser;
    QElapsedTimer timer;
    timer.start();
    if (!parser.openPsd(file))
        return failed(file, parser);
    const qint64 openNs = timer.nsecsElapsed();

    if (command == QLatin1String("dump")) {
        QJsonObject o = dump(parser);
        QImageEx thumb;
        o.insert(QStringLiteral("thumbnail"), parser.readThumbnail(thumb)
                                                  ? QJsonValue(QJsonArray{thumb.width(), thumb.height()})
                                                  : QJsonValue(QJsonValue::Null));
        std::fputs(QJsonDocument(o).toJson(QJsonDocument::Indented).constData(), stdout);
        return 0;
    }
    if (command == QLatin1String("composite")) {
        QImageEx image;
        if (!parser.readCompositImage(image))
            return failed(file, parser);
        if (!image.save(args.at(2))) {
            err() << "zopsd-tool: cannot write " << args.at(2) << "\n";
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("thumb")) {
        QImageEx image;
        if (!parser.readThumbnail(image)) {
            if (parser.errorCode != ZO_OK)
                return failed(file, parser);
            err() << "zopsd-tool: " << file << ": the file has no thumbnail\n";
            return 3;
        }
        if (!image.save(args.at(2))) {
            err() << "zopsd-tool: cannot write " << args.at(2) << "\n";
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("stats")) {
        QTextStream out(stdout);
        out << "open " << openNs / 1000 << " us, " << parser.readStats().bytesRead << " bytes read\n";
        timer.restart();
        QImageEx thumb;
        const bool hasThumb = parser.readThumbnail(thumb);
        out << "thumbnail " << (hasThumb ? QStringLiteral("%1x%2").arg(thumb.width()).arg(thumb.height()) : QStringLiteral("none"))
            << " " << timer.nsecsElapsed() / 1000 << " us, " << parser.readStats().bytesRead << " bytes read in all\n";
        timer.restart();
        QImageEx image;
        if (!parser.readCompositImage(image))
            return failed(file, parser);
        out << "composite " << image.width() << "x" << image.height() << " " << timer.nsecsElapsed() / 1000
            << " us, largest buffer " << parser.readStats().largestBuffer << " bytes\n";
        return 0;
    }
    return usage();
}
