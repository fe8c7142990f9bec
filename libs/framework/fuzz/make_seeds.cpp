// Writes the seed corpora of the two harnesses with the framework's own
// writers: native archives saved by IDocument::save and clipboard object data
// made by the copy code. Usage: fuzz_framework_seeds <archive folder> <records folder>

#include "FuzzSupport.h"

#include "MaskObject.h"
#include "ObjectClipboard.h"

#include "framework/EffectLayerParams.h"
#include "framework/FramedRecord.h"
#include "framework/ObjectTypes.h"
#include "framework/PageBgProp.h"

#include <kvobjects/SvgObjects.h>
#include <svgobj/SVGBase.h>
#include <svgobj/SvgDocument.h>

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QMimeData>
#include <QTimeZone>

namespace {

// Fills every pixel, so the image needs no clearing first. Red grows by 40 per column, green by 40
// per row, and alpha falls by 10 per column. qRgba keeps the low eight bits of each channel: in an
// image 8 wide, column 7 gets red 280, stored as 24, and alpha 185. The same width and height give
// the same pixels on each call, which is what lets two objects hold an equal picture.
QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 40, y * 40, 90, 255 - x * 10));
    return image;
}

// True only when the file opened and took the whole array; an empty array counts as written. QFile
// creates the file but not a missing folder, so both target folders must exist beforehand.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A document: pictures (one shared), a group with a member, a background
// picture and values of every kind the stream reader walks.
IDocument *sampleDocument(bool rich)
{
    IFramework *framework = GetFramework();
    IDocument *doc = framework->newDocument(0, QString());
    doc->setSize(QSizeF(64, 48));
    IKvPage *page = doc->getPage(0);
    CKVRootObject *first = framework->createImageObject(OT_IMAGE, pattern(6, 5), -1, true, page);
    page->addObject(first, QPointF(2, 3), false, false);
    // The plain document ends here, with one picture on its first page.
    if (!rich)
        return doc;
    QFont font(QStringLiteral("Sans"));
    font.setFamilies({QStringLiteral("Sans"), QStringLiteral("Serif")});
    doc->setProperty(QStringLiteral("font"), font);
    // A date-time built with a QTimeZone is streamed with its zone, and the fixed offset keeps the
    // value independent of the machine's local zone.
    doc->setProperty(QStringLiteral("when"), QDateTime(QDate(2024, 5, 6), QTime(7, 8), QTimeZone(QByteArray("UTC+02:00"))));
    doc->setProperty(QStringLiteral("picture"), pattern(3, 2));
    // A brush made from an image is a texture brush, so a picture is streamed inside the brush
    // value.
    doc->setProperty(QStringLiteral("brush"), QBrush(pattern(2, 2)));
    CPageBgProp background = page->getBackground();
    background.setImage(pattern(4, 4));
    page->setBackground(background);
    CKVRootObject *group = page->createGroup(nullptr, nullptr, QStringLiteral("Group"));
    CKVRootObject *member = framework->createImageObject(OT_IMAGE, pattern(3, 3), -1, true, page);
    // The group is the insert target for this one addObject only. Without the reset after it, the
    // objects added below would be added with the group still as target.
    page->setInsertTarget(group, nullptr);
    page->addObject(member, QPointF(20, 20), false, false);
    page->setInsertTarget(nullptr, nullptr);
    // An SVG object (its record carries a map of extra values), a pixel and a
    // vector mask, and an effect layer with a pattern's parameters.
    if (CKVRootObject *svg = framework->createObject(OT_SVG, -1, true, page)) {
        // libraryKinds answers null for OT_SVG, so the object returned need not be a CKVSvgObj.
        // The drawing and its extra values are set only when it is one; the object joins the page
        // either way.
        if (auto *drawing = dynamic_cast<CKVSvgObj *>(svg)) {
            drawing->svgDocument()->load("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                                         "<rect width='8' height='6' fill='#ff0000'/><circle cx='14' cy='5' r='4'/></svg>");
            // A text, a text list and a list of mixed values (int, double, text) make the map nest
            // variants inside variants.
            drawing->svgBase()->setExtra({{QStringLiteral("fromType"), QStringLiteral("file")},
                                          {QStringLiteral("names"), QStringList{QStringLiteral("a"), QStringLiteral("b")}},
                                          {QStringLiteral("list"), QVariantList{1, 2.5, QStringLiteral("x")}}});
        }
        page->addObject(svg, QPointF(30, 4), false, false);
    }
    page->createMask(first, QStringLiteral("blank"));
    CKVRootObject *shapeBody = framework->createImageObject(OT_IMAGE, pattern(8, 8), -1, true, page);
    page->addObject(shapeBody, QPointF(40, 30), false, false);
    auto *vector = new CMaskObject(MASK_VECTOR);
    QPainterPath outline;
    outline.moveTo(0, 0);
    // With the move, the line and the close, this gives a path of curve and straight segments that
    // stays inside the 8 by 8 rectangle passed with it, the size of the picture it masks.
    outline.cubicTo(6, 0, 8, 2, 8, 8);
    outline.lineTo(0, 8);
    outline.closeSubpath();
    vector->setPath(outline, QRectF(0, 0, 8, 8));
    // A refused mask still belongs to this function and has to be released here.
    if (!shapeBody->addMaskObject(vector, true, false))
        vector->Release();
    if (CKVRootObject *layer = framework->createObject(OT_EFFECTLAYER, ELT_PATTERN_FILL, true, nullptr)) {
        CELPatternParams params;
        params.angle = 30;
        params.scale = 80;
        params.textureFile = QStringLiteral("/nonexistent/texture.png");
        layer->setOtherParams(QStringLiteral("effectlayer_params"), params.toJson());
        page->addObject(layer, QPointF(0, 0), false, false);
    }
    // A sound and a video object with the settings their records keep.
    for (int type : {int(OT_SOUND), int(OT_VIDEO)}) {
        // Both kinds get the same settings, with the number and the switch written as text.
        if (CKVRootObject *media = framework->createObject(type, -1, true, page)) {
            media->SetSettingJson(QStringLiteral("{\"settings\":[{\"id\":\"idVolume\",\"value\":\"40\"},"
                                                 "{\"id\":\"idRepeat\",\"value\":\"true\"},"
                                                 "{\"id\":\"idMetaData\",\"value\":\"Take\"}]}"),
                                  false, false);
            page->addObject(media, QPointF(10, 30), false, false);
        }
    }
    // An animated image of two costumes with its play settings and kind.
    if (CKVRootObject *animated = framework->createObject(OT_ANIMATED_IMAGE, -1, true, page)) {
        animated->loadFromImage(pattern(5, 4));
        QByteArray request;
        {
            QDataStream out(&request, QIODevice::WriteOnly);
            out << qint32(0);
        }
        // The request is one qint32, four bytes. The writing stream has gone out of scope before
        // the buffer opens on the same array, and ReadWrite starts at position 0 without
        // truncating, so the call can read the request and answer through the same stream.
        QBuffer buffer(&request);
        buffer.open(QIODevice::ReadWrite);
        QDataStream exchange(&buffer);
        animated->GetSpecialProperty(5010, exchange); // a blank costume behind the first
        animated->SetSettingJson(QStringLiteral("{\"settings\":[{\"id\":\"idShiftInterval\",\"value\":\"250\"},"
                                                "{\"id\":\"idLoopCount\",\"value\":\"true\"},"
                                                "{\"id\":\"idAnimatedType\",\"value\":\"1\"}]}"),
                                 false, false);
        page->addObject(animated, QPointF(12, 6), false, false);
    }
    doc->createPage(0);
    // Equal in size, and so in pixels, to the first picture of page 0: this is the shared one,
    // used from two pages.
    CKVRootObject *again = framework->createImageObject(OT_IMAGE, pattern(6, 5), -1, true, doc->getPage(1));
    doc->getPage(1)->addObject(again, QPointF(1, 1), false, false);
    return doc;
}

} // namespace

