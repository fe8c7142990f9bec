// Photoshop document import: a new document rebuilt from the layers, or the
// composite inserted as one picture.

#include "formats/PsdLoaderHelper.h"

#include "formats/PsdLoaderHost.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>
#include <framework/PsdLayerUtil.h>
#include <framework/framework.h>
#include <qimageex/QImageEx.h>
#include <zopsdutil/PsdDescriptorMap.h>
#include <zopsdutil/ZoPsdParser.h>
#include <zozada/InvertPixels.h>

#include <fontdatabase/FontDatabase.h>

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTime>

#include <cstring>

namespace {

// Imports a Photoshop file either as a new document rebuilt layer by layer or as one composite
// picture on the current page. Both paths open a parser local to the call, start its decoding and
// wait in the host's progress page while a 100 ms timer reports the percentage. Document import
// then creates groups, adds layer objects and masks, and sorts the stack by layer key; guides,
// extra channels and slices follow. The parser is shared with the timer through m_reader, so every
// path that opened it must pass through finishReader before the parser goes out of scope.
const char kProgressPage[] = "KvProgressDialog.qml";

QString psdText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

QString now()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

// Adjustment layers that have a program equivalent (13, 14, 15 and 19 do not:
// they come in as pictures).
bool isAdjustmentType(int type)
{
    // The accepted set decides which branch objectFromRecord takes: type 12 becomes an effect
    // layer, while type 13 falls through to the text and picture branches.
    return (type >= 1 && type <= 12) || type == 16 || type == 17 || type == 18 || type == 20;
}

QJsonObject pick(const QVariantMap &run, const QStringList &keys)
{
    // Every requested key appears in the result: one the run lacks is written as JSON null, so a
    // reader can tell an absent attribute from a zero or an empty one.
    QJsonObject out;
    for (const QString &key : keys)
        out.insert(key, run.contains(key) ? QJsonValue::fromVariant(run.value(key)) : QJsonValue());
    return out;
}

const QStringList &paragraphKeys()
{
    // Built once and then shared. textAttributesJson takes these keys from the first run of each
    // paragraph only.
    static const QStringList keys = {
        QStringLiteral("paragraph_after_space"), QStringLiteral("paragraph_before_space"),
        QStringLiteral("paragraph_first_indent"), QStringLiteral("paragraph_left_indent"),
        QStringLiteral("paragraph_right_indent"), QStringLiteral("textalignment"), QStringLiteral("text_ligature"),
        QStringLiteral("paragraph_head_tail_punctuation"), QStringLiteral("paragraph_punctuation_extra")};
    return keys;
}

const QStringList &runKeys()
{
    // The text and the pen colour are not listed because textAttributesJson adds them itself,
    // converted to strings.
    static const QStringList keys = {
        QStringLiteral("font_rowspacing"), QStringLiteral("baseline_offset"), QStringLiteral("font_bold"),
        QStringLiteral("font_family"), QStringLiteral("font_italic"), QStringLiteral("font_letterspacing"),
        QStringLiteral("font_pointsize"), QStringLiteral("font_strikeout"), QStringLiteral("font_style"),
        QStringLiteral("font_underline"), QStringLiteral("horizontal_scaled"),
        QStringLiteral("selected_letterspacing"), QStringLiteral("text_subscript"),
        QStringLiteral("text_superscript"), QStringLiteral("text_upper"), QStringLiteral("vertical_scaled")};
    return keys;
}

// The first shape of the text's engine data: its type (-1 without a shape) and box.
void firstShape(const ZO_TextRecord &text, int &shapeType, QVector<double> &box)
{
    // Both outputs are reset first, so an early return leaves -1 and an empty box. A shape without
    // a ShapeType gives 0 instead, since toInt answers 0 for a missing value.
    shapeType = -1;
    box.clear();
    const QVariantList children =
        zoDescriptorValue(text.engineData, QStringLiteral("EngineDict/Rendered/Shapes/Children")).toList();
    if (children.isEmpty())
        return;
    const QVariantMap shape = children.first().toMap();
    shapeType = shape.value(QStringLiteral("ShapeType")).toInt();
    // The number of bounds is not checked here; textLayerData uses the box only when it holds
    // exactly four values.
    const QVariantList bounds = zoDescriptorValue(shape, QStringLiteral("Cookie/Photoshop/BoxBounds")).toList();
    for (const QVariant &v : bounds)
        box.append(v.toDouble());
}

} // namespace

