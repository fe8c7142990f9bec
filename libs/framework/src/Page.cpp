// CPage: construction and closing, identity, geometry, named properties,
// background and the slots the page owns (cutter, slice, editing object).

#include "Page_p.h"

#include "Document.h"

#include "framework/BlockEngine.h"
#include "framework/IAppSetting.h"
#include "framework/BaseObject.h"
#include "framework/IFramework.h"
#include "framework/IFrameworkNotify.h"
#include "framework/KVRootObject.h"
#include "framework/UndoRedo.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QUndoStack>
#include <QUuid>

#include <utility>

namespace {

// The slots above every page object (the crop frame, the slice object).
constexpr qreal kSlotZ = 1e6;

// The page with a margin of one page size on every side: 800 x 600 gives (-800, -600, 2400, 1800).
QRectF defaultSceneRect(const QSizeF &size)
{
    return QRectF(-size.width(), -size.height(), 3 * size.width(), 3 * size.height());
}

// Rejects NaN, infinite and empty rectangles before they can reach the page or its scene.
bool isUsableRect(const QRectF &rect)
{
    return qIsFinite(rect.x()) && qIsFinite(rect.y()) && qIsFinite(rect.width())
        && qIsFinite(rect.height()) && rect.width() > 0 && rect.height() > 0;
}

// Moves an object's item into the scene, above the page objects. An item already in this scene is
// left as it is, Z value included; one in another scene is taken out of there first.
void putInSlot(QGraphicsScene *scene, CKVRootObject *obj)
{
    QGraphicsItem *item = obj ? obj->GetGraphicsItemPtr() : nullptr;
    if (!item || item->scene() == scene)
        return;
    if (item->scene())
        item->scene()->removeItem(item);
    item->setZValue(kSlotZ);
    scene->addItem(item);
}

} // namespace

// The first scene rectangle is set before sceneRectChanged is connected, so sceneBoundsChanged()
// does not run on a page still being built. The scene is the context object of the three
// connections, so they end with it at the latest.
CPage::CPage(CDocument *document, const QSizeF &size) : d(std::make_unique<CPagePrivate>())
{
    d->document = document;
    d->guid = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    d->rect = QRectF(QPointF(0, 0), size);
    d->centre = d->rect.center();
    d->background = CPageBgProp(this);
    d->background.m_bPageBackground = true;

    d->scene = new CKVPageScene(this);
    d->scene->setSceneRect(defaultSceneRect(size));
    QObject::connect(d->scene, &QGraphicsScene::sceneRectChanged, d->scene,
                     [this] { sceneBoundsChanged(); });
    d->stack = CUndoRedo::GetInstance()->createStack(nullptr);
    IFramework *framework = GetFramework();
    // QUndoStack accepts a limit only while it is empty, so this belongs right after its creation.
    // A negative setting becomes 0, which means no limit.
    if (IAppSetting *setting = framework ? framework->getAppSetting() : nullptr)
        d->stack->setUndoLimit(qMax(0, setting->getUndoLimit()));

    d->selectionConnection = QObject::connect(d->scene, &QGraphicsScene::selectionChanged, d->scene,
                                              [this] { onSceneSelectionChanged(); });
    d->stackConnection = QObject::connect(d->stack, &QUndoStack::indexChanged, d->scene,
                                          [this] { onStackIndexChanged(); });
}

// The order matters: values are settled while the page is still whole, then the signals are cut,
// because clearing the stack and removing objects would otherwise call handlers on a page half
// taken down. The scene goes last, since QGraphicsScene deletes the items still in it and the
// objects must be released before that.
CPage::~CPage()
{
    SettleProgramValues();
    d->closing = true;
    dropAllEngines();
    QObject::disconnect(d->selectionConnection);
    QObject::disconnect(d->stackConnection);
    d->notices.clear();

    // The stack goes first: its commands release what they own and never touch
    // the page's objects, which are all still alive at this point.
    d->stack->clear();
    delete std::exchange(d->stack, nullptr);

    releasePending();
    d->selection.clear();
    d->byId.clear();
    d->maskIds.clear();
    d->variableDisplays.clear();
    d->byGuid.clear();
    // Children go with their parents.
    const QList<CKVRootObject *> top = std::exchange(d->topLevel, {});
    // The member list was emptied beforehand, so nothing that looks at d->topLevel during a
    // Release() meets an object already gone.
    for (CKVRootObject *obj : top)
        obj->Release();
    if (CKVRootObject *cutter = std::exchange(d->cutter, nullptr))
        cutter->Release();
    if (CKVRootObject *slice = std::exchange(d->slice, nullptr))
        slice->Release();
    dropSelectionObject();
    delete std::exchange(d->scene, nullptr);
}

