// A page built from a decoded layer chain, and the finish and cancel steps of
// a Photoshop import.

#include "document/PsdImportController.h"

#include "document/PsdImportHost.h"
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

#include <QMap>
#include <QPixmap>
#include <QSet>

#include <memory>

namespace {

// Turns a decoded chain of layer images into objects on a page and runs the closing steps of an
// import. insertPsdFile creates the groups first, then makes an object for each layer it can,
// handing text layers to insertPsdTextLayer, and sorts the layers in among the groups once the
// whole chain has been read. An Entry carries what that sorting needs, because the layer images
// are freed by then. insertPsdLayerFinish offers the document's closing steps on their own, and a
// cancel closes the document whose guid setImportDocument stored beforehand.
struct Entry
{
    int order = 0;
    // 0 is the top level; a positive value is the id of a group record.
    int parent = 0;
    // Null for a group the page could not create: its entry still takes part in the ordering, but
    // gives no object to insert before.
    CKVRootObject *object = nullptr;
};

} // namespace

// The host is held by reference and has to outlive the controller.
CPsdImportController::CPsdImportController(IPsdImportHost &host) : m_host(host)
{
}

void CPsdImportController::setImportDocument(IDocument *document)
{
    // The guid is kept instead of the pointer, so a document closed in the meantime is simply not
    // found by a later cancel. Null clears it, and a cancel then closes nothing.
    m_importDocumentGuid = document ? document->getGuid() : QString();
}

