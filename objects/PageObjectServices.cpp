/*
 * Runs the delete, group, merge and lock commands on a page's objects and answers queries about
 * children and thumbnails. It keeps no state besides the host pointer; page, selection and
 * framework are fetched anew on every call. doDeleteObj decides whether a delete may go ahead and
 * passes to deleteObj, which settles the painter, reads the selection, prepares the objects and
 * removes them inside one undo group. deleteLayer is a shorter path that starts from the current
 * object's page. Layer numbers are freed before removal, since they are read from the objects'
 * names.
 */
#include "objects/PageObjectServices.h"

#include "objects/ObjectTexts.h"
#include "objects/PageObjectServicesHost.h"
#include "util/KVLog.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/LayerNameManager.h>
#include <framework/ObjectTypes.h>

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QThread>
#include <QUrlQuery>

#include <algorithm>

namespace {

constexpr int kServicesBrushCode = 304;
constexpr int kServicesEraserCode = 305;
// The painter object's answer whether it takes the delete itself (its own pixels).
constexpr int kPainterTakesDeleteProperty = 231;

// An empty group does not count, so deleting one raises no question.
bool isNonEmptyGroup(CKVRootObject *obj)
{
    return obj && obj->GetType() == OT_GROUP && !obj->getChildObjects(3).isEmpty();
}

bool isProgramDisplayKind(CKVRootObject *obj)
{
    const int type = obj ? obj->GetType() : 0;
    return type == OT_VP_LIST || type == OT_VP_VARIABLE || type == OT_VP_TIMER;
}

// Frees the number of a layer that carries a default name ("Blank image 3"), so
// the next new layer gets it again.
void freeDefaultLayerNumber(CKVRootObject *obj, IDocument *document)
{
    const QString name = obj->getOtherParams(QStringLiteral("object_name")).toString();
    const QString prefix = obj->GetType() == OT_TEXT ? objectText("IDS_FILE_TEXT", "")
                                                     : objectText("IDS_USER_NULL_IMAGENAME", "Blank image");
    // An empty prefix gives nothing to recognise a default name by, so no number is freed.
    if (prefix.isEmpty())
        return;
    // A negative result means the name is not prefix plus number, as with a renamed layer; its
    // number stays untouched. Zero is accepted.
    const int number = UtilFunction::numberAfterPrefix(name, prefix);
    if (number < 0)
        return;
    UtilFunction::removeLayerNumber(number);
    // Must follow removeLayerNumber, so that the next number already takes the freed one into
    // account. Text layers free their number but write nothing to the document.
    if (document && obj->GetType() != OT_TEXT)
        CLayerNameManager::setNextNumber(document, UtilFunction::getNextLayerNumber(), prefix);
}

} // namespace

CPageObjectServices::CPageObjectServices(IPageObjectServicesHost *host)
    : m_host(host)
{
}

// The two layer records bracket every outcome, including an empty selection or a declined
// question, so keep them paired when adding an exit.
void CPageObjectServices::doDeleteObj()
{
    m_host->recordLayersBeforeCommand();
    IKvPage *page = m_host->currentPage();
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    CKVRootObject *first = selected.value(0);
    // A selected mask stands for the picture it belongs to; the checks below then look at that
    // body. Without a body nothing is deleted.
    if (first && first->isMaskObject())
        first = first->bodyObject();
    if (first) {
        // The whole selection is searched, so a filled group in any position brings up the
        // question.
        const bool groupWithLayers = std::any_of(selected.begin(), selected.end(), isNonEmptyGroup);
        if (groupWithLayers) {
            const int answer = m_host->showMessage(objectText("IDS_SETUP_MSG_TITLE", "Message"),
                                                   objectText("IDS_MESSAGE_DELETEGROUP",
                                                              "Delete the group layer and everything in it?"),
                                                   QStringLiteral("YESNO"), QStringLiteral("QUESTION"));
            if (answer == 0)
                deleteObj();
        } else if (!m_host->hasVisibleDialog() && !isProgramDisplayKind(first)) {
            // Reached without a filled group in the selection. An open dialog or a program display
            // object in first place holds the delete back.
            deleteObj();
        }
    }
    m_host->recordLayersAfterCommand();
}