// Exits with 0 when all the seeds were written, 1 when one or more failed, and 2 when the two
// folders were not given.
int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    // Has to come before the first GetFramework call and before any object is made, since it
    // creates the application and the framework and sets the object factory.
    vmcfuzz::start();
    const QString archives = QString::fromLocal8Bit(argv[1]);
    const QString records = QString::fromLocal8Bit(argv[2]);
    IFramework *framework = GetFramework();
    int written = 0;
    for (bool rich : {false, true}) {
        IDocument *doc = sampleDocument(rich);
        const QString name = archives + (rich ? QStringLiteral("/rich.qwd") : QStringLiteral("/one-picture.qwd"));
        // The comparison binds before the addition, so a save adds one only if it returned 1.
        written += doc->save(name) == 1;
        IKvPage *page = doc->getPage(0);
        // The pointer owns the clipboard data. If it is null, no file is written, the count stays
        // short and the program exits with 1.
        QScopedPointer<QMimeData> mime(CObjectClipboard::mimeData(page->getAllObjects(true)));
        if (mime)
            written += writeFile(records + (rich ? QStringLiteral("/rich.bin") : QStringLiteral("/one-picture.bin")),
                                 mime->data(QLatin1String(CObjectClipboard::kMimeType)));
        // A bare record sequence as well, for the reader alone.
        QByteArray sequence;
        // Records are joined end to end with no count in front.
        for (CKVRootObject *obj : page->getAllObjects())
            sequence += FramedRecordIO::objectBytes(obj);
        written += writeFile(records + (rich ? QStringLiteral("/rich-sequence.bin")
                                             : QStringLiteral("/one-sequence.bin")),
                             sequence);
        // Closed only after the three outputs are made, as the last two read the page's objects.
        framework->closeDocument(doc);
    }
    // Two documents with three files each: archive, clipboard data and bare sequence.
    return written == 6 ? 0 : 1;
}
