// CPage services of block programs: the page's engines, receivers, broadcasts,
// colour tests, displays and timer. Sounds, program export and show steps answer
// empty values until sound objects and the exporters exist.

#include "Page_p.h"

#include "Document.h"
#include "ProgramHost.h"

#include "framework/BlockEngine.h"
#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"

#include "framework/IFramework.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QGraphicsItem>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// The same key serves pages and objects: a page's program is read from its named properties, an
// object's from its other parameters. An empty text under it means that no engine is kept.
const QString kProgramKey = QStringLiteral("vpjson");

QString programOf(CKVRootObject *obj)
{
    return obj->getOtherParams(kProgramKey).toString();
}

} // namespace

// --- engines ------------------------------------------------------------------------------

void CPage::syncPageEngine()
{
    if (d->closing)
        return;
    const QString program = d->namedProperties.value(kProgramKey).toString();
    CPagePrivate::Engine &slot = d->pageEngine;
    // Taking the program away ends the engine as well. When no driver is at hand, only the slot is
    // cleared.
    if (program.isEmpty()) {
        if (QObject *engine = slot.engine.data()) {
            if (IBlockEngineDriver *driver = ProgramHost::driverIfLoaded())
                driver->destroyEngine(engine);
        }
        slot = {};
        return;
    }
    // Both halves are needed: a slot whose engine has gone must get a new one even though the text
    // is unchanged.
    if (slot.engine && slot.program == program)
        return;
    IBlockEngineDriver *driver = ProgramHost::driver();
    if (!driver)
        return;
    // An edited program is read into the engine already there. Only a first program, or one whose
    // engine has gone, makes a new engine, which is told its document before it reads any text.
    if (!slot.engine) {
        slot.engine = driver->createPageEngine(this);
        if (!slot.engine)
            return;
        driver->setBelongDocument(slot.engine, d->document);
    }
    // The text is noted whatever comes of the parse, so another call with the same text stops at
    // the comparison above and does not parse again.
    slot.program = program;
    driver->parseJsonString(slot.engine, program);
}

// Brings one object's engine in line with its program text: an empty text drops the engine, an
// unchanged one leaves it alone, and a changed one is parsed into the engine in place. Masks and
// objects off the page are passed over, and nothing changes while the page closes.
void CPage::syncObjectEngine(CKVRootObject *obj)
{
    if (d->closing || !obj || obj->isMaskObject() || !isOnPage(obj))
        return;
    const qint64 key = obj->getObjId();
    const QString program = programOf(obj);
    if (program.isEmpty()) {
        dropObjectEngine(key);
        return;
    }
    const auto found = d->objectEngines.constFind(key);
    // A row may outlive its engine, so a row that is found does not yet mean there is an engine to
    // use.
    const bool engineless = found == d->objectEngines.cend() || !found->engine;
    if (!engineless && found->program == program)
        return;
    IBlockEngineDriver *driver = ProgramHost::driver();
    if (!driver) {
        d->objectEngines.remove(key);
        return;
    }
    // A clone takes up the engine of one gone before it, its blocks made and its program read.
    if (engineless) {
        if (QObject *parked = takeParkedEngine(obj, program)) {
            d->objectEngines.insert(key, {parked, program});
            return;
        }
    }
    // The lookup makes an empty row where there was none, which is why a failed creation below has
    // to remove it again.
    CPagePrivate::Engine &slot = d->objectEngines[key];
    if (!slot.engine) {
        slot.engine = driver->createObjectEngine(obj, nullptr);
        if (!slot.engine) {
            d->objectEngines.remove(key);
            return;
        }
        driver->setBelongPage(slot.engine, this);
        driver->setBelongDocument(slot.engine, d->document);
    }
    slot.program = program;
    driver->parseJsonString(slot.engine, program);
}

namespace {

const QString kCloneOrigin = QStringLiteral("vpcloneorigin");
const QString kCloneParent = QStringLiteral("vpcloneparent");
// Parked engines of one object's clones: as many as a program that makes and
// deletes clones in turn takes up again, not every clone ever made.
constexpr int kParkedPerOrigin = 8;

} // namespace

