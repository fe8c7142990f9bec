// CBaseObject: construction, identity, tree and state, parameters and properties.

#include "framework/BaseObject.h"
#include "framework/BlockEngine.h"

#include "BaseObject_p.h"
#include "ObjectGuids.h"
#include "ObjectShadow.h"
#include "Page.h"
#include "ProgramHost.h"
#include "framework/IFrameworkNotify.h"
#include "framework/IKvPage.h"
#include "framework/UndoRedo.h"

#include <QDataStream>

#include <atomic>
#include <cstring>

namespace {

// The page's engine follows the object's program.
void programChanged(CBaseObject *obj)
{
    // The cast gives null both for an object without a page and for an IKvPage that is not a
    // CPage, and in either case there is no engine to update here.
    if (auto *page = dynamic_cast<CPage *>(obj->getBelongPage()))
        page->syncObjectEngine(obj);
}

} // namespace

namespace {

// Visibility and lock show in the object's layer row.
void notifyLayerRow(CBaseObject *obj)
{
    // Without a sink the change still stands; it is just not announced.
    if (IFrameworkNotify *sink = frameworkSink())
        sink->notify(NC_LAYER_ROW, 0, static_cast<CKVRootObject *>(obj), 0);
}

} // namespace

// Ids are unique within one run of the process and start at 1, so 0 is never handed out. The
// atomic increment keeps two threads from drawing the same number.
qint64 nextObjectId()
{
    static std::atomic<qint64> counter{0};
    return ++counter;
}


// The public way to make an object: the delegated constructor does the shared setup, then a fresh
// GUID is assigned. The body runs only after delegation has finished, so m_priv already exists
// here.
CBaseObject::CBaseObject(int kind, bool isNew, QGraphicsItem *parent)
    : CBaseObject(Copying{}, kind, isNew, parent)
{
    m_priv->guid = newObjectGuid();
}

