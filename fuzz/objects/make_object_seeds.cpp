// Writes the seed corpora of the program-factory harnesses, one small seed per
// object so that each execution stays short and mutations land on one record:
// a new object of every kind of the program's table, then the records whose
// readers take counts and nested values from the file (a picture with a pixel
// mask, one with a vector mask of lines and a curve, an SVG object with a map
// of extra values of every nested type, an effect layer of every kind with its
// params). Each object is written three ways: a one-page native archive, the
// clipboard's object data and a bare record sequence.
// Usage: fuzz_objects_seeds <archive folder> <records folder>

#include "ProgramKinds.h"

#include "MaskObject.h"
#include "ObjectClipboard.h"

#include "framework/EffectLayerParams.h"
#include "framework/FramedRecord.h"

#include <svgobj/SVGBase.h>
#include <svgobj/SVGObj.h>

#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QMimeData>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTimeZone>

#include <functional>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The page's objects as a native archive, as clipboard data (kinds that are never
// copied have none) and as a bare record sequence; false when a form that every
// kind has was not written.
bool writeAll(IDocument *doc, const QString &archive, const QString &clipboard, const QString &sequencePath)
{
    IKvPage *page = doc->getPage(0);
    bool written = doc->save(archive) == 1;
    QScopedPointer<QMimeData> mime(CObjectClipboard::mimeData(page->getAllObjects(true)));
    if (mime)
        written = writeFile(clipboard, mime->data(QLatin1String(CObjectClipboard::kMimeType))) && written;
    QByteArray sequence;
    for (CKVRootObject *obj : page->getAllObjects())
        sequence += FramedRecordIO::objectBytes(obj);
    return writeFile(sequencePath, sequence) && written;
}

// A picture object of `size`, filled, placed at `at`.
CKVRootObject *addPicture(IKvPage *page, const QSize &size, const QColor &colour, const QPointF &at)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    CKVRootObject *obj = GetFramework()->createImageObject(OT_IMAGE, image, -1, true, page);
    if (obj && !page->addObject(obj, at, false, false)) {
        obj->Release();
        return nullptr;
    }
    return obj;
}

// One seed: a small document whose page holds what `make` adds to it.
using SeedMaker = std::function<bool(IKvPage *page)>;

bool writeSeed(const QString &archives, const QString &records, const QString &name, const SeedMaker &make)
{
    IFramework *framework = GetFramework();
    IDocument *doc = framework->newDocument(0, QString());
    doc->setSize(QSizeF(96, 64));
    bool ok = make(doc->getPage(0));
    if (ok) {
        ok = writeAll(doc, archives + QLatin1Char('/') + name + QStringLiteral(".qwd"),
                      records + QLatin1Char('/') + name + QStringLiteral(".bin"),
                      records + QLatin1Char('/') + name + QStringLiteral("-sequence.bin"));
    }
    framework->closeDocument(doc);
    if (!ok)
        fprintf(stderr, "seed %s not written\n", qPrintable(name));
    return ok;
}

bool addObject(IKvPage *page, CKVRootObject *obj)
{
    if (!obj)
        return false;
    if (!page->addObject(obj, QPointF(2, 2), false, false)) {
        obj->Release();
        return false;
    }
    return true;
}