void CPageObjectServices::deleteObj()
{
    IFramework *framework = m_host->framework();
    const int operation = framework ? framework->getOperationCode() : 0;
    if (operation == kServicesBrushCode || operation == kServicesEraserCode) {
        CKVRootObject *painter = m_host->activePainter();
        // The painter deals with its own pixels, so the layer must stay; this return comes before
        // the painter is settled.
        if (painter && painter->getActionProperty(kPainterTakesDeleteProperty, 0, 0).toBool())
            return;
    }
    m_host->settlePainterBeforeDelete();
    IKvPage *page = m_host->currentPage();
    // Read after the painter has settled, so the selection is the one left by that step.
    // QList::value(0) gives null for an empty list.
    CKVRootObject *single = page ? page->getSelectedObjects().value(0) : nullptr;
    if (single && single->GetType() == OT_GROUP && single->isLocked())
        return;
    if (operation == OP_SELECTION && page && page->hasSelectionRegion() && single
        && single->GetType() == OT_IMAGE) {
        // The delete key on a picture with a marquee clears the pixels under it.
        m_host->applyToolParams(single, {{QStringLiteral("type"), QStringLiteral("select")},
                                         {QStringLiteral("action"), QStringLiteral("delete")}});
        // The picture itself stays selected and on the page; no object is removed and the layer
        // list needs no refresh.
        return;
    }
    // Has to run while the rows still exist; refreshLayerList follows at the end.
    m_host->cacheObjectListIndexes();
    const QList<CKVRootObject *> objects = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    if (!objects.isEmpty() && framework) {
        // A non-empty list proves that page is not null, so it is used here without a check.
        IDocument *document = page->getDocument();
        for (CKVRootObject *obj : objects) {
            freeDefaultLayerNumber(obj, document);
            if (obj->GetType() == OT_TEXT)
                obj->SetSpecialProperty(SP_TEXT_END_EDIT, QByteArray(), false);
            CKVRootObject *parent = obj->parentObject();
            if (parent && parent->GetType() == OT_SVG) {
                // A child of an SVG object is released from its parent twice, as an object and as
                // a graphics item. In Qt a parent item owns its children, so a leftover link would
                // tie the item's lifetime to the SVG's item.
                obj->setParentObject(nullptr, false);
                if (QGraphicsItem *item = obj->GetGraphicsItemPtr())
                    item->setParentItem(nullptr);
            }
        }
        // Everything up to endUndoGroup becomes one undo step, however many objects go.
        framework->beginUndoGroup(objectText("IDS_ITEM_DELETE", "Delete"));
        // The programs are told before the removal, while the objects are still on the page.
        m_host->programObjectsDeleted(objects);
        m_host->setCreatingImage(true);
        page->removeObjects(objects, true);
        // The flag covers just the removal; an early exit added between the two calls would leave
        // it set.
        m_host->setCreatingImage(false);
        framework->endUndoGroup();
        page->afterDelete(objects);
    }
    if (QGraphicsScene *scene = page ? page->getScene() : nullptr)
        scene->update();
    m_host->refreshLayerList();
}

void CPageObjectServices::deleteLayer()
{
    IFramework *framework = m_host->framework();
    // The page follows the current object and may differ from the host's current page. It is null
    // without a framework, so the check below covers both pointers.
    IKvPage *page = framework ? framework->pageOfObject(m_host->currentObject()) : nullptr;
    if (!page)
        return;
    const QList<CKVRootObject *> objects = page->getSelectedObjects();
    if (objects.isEmpty())
        return;
    for (CKVRootObject *obj : objects)
        freeDefaultLayerNumber(obj, page->getDocument());
    framework->beginUndoGroup(QStringLiteral("IDS_ITEM_DELETE"));
    m_host->programObjectsDeleted(objects);
    m_host->setCreatingImage(true);
    page->deleteObjects(objects);
    m_host->setCreatingImage(false);
    framework->endUndoGroup();
    m_host->refreshLayerList();
}

// A shortcut with nothing selected is ignored, while a call with shortcut false and a count of 0
// still reaches the host. The warp is ended after these checks, so a refused command leaves it
// running.
void CPageObjectServices::doCreateGroupObject(int selectedCount, bool shortcut)
{
    if (!m_host->framework() || !m_host->currentPage() || (shortcut && selectedCount == 0))
        return;
    if (!m_host->finishWarpBeforeDocumentChange())
        return;
    m_host->groupSelectedLayers(selectedCount, shortcut);
}