namespace {

// What every object starts with, shared (implicitly) by all until one changes its own.
const QPen &startingPen()
{
    static const QPen pen(QColor(10, 10, 10), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// Each object copies this list into m_actionIds. The copy shares its data until supportedActions()
// is used to change it, so an edit on one object does not reach the others.
const QList<int> &startingActions()
{
    static const QList<int> actions{SA_MOVE,         SA_RESIZE,       SA_ROTATE, SA_MIRROR,
                                    SA_STROKE_REPLAY, SA_STROKE_COLOR, SA_MOTION};
    return actions;
}

} // namespace

// Used directly when copying. It gives the object its own numeric id but leaves the GUID empty, so
// whoever calls it has to supply one. A negative kind is stored as subtype 0, and isNew = true
// leaves the object unfinished until onCreateFinished() is called.
CBaseObject::CBaseObject(Copying, int kind, bool isNew, QGraphicsItem *parent)
    : QGraphicsTextItem(parent)
    , m_pen(startingPen())
    , m_bCreateFinished(!isNew)
    , m_nSubType(kind >= 0 ? kind : 0)
    , m_actionIds(startingActions())
    , m_priv(std::make_unique<CBaseObjectPrivate>())
{
    m_priv->objId = nextObjectId();
    // Not focusable and without text interaction, as the item starts; its text
    // document is made when a kind first asks for it (most kinds never do).
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
}

// The masks go first, while m_priv is still alive, since members are destroyed only after this
// body. The entries of m_pointList and the region shape are owned by the object through raw
// pointers, hence the explicit deletes.
CBaseObject::~CBaseObject()
{
    releaseObjectMasks(m_priv.get());
    qDeleteAll(m_pointList);
    delete m_pRegionShape;
}

// Qt's item type is derived from the object type, so the two cannot drift apart when
// setObjectType() changes the latter.
int CBaseObject::type() const
{
    return objectItemType(GetType());
}

void CBaseObject::setObjectType(int type)
{
    m_priv->objectType = type;
}

// --- identity and lifetime ---------------------------------------------------

int CBaseObject::GetType() const
{
    return m_priv->objectType;
}

int CBaseObject::GetSubType() const
{
    return m_nSubType;
}

void CBaseObject::SetSubType(int subType)
{
    m_nSubType = subType;
}

QString CBaseObject::getObjName() const
{
    return m_strObjName;
}

void CBaseObject::setObjName(const QString &name)
{
    m_strObjName = name;
}

QString CBaseObject::getObjectGUID()
{
    return m_priv->guid;
}

// A text that canonicalGuid() turns into an empty string is ignored, and the object keeps the GUID
// it had.
void CBaseObject::setObjectGUID(const QString &guid)
{
    // Identities are kept in one spelling so lookups by GUID compare texts.
    QString kept = canonicalGuid(guid);
    if (!kept.isEmpty())
        m_priv->guid = std::move(kept);
}

qint64 CBaseObject::getObjId() const
{
    return m_priv->objId;
}

// Zero and negative ids are ignored, in line with nextObjectId(), which starts at 1.
void CBaseObject::setObjId(qint64 id)
{
    if (id > 0)
        m_priv->objId = id;
}

QGraphicsItem *CBaseObject::GetGraphicsItemPtr()
{
    return this;
}

// Ends the object's life, so it must have been created with new and no pointer to it may be used
// afterwards. Program values are settled before the delete, while the object is still complete;
// inside the destructor the parts added by derived classes would already be gone.
void CBaseObject::Release()
{
    SettleProgramValues();
    delete this;
}

QString CBaseObject::getLocalDisplayInfo(const QString &key, ILocalize *localize)
{
    // Kinds name themselves; the base has no kind name.
    return QString();
}

bool CBaseObject::isSupportProperty(int id)
{
    return m_actionIds.contains(id);
}

// Hands out the list itself, so additions and removals by the caller show at once in
// isSupportProperty().
QList<int> &CBaseObject::supportedActions()
{
    return m_actionIds;
}

// --- page, tree and state ----------------------------------------------------

IKvPage *CBaseObject::getBelongPage()
{
    return m_priv->page;
}

// Only records the page; it does not add the object to the page's scene or stack. From then on
// setParentObject() leaves reparenting to that page, and getDocument() answers through it.
void CBaseObject::setBelongPage(IKvPage *page)
{
    m_priv->page = page;
}

IDocument *CBaseObject::getDocument()
{
    return m_priv->page ? m_priv->page->getDocument() : nullptr;
}

// Climbs past plain graphics items that are not objects, so the result is the nearest enclosing
// object and not necessarily the direct parent item. Null means the object is at the top level.
CKVRootObject *CBaseObject::parentObject()
{
    for (QGraphicsItem *item = parentItem(); item; item = item->parentItem()) {
        if (auto *obj = dynamic_cast<CKVRootObject *>(item))
            return obj;
    }
    return nullptr;
}

// Moves the object under another one, or to the top level when parent is null. With a page, the
// page does the whole move; without one, the item is reparented here, keeps its place in the
// scene, and undo has no effect.
void CBaseObject::setParentObject(CKVRootObject *parent, bool undo)
{
    QGraphicsItem *newParent = parent ? parent->GetGraphicsItemPtr() : nullptr;
    // Refuses moves that change nothing or would close a loop. The test against this is needed on
    // its own because Qt does not count an item as its own ancestor.
    if (parent == this || newParent == parentItem() || (newParent && isAncestorOf(newParent)))
        return;
    // On a page the page does it: stacking tables, undo, notices.
    if (IKvPage *page = getBelongPage()) {
        page->moveObjectsInStack(parent, nullptr, {this}, undo, QLatin1String(UndoText::Move), true);
        return;
    }
    // The scene position has to be read before reparenting, because setParentItem() keeps the
    // local position and the item would jump. For example, an object at scene (50, 20) moved under
    // an unrotated, unscaled parent at scene (30, 5) gets the local position (20, 15).
    const QPointF place = scenePos();
    setParentItem(newParent);
    QGraphicsTextItem::setPos(newParent ? newParent->mapFromScene(place) : place);
}

// Mode 0 lists direct children front to back, mode 2 lists all descendants with each parent right
// before its own, back to front, and other modes list direct children back to front. With A behind
// B and C inside B, mode 0 gives B, A; mode 2 gives A, B, C; mode 1 gives A, B.
QList<CKVRootObject *> CBaseObject::getChildObjects(int mode)
{
    QList<CKVRootObject *> result;
    // childItems() is in stacking order, back to front.
    const QList<QGraphicsItem *> children = childItems();
    for (QGraphicsItem *item : children) {
        auto *obj = dynamic_cast<CKVRootObject *>(item);
        // A mask is left out together with whatever lies below it, since the recursion is not
        // reached for it.
        if (!obj || obj->isMaskObject())
            continue;
        if (mode == 2) {
            result.append(obj);
            result.append(obj->getChildObjects(2));
        } else {
            result.append(obj);
        }
    }
    if (mode == 0)
        std::reverse(result.begin(), result.end());
    return result;
}

// Qt's answer also depends on the parents: an item under a hidden parent reports false.
// isShowContent() by contrast returns the object's own flag, and groupShowContent() is what looks
// at the parents.
bool CBaseObject::isVisible()
{
    return QGraphicsTextItem::isVisible();
}

void CBaseObject::setVisible(bool visible, bool undo)
{
    // The qualified call reaches Qt's own setter instead of coming back to this function.
    applyUndoable(this, undo, UndoText::Property, [&] { QGraphicsTextItem::setVisible(visible); });
}

bool CBaseObject::isShowContent()
{
    return m_priv->showContent;
}

// The flag is changed before the repaint and the notice, so a listener that asks for the state
// gets the new value. Callers changing many objects can switch off update and notify and do both
// once at the end.
void CBaseObject::setShowContent(bool show, bool undo, bool notify, bool update)
{
    applyUndoable(this, undo, UndoText::Property, [&] { m_priv->showContent = show; });
    if (update)
        QGraphicsTextItem::update();
    if (notify)
        notifyLayerRow(this);
}

// Content shows only if the object and every object above it show theirs; the first hidden one
// settles the answer.
bool CBaseObject::groupShowContent()
{
    for (CKVRootObject *obj = this; obj; obj = obj->parentObject()) {
        if (!obj->isShowContent())
            return false;
    }
    return true;
}

bool CBaseObject::isLocked()
{
    return m_priv->locked;
}

void CBaseObject::setLocked(bool locked, bool undo, bool notify)
{
    applyUndoable(this, undo, UndoText::Property, [&] { m_priv->locked = locked; });
    // Handles are recomputed after the flag has changed, so that they are worked out for the new
    // lock state.
    recalHandlePosData();
    QGraphicsTextItem::update();
    if (notify)
        notifyLayerRow(this);
}

// The counterpart of groupShowContent() with the opposite rule: one locked object on the way up is
// enough to lock this one.
bool CBaseObject::groupLocked()
{
    for (CKVRootObject *obj = this; obj; obj = obj->parentObject()) {
        if (obj->isLocked())
            return true;
    }
    return false;
}

bool CBaseObject::isEmpty()
{
    // Kinds with content (pixels, text, points) tell; the base never counts as empty.
    return false;
}

bool CBaseObject::isPreview()
{
    return false;
}

bool CBaseObject::isCreateFinished()
{
    return m_bCreateFinished;
}

void CBaseObject::onCreateFinished(bool finished)
{
    m_bCreateFinished = finished;
    // Objects drawn by the creation drag get their handles now.
    recalHandlePosData();
    QGraphicsTextItem::update();
}

bool CBaseObject::isChannelObject()
{
    return GetType() == OT_CHANNEL;
}

bool CBaseObject::isMaskObject()
{
    return GetType() == OT_PIXEL_MASK || GetType() == OT_VECTOR_MASK;
}

// A missing key yields an invalid variant, which converts to false, so objects are not clip masks
// unless the parameter says so.
bool CBaseObject::isClipMask()
{
    return m_otherParams.value(QLatin1String(OtherParam::ClipMaskEnable)).toBool();
}

void CBaseObject::doSelected(bool select, int flags)
{
    // The page sees the change through its scene and reports it once.
    setSelected(select);
}

// The base's answer for each operation: general editing is allowed, deletion depends on the
// object's own lock, and the pixel operations are kept for images. Operations not listed are
// refused, so a new CD_ value stays off until it is added here.
bool CBaseObject::canDo(int op)
{
    switch (op) {
    case CD_SELECT:
    case CD_COPY:
    case CD_CUT:
    case CD_MOVE:
    case CD_RESIZE:
    case CD_ROTATE:
    case CD_MIRROR:
    case CD_FLIP:
    case CD_ALIGN:
    case CD_ARRANGE:
    case CD_GROUP:
    case CD_UNGROUP:
    case CD_MOUSE_MOVE_SELECT:
    case CD_DUPLICATE:
    case CD_CONVERT_TO_IMAGE:
        return true;
    case CD_DELETE:
        return !isLocked();
    case CD_PIXEL_EFFECTS:
    case CD_CROP_TO:
    case CD_MASK:
    case CD_CHANNEL:
    case CD_WARP:
        return GetType() == OT_IMAGE;
    default:
        return false;
    }
}

bool CBaseObject::motionCanBePath()
{
    return false;
}

// --- block-program properties ------------------------------------------------

int CBaseObject::getVPRotateType()
{
    return m_priv->vpRotateType;
}

// Values outside the range from VP_ROTATE_LEFT_RIGHT to VP_ROTATE_ALL_AROUND are ignored and the
// previous type stays. The range test relies on the enumerators between the two being consecutive.
void CBaseObject::setVPRotateType(int type)
{
    if (type >= VP_ROTATE_LEFT_RIGHT && type <= VP_ROTATE_ALL_AROUND)
        m_priv->vpRotateType = type;
}

double CBaseObject::getVPRotateDegree()
{
    return m_priv->vpRotateDegree;
}

void CBaseObject::setVPRotateDegree(double degrees)
{
    // NaN and infinity are dropped. Finite angles are kept as given and not wrapped, so 450 stays
    // 450.
    if (qIsFinite(degrees))
        m_priv->vpRotateDegree = degrees;
}

QString CBaseObject::getVPResizeAlign()
{
    return m_priv->vpResizeAlign;
}

void CBaseObject::setVPResizeAlign(const QString &anchor)
{
    m_priv->vpResizeAlign = anchor;
}

bool CBaseObject::isVPDraggable()
{
    return m_priv->vpDraggable;
}

void CBaseObject::setVPDraggable(bool draggable)
{
    m_priv->vpDraggable = draggable;
}

QVariant CBaseObject::execCommand(const QString &name, const QVariantList &args)
{
    // No command is known yet ("stopimgprocess", bubbles, motion paths).
    return QVariant();
}

// --- parameters, attributes, properties --------------------------------------

namespace {

// The position of a name here is its place number: the index into m_held, the bit in m_present and
// m_apart, and the value heldPlace() returns. Reordering or adding names therefore means changing
// heldPlace() and kMayBeApart as well. Rows are 14 wide to fit the longest names, 13 letters, and
// their terminator.
constexpr char16_t kHeldNames[][14] = {u"vpjson",        u"vp_name",       u"vp_owner",     u"object_name",
                                       u"vpcloneparent", u"vpcloneorigin", u"vp_scope_page"};

} // namespace

// The string points straight at the static table without copying it, which is sound because the
// table lives as long as the program. The length is measured up to the terminator, since shorter
// names leave the rest of their row zero: "vpjson" uses 6 of 14.
QString CObjectParams::heldName(int place)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(kHeldNames[place]),
                                int(std::char_traits<char16_t>::length(kHeldNames[place])));
}