// Records whose readers take counts, paths and nested values from the file.
int writeNotableRecords(const QString &archives, const QString &records)
{
    int written = 0;
    // Masks: a picture with a pixel mask, another with a vector mask of lines and a curve.
    written += writeSeed(archives, records, QStringLiteral("pixel-mask"), [](IKvPage *page) {
        CKVRootObject *body = addPicture(page, QSize(16, 12), Qt::red, QPointF(2, 2));
        return body && page->createMask(body, QStringLiteral("blank")) != nullptr;
    });
    written += writeSeed(archives, records, QStringLiteral("vector-mask"), [](IKvPage *page) {
        CKVRootObject *body = addPicture(page, QSize(16, 12), Qt::blue, QPointF(2, 2));
        if (!body)
            return false;
        QPainterPath path;
        path.moveTo(0, 0);
        path.cubicTo(8, 0, 16, 4, 16, 12);
        path.lineTo(0, 12);
        path.closeSubpath();
        auto *mask = new CMaskObject(MASK_VECTOR);
        mask->setPath(path, QRectF(0, 0, 16, 12));
        if (body->addMaskObject(mask, true, false))
            return true;
        mask->Release();
        return false;
    });

    // An SVG object whose record carries extra values of each nested kind the reader walks.
    QTemporaryDir folder;
    const QString svgPath = folder.filePath(QStringLiteral("two.svg"));
    writeFile(svgPath, QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                                         "<rect width='10' height='10' fill='red'/>"
                                         "<circle cx='15' cy='5' r='4' fill='blue'/></svg>"));
    written += writeSeed(archives, records, QStringLiteral("svg-extra-values"), [&svgPath](IKvPage *page) {
        CKVRootObject *obj = vmcfuzz::programKinds(OT_SVG, -1, true, page);
        auto *svg = dynamic_cast<CSVGObj *>(obj);
        if (!svg || !obj->loadFromFile(svgPath) || !svg->svgBase()) {
            if (obj)
                obj->Release();
            return false;
        }
        QFont font(QStringLiteral("Sans"), 11);
        font.setFamilies({QStringLiteral("Sans"), QStringLiteral("Serif")});
        QImage tiny(3, 2, QImage::Format_ARGB32);
        tiny.fill(Qt::green);
        svg->svgBase()->setExtra({
            {QStringLiteral("font"), font},
            {QStringLiteral("when"), QDateTime(QDate(2024, 1, 2), QTime(3, 4), QTimeZone(QByteArray("UTC+01:00")))},
            {QStringLiteral("names"), QStringList{QStringLiteral("a"), QStringLiteral("b")}},
            {QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), QVariantMap{{QStringLiteral("x"), 3.5}}}},
            {QStringLiteral("picture"), tiny},
            {QStringLiteral("bytes"), QByteArray("\x01\x02\x03", 3)},
        });
        return addObject(page, obj);
    });

    // An effect layer of every kind that has a params record, each with its defaults.
    int layers = 0;
    for (int kind = 1; kind < 2200; ++kind) {
        QScopedPointer<CEffectLayerParams> params(CEffectLayerParams::create(kind));
        if (!params)
            continue;
        const QString json = params->toJson();
        ++layers;
        written += writeSeed(archives, records, QStringLiteral("effect-layer-%1").arg(kind), [&json](IKvPage *page) {
            CKVRootObject *layer = vmcfuzz::programKinds(OT_EFFECTLAYER, -1, true, page);
            if (layer)
                layer->setOtherParams(QStringLiteral("effectlayer_params"), json);
            return addObject(page, layer);
        });
    }
    fprintf(stderr, "%d notable seeds written, %d of them effect layers\n", written, layers);
    return written == layers + 3 ? written : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    vmcfuzz::start(&vmcfuzz::programKinds);
    const QString archives = QString::fromLocal8Bit(argv[1]);
    const QString records = QString::fromLocal8Bit(argv[2]);
    const QVector<int> types = ObjectKinds::types();
    int made = 0;
    int failed = 0;
    for (int type : types) {
        // Kinds whose classes are not built yet answer no object; their records stay placeholders.
        if (CKVRootObject *probe = vmcfuzz::programKinds(type, -1, true, nullptr)) {
            probe->Release();
        } else {
            fprintf(stderr, "type %d has no class in this build\n", type);
            continue;
        }
        const bool ok = writeSeed(archives, records, QStringLiteral("kind-%1").arg(type), [type](IKvPage *page) {
            return addObject(page, vmcfuzz::programKinds(type, -1, true, page));
        });
        made += ok;
        failed += !ok;
    }
    fprintf(stderr, "%d of %d kinds written\n", made, int(types.size()));
    const int notable = writeNotableRecords(archives, records);
    return made > 0 && failed == 0 && notable > 0 ? 0 : 1;
}