void CPsdImportController::insertPsdFile(IKvPage *page, QImageEx *image, int totalLayers, int canvasWidth,
                                         int canvasHeight, const QString &fileName)
{
    // The chain belongs to this method from the call on, so it is freed even when there is no page
    // to fill.
    if (!page || !image) {
        QImageEx::deleteChain(image);
        return;
    }
    IFramework *framework = GetFramework();
    // Guides, groups and the colour mode are read from the head now, because the head may be
    // deleted before the layers are walked.
    QList<PsdGuide> guides;
    if (PsdLayerData *head = image->getPsdLayerData())
        guides = head->guides;
    QList<PsdGroupData> groupRecords = image->getPsdGroups();
    const bool cmyk = image->isCmyk();

    QMap<int, CKVRootObject *> groups;
    QMap<int, int> parents;
    QList<Entry> siblings;
    for (PsdGroupData &record : groupRecords) {
        CKVRootObject *group = page->createEmptyGroup(record.name);
        groups.insert(record.id, group);
        parents.insert(record.id, record.parentId);
        if (group)
            CPsdLayerTool::setPsdGroupInfo(group, &record);
        record.settings = nullptr;
        siblings.append({record.orderIndex, record.parentId, group});
    }
    // Nesting needs a second pass: a record may name a parent that comes later in the list, and by
    // now every group has been created.
    for (const PsdGroupData &record : qAsConst(groupRecords)) {
        if (record.parentId == 0)
            continue;
        CKVRootObject *group = groups.value(record.id);
        CKVRootObject *parent = groups.value(record.parentId);
        // A group that names itself or one of its members as its parent stays at the top level.
        if (!group || !parent || CPsdLayerTool::nestsInItself(parents, record.id))
            continue;
        page->moveObjectsInStack(parent, nullptr, {group}, false, QString(), true);
    }

    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (cmyk && document) {
        document->setColorMode(1);
        document->setInitialColorMode(1);
        m_host.mergeDocInfo({{QStringLiteral("docColorSpace"), 1}});
    }

    // A chain that links back (to the freed head too) ends there.
    QSet<QImageEx *> seen;
    QImageEx *current = image;
    int index = 0;
    // With two or more layers the head is not placed as a layer itself. Its successor is fetched
    // before the delete, and the count starts at 1 so that this successor supplies the background
    // below.
    if (totalLayers >= 2) {
        current = image->next();
        seen.insert(image);
        delete image;
        index = 1;
    }
    QList<Entry> layers;
    QList<CKVRootObject *> clipped;
    bool stopped = false;
    for (; current && !seen.contains(current); ++index) {
        QImageEx *layer = current;
        seen.insert(layer);
        // The successor is read before anything else, since every way through the loop body frees
        // this layer.
        current = layer->next();
        // After a stop the rest of the chain is walked just to free it.
        if (stopped) {
            delete layer;
            continue;
        }
        // Guarantees a record, so the code below can read it without null checks.
        if (!layer->getPsdLayerData())
            layer->setPsdLayerData(new PsdLayerData);
        PsdLayerData *record = layer->getPsdLayerData();
        if (index == 0 && totalLayers == 1)
            record->visible = true;
        // True for the sole layer (index 0 of 1) or for the first one after a skipped head (index
        // 1). Kind 1 gives its picture to the page background, other kinds leave the page
        // transparent. The layer still goes on to become an object of its own.
        if (totalLayers == 1 || index == 1) {
            CPageBgProp background;
            background.m_bPageBackground = true;
            if (record->kind == 1) {
                background.setPixmap(QPixmap::fromImage(*layer));
            } else {
                background.m_nFillType = CPageBgProp::FillNone;
                background.setUseTransparentImage(true);
            }
            page->setBackground(background);
            if (framework)
                framework->setPageBackground(page, background, true);
            m_host.mergeDocInfo({{QStringLiteral("docWidth"), canvasWidth}, {QStringLiteral("docHeight"), canvasHeight}});
            if (!document) {
                stopped = true;
                delete layer;
                continue;
            }
            document->setSize(QSizeF(canvasWidth, canvasHeight));
            m_host.updateDocSize(canvasWidth, canvasHeight, false);
        }
        CKVRootObject *object = nullptr;
        if (record->kind == 2) {
            // The art text consumes the image and its record.
            const bool clip = record->clipped;
            // Lock, order and parent are copied along with the clip flag because the record must
            // not be touched after insertPsdTextLayer returns.
            const bool locked = record->locked;
            const Entry entry{record->orderIndex, record->parentGroupId, nullptr};
            if (CKVRootObject *text = insertPsdTextLayer(page, record, layer)) {
                if (clip)
                    clipped.append(text);
                text->setLocked(locked, false, false);
                layers.append({entry.order, entry.parent, text});
            }
            // Skips the delete at the end of the loop, as the image is already gone whether or not
            // a text was made.
            continue;
        }
        if (record->kind == 3) {
            object = framework ? framework->createObject(OT_EFFECTLAYER, -1, true) : nullptr;
            if (object && page->addObject(object, QPointF(0, 0), false, false))
                CPsdLayerTool::setPsdAdjustLayerInfo(object, record);
            else if (object) {
                // An object the page did not take is released here and nulled, which keeps it out
                // of the stacking list.
                object->Release();
                object = nullptr;
            }
        } else {
            object = framework ? framework->createImageObject(OT_IMAGE, *layer, -1, true) : nullptr;
            if (object) {
                CPsdLayerTool::setPsdLayerInfo(object, record);
                record->attachedData = nullptr;
                if (!page->addObject(object, layer->offset(), false, false)) {
                    object->Release();
                    object = nullptr;
                }
            }
        }
        if (object) {
            if (record->clipped)
                clipped.append(object);
            object->setLocked(record->locked, false, false);
            layers.append({record->orderIndex, record->parentGroupId, object});
        }
        delete layer;
    }
    if (stopped)
        return;

    // Each layer goes before the first entry with the same parent and a higher order, or last if
    // there is none. With a group of order 5 and layers 2, 4 and 8 under one parent, 8 goes to the
    // end, 4 lands before the group and 2 before 4. The placed layer joins the list, so it can
    // anchor the next one.
    for (int i = layers.size() - 1; i >= 0; --i) {
        const Entry &layer = layers.at(i);
        int at = siblings.size();
        for (int j = 0; j < siblings.size(); ++j) {
            if (siblings.at(j).parent == layer.parent && siblings.at(j).order > layer.order) {
                at = j;
                break;
            }
        }
        // Looked up before the insert, which shifts the entry at this index.
        CKVRootObject *before = at < siblings.size() ? siblings.at(at).object : nullptr;
        siblings.insert(at, layer);
        // An unknown parent id, or a group that was not created, yields null and puts the layer at
        // the top level.
        CKVRootObject *parent = layer.parent > 0 ? groups.value(layer.parent) : nullptr;
        // The anchor can sit elsewhere than its record says, for example a group left at the top
        // level because its nesting was refused. It is then dropped, since it is not a child of
        // the target parent.
        if (before && before->parentObject() != parent)
            before = nullptr;
        page->moveObjectsInStack(parent, before, {layer.object}, false, QString(), true);
    }
    // Clipping is switched on after all layers have reached their final place in the stack.
    for (CKVRootObject *object : qAsConst(clipped))
        object->setOtherParams(QStringLiteral("clipmask_enable"), true);
    page->updateLayerOrder();
    page->updateThumbnails();

    // On the picture browser page the objects stay as built, but guides, document steps and the
    // load callback are left out.
    if (m_host.mainPageIndex() == 3)
        return;
    // The chain's guides already speak the canvas' directions (0 a horizontal
    // line): the reader turned the file's round when it built the chain.
    for (const PsdGuide &guide : qAsConst(guides))
        m_host.addRulerGuide(guide.direction, guide.position, 1);
    if (document) {
        // Reset after the last change to the page, so that a fresh import does not count as
        // edited.
        document->setModified(false);
        m_host.afterLoadImage(fileName);
        m_host.changeViewZoom(-20, true);
        m_host.notifyImageProcessFinished();
        m_host.buildHistoricalData(fileName);
    }
    m_host.runAfterLoadCallback();
}