namespace {

// Whether `text` holds the N letters of `name`: a compare of known length,
// which the compiler lays out in place.
template <int N>
bool sameLetters(const QChar *text, const char16_t (&name)[14])
{
    // Reads N characters from text without checking, so the caller must already know that the key
    // is that long. The switch on key.size() sees to it.
    return std::memcmp(text, name, size_t(N) * sizeof(char16_t)) == 0;
}

} // namespace

// Returns the place of a held name, or -1 for a key that lives only in the map. The comparison is
// exact, including case.
int CObjectParams::heldPlace(const QString &key)
{
    static_assert(sizeof(kHeldNames) / sizeof(kHeldNames[0]) == kHeld, "a name per held place");
    const auto &names = kHeldNames;
    // By length, then (where names share one) by a letter they differ in: one
    // text is compared whole.
    const QChar *text = key.constData();
    switch (key.size()) {
    case 6:
        return sameLetters<6>(text, names[0]) ? 0 : -1;
    case 7:
        return sameLetters<7>(text, names[1]) ? 1 : -1;
    case 8:
        return sameLetters<8>(text, names[2]) ? 2 : -1;
    case 11:
        return sameLetters<11>(text, names[3]) ? 3 : -1;
    case 13: {
        // The letters only pick the one candidate; the full comparison below confirms it.
        // "vpcloneorigin" has 'c' at index 2 and 'o' at index 7, which gives place 5.
        // "vp_scale_page" picks place 6 because of the underscore and is then turned down with -1.
        const int place = text[2] == QLatin1Char('_') ? 6 : text[7] == QLatin1Char('p') ? 4 : 5;
        return sameLetters<13>(text, names[place]) ? place : -1;
    }
    default:
        return -1;
    }
}