// The object in cloneInHand counts as a clone whatever its parameters say. Others are clones when
// they carry a parent GUID.
bool CPage::isClone(CKVRootObject *obj)
{
    return obj == d->cloneInHand || !obj->getOtherParams(kCloneParent).toString().isEmpty();
}

// Has to test cloneInHand just as isClone does: for that object the origin lies in
// cloneInHandOrigin, not in its parameters. The result names the row of parkedEngines that the
// clone uses.
QString CPage::cloneOrigin(CKVRootObject *obj)
{
    return obj == d->cloneInHand ? d->cloneInHandOrigin : obj->getOtherParams(kCloneOrigin).toString();
}

// Moves a clone's engine from the table by object id to the parked list of its origin, where
// takeParkedEngine looks for it. At each early return the row stays in objectEngines, so the
// engine still belongs to the clone.
void CPage::parkCloneEngine(CKVRootObject *clone)
{
    const auto it = d->objectEngines.find(clone->getObjId());
    if (d->closing || it == d->objectEngines.end() || !it->engine)
        return;
    const QString origin = cloneOrigin(clone);
    IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
    if (origin.isEmpty() || !driver || !objectByGUID(origin))
        return;
    QVector<CPagePrivate::Engine> &parked = d->parkedEngines[origin];
    // The count is tested first, so with eight engines parked the driver is not asked to park a
    // ninth.
    if (parked.size() >= kParkedPerOrigin || !driver->parkEngine(it->engine))
        return; // the engine goes with the clone
    // The row is copied before the erase, which makes the iterator invalid. From here on engines()
    // no longer lists this engine, so stopEngines does not reach it.
    parked.append(*it);
    d->objectEngines.erase(it);
}

// Looks for a parked engine that has already read exactly this program, newest first, and clears
// out unfit ones on the way. With A (same text), B (older text) and C (engine gone) parked in that
// order, C is skipped, B is destroyed and A is taken. Null means the caller must create an engine.
QObject *CPage::takeParkedEngine(CKVRootObject *clone, const QString &program)
{
    if (d->parkedEngines.isEmpty())
        return nullptr;
    const auto it = d->parkedEngines.find(cloneOrigin(clone));
    IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
    if (it == d->parkedEngines.end() || !driver)
        return nullptr;
    // The origin's row stays when it empties: its clones park again soon.
    QVector<CPagePrivate::Engine> &parked = it.value();
    QObject *taken = nullptr;
    while (!parked.isEmpty() && !taken) {
        const CPagePrivate::Engine slot = parked.takeLast();
        if (!slot.engine)
            continue;
        if (slot.program == program) {
            // Taken up, it is the clone's page's (the one it left) and document's again.
            if (driver->reuseEngine(slot.engine, clone)) {
                // Setting this ends the loop at its next test. The continue matters, because it
                // jumps over the destroyEngine call below.
                taken = slot.engine;
                continue;
            }
        }
        driver->destroyEngine(slot.engine); // of a program edited since, or one that cannot start again
    }
    return taken;
}

// An empty origin stands for all origins. The rows leave the table before any engine is destroyed,
// so code that runs during the destruction cannot find them there.
void CPage::dropParkedEngines(const QString &origin)
{
    if (d->parkedEngines.isEmpty())
        return;
    QVector<CPagePrivate::Engine> doomed;
    if (origin.isEmpty()) {
        for (const QVector<CPagePrivate::Engine> &parked : qAsConst(d->parkedEngines))
            doomed += parked;
        d->parkedEngines.clear();
    } else {
        doomed = d->parkedEngines.take(origin);
    }
    IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
    for (const CPagePrivate::Engine &slot : qAsConst(doomed)) {
        if (slot.engine && driver)
            driver->destroyEngine(slot.engine);
    }
}

void CPage::syncObjectEngines(CKVRootObject *obj)
{
    if (!obj)
        return;
    visitTree(obj, [this](CKVRootObject *member) { syncObjectEngine(member); });
}