CDocument *CPage::document() const
{
    return d->document;
}

// --- identity, geometry, properties -----------------------------------------------------

QString CPage::getGuid()
{
    return d->guid;
}

IDocument *CPage::getDocument()
{
    return d->document;
}

QGraphicsScene *CPage::getScene()
{
    return d->scene;
}

QRectF CPage::getRect()
{
    return d->rect;
}

// An unusable rectangle leaves everything unchanged. The scene rectangle is rebuilt from the size
// alone, replacing one given through setSceneRect(); the centre point stays where it was.
void CPage::setRect(const QRectF &rect)
{
    if (!isUsableRect(rect))
        return;
    d->rect = rect;
    d->scene->setSceneRect(defaultSceneRect(rect.size()));
    d->scene->update();
}

QSizeF CPage::getSize()
{
    return d->rect.size();
}

void CPage::setSceneRect(const QRectF &rect)
{
    if (isUsableRect(rect))
        d->scene->setSceneRect(rect);
}

QPointF CPage::getCenterPoint()
{
    return d->centre;
}

void CPage::setCenterPoint(const QPointF &centre)
{
    if (qIsFinite(centre.x()) && qIsFinite(centre.y()))
        d->centre = centre;
}

QVariant CPage::getNamedProperty(const QString &key)
{
    return d->namedProperties.value(key);
}

// Takes the forms QUuid can parse and stores them in lower case without braces, as the constructor
// does. A text that is no GUID, or the null one, keeps the present identity.
void CPage::setGuid(const QString &guid)
{
    const QUuid uuid = QUuid::fromString(guid);
    if (!uuid.isNull())
        d->guid = uuid.toString(QUuid::WithoutBraces).toLower();
}

QVariantMap CPage::namedProperties() const
{
    return d->namedProperties;
}

// An invalid value removes the key, so getNamedProperty() then answers an invalid QVariant again.
// For "vpjson" the order counts: values are settled while the old entry is still in place, and the
// engine is synchronised only once the new one is stored.
void CPage::setNamedProperty(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("vpjson"))
        SettleProgramValues();
    if (value.isValid())
        d->namedProperties.insert(key, value);
    else
        d->namedProperties.remove(key);
    if (key == QLatin1String("vpjson"))
        syncPageEngine();
}

void CPage::prepare()
{
    syncPageEngine();
    for (CKVRootObject *obj : getAllObjects(false, false))
        syncObjectEngine(obj);
}

void CPage::updateLayerOrder()
{
    restack(nullptr, d->topLevel);
}

// After an import has placed every layer at once: each layer row draws its
// object's thumbnail again (the rows asked for their pictures while the
// objects were still being filled in).
void CPage::updateThumbnails()
{
    IFramework *framework = GetFramework();
    IFrameworkNotify *sink = framework ? framework->getNotifySink() : nullptr;
    if (!sink)
        return;
    // Objects that are not a CBaseObject are passed over, as the notice needs that type.
    for (CKVRootObject *obj : getAllObjects(false, false)) {
        if (auto *base = dynamic_cast<CBaseObject *>(obj))
            sink->objectPropertyNotice(base, PN_ROW_THUMBNAIL, QString());
    }
}

void CPage::setCompositeImage(const QImage &image)
{
    d->composite = image;
}

// Drops the picture given to setCompositeImage() before asking for the repaint, so the repaint
// cannot use it.
void CPage::refresh()
{
    d->composite = QImage();
    d->scene->update();
}

QUndoStack *CPage::undoStack()
{
    return d->stack;
}

void CPage::setLayerSelectionSaver(ILayerSelectionSaver *saver)
{
    d->selectionSaver = saver;
}

// --- background ------------------------------------------------------------------------------

void CPage::setBackground(const CPageBgProp &background)
{
    d->background = background;
    d->composite = QImage();
    // invalidate() also discards backgrounds the views have cached, which a plain update() would
    // leave in use.
    d->scene->invalidate(d->rect, QGraphicsScene::BackgroundLayer);
}

CPageBgProp CPage::getBackground()
{
    return d->background;
}