namespace {

// The clone's marks: the names that may be held apart from the map.
constexpr unsigned kMayBeApart = (1u << 4) | (1u << 5);

} // namespace

// Rules kept by all members: a held name is set exactly when its m_present bit is, and its value
// is then in m_held. The map holds the same value too, unless the m_apart bit is set, in which
// case m_held has the only copy. Copying the map is cheap because Qt shares its data until one
// side changes.
CObjectParams::CObjectParams(const CObjectParams &other)
    : m_map(other.m_map)
    , m_present(other.m_present)
    , m_apart(other.m_apart)
{
    for (int place = 0; place < kHeld; ++place) {
        if (m_present & (1u << place))
            m_held[place] = other.m_held[place];
    }
}

CObjectParams &CObjectParams::operator=(const CObjectParams &other)
{
    if (this == &other)
        return *this;
    m_map = other.m_map;
    // A name not present holds no value.
    for (int place = 0; place < kHeld; ++place) {
        // The old m_present is still needed here to find values that must be cleared, so it is
        // overwritten only after the loop.
        const unsigned bit = 1u << place;
        if (other.m_present & bit)
            m_held[place] = other.m_held[place];
        else if (m_present & bit)
            m_held[place] = QVariant();
    }
    m_present = other.m_present;
    m_apart = other.m_apart;
    return *this;
}