CKVRootObject *CPsdImportController::insertPsdTextLayer(IKvPage *page, PsdLayerData *record, QImageEx *image)
{
    // Takes the image at once, so each return below frees it, the early ones included. When the
    // record hangs on that image, as in insertPsdFile, it goes too.
    const std::unique_ptr<QImageEx> owned(image);
    IFramework *framework = GetFramework();
    if (!page || !record || !image || !framework)
        return nullptr;
    if (record->resolution <= 0)
        record->resolution = 300.0;
    QString text;
    for (const PsdTextRun &run : qAsConst(record->textRuns))
        text += run.text;
    // Drops one closing line break at most: "A\r" becomes "A", while "A\r\n" keeps its "\r".
    if (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    CKVRootObject *object = framework->createObject(OT_ART_TEXT, 0, true);
    if (!object)
        return nullptr;
    CPsdLayerTool::setPsdLayerInfo(object, record);
    record->attachedData = nullptr;
    const QRect bounds = record->bounds;
    // Bounds without an area cannot place the text, so the image's offset stands in here, its size
    // does so below, and no rotation is applied.
    const bool placed = bounds.width() > 0 && bounds.height() > 0
                            ? page->addObject(object, bounds.topLeft(), false, false)
                            : page->addObject(object, image->offset(), false, false);
    if (!placed) {
        object->Release();
        return nullptr;
    }
    if (bounds.width() > 0 && bounds.height() > 0) {
        object->setSize(QSizeF(bounds.size()), false, false);
        object->setRotate(record->rotation);
    } else {
        object->setSize(QSizeF(image->size()), false, false);
    }
    QVariantMap attributes{{QStringLiteral("text"), text}, {QStringLiteral("transparent"), 100}};
    // Font and colour come from the first run and apply to the whole text, even if later runs
    // differ. Without runs just the text and the opacity attribute are set.
    if (!record->textRuns.isEmpty()) {
        const PsdTextRun &first = record->textRuns.first();
        const QString colour = first.color.name(QColor::HexArgb);
        attributes.insert(QStringLiteral("font_family"), CKVTranslator::GetInstance()->GetFontDisplayName(first.font));
        attributes.insert(QStringLiteral("color"), colour);
        attributes.insert(QStringLiteral("fillcolor"), colour);
        attributes.insert(QStringLiteral("shape"), 0);
        attributes.insert(QStringLiteral("pen_width"), 0);
        attributes.insert(QStringLiteral("font_somehow"), first.flag != 0);
    }
    object->setAllAttributes(attributes, true);
    m_host.setFillProperty(object, 1, attributes);
    object->onCreateFinished(false);
    return object;
}

void CPsdImportController::insertPsdLayerFinish(const QString &fileName, bool end)
{
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    document->setModified(false);
    m_host.afterLoadImage(fileName);
    m_host.changeViewZoom(-20, true);
    // Without end the image-process page is not told and no history is built, so a caller can use
    // this step before the import is over.
    if (end) {
        m_host.notifyImageProcessFinished();
        m_host.buildHistoricalData(fileName);
    }
}

void CPsdImportController::insertPsdLayerCanceled()
{
    // Told first, so the page hears of the end even when there is no document to close.
    m_host.notifyImageProcessFinished();
    // Only the document the import made goes; the user's own documents keep
    // their modified flags.
    const QString guid = std::exchange(m_importDocumentGuid, QString());
    IFramework *framework = GetFramework();
    if (guid.isEmpty() || !framework)
        return;
    // Searched by guid among the open documents; the loop is left right after closing, so the list
    // is not walked further once it may have changed.
    for (IDocument *document : framework->documents()) {
        if (document && document->getGuid() == guid) {
            document->setModified(false);
            m_host.closeDocumentQuietly(document);
            return;
        }
    }
}