void CPage::dropObjectEngine(qint64 id)
{
    const auto it = d->objectEngines.find(id);
    if (it == d->objectEngines.end())
        return;
    // A guarded copy is taken because the erase frees the row, and the row goes first so that
    // objectEngine() no longer finds an engine that is being destroyed.
    QPointer<QObject> engine = it->engine;
    d->objectEngines.erase(it);
    if (engine) {
        if (IBlockEngineDriver *driver = ProgramHost::driverIfLoaded())
            driver->destroyEngine(engine);
    }
}

// Empties every table before the first engine is destroyed, so nothing called meanwhile can reach
// a half-cleared page. Receivers go too, since their hats belong to programs that end here.
void CPage::dropAllEngines()
{
    IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
    QList<QPointer<QObject>> doomed{d->pageEngine.engine};
    for (const CPagePrivate::Engine &slot : qAsConst(d->objectEngines))
        doomed.append(slot.engine);
    for (const QVector<CPagePrivate::Engine> &parked : qAsConst(d->parkedEngines)) {
        for (const CPagePrivate::Engine &slot : parked)
            doomed.append(slot.engine);
    }
    d->pageEngine = {};
    d->objectEngines.clear();
    d->parkedEngines.clear();
    d->receivers.clear();
    if (!driver)
        return;
    for (const QPointer<QObject> &engine : qAsConst(doomed)) {
        // The pointers are guarded and tested one by one, because destroying one engine may
        // already have deleted another on the list.
        if (engine)
            driver->destroyEngine(engine);
    }
}

// Looks without adding a row. Null stands for no object, no row, or a row whose engine has gone.
QObject *CPage::objectEngine(CKVRootObject *obj)
{
    if (!obj)
        return nullptr;
    const auto it = d->objectEngines.constFind(obj->getObjId());
    return it == d->objectEngines.cend() ? nullptr : it->engine.data();
}

// Lists the page's engine first, then those of the objects in page order, without the parked ones.
// The result is a copy holding plain pointers, so it must not be kept beyond a call that may
// destroy engines.
QList<QObject *> CPage::engines()
{
    QList<QObject *> result;
    if (d->pageEngine.engine)
        result.append(d->pageEngine.engine.data());
    if (d->objectEngines.isEmpty())
        return result;
    result.reserve(result.size() + d->objectEngines.size());
    // In the order of getAllObjects(false, false), read where the lists lie.
    const auto add = [this, &result](CKVRootObject *obj) {
        const auto it = d->objectEngines.constFind(obj->getObjId());
        if (it != d->objectEngines.cend() && it->engine)
            result.append(it->engine.data());
    };
    // Every object with an engine is on the page's tables: when each of them
    // but the masks lies at the top level, no item need be asked for members.
    if (d->byId.size() - d->maskIds.size() == d->topLevel.size()) {
        // Taken when, say, 12 known objects less 2 masks equal 10 at the top level. With only 7 at
        // the top level, the other 3 are members of something and the longer walk below is needed.
        for (CKVRootObject *obj : qAsConst(d->topLevel))
            add(obj);
        return result;
    }
    for (CKVRootObject *obj : qAsConst(d->topLevel)) {
        add(obj);
        QGraphicsItem *item = itemOf(obj);
        // An item without child items cannot hold members, which saves building a list for it. An
        // object that has no item is still asked.
        if (item && item->childItems().isEmpty())
            continue;
        for (CKVRootObject *child : obj->getChildObjects(2))
            add(child);
    }
    return result;
}

void CPage::stopEngines()
{
    IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
    if (!driver)
        return;
    // For each engine the scripts stop before the running block and the status are reset, so that
    // no script is left to change them again.
    for (QObject *engine : engines()) {
        driver->stopScripts(engine);
        driver->resetRunningBlock(engine, QString());
        driver->restoreStatus(engine);
    }
    // Stopped scripts may not report their hats as finished. Settling them here keeps a message
    // from counting as still being worked on after the stop.
    d->receivers.settleAll();
    // This comes last because the loop above walks plain engine pointers, and removing clones may
    // take some of those engines away.
    removeClones();
}