// Replaces everything with the given map. Held names found in it are copied to m_held and also
// stay in the map, so nothing is apart afterwards.
void CObjectParams::assign(const QVariantMap &map)
{
    m_map = map;
    for (int place = 0; place < kHeld; ++place) {
        if (m_present & (1u << place))
            m_held[place] = QVariant();
    }
    m_present = 0;
    m_apart = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const int place = heldPlace(it.key());
        if (place >= 0) {
            m_held[place] = it.value();
            m_present |= quint8(1u << place);
        }
    }
}

QVariant CObjectParams::value(const QString &key, const QVariant &fallback) const
{
    const int place = heldPlace(key);
    if (place < 0)
        return m_map.value(key, fallback);
    // The present bit decides, not the value: a name stored with an invalid variant returns that
    // variant and not the fallback.
    return m_present & (1u << place) ? m_held[place] : fallback;
}

bool CObjectParams::contains(const QString &key) const
{
    const int place = heldPlace(key);
    return place < 0 ? m_map.contains(key) : (m_present & (1u << place)) != 0;
}

// Gives the complete set as one map. Values held apart are added to a copy, so the member map
// stays shared; with none apart, the shared map is returned as it is.
QVariantMap CObjectParams::map() const
{
    if (!m_apart)
        return m_map;
    QVariantMap whole = m_map;
    for (int place = 0; place < kHeld; ++place) {
        if (m_apart & (1u << place))
            whole.insert(heldName(place), m_held[place]);
    }
    return whole;
}

void CObjectParams::insert(const QString &key, const QVariant &value)
{
    const int place = heldPlace(key);
    if (place < 0) {
        m_map.insert(key, value);
        return;
    }
    // Example: setting "vpcloneparent" (place 4, bit 16) for the first time sets that bit in
    // m_apart and m_present and leaves m_map shared with the source object. If assign() had
    // already found the name in its map, the bit would be present but not apart, and the map entry
    // would be updated instead.
    const unsigned bit = 1u << place;
    // A mark the map lacks stays apart: the map is not copied for it.
    if ((m_apart & bit) || ((bit & kMayBeApart) && !(m_present & bit)))
        m_apart |= quint8(bit);
    else
        m_map.insert(key, value);
    m_held[place] = value;
    m_present |= quint8(bit);
}

// Returns how many entries were removed, like QMap::remove(). A name held apart has no map entry,
// so its 1 is returned directly; any other held name is also in the map, whose own count serves.
int CObjectParams::remove(const QString &key)
{
    const int place = heldPlace(key);
    if (place >= 0) {
        const unsigned bit = 1u << place;
        m_held[place] = QVariant();
        m_present &= quint8(~bit);
        if (m_apart & bit) {
            m_apart &= quint8(~bit);
            return 1;
        }
    }
    return m_map.remove(key);
}

