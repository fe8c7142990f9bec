/*
 * Keeps a document's guides and turns most edits of them into undo steps. Adding, removing and
 * dragging build entries with a guide's state before and after the change and push them as a
 * CGuideCommand, while locking, hiding and loading write to the list at once with no step. The
 * private list functions report each changed position to the change sink, which for a document
 * repaints a narrow band on its pages. The drag serial handed to every command ties steps
 * together: a press, a release and an added guide advance it, plain moves and removals do not.
 */
#include "GuideManager_p.h"

#include "commands/GuideCommand.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/UndoRedo.h"

#include <QGraphicsScene>
#include <QJsonObject>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// Stored lists are untrusted: a document holds at most this many guides.
constexpr int kMaxGuides = 1000;
// Far beyond any page; keeps positions finite and painting in integer range.
constexpr double kMaxGuidePosition = 1e7;

const char kAddGuideText[] = "IDS_OBJLIST_NEWGUIDE";
const char kClearGuidesText[] = "IDS_OBJLIST_CLEARGUIDE";
const char kMoveGuideText[] = "IDS_COMMAND_MOVEGUIDE";
const char kRemoveGuideText[] = "IDS_COMMAND_REMOVEGUIDE";

// The limit itself is accepted on both sides of zero; NaN and infinity are refused.
bool isValidPosition(double position)
{
    return std::isfinite(position) && std::abs(position) <= kMaxGuidePosition;
}

// Reads direction, position and unit of a guide; false when the map is no guide.
bool parseGuide(const QVariantMap &map, GuideLine &guide)
{
    // A missing key gives an invalid variant, for which the conversion clears `ok`, so direction
    // and position are required.
    bool ok = false;
    const int direction = map.value(QStringLiteral("direction")).toInt(&ok);
    if (!ok || (direction != GUIDE_HORIZONTAL && direction != GUIDE_VERTICAL))
        return false;
    const double position = map.value(QStringLiteral("position")).toDouble(&ok);
    if (!ok || !isValidPosition(position))
        return false;
    // The unit is optional and falls back to pixels, but one that is present and out of range
    // rejects the whole guide.
    int unit = GUIDE_UNIT_PX;
    if (map.contains(QStringLiteral("unit"))) {
        unit = map.value(QStringLiteral("unit")).toInt(&ok);
        if (!ok || unit < GUIDE_UNIT_MM || unit > GUIDE_UNIT_PERCENT)
            return false;
    }
    // Nothing is written before all checks have passed, so a refused map leaves `guide` untouched.
    // The id and the locked and hidden flags are left to the caller.
    guide.direction = direction;
    guide.position = position;
    guide.unit = unit;
    return true;
}

// Repaints the band of one guide line on every page of the document.
void repaintGuideBand(IDocument *document, int direction, double position)
{
    if (!document)
        return;
    const QList<IKvPage *> pages = document->pages();
    for (IKvPage *page : pages) {
        QGraphicsScene *scene = page ? page->getScene() : nullptr;
        if (!scene)
            continue;
        // A negative direction stands for the whole list, as fromJson() reports it, so the full
        // scene is repainted.
        if (direction < 0) {
            scene->update();
            continue;
        }
        const QRectF sceneRect = scene->sceneRect();
        // Positions count from the page's top-left, not the scene's: with the page at y = 20, a
        // horizontal guide at 100 repaints y from 118 to 122 across the scene.
        const QPointF origin = page->getRect().topLeft();
        if (direction == GUIDE_HORIZONTAL)
            scene->update(QRectF(sceneRect.left(), origin.y() + position - 2, sceneRect.width(), 4));
        else
            scene->update(QRectF(origin.x() + position - 2, sceneRect.top(), 4, sceneRect.height()));
    }
}

// One step of a drag: the guide moves to `position`, or is dropped without one.
void pushDragStep(const std::shared_ptr<CGuideManagerPrivate> &d, int id,
                  std::optional<double> position)
{
    // The guide must exist, since the result of find() is used unchecked; moveGuide() has looked
    // it up just before. The entry takes copies because the pointer leads into the list, which a
    // command may change. An entry whose `after` stays empty means removal.
    const GuideLine *guide = d->find(id);
    CGuideCommand::Entry entry;
    entry.id = id;
    entry.index = d->indexOf(id);
    entry.before = *guide;
    if (position) {
        entry.after = *guide;
        entry.after->position = *position;
    }
    CUndoRedo::GetInstance()->push(new CGuideCommand(
        d, {entry}, d->dragSerial, QString::fromLatin1(position ? kMoveGuideText : kRemoveGuideText)));
}

} // namespace