// Same order as doCreateGroupObject, but the warp is ended through leaveWarpBeforeGrouping, which
// has its own answer for whether grouping may go on.
void CPageObjectServices::doCreateAIGCGroup(int selectedCount, bool shortcut)
{
    if (!m_host->framework() || !m_host->currentPage() || (shortcut && selectedCount == 0))
        return;
    if (!m_host->leaveWarpBeforeGrouping())
        return;
    m_host->groupAIGCLayers(selectedCount, shortcut);
}

bool CPageObjectServices::mergerSelectedObjects()
{
    return m_host->mergeSelectedLayers();
}

bool CPageObjectServices::canMergeSelectObjects()
{
    IKvPage *page = m_host->currentPage();
    return page && page->canMerge(page->getSelectedObjects());
}

// The host call reports nothing back, so true says no more than that the command was passed on.
bool CPageObjectServices::lockSelectedObjects()
{
    m_host->lockSelectedLayers();
    return true;
}

// The list is handed over unfiltered: obj itself is not taken out, so callers that want just the
// others must skip it.
QList<CKVRootObject *> CPageObjectServices::getSiblingObjects(CKVRootObject *obj)
{
    if (!obj)
        return {};
    if (CKVRootObject *parent = obj->parentObject())
        return parent->getChildObjects(3);
    IKvPage *page = m_host->currentPage();
    return page ? page->getAllObjects(true, false) : QList<CKVRootObject *>();
}

// 0 covers an empty id, an unknown id and an object without children alike.
int CPageObjectServices::getGroupChildCounts(const QString &objId)
{
    CKVRootObject *obj = objId.isEmpty() ? nullptr : m_host->findObjectById(objId);
    return obj ? int(obj->getChildObjects(3).size()) : 0;
}

QImage CPageObjectServices::layerThumbnail(const QString &id, const QSize &requestedSize)
{
    // Width and height are capped separately: 800 x 300 becomes 512 x 300. The picture is later
    // fitted inside, so it is not distorted.
    const QSize size = requestedSize.isValid() && !requestedSize.isEmpty()
                           ? requestedSize.boundedTo(QSize(512, 512))
                           : QSize(64, 64);
    QImage thumbnail(size, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    // The image provider may ask from its own thread; the page is read on the GUI thread only.
    QCoreApplication *app = QCoreApplication::instance();
    // A caller on another thread gets the transparent picture, already of the right size, without
    // touching the page.
    if (!app || QThread::currentThread() != app->thread())
        return thumbnail;
    // For "layer?objId=7" the part after the question mark is parsed, giving "7". Without a
    // question mark indexOf returns -1, so the whole id is read as the query.
    const QString key = QUrlQuery(id.mid(id.indexOf(QLatin1Char('?')) + 1)).queryItemValue(QStringLiteral("objId"));
    CKVRootObject *obj = key.isEmpty() ? nullptr : m_host->findObjectById(key);
    IFramework *framework = m_host->framework();
    IKvPage *page = obj && framework ? framework->pageOfObject(obj) : nullptr;
    const QImage picture = page ? page->objectImage(obj, true, false) : QImage();
    if (picture.isNull())
        return thumbnail;
    const QImage scaled = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&thumbnail);
    // Centres the fitted picture: 200 x 100 in a 64 x 64 thumbnail scales to 64 x 32 and is drawn
    // at (0, 16).
    painter.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    return thumbnail;
}

void CPageObjectServices::createOriginalThumbnail()
{
    IFramework *framework = m_host->framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!page || document->getProperty(QLatin1String(DocumentKey::HasThumbnail)).toBool())
        return;
    // Once per document: later edits never replace the first picture.
    const QImage thumbnail = page->thumbnail(256, 256, true);
    document->setProperty(QLatin1String(DocumentKey::OriginalThumbnail), thumbnail);
    // The flag is set for a real picture alone, so after a null thumbnail the next call tries
    // again.
    if (!thumbnail.isNull())
        document->setProperty(QLatin1String(DocumentKey::HasThumbnail), true);
}