void CPage::emitStopSignals()
{
    if (!d->scene)
        return;
    emit d->scene->stopScriptForVP();
    emit d->scene->stopSoundForVP();
}

QObject *CPage::getEngine()
{
    return d->pageEngine.engine.data();
}

// --- receivers and broadcasts -----------------------------------------------------------

CPageReceivers::Receivers *CPageReceivers::look(const QString &name)
{
    const auto it = m_names.find(name);
    Receivers *found = it == m_names.end() ? nullptr : &it.value();
    // The row last written longest ago is overwritten in turn. Misses are remembered too, as a
    // null pointer, so adding a name makes these rows stale just as removing one does.
    Seen &seen = m_seen[m_nextSeen];
    m_nextSeen = (m_nextSeen + 1) % m_seen.size();
    seen.name = name;
    seen.key = keyOf(seen.name);
    seen.receivers = found;
    return found;
}

// Has to follow every change to the set of names, because the rows hold pointers into m_names as
// well as remembered misses.
void CPageReceivers::forgetSeen()
{
    for (Seen &seen : m_seen)
        seen = Seen();
}

// Finds a hat's count and remembers it as the last one asked for. A miss leaves the remembered hat
// as it was. The pointer leads into hats, so inserting or removing a hat must be followed by
// forgetLastHat.
quint64 *CPageReceivers::Receivers::look(const QString &hat)
{
    const auto it = hats.find(hat);
    if (it == hats.end())
        return nullptr;
    lastHat = hat;
    lastHatKey = keyOf(lastHat);
    lastHatEnded = &it.value();
    return lastHatEnded;
}

void CPageReceivers::add(const QString &name, const QString &hat)
{
    Receivers *receivers = find(name);
    if (!receivers) {
        receivers = &m_names[name];
        forgetSeen();
    }
    // A receiver registered late does not hold up a message sent before.
    if (!receivers->hats.contains(hat)) {
        // The value kept per hat is the number of the last message it is done with. If 3 messages
        // were sent, a new hat starts at 3 and owes nothing. Registering a known hat again leaves
        // its count alone.
        receivers->hats.insert(hat, receivers->sent);
        receivers->forgetLastHat();
    }
}

void CPageReceivers::remove(const QString &name, const QString &hat)
{
    // The hat is reported finished while it still has its row. Were the row removed first, a
    // message it was still working on could no longer be settled through it.
    finished(name, hat);
    Receivers *receivers = find(name);
    if (!receivers)
        return;
    receivers->hats.remove(hat);
    receivers->forgetLastHat();
    if (receivers->hats.isEmpty()) {
        m_names.remove(name);
        forgetSeen();
    }
}

// Marks all work as done but keeps names and hats registered. With 5 messages sent and hats at 3
// and 5, both end at 5 and running becomes 0, the same state as if each had finished.
void CPageReceivers::settleAll()
{
    for (Receivers &receivers : m_names) {
        if (receivers.running == 0)
            continue;
        for (quint64 &ended : receivers.hats)
            ended = receivers.sent;
        receivers.running = 0;
    }
}

void CPageReceivers::clear()
{
    m_names.clear();
    forgetSeen();
}

void CPage::registerReceiver(const QString &name, const QString &hatGuid)
{
    d->receivers.add(name, hatGuid);
}

void CPage::receiverFinished(const QString &name, const QString &hatGuid)
{
    d->receivers.finished(name, hatGuid);
}

void CPage::unregisterReceiver(const QString &name, const QString &hatGuid)
{
    d->receivers.remove(name, hatGuid);
}

bool CPage::checkMessageAllDone(const QString &name)
{
    return d->receivers.allDone(name);
}

void CPage::directRunNotice(const QString &hatOrJson, bool &hasValue, QVariant &value)
{
    d->lastDirectRun = hatOrJson;
}

void CPage::broadcast(const QString &name, bool wait)
{
    // The receivers are told before the signal goes out: a directly connected slot runs inside the
    // emit and may already report its hat finished.
    d->receivers.broadcast(name);
    if (d->scene)
        emit d->scene->messageForVP(name);
}


