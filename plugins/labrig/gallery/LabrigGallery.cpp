// labrig-gallery: draws every built apparatus as it is inserted, into a folder:
// <type>.png (our drawing at twice its size) and <type>.svg (the standalone
// drawing), with --icons the catalogue's tile icons physicsobj_<tile>.svg, and
// with --seeds the fuzz seeds <type>.bin (kind byte, then the stored part).
//
//   labrig-gallery <folder> [--icons <education folder>] [--seeds <corpus folder>]

#include "plugins/labrig/LabrigExport.h"
#include "plugins/labrig/base/ApparatusRegistry.h"
#include "plugins/labrig/base/WBLabrig.h"

#include <framework/IFramework.h>
#include <svgobj/SVGBase.h>

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QDataStream>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>

namespace {

// The physics catalogue's tiles in runs: (first tile, first type, count).
struct TileRun
{
    int tile;
    int type;
    int count;
};
constexpr TileRun kTileRuns[] = {{0, 100, 15},  {15, 200, 8},  {23, 300, 3}, {26, 600, 8},
                                 {34, 400, 8},  {42, 500, 11}, {53, 700, 15}};

int tileOf(int type)
{
    for (const TileRun &run : kTileRuns) {
        if (type >= run.type && type < run.type + run.count)
            return run.tile + type - run.type;
    }
    return -1;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A tile icon: the drawing centred in a 96 x 96 tile. A group with a transform
// rather than a nested <svg>: the toolkit's icon reader knows no nested roots.
QByteArray iconOf(const QByteArray &drawing, const QRectF &box)
{
    const int open = drawing.indexOf('>', drawing.indexOf("<svg"));
    const int close = drawing.lastIndexOf("</svg>");
    const QByteArray content = open >= 0 && close > open ? drawing.mid(open + 1, close - open - 1) : QByteArray();
    const double side = 72;
    const double scale = side / std::max({box.width(), box.height(), 1e-3});
    const double tx = 12 + (side - box.width() * scale) / 2 - box.x() * scale;
    const double ty = 12 + (side - box.height() * scale) / 2 - box.y() * scale;
    const QByteArray transform = QStringLiteral("translate(%1 %2) scale(%3)").arg(tx).arg(ty).arg(scale).toUtf8();
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "xmlns:kv=\"urn:kestrova:svg\" width=\"96\" height=\"96\" viewBox=\"0 0 96 96\">\n"
           "<rect x=\"4\" y=\"4\" width=\"88\" height=\"88\" rx=\"14\" fill=\"#FFF4E8\" stroke=\"#F08A24\" "
           "stroke-width=\"2\"/>\n"
           "<g transform=\"" + transform + "\">" + content + "</g>\n</svg>\n";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: labrig-gallery <folder> [--icons <education folder>] [--seeds <corpus folder>]\n";
        return 2;
    }
    const QDir out(args.at(1));
    QDir().mkpath(out.path());
    const int iconsAt = args.indexOf(QStringLiteral("--icons"));
    const QString icons = iconsAt > 0 && iconsAt + 1 < args.size() ? args.at(iconsAt + 1) : QString();
    const int seedsAt = args.indexOf(QStringLiteral("--seeds"));
    const QString seeds = seedsAt > 0 && seedsAt + 1 < args.size() ? args.at(seedsAt + 1) : QString();
    CreateFramework(0);
    int written = 0;
    const QList<int> built = CApparatusRegistry::builtTypes();
    for (int type : built) {
        CKVRootObject *made = createObject_physical(0, type, true);
        auto *obj = dynamic_cast<CWBLabrig *>(made);
        if (!obj || !obj->svgBase()) {
            if (made)
                made->Release();
            continue;
        }
        CSVGBase *drawing = obj->svgBase();
        const QSizeF size = obj->getSize();
        QImage image((size * 2).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            drawing->paintEx(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())), 0);
        }
        const QByteArray svg = drawing->exportDrawing(size);
        const QString name = QString::number(type);
        bool ok = image.save(out.filePath(name + QStringLiteral(".png"))) && writeFile(out.filePath(name + QStringLiteral(".svg")), svg);
        if (ok && !icons.isEmpty() && tileOf(type) >= 0)
            ok = writeFile(QDir(icons).filePath(QStringLiteral("physicsobj_%1.svg").arg(tileOf(type))), iconOf(svg, drawing->document()->viewBox()));
        if (ok && !seeds.isEmpty()) {
            // The harness picks the kind by the first byte: its place among the built types.
            QByteArray seed(1, char(built.indexOf(type)));
            QDataStream part(&seed, QIODevice::WriteOnly | QIODevice::Append);
            ok = drawing->save(part) && writeFile(QDir(seeds).filePath(name + QStringLiteral(".bin")), seed);
        }
        made->Release();
        if (!ok) {
            QTextStream(stderr) << "labrig-gallery: cannot write " << name << "\n";
            ReleaseFramework();
            return 1;
        }
        ++written;
    }
    ReleaseFramework();
    QTextStream(stdout) << written << " apparatus drawn into " << out.path() << "\n";
    return 0;
}