// --- the list -----------------------------------------------------------------------

int CGuideManagerPrivate::indexOf(int id) const
{
    for (int i = 0; i < guides.size(); ++i) {
        if (guides.at(i).id == id)
            return i;
    }
    return -1;
}

// The pointer leads into the vector, so it holds only until the list is next changed.
const GuideLine *CGuideManagerPrivate::find(int id) const
{
    const int index = indexOf(id);
    return index < 0 ? nullptr : &guides.at(index);
}

void CGuideManagerPrivate::insert(int index, const GuideLine &guide)
{
    // An index past the end is pulled back to it, so a guide can be put back even when the list
    // has become shorter.
    guides.insert(qBound(0, index, guides.size()), guide);
    notify(guide.direction, guide.position);
}

void CGuideManagerPrivate::take(int id)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    // Copied out first, because the position is still needed for the notification after the guide
    // has left the list.
    const GuideLine guide = guides.takeAt(index);
    notify(guide.direction, guide.position);
}

void CGuideManagerPrivate::setPosition(int id, double position)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    GuideLine &guide = guides[index];
    const double old = guide.position;
    guide.position = position;
    // Both places are reported: the old one to wipe the line there, the new one to draw it.
    notify(guide.direction, old);
    notify(guide.direction, position);
}

void CGuideManagerPrivate::notify(int direction, double position) const
{
    if (changed)
        changed(direction, position);
}

// --- the manager ----------------------------------------------------------------------

CGuideManager::CGuideManager(IDocument *document)
    : CGuideManager(
          [document] {
              // The page lies at (0, 0), so the positions moveGuide() works out equal the event's
              // coordinates. Without a document the rectangle is empty, and then no guide is
              // dropped for lying outside.
              return document ? QRectF(QPointF(0, 0), document->getSize()) : QRectF();
          },
          [document](int direction, double position) {
              repaintGuideBand(document, direction, position);
          })
{
}

CGuideManager::CGuideManager(PageRectSource pageRect, ChangeSink changed)
    : d(std::make_shared<CGuideManagerPrivate>())
{
    d->pageRect = std::move(pageRect);
    d->changed = std::move(changed);
}

CGuideManager::~CGuideManager() = default;

// Returns the new guide's id, or -1 when the list is full or the map is no guide. Ids start at 0
// and only count up, so -1 stays free to mean "all guides" in the other calls.
int CGuideManager::addGuide(const QVariantMap &map)
{
    GuideLine guide;
    if (d->guides.size() >= kMaxGuides || !parseGuide(map, guide))
        return -1;
    guide.id = d->nextId++;
    CGuideCommand::Entry entry;
    entry.id = guide.id;
    // The index is one past the last guide, and only `after` is filled, which marks an addition.
    // Moves join this step only if no press reaches moveGuide() first, as a press advances the
    // serial.
    entry.index = d->guides.size();
    entry.after = guide;
    // The moves that follow (dragging the new guide out of a ruler) join this step.
    CUndoRedo::GetInstance()->push(new CGuideCommand(d, {entry}, ++d->dragSerial,
                                                     QString::fromLatin1(kAddGuideText)));
    return guide.id;
}

// An id of -1 takes every guide. Indices are recorded in rising order from the unchanged list, so
// inserting the entries in that order rebuilds it.
bool CGuideManager::removeGuide(int id)
{
    QVector<CGuideCommand::Entry> entries;
    for (int i = 0; i < d->guides.size(); ++i) {
        const GuideLine &guide = d->guides.at(i);
        if (id != -1 && guide.id != id)
            continue;
        CGuideCommand::Entry entry;
        entry.id = guide.id;
        entry.index = i;
        entry.before = guide;
        entries.append(entry);
    }
    if (entries.isEmpty())
        return false;
    // Removing a guide just dragged out (back onto the ruler) joins that step,
    // which then leaves no trace.
    const QString text = QString::fromLatin1(id == -1 ? kClearGuidesText : kRemoveGuideText);
    CUndoRedo::GetInstance()->push(new CGuideCommand(d, entries, d->dragSerial, text));
    return true;
}

void CGuideManager::setGuideLocked(int id, bool locked)
{
    // No notification is sent, because the lock is not drawn; it only makes moveGuide() ignore the
    // guide.
    for (GuideLine &guide : d->guides) {
        if (id == -1 || guide.id == id)
            guide.locked = locked;
    }
}

void CGuideManager::setGuideHidden(int id, bool hidden)
{
    for (GuideLine &guide : d->guides) {
        if ((id == -1 || guide.id == id) && guide.hidden != hidden) {
            guide.hidden = hidden;
            d->notify(guide.direction, guide.position);
        }
    }
}