namespace {

// A pixel counts as the object's where it is at least half opaque.
constexpr int kOpaque = 128;
// Allowed difference for each channel by itself: a red of 200 matches 192 to 208 but not 209.
constexpr int kColourTolerance = 8;

// Pixels below the opacity limit match nothing, so a clear pixel stored as black is not taken for
// black.
bool near(QRgb pixel, const QColor &colour)
{
    return qAlpha(pixel) >= kOpaque && std::abs(qRed(pixel) - colour.red()) <= kColourTolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= kColourTolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= kColourTolerance;
}

// One clock for all pages, made at first use. While it is empty, programNow falls back on its own
// timer.
std::function<qint64()> &programClock()
{
    static std::function<qint64()> clock;
    return clock;
}

// Milliseconds from an arbitrary start, so only differences between two readings mean anything.
// Replacing the clock can make a later reading smaller, which is why callers cut negative
// differences to 0.
qint64 programNow()
{
    if (const std::function<qint64()> &clock = programClock())
        return clock();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

} // namespace

// Draws the same area twice at the same size: own holds the object alone, others the page without
// it. Pixel (x, y) is thus the same spot in both, which the colour tests rely on. The pictures may
// be used only when this returns true.
bool CPage::touchPictures(CKVRootObject *obj, int margin, QImage &own, QImage &others)
{
    QGraphicsItem *item = obj ? obj->GetGraphicsItemPtr() : nullptr;
    if (!item || item->scene() != d->scene || !item->isVisible())
        return false;
    // The margin widens the box before it is cut to the page, so an object lying wholly outside
    // leaves an empty area and touches nothing.
    const QRectF area = item->sceneBoundingRect()
                            .adjusted(-margin, -margin, margin, margin)
                            .intersected(d->rect);
    if (area.isEmpty())
        return false;
    // The size is rounded up to whole pixels at one pixel per page unit: an area of 10.2 by 5
    // gives 11 by 5. The picture then covers the whole area without being scaled.
    const QRectF source(area.topLeft(), QSizeF(QSize(int(std::ceil(area.width())),
                                                     int(std::ceil(area.height())))));
    const QSize size = source.size().toSize();
    QSet<const QGraphicsItem *> roots = contentRoots();
    // The whole top-level item is left out, so for an object inside a group the other members of
    // that group do not count as touched.
    const QGraphicsItem *top = item->topLevelItem();
    roots.remove(top);
    others = renderArea(source, QColor(), 0, true, roots, size, false);
    own = renderArea(source, QColor(), RENDER_SKIP_BACKGROUND, false, {item}, size, false);
    if (others.isNull() || own.isNull())
        return false;
    // This format has 32 bits a pixel and colours not multiplied by alpha, so the callers can read
    // the lines as QRgb and compare half-clear pixels by their real colour.
    others = others.convertToFormat(QImage::Format_ARGB32);
    own = own.convertToFormat(QImage::Format_ARGB32);
    return true;
}

bool CPage::touchColor(CKVRootObject *obj, const QColor &colour)
{
    QImage own, others;
    if (!colour.isValid() || !touchPictures(obj, 0, own, others))
        return false;
    for (int y = 0; y < own.height(); ++y) {
        const QRgb *mine = reinterpret_cast<const QRgb *>(own.constScanLine(y));
        const QRgb *below = reinterpret_cast<const QRgb *>(others.constScanLine(y));
        for (int x = 0; x < own.width(); ++x) {
            if (qAlpha(mine[x]) >= kOpaque && near(below[x], colour))
                return true;
        }
    }
    return false;
}

// Looks for an object pixel of the first colour with a page pixel of the second under it or next
// to it, diagonals included. The margin of 1 brings in the page pixels just outside the object's
// box.
bool CPage::colorTouchColor(CKVRootObject *obj, const QColor &onObject, const QColor &onPage)
{
    QImage own, others;
    if (!onObject.isValid() || !onPage.isValid() || !touchPictures(obj, 1, own, others))
        return false;
    const int w = own.width();
    const int h = own.height();
    for (int y = 0; y < h; ++y) {
        const QRgb *mine = reinterpret_cast<const QRgb *>(own.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (!near(mine[x], onObject))
                continue;
            // The neighbourhood is cut at the picture's edges: in row 0 only rows 0 and 1 are
            // read.
            for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny) {
                const QRgb *row = reinterpret_cast<const QRgb *>(others.constScanLine(ny));
                for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
                    if (near(row[nx], onPage))
                        return true;
                }
            }
        }
    }
    return false;
}

