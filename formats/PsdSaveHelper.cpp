// Photoshop document export: the document, the walk over the page with its
// group stack, pixel layers, masks, blending, background and composite.

#include "formats/PsdSaveHelper.h"

#include "formats/PsdSaveHost.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/framework.h>
#include <qimageex/QImageEx.h>
#include <zopsdutil/ZoPsdSaver.h>
#include <zozada/InvertPixels.h>

#include <QHash>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace psdsave {

namespace {

// One row of the blend table. A layer key is exactly four characters, so the trailing blanks in
// "mul " or "div " belong to it; an effect key may be longer.
struct BlendName
{
    const char *name;
    const char *layerKey;
    const char *effectKey;
};

// The program's blend-mode names with their layer and effect keys.
const BlendName kBlendNames[] = {
    {"PassThrough", "pass", "Nrml"},      {"SourceOver", "norm", "Nrml"},
    {"Dissolve", "diss", "Dslv"},         {"Darken", "dark", "Drkn"},
    {"Multiply", "mul ", "Mltp"},         {"ColorBurn", "idiv", "CBrn"},
    {"LinerBurn", "lbrn", "linearBurn"},  {"DarkenColor", "dkCl", "darkerColor"},
    {"Lighten", "lite", "Lghn"},          {"Screen", "scrn", "Scrn"},
    {"ColorDodge", "div ", "CDdg"},       {"LinearDodge", "lddg", "linearDodge"},
    {"LighterColor", "lgCl", "lighterColor"}, {"Overlay", "over", "Ovrl"},
    {"SoftLight", "sLit", "SftL"},        {"HardLight", "hLit", "HrdL"},
    {"VividLight", "vLit", "vividLight"}, {"LinearLight", "lLit", "linearLight"},
    {"PinLight", "pLit", "pinLight"},     {"HardMix", "hMix", "hardMix"},
    {"Difference", "diff", "Dfrn"},       {"Exclusion", "smud", "Xclu"},
    {"Substraction", "fsub", "blendSubtraction"}, {"Divide", "fdiv", "blendDivide"},
    {"Hue", "hue ", "H   "},              {"Saturation", "sat ", "Strt"},
    {"Color", "colr", "Clr "},            {"Luminosity", "lum ", "Lmns"},
};

// The comparison is exact and minds case. Null means unknown, and the two callers then put in
// their own normal key.
const BlendName *blendName(const QString &name)
{
    for (const BlendName &entry : kBlendNames)
        if (name == QLatin1String(entry.name))
            return &entry;
    return nullptr;
}

// Depth first, with the group after its members: a group G holding A and B adds A, B, G. The
// object itself must not be null; callers test that before the call.
void appendMembers(CKVRootObject *object, QList<CKVRootObject *> &out)
{
    if (object->GetType() == OT_GROUP)
        for (CKVRootObject *child : object->getChildObjects(3))
            if (child)
                appendMembers(child, out);
    out.append(object);
}

// The placement and image of an object, rotated when it is. A page object is
// placed where the page shows it (a group member's own position is relative
// to its group); a mask by its own position, relative to its layer.
void placeImage(CKVRootObject *object, QImage &image, QRect &rect, const QColor &fill, bool onPage)
{
    rect = object->getClientRect().toRect();
    // Moves the rectangle without changing its size; rotated objects get a new one below.
    rect.moveTopLeft(onPage ? object->getRotateObjPos().boundingRect().topLeft().toPoint()
                            : object->getPos().toPoint());
    const double angle = object->getRotate();
    if (isRotated(angle) && !image.isNull()) {
        // A turned picture needs the box around it: 100 x 50 turned by 90 degrees takes 50 x 100.
        rect = object->getRotateObjPos().boundingRect().toRect();
        QImage rotated = image.transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
        // With a transparent fill this is skipped, since the turn leaves the corners transparent
        // already.
        if (fill.alpha() != 0) {
            // The corners the turn uncovers take the fill.
            QImage filled(rotated.size(), rotated.format());
            filled.fill(fill);
            QPainter painter(&filled);
            painter.drawImage(0, 0, rotated);
            painter.end();
            rotated = filled;
        }
        image = rotated;
    }
    // A layer gets its extent from the image, as only the corner is passed beside it, so the
    // pixels must match the rectangle: 200 x 100 pixels shown at 100 x 50 are halved. An empty
    // rectangle is left out because scaling to it would give a null image.
    if (!image.isNull() && image.size() != rect.size() && rect.width() > 0 && rect.height() > 0)
        image = image.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Names must be spelled as in the table: "LinerBurn" gives "lbrn", while an unknown name falls
// back to "norm".
QString blendModeToPsdKey(const QString &name)
{
    const BlendName *entry = blendName(name);
    return QLatin1String(entry ? entry->layerKey : "norm");
}

QString blendModeToEffectKey(const QString &name)
{
    const BlendName *entry = blendName(name);
    return QLatin1String(entry ? entry->effectKey : "Nrml");
}

QList<CKVRootObject *> pageObjectList(IKvPage *page)
{
    QList<CKVRootObject *> out;
    if (!page)
        return out;
    for (CKVRootObject *object : page->objects())
        if (object)
            appendMembers(object, out);
    return out;
}

// Multiplying before dividing keeps the integer precision: 50 gives 12750 / 100 = 127. 150 gives
// 382 and is cut to 255, and a negative value becomes 0.
int opacityByte(const QVariant &percent)
{
    if (!percent.isValid())
        return 255;
    return qBound(0, percent.toInt() * 255 / 100, 255);
}

bool isRotated(double degrees)
{
    // Converting NaN or infinity to an integer is undefined, so those leave first.
    if (!std::isfinite(degrees))
        return false;
    // The 0.01 lifts an angle just short of a whole degree: 359.995 becomes 360 and counts as
    // unturned. The cast then drops the fraction, so 0.5 becomes 0, while 45 stays 45 and counts
    // as a rotation.
    const long long whole = static_cast<long long>(degrees + 0.01);
    return (whole + 360) % 360 != 0;
}

} // namespace psdsave

using namespace psdsave;

// The saver belongs to this object; the host is only borrowed and must outlive it. The framework
// pointer may be null, which writeGuides allows for.
CPsdSaveHelper::CPsdSaveHelper(IPsdSaveHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_framework(GetFramework())
    , m_saver(new CZoPsdSaver)
{
}

CPsdSaveHelper::~CPsdSaveHelper()
{
    delete m_saver;
    m_saver = nullptr;
}

QString CPsdSaveHelper::failureText(Failure failure)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    switch (failure) {
    case TooLarge:
        return translator->getString(QStringLiteral("IDS_PSD_SAVE_TOO_LARGE"),
                                     QStringLiteral("The page is too large for a PSD file (at most 30000 pixels a side):"));
    case NothingToSave:
        return translator->getString(QStringLiteral("IDS_PSD_SAVE_NO_PAGE"),
                                     QStringLiteral("There is no page to save as a PSD file:"));
    // WriteFailed ends up here, as does any value without a case of its own.
    default:
        return translator->getString(QStringLiteral("IDS_PSD_SAVE_FAILED"),
                                     QStringLiteral("The PSD file could not be written:"));
    }
}

// Feeds the writer from the top of the stack down: objects first, then the background, then the
// composite, guides and slices. The file itself is written by the save call at the end, so
// whatever belongs in it has to be set before.
bool CPsdSaveHelper::savePsd(const QString &path)
{
    // Set in advance, so the early returns below need not name their reason.
    m_failure = NothingToSave;
    if (path.isEmpty() || !m_host)
        return false;
    IKvPage *page = m_host->getCurrentPage();
    IDocument *document = page ? page->getDocument() : nullptr;
    if (!page || !document)
        return false;
    const QSizeF size = document->getSize();
    const bool cmyk = document->getColorMode() == 1;
    if (!m_saver->newPsd(int(size.width()), int(size.height()), cmyk ? 5 : 4, 8, cmyk ? 4 : 3)) {
        writeLog(QStringLiteral("PSD export: the page cannot be written (%1 x %2)").arg(size.width()).arg(size.height()));
        // Only a side above 30000 counts as too large; any other refused size keeps NothingToSave.
        if (size.width() > 30000 || size.height() > 30000)
            m_failure = TooLarge;
        return false;
    }
    const QList<CKVRootObject *> objects = pageObjectList(page);

    // Text sizes are written at this resolution, so the file says it even
    // when the document information has none: a reader would otherwise take
    // 72 and show every text four times too large.
    double resolution = 300;
    const QVariantMap info = m_host->docInfo();
    if (info.contains(QStringLiteral("docRatio"))) {
        const double ratio = info.value(QStringLiteral("docRatio")).toDouble();
        // A NaN already fails the first test, and infinity fails the second; a missing, zero or
        // negative ratio also leaves 300.
        if (ratio >= 1 && std::isfinite(ratio))
            resolution = ratio;
    }
    m_saver->setResolution(resolution);
    IDocument *current = m_host->getCurrentDocument();
    m_saver->setICCProfile(current ? current->getIccProfile() : QByteArray());

    // The groups opened and not yet closed, outermost first; writeObject pushes and pops them.
    QList<CKVRootObject *> groups;
    // Backwards, because the list puts members before their group and the writer needs the group
    // first. With X below a group G of A and B, the list X, A, B, G is written as G, B, A, X, and
    // G is closed when X arrives.
    for (int i = objects.size() - 1; i >= 0; --i)
        if (CKVRootObject *object = objects.at(i))
            writeObject(object, groups, int(resolution));
    // Groups still open after the last object have nothing following to close them, so each gets
    // its divider here.
    while (!groups.isEmpty()) {
        m_saver->addGroupDeliverLayer();
        groups.removeLast();
    }

    QImage background;
    // Added after every object, which puts it at the bottom of the layer stack.
    if (page->getBackgroundImage(background) && !background.isNull()) {
        const QString name = CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_VP_BACKGROUND"),
                                                                     QStringLiteral("BackGround"));
        if (PSDLayerRecord *record = m_saver->addImageLayer(name, QPoint(0, 0), QImageEx(background)))
            record->locked = 1;
    }

