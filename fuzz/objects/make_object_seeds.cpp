// Writes the seed corpora of the program-factory harnesses: a document holding
// one new object of every kind of the program's table, saved as a native
// archive, and the same objects as clipboard data and as a bare record
// sequence; then a second document of the records whose readers take counts
// and nested values from the file (an SVG object with a map of extra values,
// pixel and vector masks, an effect layer of every kind with its params),
// written the same three ways.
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

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The page's objects as a native archive, as clipboard data and as a bare record sequence.
int writeAll(IDocument *doc, const QString &archive, const QString &clipboard, const QString &sequencePath)
{
    IKvPage *page = doc->getPage(0);
    int written = doc->save(archive) == 1;
    QScopedPointer<QMimeData> mime(CObjectClipboard::mimeData(page->getAllObjects(true)));
    if (mime)
        written += writeFile(clipboard, mime->data(QLatin1String(CObjectClipboard::kMimeType)));
    QByteArray sequence;
    for (CKVRootObject *obj : page->getAllObjects())
        sequence += FramedRecordIO::objectBytes(obj);
    written += writeFile(sequencePath, sequence);
    return written;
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

// Records whose readers take counts, paths and nested values from the file.
int writeNotableRecords(const QString &archives, const QString &records)
{
    IFramework *framework = GetFramework();
    IDocument *doc = framework->newDocument(0, QString());
    doc->setSize(QSizeF(96, 64));
    IKvPage *page = doc->getPage(0);
    int made = 0;

    // Masks: a picture with a pixel mask, another with a vector mask of lines and a curve.
    if (CKVRootObject *body = addPicture(page, QSize(16, 12), Qt::red, QPointF(2, 2)))
        made += page->createMask(body, QStringLiteral("blank")) != nullptr;
    if (CKVRootObject *body = addPicture(page, QSize(16, 12), Qt::blue, QPointF(20, 2))) {
        QPainterPath path;
        path.moveTo(0, 0);
        path.cubicTo(8, 0, 16, 4, 16, 12);
        path.lineTo(0, 12);
        path.closeSubpath();
        auto *mask = new CMaskObject(MASK_VECTOR);
        mask->setPath(path, QRectF(0, 0, 16, 12));
        if (body->addMaskObject(mask, true, false))
            ++made;
        else
            mask->Release();
    }

    // An SVG object whose record carries extra values of each nested kind the reader walks.
    QTemporaryDir folder;
    const QString svgPath = folder.filePath(QStringLiteral("two.svg"));
    writeFile(svgPath, QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                                         "<rect width='10' height='10' fill='red'/>"
                                         "<circle cx='15' cy='5' r='4' fill='blue'/></svg>"));
    if (CKVRootObject *obj = vmcfuzz::programKinds(OT_SVG, -1, true, page)) {
        auto *svg = dynamic_cast<CSVGObj *>(obj);
        if (svg && obj->loadFromFile(svgPath) && svg->svgBase()) {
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
            page->addObject(obj, QPointF(40, 2), false, false);
            ++made;
        } else {
            obj->Release();
        }
    }

    // An effect layer of every kind that has a params record, each with its defaults.
    int at = 0;
    for (int kind = 0; kind < 2200; ++kind) {
        QScopedPointer<CEffectLayerParams> params(CEffectLayerParams::create(kind));
        if (!params || kind == 0)
            continue;
        CKVRootObject *layer = vmcfuzz::programKinds(OT_EFFECTLAYER, -1, true, page);
        if (!layer)
            break;
        layer->setOtherParams(QStringLiteral("effectlayer_params"), params->toJson());
        page->addObject(layer, QPointF(2 + (at % 8) * 10, 30 + (at / 8) * 10), false, false);
        ++at;
        ++made;
    }

    const int written = writeAll(doc, archives + QStringLiteral("/notable-records.qwd"),
                                 records + QStringLiteral("/notable-records.bin"),
                                 records + QStringLiteral("/notable-records-sequence.bin"));
    framework->closeDocument(doc);
    fprintf(stderr, "%d notable records made\n", made);
    return made > 0 ? written : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    vmcfuzz::start(&vmcfuzz::programKinds);
    const QString archives = QString::fromLocal8Bit(argv[1]);
    const QString records = QString::fromLocal8Bit(argv[2]);
    IFramework *framework = GetFramework();
    IDocument *doc = framework->newDocument(0, QString());
    doc->setSize(QSizeF(96, 64));
    IKvPage *page = doc->getPage(0);
    int made = 0;
    const QVector<int> types = ObjectKinds::types();
    for (int type : types) {
        CKVRootObject *obj = vmcfuzz::programKinds(type, -1, true, page);
        if (!obj) {
            fprintf(stderr, "no object of type %d\n", type);
            continue;
        }
        page->addObject(obj, QPointF(4 + (made % 8) * 10, 4 + (made / 8) * 10), false, false);
        ++made;
    }
    int written = writeAll(doc, archives + QStringLiteral("/every-kind.qwd"), records + QStringLiteral("/every-kind.bin"),
                           records + QStringLiteral("/every-kind-sequence.bin"));
    framework->closeDocument(doc);
    fprintf(stderr, "%d of %d kinds made\n", made, int(types.size()));
    written += writeNotableRecords(archives, records);
    // Kinds whose classes are not built yet answer no object; their records stay placeholders.
    return written == 6 && made > 0 ? 0 : 1;
}