CKVRootObject *CPage::findDisplayObject(int kind, const QString &name, bool isPage,
                                        const QString &ownerGuid, const QString &cloneParentGuid)
{
    if (kind != 0 && kind != 1)
        return nullptr;
    const int type = kind == 0 ? OT_VP_VARIABLE : OT_VP_LIST;
    // Fetched once, since the search below may run a second time for the clone's parent.
    const QList<CKVRootObject *> all = getAllObjects(false, false);
    auto find = [&](const QString &owner) -> CKVRootObject * {
        for (CKVRootObject *obj : all) {
            if (obj->GetType() == type &&
                obj->getOtherParams(QStringLiteral("vp_name")).toString() == name &&
                obj->getOtherParams(QStringLiteral("vp_scope_page")).toBool() == isPage &&
                obj->getOtherParams(QStringLiteral("vp_owner")).toString() == owner)
                return obj;
        }
        return nullptr;
    };
    CKVRootObject *found = find(ownerGuid);
    // A clone shows what its original shows.
    if (!found && !isPage && !cloneParentGuid.isEmpty())
        found = find(cloneParentGuid);
    return found;
}

// Adds the current run to the time held from earlier runs and answers seconds rounded to
// hundredths: 1234 ms becomes 123.4, then 123, then 1.23.
double CPage::timerElapsed()
{
    qint64 ms = d->timerHeldMs;
    if (d->timerRunning)
        ms += std::max<qint64>(0, programNow() - d->timerStartMs);
    return std::round(double(ms) / 10.0) / 100.0;
}

CKVRootObject *CPage::timerDisplay(bool create)
{
    for (CKVRootObject *obj : getAllObjects(false, false)) {
        if (obj->GetType() == OT_VP_TIMER)
            return obj;
    }
    IFramework *framework = create ? GetFramework() : nullptr;
    CKVRootObject *timer = framework ? framework->createObject(OT_VP_TIMER, -1, true, this) : nullptr;
    if (!timer)
        return nullptr;
    if (!addObject(timer, d->rect.topLeft() + QPointF(10, 10), false, false)) {
        // The page did not take the new timer, so the reference is given up here.
        timer->Release();
        return nullptr;
    }
    return timer;
}

// Started at 1000, stopped at 1500 and started again at 2000, the timer reads 800 ms at 2300: 500
// held and 300 running. A second start or stop in a row changes nothing.
void CPage::operateTimer(const QString &operation)
{
    const qint64 now = programNow();
    if (operation == QLatin1String("start")) {
        if (!d->timerRunning) {
            d->timerRunning = true;
            d->timerStartMs = now;
        }
    } else if (operation == QLatin1String("stop")) {
        if (d->timerRunning) {
            d->timerHeldMs += std::max<qint64>(0, now - d->timerStartMs);
            d->timerRunning = false;
        }
    } else if (operation == QLatin1String("reset")) {
        // The running flag is left alone: a running timer goes on counting from zero, a stopped
        // one stays at zero.
        d->timerHeldMs = 0;
        d->timerStartMs = now;
    }
}

void CPage::sceneBoundsChanged()
{
    IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
    if (!driver || d->closing)
        return;
    for (QObject *engine : engines())
        driver->scenceBoundChanged(engine);
}

// An empty function brings back the built-in steady timer.
void CPage::setProgramClock(std::function<qint64()> clock)
{
    programClock() = std::move(clock);
}