// The picture is loaded first, so a file that cannot be read leaves the current background
// untouched. On success a fresh CPageBgProp replaces the old one whole, and none of its settings
// carry over.
bool CPage::setBackgroundImage(const QString &path)
{
    QImage picture(path);
    if (picture.isNull())
        return false;
    CPageBgProp background(this);
    background.m_bPageBackground = true;
    background.setImage(picture);
    setBackground(background);
    return true;
}

// `out` is a null image whenever the answer is false. The picture starts at (0, 0) whatever the
// page's position, and its size is rounded to whole pixels: 100.6 x 50.2 gives 101 x 50.
bool CPage::getBackgroundImage(QImage &out)
{
    out = QImage();
    if (d->background.fillType() == FILL_NONE)
        return false;
    const QSize size = d->rect.size().toSize();
    out = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show through a translucent or partly
    // transparent brush.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    const QRectF area(QPointF(0, 0), d->rect.size());
    painter.fillRect(area, d->background.createBrushByProp(false, area));
    return true;
}

// --- slots the page owns -------------------------------------------------------------------------

CKVRootObject *CPage::getCutterObject()
{
    return d->cutter;
}

// The page owns the cutter and releases the one it replaces; null empties the slot. Setting the
// same object again must return early, or it would be released while still in use.
void CPage::setCutterObject(CKVRootObject *cutter)
{
    if (cutter == d->cutter)
        return;
    if (CKVRootObject *old = std::exchange(d->cutter, cutter))
        old->Release();
    if (!cutter)
        return;
    cutter->setBelongPage(this);
    putInSlot(d->scene, cutter);
    if (QGraphicsItem *item = cutter->GetGraphicsItemPtr())
        item->setVisible(d->cutterVisible);
}

bool CPage::isCutterVisible()
{
    return d->cutterVisible;
}

// The flag is kept even without a cutter, and setCutterObject() applies it to the next one.
void CPage::setCutterVisible(bool visible)
{
    d->cutterVisible = visible;
    QGraphicsItem *item = d->cutter ? d->cutter->GetGraphicsItemPtr() : nullptr;
    if (item)
        item->setVisible(visible);
}

CKVRootObject *CPage::getSliceObject()
{
    return d->slice;
}

// Same ownership as the cutter slot: the old slice is released, null empties the slot. Visibility
// is left to the item itself.
void CPage::setSliceObject(CKVRootObject *slice)
{
    if (slice == d->slice)
        return;
    if (CKVRootObject *old = std::exchange(d->slice, slice))
        old->Release();
    if (!slice)
        return;
    slice->setBelongPage(this);
    putInSlot(d->scene, slice);
}

// Keeps the object's key instead of a pointer, so an object deleted meanwhile leaves no dangling
// pointer behind; getEditingObject() looks it up on each call. Null, or an object not on this
// page, clears the key.
void CPage::setEditingObject(CKVRootObject *obj, bool b)
{
    d->editingKey = obj && isOnPage(obj) ? obj->getObjectKey() : QString();
}

CKVRootObject *CPage::getEditingObject()
{
    return findObjectByKey(d->editingKey);
}

void CPage::preparePainterLayer(IDocument *doc)
{
    // The brush gets no image layer here yet.
}

void CPage::updatePainterRect(const QRect &rect)
{
    // A null rectangle would make QGraphicsScene redraw the whole scene.
    if (rect.isValid())
        d->scene->update(rect);
}

void CPage::beginHandDrag()
{
    // The view pans by itself; objects keep no state for it.
}

void CPage::endHandDrag()
{
}

// Only remembers the state for getFeedbackState(), which finds the object again by its key. A null
// object clears the key but still stores the three flags.
void CPage::setFeedbackState(bool resizing, bool rotating, bool moving, CKVRootObject *obj)
{
    d->feedbackResizing = resizing;
    d->feedbackRotating = rotating;
    d->feedbackMoving = moving;
    d->feedbackKey = obj ? obj->getObjectKey() : QString();
}

void CPage::getFeedbackState(bool &resizing, bool &rotating, bool &moving, CKVRootObject *&obj)
{
    resizing = d->feedbackResizing;
    rotating = d->feedbackRotating;
    moving = d->feedbackMoving;
    obj = findObjectByKey(d->feedbackKey);
}

CKVRootObject *CPage::getHandleSubstitute()
{
    if (CKVRootObject *selection = selectionHandleObject())
        return selection;
    // No active mask takes the handle lookup yet.
    return nullptr;
}