    // The flattened picture of the whole page, drawn on transparent.
    const QImageEx composite = page->render(QRectF(QPointF(0, 0), size.toSize()), Qt::transparent, 0);
    if (!composite.isNull())
        m_saver->addCompositeLayer(composite);
    m_saver->setCompositeData();

    writeGuides();
    writeSlices(page);

    const int result = m_saver->save(path);
    // The writer answers 1 for success and 2 for a file that is too large; other values become
    // WriteFailed.
    if (result == 1) {
        m_failure = NoFailure;
        return true;
    }
    m_failure = result == 2 ? TooLarge : WriteFailed;
    writeLog(QStringLiteral("PSD export: writing %1 failed (%2)").arg(path).arg(result));
    return false;
}

// Writes one object as the layer its type calls for. It relies on being called in the backward
// order of savePsd, since the open groups are worked out from the object before.
void CPsdSaveHelper::writeObject(CKVRootObject *object, QList<CKVRootObject *> &groups, int resolution)
{
    // Closes groups until the object's parent is on top. Coming from a group G2 inside G1 to
    // another member of G1 writes one divider; an object outside both writes two.
    while (!groups.isEmpty() && groups.last() != object->parentObject()) {
        m_saver->addGroupDeliverLayer();
        groups.removeLast();
    }
    const QString name = object->getOtherParams(QStringLiteral("object_name")).toString();
    switch (object->GetType()) {
    case OT_TEXT:
        writeTextLayer(object, resolution);
        return;
    case OT_EFFECTLAYER:
        writeEffectLayer(object);
        return;
    case OT_GROUP: {
        groups.append(object);
        PSDLayerRecord *record = m_saver->addGroupLayer(name);
        // Stands before the null test because writeLayerMask checks the record itself.
        writeLayerMask(object, record);
        if (record) {
            const QVariant expand = object->getOtherParams(QStringLiteral("obj_expand"));
            // 2 marks a closed folder and 1 an open one; a group without "obj_expand" counts as
            // open.
            record->sectionDivider = expand.isValid() && !expand.toBool() ? 2 : 1;
            applyBlending(object, record);
            record->pixelDataIrrelevant = 0;
        }
        writeLayerStyle(object, record);
        return;
    }
    default:
        break;
    }
    QImageEx image;
    QRect rect;
    renderObjectImage(image, rect, object);
    // An object without pixels gets no layer at all.
    if (image.isNull())
        return;
    if (PSDLayerRecord *record = m_saver->addImageLayer(name, rect.topLeft(), image)) {
        writeLayerMask(object, record);
        applyBlending(object, record);
        writeLayerStyle(object, record);
    }
}