// Every sound and video object of the page, also inside groups, stops.
void CPage::stopSounds()
{
    for (CKVRootObject *obj : getAllObjects(false, false)) {
        if (obj->GetType() == OT_SOUND) {
            obj->SetSpecialProperty(SP_SOUND_STOP, QByteArray(), false);
        } else if (obj->GetType() == OT_VIDEO) {
            QByteArray off;
            QDataStream(&off, QIODevice::WriteOnly) << false;
            obj->SetSpecialProperty(SP_VIDEO_PLAY, off, false);
        }
    }
}


// --- page show: entering and the frame clock ---------------------------------------------

namespace {

// The type of the value decides the bytes: a bool is written as a bool, anything else as a double.
// The stream is rewound after writing, so the video reads from the start.
bool sendVideo(CKVRootObject *video, int id, const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::ReadWrite);
    if (value.userType() == QMetaType::Bool)
        stream << value.toBool();
    else
        stream << value.toDouble();
    stream.device()->seek(0);
    return video->SetSpecialProperty(id, stream, false);
}

bool videoPlays(CKVRootObject *video)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::ReadWrite);
    if (!video->GetSpecialProperty(SP_VIDEO_PLAY, stream))
        return false;
    stream.device()->seek(0);
    bool playing = false;
    stream >> playing;
    // An answer too short to hold a bool leaves the stream in an error state and counts as not
    // playing.
    return stream.status() == QDataStream::Ok && playing;
}

} // namespace

void CPage::showEnter(bool forward)
{
    Q_UNUSED(forward)
    d->heldVideos.clear();
    d->frameHeld = false;
    d->frameMs = 0;
    // The frame clock is set back to zero before the programs start below, so they never see the
    // time of an earlier showing.
    d->frameStartMs = programNow();
    auto *doc = dynamic_cast<CDocument *>(getDocument());
    if (doc && doc->isShowing())
        doc->startShownPrograms(this);
}

qint64 CPage::frameClockMs() const
{
    if (d->frameHeld)
        return d->frameMs;
    return d->frameMs + std::max<qint64>(0, programNow() - d->frameStartMs);
}

bool CPage::isFrameClockHeld() const
{
    return d->frameHeld;
}

// Stops or restarts the frame clock together with the videos that were playing. Asking for the
// state it already has does nothing, so the list of held videos is not built twice.
void CPage::holdFrameClock(bool hold)
{
    if (hold == d->frameHeld)
        return;
    if (hold) {
        // Read before frameHeld is set, since frameClockMs answers the old frameMs once held. With
        // frameMs 200 and a start at 1000, holding at 1500 stores 700.
        d->frameMs = frameClockMs();
        d->frameHeld = true;
        for (CKVRootObject *obj : getAllObjects(false, false)) {
            // Only videos that were playing and accepted the pause are noted, so one already
            // paused does not start when the hold ends.
            if (obj->GetType() == OT_VIDEO && videoPlays(obj) && sendVideo(obj, SP_VIDEO_PLAY, false))
                d->heldVideos.append(obj->getObjectGUID());
        }
        return;
    }
    d->frameHeld = false;
    // Counting starts afresh from now, so the time spent held is not added.
    d->frameStartMs = programNow();
    const QStringList held = std::exchange(d->heldVideos, {});
    for (const QString &guid : held) {
        if (CKVRootObject *video = objectByGUID(guid))
            sendVideo(video, SP_VIDEO_PLAY, true);
    }
}

// Holding first freezes the clock, so that it advances by exactly one step. If it was already
// held, that call changes nothing and the steps add up.
void CPage::frameStep()
{
    holdFrameClock(true);
    d->frameMs += kFrameStepMs;
    for (const QString &guid : qAsConst(d->heldVideos)) {
        // What is sent is the length of the step in seconds, not the clock's time: a step of 40 ms
        // would go out as 0.04. Videos removed since the hold are skipped.
        if (CKVRootObject *video = objectByGUID(guid))
            sendVideo(video, SP_VIDEO_SEEK, double(kFrameStepMs) / 1000.0);
    }
}