// Handles one mouse event of a drag. A press only opens a new undo step, each move or release with
// a changed position pushes one, and a release closes the drag. A missing event, an unknown id or
// a locked guide is ignored.
void CGuideManager::moveGuide(int id, QMouseEvent *e)
{
    const GuideLine *guide = d->find(id);
    if (!e || !guide || guide->locked)
        return;
    if (e->type() == QEvent::MouseButtonPress) {
        ++d->dragSerial;
        return;
    }
    if (e->type() != QEvent::MouseMove && e->type() != QEvent::MouseButtonRelease)
        return;

    // The caller put the scene point into the local position.
    const QRectF page = d->pageRect ? d->pageRect() : QRectF();
    const bool horizontal = guide->direction == GUIDE_HORIZONTAL;
    const double position = horizontal ? e->localPos().y() - page.top()
                                       : e->localPos().x() - page.left();
    const bool release = e->type() == QEvent::MouseButtonRelease;
    if (isValidPosition(position)) {
        const double extent = horizontal ? page.height() : page.width();
        // A guide may be outside the page while it is dragged and is dropped only when released
        // there. On a page 800 high, a release at -5 or 805 removes a horizontal guide, while 0
        // and 800 keep it.
        const bool dropped = release && !page.isEmpty() && (position < 0 || position > extent);
        if (dropped || position != guide->position)
            pushDragStep(d, id, dropped ? std::optional<double>() : position);
    }
    // Advanced even when the position was unusable or unchanged, so that a later step cannot join
    // this drag. `guide` is not read again here, since the push may have changed the list.
    if (release)
        ++d->dragSerial;
}

// Answers 0 for "are there guides", 1 for "are all locked" and 2 for "are all hidden". The empty
// list is handled first because all_of is true for an empty range.
bool CGuideManager::getGuideState(int which)
{
    if (d->guides.isEmpty())
        return false;
    switch (which) {
    case 0:
        return true;
    case 1:
        return std::all_of(d->guides.cbegin(), d->guides.cend(),
                           [](const GuideLine &guide) { return guide.locked; });
    case 2:
        return std::all_of(d->guides.cbegin(), d->guides.cend(),
                           [](const GuideLine &guide) { return guide.hidden; });
    default:
        return false;
    }
}

bool CGuideManager::listGuides(QVariantList &out)
{
    out.clear();
    for (const GuideLine &guide : qAsConst(d->guides)) {
        QVariantMap map;
        map.insert(QStringLiteral("id"), guide.id);
        map.insert(QStringLiteral("direction"), guide.direction);
        // Direction and position are each given under a long and a short key with the same value.
        map.insert(QStringLiteral("dir"), guide.direction);
        map.insert(QStringLiteral("position"), guide.position);
        map.insert(QStringLiteral("pos"), guide.position);
        map.insert(QStringLiteral("unit"), guide.unit);
        map.insert(QStringLiteral("locked"), guide.locked);
        map.insert(QStringLiteral("hidden"), guide.hidden);
        out.append(map);
    }
    return !out.isEmpty();
}

int CGuideManager::count()
{
    return d->guides.size();
}

// Ids are left out: fromJson() hands out new ones, so an id does not outlive a reload.
QJsonArray CGuideManager::toJson() const
{
    QJsonArray list;
    for (const GuideLine &guide : qAsConst(d->guides)) {
        list.append(QJsonObject{{QStringLiteral("direction"), guide.direction},
                                {QStringLiteral("position"), guide.position},
                                {QStringLiteral("unit"), guide.unit},
                                {QStringLiteral("locked"), guide.locked},
                                {QStringLiteral("hidden"), guide.hidden}});
    }
    return list;
}

// Replaces the whole list and returns how many guides were taken. Entries that are no guide are
// skipped and do not count towards the limit; an element that is no JSON object becomes an empty
// map and fails the same way.
int CGuideManager::fromJson(const QJsonArray &guides)
{
    d->guides.clear();
    for (const QJsonValue &value : guides) {
        if (d->guides.size() >= kMaxGuides)
            break;
        const QVariantMap map = value.toObject().toVariantMap();
        GuideLine guide;
        if (!parseGuide(map, guide))
            continue;
        guide.locked = map.value(QStringLiteral("locked")).toBool();
        guide.hidden = map.value(QStringLiteral("hidden")).toBool();
        guide.id = d->nextId++;
        d->guides.append(guide);
    }
    d->notify(-1, 0);
    return d->guides.size();
}