void CPsdSaveHelper::renderObjectImage(QImageEx &image, QRect &rect, CKVRootObject *object)
{
    // Both outputs are cleared first, so a null object leaves a null image and an empty rectangle
    // rather than the caller's old values.
    image = QImageEx();
    rect = QRect();
    if (!object)
        return;
    QImage pixels = object->getImage();
    placeImage(object, pixels, rect, Qt::transparent, true);
    image = QImageEx(pixels);
}

// Converts the object's first mask to 8-bit grey, places it and attaches it to the record. Without
// a record, a mask or mask pixels the layer simply stays unmasked.
void CPsdSaveHelper::writeLayerMask(CKVRootObject *object, PSDLayerRecord *record)
{
    if (!object || !record)
        return;
    MaskItem *item = object->getMaskItem(0);
    if (!item || !item->mask)
        return;
    CKVRootObject *maskObject = item->mask;
    QImage mask = maskObject->getImage();
    if (mask.isNull())
        return;
    if (mask.format() != QImage::Format_Grayscale8)
        mask = mask.convertToFormat(QImage::Format_Grayscale8);
    QRect rect;
    placeImage(maskObject, mask, rect, item->inverted ? QColor(Qt::white) : QColor(Qt::black), false);
    // Turning or scaling can change the pixel format, so the grey format is restored before the
    // pixels go on.
    if (mask.format() != QImage::Format_Grayscale8)
        mask = mask.convertToFormat(QImage::Format_Grayscale8);
    if (item->inverted) {
        record->maskDefaultColor = 255;
        invertImagePixels(mask);
    } else {
        // This value holds outside the mask's rectangle, where 0 hides the layer.
        record->maskDefaultColor = 0;
    }
    // The mask's rectangle is relative to the layer's own corner (the canvas
    // for groups), as the mask object keeps it.
    m_saver->addImageLayerMask(record, QImageEx(mask), QRectF(rect));
}