CPsdLoaderHelper::CPsdLoaderHelper(IPsdLoaderHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_framework(GetFramework())
{
    // The timer is only wired up here. It runs from readWithProgress until finishReader stops it.
    connect(&m_progressTimer, &QTimer::timeout, this, &CPsdLoaderHelper::onPercentTimeout);
    // Engine font names are PostScript names: the installed face gives family
    // and style; a face that is not installed is split at its last "-".
    static const bool resolverSet = [] {
        // The resolver is a static setting of the parser class, so the static initialiser installs
        // it once per process, however many loaders are made.
        CZoPsdParser::setFontNameResolver([](const QString &postScriptName) {
            QString family;
            QString style;
            if (CFontDatabase::faceOfPostScriptName(postScriptName, family, style))
                return qMakePair(family, style);
            const int dash = postScriptName.lastIndexOf(QLatin1Char('-'));
            // "Noto-Sans-Bold" splits into "Noto-Sans" and "Bold". A name with no dash, or with
            // its only dash in front, stays whole as the family with an empty style.
            return dash > 0 ? qMakePair(postScriptName.left(dash), postScriptName.mid(dash + 1))
                            : qMakePair(postScriptName, QString());
        });
        return true;
    }();
    Q_UNUSED(resolverSet)
}

CPsdLoaderHelper::~CPsdLoaderHelper() = default;

// Ticks arrive through the nested event loop of waitDialogResult, while readWithProgress is still
// on the stack.
void CPsdLoaderHelper::onPercentTimeout()
{
    if (!m_reader || !m_host)
        return;
    const int percent = m_reader->getReadedPercent();
    // At 99 the notification is type 1 and the page stays open. At 100 it is type 2, which closes
    // the page and so lets waitDialogResult return.
    m_host->notifyProgress(0, percent, percent < 100 ? 1 : 2);
}

// The page and the timer come before the read, because the wait below blocks this call and only
// the ticks can report that the read has reached 100.
bool CPsdLoaderHelper::readWithProgress(CZoPsdParser &reader, bool withLayers)
{
    m_host->showProgressDialog(4);
    m_progressTimer.start(100);
    reader.startReadData(withLayers);
    const QString result = m_host->waitDialogResult(QLatin1String(kProgressPage));
    // Anything but "cancel" counts as completed, a read that ended with an error included, so
    // loadPsdFile also checks the parser's errorCode. The timer is still running on return.
    return result != QLatin1String("cancel");
}

bool CPsdLoaderHelper::openReader(CZoPsdParser &reader, const QString &path, const QByteArray &profile)
{
    // A negative count means none was set, and the parser keeps its own default.
    if (m_decodeThreads >= 0)
        reader.setDecodeThreads(m_decodeThreads);
    // Besides the timer, imageObject reads m_reader, so it has to stay set until the page is
    // built.
    m_reader = &reader;
    if (!profile.isEmpty())
        reader.assumedIccProfile = profile;
    if (reader.openPsd(path))
        return true;
    // The failure is reported and cleaned up here, so callers only have to return false.
    m_host->showInformationBox(psdText("IDS_OPEN_FILE_FAILED", "Can't open this file:") + path);
    finishReader();
    return false;
}

void CPsdLoaderHelper::finishReader()
{
    // The parser is a local variable of the load methods. Clearing the pointer keeps a later tick
    // from reaching an object that no longer exists.
    m_reader = nullptr;
    m_progressTimer.stop();
}

bool CPsdLoaderHelper::loadPsdFile(const QString &path)
{
    if (!m_host)
        return false;
    CZoPsdParser reader;
    qDebug().noquote() << now() << "CPsdLoaderHelper::loadPsdFile start!";
    if (!openReader(reader, path, m_host->lastIccData()))
        return false;
    // The question comes before the layers are read and only when there is text to decide about.
    // The answer is used much later, in objectFromRecord.
    if (reader.hasTextLayer()) {
        const int answer = m_host->showMessage(
            psdText("IDS_SETUP_MSG_TITLE", "Message"),
            psdText("IDS_MSG_TEXT_RASTERIZATION_INFO", "The file contains text layers and may have typographical or "
                                                  "font problems. Import after rasterization?"),
            QStringLiteral("YESNO"), QStringLiteral("QUESTION"));
        // Only No (1) keeps text as text objects; Yes and Cancel both leave rasterising on.
        // Nothing sets the flag back to true, which is one reason a loader serves a single load.
        if (answer == 1)
            m_rasteriseText = false;
    }
    const bool completed = readWithProgress(reader, true);
    qDebug().noquote() << now() << "CPsdLoaderHelper::readimage finished!";

    // A cancelled or failed read makes no document: the reader stops and
    // joins its threads first, and only the document made here would go.
    if (!completed || reader.errorCode != ZO_OK) {
        // A user who cancelled gets no message; only a read that ended by itself with an error is
        // reported.
        if (completed)
            m_host->showInformationBox(psdText("IDS_OPEN_FILE_FAILED", "OPen Error!") + path);
        reader.cancelLoad();
        // Pattern files may already have been written by the time the read stops, so they are
        // handed over for deletion on this path as well as after a successful import.
        for (const QString &file : reader.getTmpPatternFiles())
            m_host->addTempFile(file);
        // Null tells the host that no document was made yet, so none is closed.
        m_host->insertPsdLayerCanceled(nullptr);
        finishReader();
        return false;
    }

    // The document is created only after the read has succeeded, and the steps below work on
    // whatever is current from then on.
    m_host->createDocument();
    IDocument *document = m_framework ? m_framework->getCurrentDocument() : nullptr;
    if (document) {
        // The horizontal resolution stands for both axes, and its fraction is cut off: 299.9
        // becomes 299.
        document->setResolution(int(reader.getResolution().x()));
        document->setModified(false);
    }
    m_host->afterLoadImage(path);
    m_host->changeViewZoom(-20, true);
    for (const QString &file : reader.getTmpPatternFiles())
        m_host->addTempFile(file);

    // The parser must still be open here, because buildPage takes layer pixels and masks from it.
    if (IKvPage *page = m_host->getCurrentPage(); page && document)
        buildPage(reader, page);

    // The direction flag is the reverse of the host's: 0 in the file is passed as 1, and any other
    // value as 0.
    for (const ZO_GuideInfo &guide : reader.getGuideLineInfo())
        m_host->addRulerGuide(guide.direction == 0 ? 1 : 0, guide.position, 1);

    if (const ZO_PsdHeader *header = reader.getPsdHeader(); header && document) {
        if (header->colorMode == 4 || header->colorMode == 13) {
            document->setColorMode(1);
            document->setInitialColorMode(1);
        }
    }

    m_host->insertPsdLayerFinish(path, true);
    // The page is asked for again after the finishing step instead of reusing the earlier pointer.
    if (IKvPage *page = m_host->getCurrentPage(); page && reader.compositeImage) {
        page->setCompositeImage(*reader.compositeImage);
        addExtraChannels(page, reader.compositeImage->getChannelsImage(), reader.getAlphaChannelNames());
        page->refresh();
    }

    if (document) {
        const QString fileName = QFileInfo(path).fileName();
        document->setProperty(QLatin1String(DocumentKey::DocName), fileName);
        // The size is read after buildPage, so the reported width and height are those of the page
        // after any clamping, not those of the file.
        const QSizeF size = document->getSize();
        m_host->setDocInfo({{QStringLiteral("docName"), fileName},
                            {QStringLiteral("docWidth"), size.width()},
                            {QStringLiteral("docHeight"), size.height()},
                            {QStringLiteral("docRatio"), document->getResolution()}});
        m_host->setWindowTitle(fileName);
    }
    importSlices(reader);
    finishReader();
    return true;
}

void CPsdLoaderHelper::addExtraChannels(IKvPage *page, const QList<QImage> &channels, const QStringList &names)
{
    // The file's canvas starts where the page does; a page clamped to other
    // sides holds each channel over its own part, black (unselected) elsewhere.
    const QSize pageSize = page->getRect().size().toSize();
    for (int i = 0; i < channels.size(); ++i) {
        QImage grey = channels.at(i);
        // A channel that already matches the page is passed on untouched, and so is every channel
        // when the page size is empty.
        if (grey.size() != pageSize && !pageSize.isEmpty()) {
            QImage canvas(pageSize, QImage::Format_Grayscale8);
            if (canvas.isNull())
                continue;
            // A new QImage has uninitialised pixels, so the area the channel does not cover must
            // be cleared explicitly.
            canvas.fill(0);
            const int w = qMin(grey.width(), pageSize.width());
            // Channels are cropped, not scaled: a 3000x1000 channel on a 2048x683 page gives the
            // first 2048 bytes of its first 683 rows. Copying by row is needed because scan lines
            // can be padded, and w serves as a byte count because one pixel is one byte.
            for (int y = 0; y < qMin(grey.height(), pageSize.height()); ++y)
                std::memcpy(canvas.scanLine(y), grey.constScanLine(y), size_t(w));
            grey = canvas;
        }
        // value() answers an empty string past the end of the list, so missing and blank names
        // both get the fallback, alpha1 for index 0.
        const QString name = names.value(i).trimmed();
        if (CKVRootObject *channel = page->addChannel(
                grey, name.isEmpty() ? QStringLiteral("alpha%1").arg(i + 1) : name, 0, QColor(255, 0, 0, 255), 50))
            page->channelUpdate(channel, false);
    }
}

bool CPsdLoaderHelper::loadPsdMergedImage(const QString &path)
{
    if (!m_host)
        return false;
    CZoPsdParser reader;
    // No profile is assumed for this path, unlike loadPsdFile, which passes the one from the last
    // colour check.
    if (!openReader(reader, path, QByteArray()))
        return false;
    bool placed = false;
    // Without a current page the layers and the composite are not read at all, and the method
    // answers false.
    if (m_host->getCurrentPage()) {
        const bool completed = readWithProgress(reader, false);
        if (!completed) {
            // The reader's threads may still decode: stop and join them
            // before anything of the reader goes.
            reader.cancelLoad();
        } else if (reader.compositeImage && m_framework) {
            // Whether a composite exists decides the outcome here; without one nothing is placed
            // and the result stays false.
            CKVRootObject *object = m_framework->createImageObject(OT_IMAGE, *reader.compositeImage, -1, true);
            m_host->resetDropPosition();
            if (object)
                placed = m_host->addImageObject(object, true, QStringLiteral("image"), 0, path, QString(),
                                                QPoint(0, 0));
        }
        m_progressTimer.stop();
    }
    finishReader();
    return placed;
}

// ---- building the page -----------------------------------------------------------

void CPsdLoaderHelper::buildPage(CZoPsdParser &reader, IKvPage *page)
{
    IDocument *document = m_framework ? m_framework->getCurrentDocument() : nullptr;
    if (!page || !document)
        return;
    const QSize size = reader.getPsdSize();
    int width = size.width();
    int height = size.height();
    bool adjusted = false;
    // Both limits are inclusive: 350 and 2048 pass, while a 300x1000 file is clamped because of
    // its width alone. Only the page changes size; layers keep their pixels and their positions
    // from the file.
    if (width < 350 || width > 2048 || height < 350 || height > 2048) {
        m_host->clampPageSize(width, height);
        adjusted = true;
    }
    document->setSize(QSizeF(width, height));
    m_host->updateDocSize(width, height, false);

    Build build;
    // Groups come first because the stacking loop looks up each layer's parent in build.groups and
    // places layers relative to the groups in build.siblings.
    importGroups(reader, page, build);

    const QList<PSDLayerRecord *> records = reader.getLayerInfo();
    // With layers the page gets a transparent background and the layers supply all content.
    // Without any, the composite becomes a single locked object at the origin.
    if (!records.isEmpty()) {
        CPageBgProp background;
        background.m_bPageBackground = true;
        background.m_nFillType = 0;
        background.setUseTransparentImage(true);
        page->setBackground(background);
        m_framework->setPageBackground(page, background, true);
        for (PSDLayerRecord *record : records) {
            CKVRootObject *object = objectFromRecord(reader, page, record);
            // Records that yield no object, such as section dividers, are left out of the stacking
            // lists, so each entry in created has a live object.
            if (!object)
                continue;
            if (record->clipping == 1)
                build.clipped.append(object);
            build.created.append({record->layerKey, record->parentKey, object});
        }
    } else if (reader.compositeImage) {
        if (CKVRootObject *object = m_framework->createImageObject(OT_IMAGE, *reader.compositeImage, -1, true)) {
            if (page->addObject(object, QPointF(0, 0), false, false)) {
                object->setOtherParams(QStringLiteral("object_name"), psdText("IDS_VP_BACKGROUND", "BackGround"));
                object->setLocked(true, false, false);
            }
        }
    }

    // Stacking: from the top layer down, each goes directly beneath the first
    // sibling of its group with a greater key, and becomes the reference of
    // the layers below it.
    for (int i = build.created.size() - 1; i >= 0; --i) {
        const Entry &layer = build.created.at(i);
        // With group 4 and layers 2 and 5 at the top level, siblings starts as [4]. Layer 5 finds
        // no greater key and is appended without a reference; layer 2 then finds 4 and goes in
        // before it, giving [2, 4, 5] with 4 as its reference.
        int at = build.siblings.size();
        for (int j = 0; j < build.siblings.size(); ++j) {
            const Entry &sibling = build.siblings.at(j);
            if (sibling.key > layer.key && sibling.parentKey == layer.parentKey) {
                at = j;
                break;
            }
        }
        CKVRootObject *reference = at < build.siblings.size() ? build.siblings.at(at).object : nullptr;
        build.siblings.insert(at, layer);
        // A parent key below 1, or one with no group behind it, gives null, which means the top
        // level.
        CKVRootObject *parent = layer.parentKey >= 1 ? build.groups.value(layer.parentKey) : nullptr;
        // A group that importGroups left at the top level still carries its recorded parent key.
        // It cannot serve as reference inside a parent it was never moved into.
        if (reference && reference->parentObject() != parent)
            reference = nullptr;
        page->moveObjectsInStack(parent, reference, {layer.object}, false, QString(), true);
    }
    // Clipping is switched on only after the loop above has put every object in its final place in
    // the stack.
    for (CKVRootObject *object : qAsConst(build.clipped))
        object->setOtherParams(QStringLiteral("clipmask_enable"), true);
    page->updateLayerOrder();
    page->updateThumbnails();
    if (adjusted)
        m_host->showCanvasAdjustedMessage();
}

void CPsdLoaderHelper::importGroups(CZoPsdParser &reader, IKvPage *page, Build &build)
{
    const QList<ZO_GroupInfo> groups = reader.getGroupInfo();
    const QList<PSDLayerRecord *> records = reader.getLayerInfo();
    // Key to parent key for all groups, completed in the first pass so that nestsInItself can
    // follow whole chains in the second.
    QMap<int, int> parents;
    // Creating all groups before nesting any lets a group name a parent that comes later in the
    // list.
    for (const ZO_GroupInfo &info : groups) {
        CKVRootObject *group = page->createEmptyGroup(QString());
        if (group) {
            // A group's name, settings and mask come from the layer record with the same key; the
            // first match is used, and a group without one stays as created.
            for (PSDLayerRecord *record : records) {
                if (record->layerKey != info.key)
                    continue;
                CPsdLayerTool::setPsdGroupInfo(group, record->groupData(), &reader);
                importMask(reader, group, record);
                break;
            }
        }
        // A group that could not be created is stored as null, so its members resolve to the top
        // level.
        build.groups.insert(info.key, group);
        build.siblings.append({info.key, info.parentKey, group});
        parents.insert(info.key, info.parentKey);
    }
    for (const ZO_GroupInfo &info : groups) {
        if (info.parentKey == 0)
            continue;
        CKVRootObject *group = build.groups.value(info.key);
        CKVRootObject *parent = build.groups.value(info.parentKey);
        // A group named its own parent, or one of its members: it stays at the top level.
        if (!group || !parent || CPsdLayerTool::nestsInItself(parents, info.key))
            continue;
        page->moveObjectsInStack(parent, nullptr, {group}, false, QString(), true);
    }
}

CKVRootObject *CPsdLoaderHelper::imageObject(IKvPage *page, const QImageEx &image, const QPointF &at,
                                              PSDLayerRecord *record)
{
    CKVRootObject *object = m_framework->createImageObject(OT_IMAGE, image, -1, true);
    if (!object)
        return nullptr;
    if (!page->addObject(object, at, false, false)) {
        // The page did not take the object, so this method still has to release it.
        object->Release();
        return nullptr;
    }
    CPsdLayerTool::setPsdLayerInfo(object, record->layerData(), m_reader);
    return object;
}

CKVRootObject *CPsdLoaderHelper::objectFromRecord(CZoPsdParser &reader, IKvPage *page, PSDLayerRecord *record)
{
    // Dividers only mark group boundaries, and importGroups has already built the groups.
    if (record->sectionDivider >= 1 && record->sectionDivider <= 3)
        return nullptr;
    CKVRootObject *object = nullptr;
    // The adjustment test comes first, so such a record becomes an effect layer even if it has
    // pixels or text.
    if (isAdjustmentType(record->layerType)) {
        object = m_framework->createObject(OT_EFFECTLAYER, -1, true);
        if (!object)
            return nullptr;
        if (!page->addObject(object, QPointF(0, 0), false, false)) {
            object->Release();
            return nullptr;
        }
        CPsdLayerTool::setPsdAdjustLayerInfo(object, record->layerData(), &reader);
        CPsdLayerTool::setPsdLayerInfo(object, record->layerData(), &reader);
    } else if (record->isTextLayer && !m_rasteriseText) {
        QImageEx *image = reader.getLayerImage(record->layerKey);
        // A text object needs both the layer's picture and at least one run. If either is missing
        // the layer is skipped, not turned into a picture.
        if (!image || record->textRuns.isEmpty())
            return nullptr;
        // The host puts the text object on the current page itself, so there is no addObject call
        // as in the other branches.
        object = m_host->createTextObject(textLayerData(*record, image));
        if (!object)
            return nullptr;
        CPsdLayerTool::setPsdLayerInfo(object, record->layerData(), &reader);
        object->setOtherParams(QStringLiteral("TEXT_LAYERNAME_MANUALCHANGED_KEY"), true);
        object->onCreateFinished(false);
    } else if (record->top || record->left || record->bottom || record->right) {
        QImageEx *image = reader.getLayerImage(record->layerKey);
        if (!image)
            return nullptr;
        object = imageObject(page, *image, QPointF(record->left, record->top), record);
    } else {
        const QRectF area = page->getRect();
        QImageEx empty(int(area.width()), int(area.height()), QImage::Format_ARGB32);
        // As an ARGB32 value, 19 sets only the lowest byte and leaves alpha at 0, so the
        // page-sized picture is fully transparent.
        empty.fill(19u);
        object = imageObject(page, empty, QPointF(record->left, record->top), record);
    }
    if (object)
        importMask(reader, object, record);
    return object;
}

void CPsdLoaderHelper::importMask(CZoPsdParser &reader, CKVRootObject *object, PSDLayerRecord *record)
{
    if (!object || !record || !reader.hasPixelMask(record->layerKey))
        return;
    QRect rect;
    quint8 density = 255;
    double feather = 0.0;
    QImage mask;
    // The call fills rect, density and feather along with the image.
    if (QImageEx *image = reader.getLayerMaskImage(record->layerKey, rect, density, feather)) {
        mask = image->copy();
    } else {
        // An unreadable mask hides nothing.
        const int width = qMax(0, record->right - record->left);
        // The substitute is a white mask of the layer's own size. Negative extents are raised to
        // 0, which makes a null image and ends the method at the check below.
        const int height = qMax(0, record->bottom - record->top);
        mask = QImage(width, height, QImage::Format_Grayscale8);
        mask.fill(QColor(255, 255, 255, 255));
        rect = QRect(0, 0, width, height);
    }
    if (mask.isNull())
        return;
    bool inverted = false;
    // The mask item records whether the pixels were really inverted, as answered by
    // invertImagePixels, not just what the record asked for.
    if (record->maskInverted)
        inverted = invertImagePixels(mask);
    if (MaskItem *item = object->getMaskItem(0)) {
        // Without parameters in the record, the item keeps the density and feather it already has.
        // Feather loses its fraction: 2.7 becomes 2.
        if (record->maskHasParameters) {
            item->density = density;
            item->feather = int(feather);
        }
        item->enabled = !record->maskDisabled;
        item->inverted = inverted;
    }
    object->addMaskImage(mask, true, false, QRectF(rect), 0.0, false, false);
}

void CPsdLoaderHelper::importSlices(CZoPsdParser &reader)
{
    const ZO_SliceData data = reader.getSliceData();
    QList<QRect> rects;
    auto add = [&rects](int left, int top, int right, int bottom) {
        // The file's right and bottom edges are exclusive while QRect's corner points are
        // inclusive. Left 10 and right 20 give corners 10 and 19, a width of 10; equal edges give
        // an empty rectangle, which is dropped.
        const QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        if (!rect.isEmpty())
            rects.append(rect);
    };
    if (data.version == 6) {
        // Both formats are walked from last to first, so the slices reach the host in the reverse
        // of file order.
        for (int i = data.slices.size() - 1; i >= 0; --i) {
            const ZO_SliceItem &item = data.slices.at(i);
            // Only slices of origin 2 are kept here, as only "userGenerated" ones are in the
            // descriptor form below.
            if (item.origin == 2)
                add(item.left, item.top, item.right, item.bottom);
        }
    } else if (quint32(data.version) > 6 && !data.descriptor.isEmpty()) {
        const QVariantList items = zoDescriptorValue(data.descriptor, QStringLiteral("null/slices")).toList();
        for (int i = items.size() - 1; i >= 0; --i) {
            const QVariant &item = items.at(i);
            if (zoDescriptorValue(item, QStringLiteral("slice/origin/value")).toString()
                != QLatin1String("userGenerated"))
                continue;
            add(zoDescriptorValue(item, QStringLiteral("bounds/Left")).toInt(),
                zoDescriptorValue(item, QStringLiteral("bounds/Top")).toInt(),
                zoDescriptorValue(item, QStringLiteral("bounds/Rght")).toInt(),
                zoDescriptorValue(item, QStringLiteral("bounds/Btom")).toInt());
        }
    }
    // A file without usable slices leaves the page's slices as they are instead of replacing them
    // with an empty list.
    if (rects.isEmpty())
        return;
    if (IKvPage *page = m_host->getCurrentPage())
        m_host->setUserSlices(page, rects);
}

// ---- text layers -------------------------------------------------------------------

QByteArray CPsdLoaderHelper::textAttributesJson(const QList<QVariantMap> &runs)
{
    QJsonArray blocks;
    QJsonArray fragments;
    QJsonArray current;
    int paragraph = -1;
    for (const QVariantMap &run : runs) {
        const int id = run.value(QStringLiteral("paragraphListId")).toInt();
        // A paragraph begins whenever the id changes from the previous run: ids 0, 0, 1 give two
        // blocks with fragments of two and one runs. Ids 0, 1, 0 would give three, as only
        // neighbours are compared.
        if (id != paragraph) {
            paragraph = id;
            // The finished paragraph is stored before its array is replaced. On the first run
            // there is nothing to store yet.
            if (!current.isEmpty())
                fragments.append(current);
            current = QJsonArray();
            blocks.append(pick(run, paragraphKeys()));
        }
        QJsonObject object = pick(run, runKeys());
        object.insert(QStringLiteral("content"), run.value(QStringLiteral("text")).toString());
        object.insert(QStringLiteral("pen_color"), run.contains(QStringLiteral("pen_color"))
                                                        ? QJsonValue(run.value(QStringLiteral("pen_color")).toString())
                                                        : QJsonValue());
        current.append(object);
    }
    // The last paragraph has no following id change to store it, so it is added here, which keeps
    // "block" and "fragment" the same length.
    if (!current.isEmpty())
        fragments.append(current);
    QJsonObject root;
    root.insert(QStringLiteral("block"), blocks);
    root.insert(QStringLiteral("fragment"), fragments);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

PsdTextLayerData CPsdLoaderHelper::textLayerData(const PSDLayerRecord &record, QImageEx *image)
{
    const ZO_TextRecord &text = record.textInfo;
    PsdTextLayerData data;
    data.attributes = textAttributesJson(record.textRuns);
    data.textRect = QRectF(text.textRect);
    int shapeType = -1;
    QVector<double> box;
    firstShape(text, shapeType, box);
    // Only shape type 1 is box text; other types, and -1 for no shape, leave boxRect and
    // boundsRect unset.
    data.boxText = shapeType == 1;
    // Any orientation key other than "Hrzn", an empty one included, gives 2.
    data.orientation = text.orientationKey == QLatin1String("Hrzn") ? 1 : 2;
    data.left = record.left;
    data.top = record.top;
    // Only the pointer is stored. The picture was obtained from the parser, so the data must be
    // used while the parser is alive.
    data.image = image;
    if (data.boxText) {
        // The four numbers are read as two corners, left-top then right-bottom, not as a position
        // and a size.
        if (box.size() == 4)
            data.boxRect = QRectF(QPointF(box[0], box[1]), QPointF(box[2], box[3]));
        data.boundsRect = QRectF(QPointF(text.bounds[0], text.bounds[1]), QPointF(text.bounds[2], text.bounds[3]));
    }
    // The six values are an affine matrix in QTransform's order: m11, m12, m21, m22, then the
    // horizontal and vertical shift.
    data.transform = QTransform(text.transform[0], text.transform[1], text.transform[2], text.transform[3],
                                text.transform[4], text.transform[5]);
    data.warpStyle = text.warpStyle;
    data.warpValue = text.warpValue;
    data.warpHorizontal = text.warpPerspective;
    data.warpVertical = text.warpPerspectiveOther;
    data.warpOrientation = text.warpOrientation != 0 ? 2 : 1;
    return data;
}