QVariantMap CBaseObject::getOtherParams()
{
    return m_otherParams;
}

QVariant CBaseObject::getOtherParams(const QString &key)
{
    return m_otherParams.value(key);
}

// The order matters: program values are settled while the old names and program are still in
// force, the geometry change is announced before the value that may alter the bounds, and the
// page's engine is synchronised only once the new "vpjson" is stored. This form records no undo
// and asks for no repaint.
void CBaseObject::setOtherParams(const QString &key, const QVariant &value)
{
    // The names, owners and programs that place variables; an object on no
    // scene (not placed yet, as a clone being made) places none.
    if (scene() && key.startsWith(QLatin1String("vp")))
        SettleProgramValues();
    // The shadow may reach past the object's rectangle.
    if (ObjectShadow::isShadowKey(key))
        prepareGeometryChange();
    m_otherParams.insert(key, value);
    if (key == QLatin1String("vpjson"))
        programChanged(this);
}

void CBaseObject::setOtherParams(const QVariantMap &params, bool undo)
{
    // One key starting with "vp" is enough, so values are settled once for the whole batch.
    // Testing scene() in the condition skips the search altogether for an object not yet placed.
    for (auto it = params.cbegin(); scene() && it != params.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("vp"))) {
            SettleProgramValues();
            break;
        }
    }
    // Layer-style keys do not re-render yet.
    applyUndoable(this, undo, UndoText::Property, [&] {
        // A separate pass, because Qt must be told of a geometry change before the bounds differ;
        // the insertions that may change them follow in the next loop. Keys not named in params
        // keep their values.
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            if (ObjectShadow::isShadowKey(it.key())) {
                prepareGeometryChange();
                break;
            }
        }
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            m_otherParams.insert(it.key(), it.value());
        update();
    });
    if (params.contains(QStringLiteral("vpjson")))
        programChanged(this);
}

bool CBaseObject::GetAttribute(int id, QDataStream &stream)
{
    switch (id) {
    case ATTR_HAS_MOTION_PATH:
        stream << !getMotionPath().isEmpty();
        break;
    case ATTR_GEOMETRY_MAP:
        stream << QVariantMap{{QStringLiteral("posX"), pos().x()},
                              {QStringLiteral("posY"), pos().y()},
                              {QStringLiteral("width"), m_objRect.width()},
                              {QStringLiteral("height"), m_objRect.height()},
                              {QStringLiteral("angle"), rotation()}};
        break;
    case ATTR_PROGRAM_TEXT: {
        // The request holds the language and the script to write; the answer,
        // the object's own program text, is written over it from the start.
        CPage *page = dynamic_cast<CPage *>(getBelongPage());
        IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
        QObject *engine = page ? page->objectEngine(this) : nullptr;
        QIODevice *device = stream.device();
        QString language, track;
        stream >> language >> track;
        // Every failure is caught before anything is written, so the caller's request is left as
        // it was.
        if (!engine || !driver || !device || stream.status() != QDataStream::Ok)
            return false;
        const QString text = driver->getCode(engine, language, track);
        // The answer overwrites the request in place. A serialised QString carries its length, so
        // bytes left over from a longer request do not disturb a reader that starts at the
        // beginning.
        device->seek(0);
        stream.resetStatus();
        stream << text;
        break;
    }
    default:
        return false;
    }
    return stream.status() == QDataStream::Ok;
}

// Only the snapshot ids are handled, and neither uses the caller's stream. Taking a snapshot
// replaces the previous one, and one that comes out empty counts as none. Restoring does not
// discard it here.
bool CBaseObject::SetAttribute(int id, QDataStream &stream, bool record, bool undo)
{
    switch (id) {
    case ATTR_SNAPSHOT:
        // One snapshot at a time: the whole record, kind fields included.
        m_priv->snapshot = objectStateBytes(this);
        m_priv->hasSnapshot = !m_priv->snapshot.isEmpty();
        return m_priv->hasSnapshot;
    case ATTR_RESTORE_SNAPSHOT: {
        if (!m_priv->hasSnapshot)
            return false;
        QDataStream in(m_priv->snapshot);
        // The version fixes how Qt types are decoded and has to match the one the snapshot bytes
        // were written with.
        in.setVersion(QDataStream::Qt_5_15);
        const bool restored = load(in);
        QGraphicsTextItem::update();
        return restored;
    }
    default:
        return false;
    }
}