// Locked, clipping and visible are only changed when the object asks for it; otherwise the record
// keeps the values it was created with. Opacity is written each time, as 255 when the object has
// none.
void CPsdSaveHelper::applyBlending(CKVRootObject *object, PSDLayerRecord *record)
{
    if (!object || !record)
        return;
    const QVariant blend = object->getOtherParams(QStringLiteral("org_blendmode"));
    // Without a stored mode the key the writer gave the record stands.
    if (blend.isValid())
        record->blendModeKey = blendModeToPsdKey(blend.toString()).toLatin1();
    if (object->isLocked())
        record->locked = 1;
    if (object->isClipMask())
        record->clipping = 1;
    record->opacity = quint8(opacityByte(object->getOtherParams(QStringLiteral("org_opacity"))));
    if (!object->isShowContent())
        record->visible = 0;
}

void CPsdSaveHelper::writeGuides()
{
    IDocument *document = m_framework ? m_framework->getCurrentDocument() : nullptr;
    // The framework's document comes first; the host's serves when there is no framework or it has
    // no current document.
    if (!document && m_host)
        document = m_host->getCurrentDocument();
    QList<QVariantMap> guides;
    if (!document || !document->getGuides(guides))
        return;
    for (const QVariantMap &guide : qAsConst(guides)) {
        ZO_GUIDE line;
        // The file counts guide positions in 1/32 pixel, so 100 is written as 3200.
        line.position = qint32(guide.value(QStringLiteral("pos")).toInt() * 32);
        // The file uses 1 for horizontal and 0 for vertical, the reverse of the program's "dir".
        line.direction = guide.value(QStringLiteral("dir")).toInt() == 0 ? 1 : 0;
        m_saver->addGuideLine(line);
    }
}

// Writes the page's slices followed by one that covers the whole page. When the host reports none,
// no slice data is set.
void CPsdSaveHelper::writeSlices(IKvPage *page)
{
    QList<QPair<int, QRect>> slices;
    if (!page || !m_host || !m_host->pageSlices(page, slices))
        return;
    const QSizeF size = page->getRect().size();
    ZO_SliceData data;
    data.version = 6;
    data.bottom = int(size.height());
    data.right = int(size.width());
    // One more for the whole page. The count agrees with the list only while each slice is of kind
    // 0 or 1, as the loops below take no other.
    data.sliceCount = slices.size() + 1;
    // Ids start at 1 because 0 is kept for the whole page.
    int id = 1;
    auto add = [&](const QRect &rect, int origin) {
        ZO_SliceItem item;
        item.id = id++;
        item.origin = origin;
        item.left = rect.left();
        item.top = rect.top();
        // QRect::right() is the last column inside, while the file wants the edge after it: left
        // 10 and width 20 give 29, written as 30. The bottom works the same way.
        item.right = rect.right() + 1;
        item.bottom = rect.bottom() + 1;
        data.slices.append(item);
    };
    // Kind 1 goes first and in reverse order, then kind 0 in list order. With two of kind 1 and
    // one of kind 0, the ids are 1 and 2, then 3, and the count is 4.
    for (int i = slices.size() - 1; i >= 0; --i)
        if (slices.at(i).first == 1)
            add(slices.at(i).second, 2);
    for (const auto &slice : qAsConst(slices))
        if (slice.first == 0)
            add(slice.second, 0);
    // Left, top and origin are not set here and keep the values a new item has.
    ZO_SliceItem whole;
    whole.id = 0;
    whole.right = data.right;
    whole.bottom = data.bottom;
    data.slices.append(whole);
    m_saver->setSliceData(data);
}