// The return value says whether the question was answered, not what the answer is:
// SP_ACCEPTS_PIXEL_PAINT returns true while writing false to the stream.
bool CBaseObject::GetSpecialProperty(int id, QDataStream &stream)
{
    switch (id) {
    case SP_TOOL_PARAMS_QUERY:
        stream << QVariantMap();
        return stream.status() == QDataStream::Ok;
    case SP_ACCEPTS_PIXEL_PAINT:
        stream << false;
        return stream.status() == QDataStream::Ok;
    default:
        return false;
    }
}

bool CBaseObject::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    if (id != SP_SUBTYPE)
        return false;
    // The fixed-width type matters, since QDataStream reads exactly four bytes for it. The status
    // is checked before use, so a stream that is too short leaves the subtype unchanged.
    qint32 subType = 0;
    stream >> subType;
    if (stream.status() != QDataStream::Ok)
        return false;
    SetSubType(subType < 0 ? ST_STROKE_PLAIN : subType);
    return true;
}

QImage CBaseObject::getImageBySpecialProperty(QImage &out, int w, int h, bool keepAspect, int id,
                                              const QByteArray &bytes)
{
    // Neither the picture (id 0) nor the layer-style preview (id 202) is drawn yet.
    out = QImage();
    return out;
}

QString CBaseObject::getMotionJson()
{
    return m_priv->motionJson;
}

void CBaseObject::setMotionJson(const QString &json, bool undo)
{
    // The motion path is not rebuilt from it yet.
    applyUndoable(this, undo, UndoText::Property, [&] { m_priv->motionJson = json; });
}

QPainterPath CBaseObject::getMotionPath()
{
    return m_objectData.motionPath;
}

void CBaseObject::regenMotionPath()
{
    // Not rebuilt from the motion JSON yet.
}

void CBaseObject::setTempValue(const QString &key, const QVariant &value)
{
    m_priv->tempValues.insert(key, value);
}

QVariant CBaseObject::getTempValue(const QString &key)
{
    return m_priv->tempValues.value(key);
}

bool CBaseObject::setActionProperty(int id, const QVariant &value, int flag)
{
    // Only the selection object and image kinds will take action properties.
    return false;
}

bool CBaseObject::setActionProperty(int id, QDataStream *stream, int flag)
{
    return false;
}

QVariant CBaseObject::getActionProperty(int id, int a, int b)
{
    return QVariant();
}

// The pointer leads to a member of the object, so the caller must not delete it or keep it beyond
// the object's life.
CObjectData *CBaseObject::getObjectData()
{
    return &m_objectData;
}

void CBaseObject::showToolPanel(const QStringList &panels)
{
    // The base has no tool panel.
}

// --- pen and fill -------------------------------------------------------------

QPen CBaseObject::getMyPen()
{
    return m_pen;
}

void CBaseObject::setMyPen(const QPen &pen, bool undo)
{
    applyUndoable(this, undo, UndoText::Property, [&] { m_pen = pen; });
    QGraphicsTextItem::update();
}

int CBaseObject::getMyPenWidth()
{
    return m_pen.width();
}

// Unlike setMyPen(), this setter and setMyPenWidth() change the pen without an undo record or a
// repaint, so the caller has to arrange for both. An invalid colour is ignored.
void CBaseObject::setMyPenColor(const QColor &color)
{
    if (color.isValid())
        m_pen.setColor(color);
}

void CBaseObject::setMyPenWidth(int width)
{
    // Zero is refused along with negative widths; to Qt a zero-width pen means a cosmetic line
    // that stays one pixel wide at any zoom.
    if (width > 0)
        m_pen.setWidth(width);
}

// Gives direct access to the stored fill. Changes made through the reference are neither recorded
// for undo nor followed by a repaint here.
CPageBgProp &CBaseObject::fillProperty()
{
    return m_fillProp;
}

// The process-wide facade rather than a stack of this object: what is pushed through it goes to
// whichever stack is active at that moment.
CUndoRedo *CBaseObject::undoStack()
{
    return CUndoRedo::GetInstance();
}
