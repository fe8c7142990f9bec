// CDocument: pages, the current page, size and colour settings, named
// properties and run-time values.

#include "Document.h"

#include "DocumentNotifier.h"
#include "Framework.h"
#include "ObjectTransfer.h"
#include "Page.h"

#include "framework/BlockEngine.h"
#include "framework/GuideManager.h"
#include "framework/IFrameworkNotify.h"
#include "framework/KVRootObject.h"
#include "framework/UndoRedo.h"

#include <QGraphicsView>
#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace {

constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;
constexpr int kDefaultDpi = 72;
constexpr int kIccHeaderColourSpaceOffset = 16;

// Lower case without braces is the same form setIdentity stores, so GUID strings can be compared
// as they are.
QString newGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// Null until a framework exists, so each caller tests the result before it sends a notice.
IFrameworkNotify *sink()
{
    IFramework *framework = GetFramework();
    return framework ? framework->getNotify() : nullptr;
}

} // namespace

// The definition stands in this source file, so CDocument's code elsewhere cannot touch these
// fields directly and goes through methods such as setProgramRunning.
class CDocumentPrivate
{
public:
    int kind = 0;
    QString key;
    QString guid = newGuid();
    QString path;
    bool modified = false;

    QSizeF size{kDefaultWidth, kDefaultHeight};
    int dpi = kDefaultDpi;
    int colorMode = COLOR_MODE_RGB;
    int initialColorMode = COLOR_MODE_RGB;
    QByteArray iccProfile;

    QList<CPage *> pages;              // owned, in page order
    // Index into `pages`. Code that inserts, removes or reorders pages has to correct it so that
    // it still names the same page.
    int current = 0;

    QVariantMap properties;            // saved with the document
    QVariantMap values;                // run time only
    CDocumentNotifier notifier;

    // Not owned. QPointer turns null when the view is destroyed elsewhere, so a null test before
    // use is enough.
    QPointer<QGraphicsView> view;
    int mode = 0;
    QString activePainterKey;          // looked up on the pages when asked
    QString commandName;
    std::unique_ptr<CGuideManager> guides;

    bool updateBlocked = false;
    // Zero means not loading. setLoading replaces the value and does not count, so one call with 0
    // ends loading however many calls came before it.
    int loading = 0;
    bool restored = false;
    QList<int> deferredLayerNotices;   // slots held while loading
    bool programRunning = false;
};

bool CDocument::isProgramRunning() const
{
    return d->programRunning;
}

void CDocument::setProgramRunning(bool running)
{
    d->programRunning = running;
}

CDocument::CDocument(int kind, const QString &key) : d(std::make_unique<CDocumentPrivate>())
{
    d->kind = kind;
    d->key = key;
    d->guides = std::make_unique<CGuideManager>(this);
    // From here on the document has at least one page, because removePage refuses to take the last
    // one. The current page is therefore non-null until the destructor runs.
    createPage(0);
}

// Has to be defined here, where CDocumentPrivate is complete, or the unique_ptr could not delete
// it.
CDocument::~CDocument()
{
    SettleProgramValues();
    // Pages first: their stacks may hold guide steps, which keep the guides'
    // data alive by themselves. Newest first: Qt's lists of scenes and stacks
    // then find each one at their end.
    QList<CPage *> pages = std::exchange(d->pages, {});
    // The member list is already empty at this point. Code that a page's destructor calls back
    // into finds a document without pages (currentCPage gives null, indexOfPage gives -1) and
    // never a page that is half gone.
    while (!pages.isEmpty())
        delete pages.takeLast();
    d->guides.reset();
}

// --- for the framework and the pages ----------------------------------------------

int CDocument::kind() const
{
    return d->kind;
}

CPage *CDocument::currentCPage() const
{
    return d->pages.value(d->current, nullptr);
}

// Only addresses are compared and `page` is never dereferenced, so a null pointer or a page of
// another document simply gives -1.
int CDocument::indexOfPage(IKvPage *page) const
{
    // From the end: pages are made, and taken back, at the end.
    for (int i = d->pages.size() - 1; i >= 0; --i) {
        if (static_cast<IKvPage *>(d->pages.at(i)) == page)
            return i;
    }
    return -1;
}

// Guards the framework notices: a document in the background still updates its own state and emits
// its notifier signals, but sends nothing to the framework's sink.
bool CDocument::isCurrent() const
{
    CFramework *framework = CFramework::instance();
    return framework && framework->getCurrentDocument() == static_cast<const IDocument *>(this);
}

void CDocument::activateUndoStack()
{
    if (CPage *page = currentCPage())
        CUndoRedo::GetInstance()->setActiveStack(page->undoStack());
}

void CDocument::markModified()
{
    if (d->loading == 0)
        setModified(true);
}

QString CDocument::takeCommandName()
{
    return std::exchange(d->commandName, QString());
}

CGuideManager *CDocument::guideManager() const
{
    return d->guides.get();
}

// False tells the caller to send the notice itself. Repeats collapse while loading: slots 8, 9 and
// 8 again leave 8 and 9 held, and setLoading(0) then sends two notices.
bool CDocument::deferLayerNotice(int slot)
{
    if (d->loading == 0)
        return false;
    if (!d->deferredLayerNotices.contains(slot))
        d->deferredLayerNotices.append(slot);
    return true;
}

void CDocument::notifyPageList()
{
    if (!isCurrent())
        return;
    if (IFrameworkNotify *notify = sink())
        notify->notify(NC_PAGE_LIST_CHANGED, 0, nullptr, 0);
}

// The index must already be valid. There is no early exit for an unchanged index, because
// removePage needs the full switch when another page has moved into the same place: with three
// pages and page 1 removed, the index stays 1 but the page is a different one.
void CDocument::switchTo(int index, bool notify)
{
    d->current = index;
    showCurrentPage();
    emit d->notifier.currentPageChanged(index);
    if (!isCurrent())
        return;
    activateUndoStack();
    if (!notify)
        return;
    if (IFrameworkNotify *target = sink())
        target->notify(NC_PAGE_SWITCHED, 0, nullptr, 0);
}

// --- identity, size, colour ---------------------------------------------------------

QString CDocument::getGuid()
{
    return d->guid;
}

QString CDocument::getKey()
{
    return d->key;
}

QString CDocument::getPath()
{
    return d->path;
}

void CDocument::setPath(const QString &path)
{
    d->path = path;
}

bool CDocument::isModified()
{
    return d->modified;
}

void CDocument::setModified(bool modified)
{
    // Only a change is reported: the window answers notice 201 by marking the
    // current document, which must not come back here as another notice.
    if (d->modified == modified)
        return;
    // Stored before the notice goes out, so a listener that sets the same state again ends at the
    // comparison above. A background document keeps the flag too, only without a notice.
    d->modified = modified;
    if (!isCurrent())
        return;
    if (IFrameworkNotify *notify = sink())
        notify->notify(NC_MODIFIED, modified ? 1 : 0, nullptr, 0);
}

QByteArray CDocument::getIdentity()
{
    return QUuid(d->guid).toRfc4122();
}

void CDocument::setIdentity(const QByteArray &identity)
{
    // A wrong length gives a null UUID, and so does a null identity. Both leave the present GUID
    // in place, so the document always has a usable one.
    const QUuid uuid = identity.size() == 16 ? QUuid::fromRfc4122(identity) : QUuid();
    if (!uuid.isNull())
        d->guid = uuid.toString(QUuid::WithoutBraces).toLower();
}

QSizeF CDocument::getSize()
{
    return d->size;
}

void CDocument::setSize(const QSizeF &size)
{
    // NaN compares false with everything and would pass the `<= 0` tests, hence the separate
    // finite checks. A refused size changes nothing.
    if (!qIsFinite(size.width()) || !qIsFinite(size.height()) || size.width() <= 0
        || size.height() <= 0)
        return;
    d->size = size;
    const QRectF rect(QPointF(0, 0), size);
    for (CPage *page : qAsConst(d->pages))
        page->setRect(rect);
}

int CDocument::getDpi()
{
    return d->dpi;
}

void CDocument::setDpi(int dpi)
{
    // Keeps the resolution above zero, which the PDF export relies on when it divides by it.
    if (dpi > 0)
        d->dpi = dpi;
}

int CDocument::getColorMode()
{
    return d->colorMode;
}

void CDocument::setColorMode(int mode)
{
    if ((mode != COLOR_MODE_RGB && mode != COLOR_MODE_CMYK) || mode == d->colorMode)
        return;
    // Stored before the pages are told, so a page that asks for the mode in colourModeChanged gets
    // the new one. The initial mode is separate and stays as it was.
    d->colorMode = mode;
    for (CPage *page : qAsConst(d->pages))
        page->colourModeChanged();
}

int CDocument::getInitialColorMode()
{
    return d->initialColorMode;
}

void CDocument::setInitialColorMode(int mode)
{
    if (mode == COLOR_MODE_RGB || mode == COLOR_MODE_CMYK)
        d->initialColorMode = mode;
}

QByteArray CDocument::getIccProfile()
{
    return d->iccProfile;
}

void CDocument::setIccProfile(const QByteArray &profile)
{
    d->iccProfile = profile;
}

// The signature is four characters padded with blanks, hence "RGB " with a space at its end. An
// empty or short profile yields fewer bytes, matches neither and gives -1, as does any other
// colour space.
int CDocument::getProfileColorMode()
{
    // The colour space signature of the profile header.
    const QByteArray space = d->iccProfile.mid(kIccHeaderColourSpaceOffset, 4);
    if (space == "CMYK")
        return COLOR_MODE_CMYK;
    if (space == "RGB ")
        return COLOR_MODE_RGB;
    return -1;
}

// --- pages ------------------------------------------------------------------------------

int CDocument::getPageCount()
{
    return d->pages.size();
}

IKvPage *CDocument::getPage(int index)
{
    return d->pages.value(index, nullptr);
}

QList<IKvPage *> CDocument::pages()
{
    QList<IKvPage *> result;
    result.reserve(d->pages.size());
    for (CPage *page : qAsConst(d->pages))
        result.append(page);
    return result;
}

int CDocument::getCurrentPageIndex()
{
    return d->current;
}

void CDocument::setCurrentPageIndex(int index, bool notify)
{
    if (index < 0 || index >= d->pages.size())
        return;
    // Choosing the page that is already current only makes its undo stack active again. The view,
    // the signal and the notice are left alone.
    if (index == d->current) {
        if (isCurrent())
            activateUndoStack();
        return;
    }
    switchTo(index, notify);
}

IKvPage *CDocument::getCurrentPage()
{
    return currentCPage();
}

// The new page goes to the end and belongs to the document. It does not become current; that takes
// a call to setCurrentPageIndex.
IKvPage *CDocument::createPage(int kind)
{
    auto *page = new CPage(this, d->size);
    // The page every document starts with is no change of its own.
    if (!d->pages.isEmpty())
        markModified();
    d->pages.append(page);
    notifyPageList();
    return page;
}

bool CDocument::insertPage(int index, IKvPage *page)
{
    // Pages are made by createPage; inserting one of ours moves it to `index`.
    const int from = indexOfPage(page);
    if (from < 0)
        return false;
    // `index` is the place the page has after the move, and is clamped: with three pages, 9
    // becomes 2 and -1 becomes 0.
    return movePage(from, qBound(0, index, d->pages.size() - 1));
}

IKvPage *CDocument::duplicatePage(IKvPage *page)
{
    const int from = indexOfPage(page);
    if (from < 0)
        return nullptr;
    CPage *source = d->pages.at(from);
    // The objects travel as framed records (groups with their members, masks
    // with their bodies) and get identities of their own. An object that cannot
    // be saved fails the copy rather than going missing from it. The clones a
    // running program made stay behind: they live only while it runs, and in
    // the copy they would be lasting objects, saved with it.
    QList<CKVRootObject *> objects = source->objects();
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [source](CKVRootObject *obj) { return source->madeAsClone(obj); }),
                  objects.end());
    ObjectTransfer::Package package;
    if (!ObjectTransfer::collect(objects, package))
        return nullptr;
    // Created only after the objects have been collected, so the failure exits above have no page
    // to delete.
    auto *copy = new CPage(this, d->size);
    copy->setRect(source->getRect());
    copy->setBackground(source->getBackground());
    const QVariantMap properties = source->namedProperties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        copy->setNamedProperty(it.key(), it.value());
    int skipped = 0;
    const QList<CKVRootObject *> roots = ObjectTransfer::rebuild(package.records, copy, skipped);
    for (CKVRootObject *obj : roots)
        copy->placeObject(obj, CPage::Placement());

    const int at = from + 1;
    // Listed only once it is filled, so nobody walking the pages meets a half-built copy.
    d->pages.insert(at, copy);
    // Keeps the same page current. With page 2 current, copying page 0 inserts at 1 and the index
    // becomes 3; copying page 2 itself inserts at 3 and the index stays 2.
    if (d->current >= at)
        ++d->current;
    markModified();
    notifyPageList();
    return copy;
}

bool CDocument::removePage(int index)
{
    if (index < 0 || index >= d->pages.size() || d->pages.size() == 1)
        return false;
    const bool wasCurrent = index == d->current;
    CPage *page = d->pages.takeAt(index);
    // With four pages and page 2 current, removing page 0 makes the index 1, still the same page.
    // If page 3 is current and is removed, the index falls back to 2, the new last page.
    if (index < d->current)
        --d->current;
    else if (wasCurrent)
        d->current = qMin(index, d->pages.size() - 1);
    // The new current page's stack is active before the old one goes away.
    if (wasCurrent)
        switchTo(d->current, false);
    delete page;
    markModified();
    notifyPageList();
    // switchTo was told to hold this notice back, so it goes out only after the old page is
    // deleted and the list notice has been sent.
    if (wasCurrent && isCurrent()) {
        if (IFrameworkNotify *notify = sink())
            notify->notify(NC_PAGE_SWITCHED, 0, nullptr, 0);
    }
    return true;
}

bool CDocument::movePage(int from, int to)
{
    if (from < 0 || from >= d->pages.size() || to < 0 || to >= d->pages.size())
        return false;
    if (from == to)
        return true;
    // The page is remembered by pointer, since the move can shift its index even when it is not
    // the one moved. For A B C D with C current, moving 0 to 3 gives B C D A and the index goes
    // from 2 to 1.
    CPage *current = currentCPage();
    d->pages.move(from, to);
    d->current = d->pages.indexOf(current);
    emit d->notifier.currentPageChanged(d->current);
    markModified();
    notifyPageList();
    return true;
}

bool CDocument::movePages(const QList<int> &from, int target)
{
    QList<int> indexes;
    // Indexes out of range and repeats are dropped without failing the call; only a list with
    // nothing valid left is refused.
    for (int index : from) {
        if (index >= 0 && index < d->pages.size() && !indexes.contains(index))
            indexes.append(index);
    }
    if (indexes.isEmpty() || target < 0 || target > d->pages.size())
        return false;
    // Sorting makes the moved pages keep their page order, whatever order the caller listed them
    // in.
    std::sort(indexes.begin(), indexes.end());

    CPage *current = currentCPage();
    QList<CPage *> moving;
    for (int index : qAsConst(indexes))
        moving.append(d->pages.at(index));
    // Moved pages in front of the target leave gaps that shift it down. For A B C D E with `from`
    // 0 and 3 and target 4, both lie before it; the rest is B C E, insertion starts at 4 - 2 = 2,
    // and the result is B C A D E.
    const int before = int(std::count_if(indexes.cbegin(), indexes.cend(),
                                         [target](int index) { return index < target; }));
    QList<CPage *> order = d->pages;
    for (CPage *page : qAsConst(moving))
        order.removeOne(page);
    int at = target - before;
    for (CPage *page : qAsConst(moving))
        order.insert(at++, page);
    // The new order is built in a copy, so a move that changes nothing, such as pages 1 and 2 to
    // target 1, succeeds without a signal, a notice or a modified mark.
    if (order == d->pages)
        return true;
    d->pages = order;
    d->current = d->pages.indexOf(current);
    emit d->notifier.currentPageChanged(d->current);
    markModified();
    notifyPageList();
    return true;
}

// --- named properties and values ------------------------------------------------------

QVariant CDocument::getProperty(const QString &key)
{
    return d->properties.value(key);
}

void CDocument::setProperty(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("vpjson"))
        SettleProgramValues();
    // An invalid value removes the key, so the saved map holds valid values only. Storing a
    // property does not mark the document modified.
    if (value.isValid())
        d->properties.insert(key, value);
    else
        d->properties.remove(key);
}

QVariantMap CDocument::properties() const
{
    return d->properties;
}

QVariant CDocument::getNamedValue(const QString &key)
{
    return d->values.value(key);
}

// As with properties, an invalid value removes the key. The raster export reads the EXIF block for
// JPEG files from here.
void CDocument::setNamedValue(const QString &key, const QVariant &value)
{
    if (value.isValid())
        d->values.insert(key, value);
    else
        d->values.remove(key);
}

void CDocument::tellProgramScope(const QString &kind, const QVariantList &arguments)
{
    emit d->notifier.programScopeChanged(kind, arguments);
}

QObject *CDocument::getNotifier()
{
    // The notifier is part of the document's private data: it lives as long as the document, and
    // the caller must not delete it.
    return &d->notifier;
}

// --- views, modes, painter ------------------------------------------------------------

void CDocument::showCurrentPage()
{
    CPage *page = currentCPage();
    if (d->view && page)
        d->view->setScene(page->getScene());
}

void CDocument::attachView(QGraphicsView *view)
{
    // A null view detaches the document. A view attached earlier is not touched and keeps showing
    // its scene.
    d->view = view;
    showCurrentPage();
}

void CDocument::setDocumentMode(int mode)
{
    d->mode = mode;
}

int CDocument::getDocumentMode()
{
    return d->mode;
}

// Holding the key and not the object means that a deleted painter just stops being found, and the
// result is null instead of a dangling pointer.
CKVRootObject *CDocument::getActivePainter()
{
    if (d->activePainterKey.isEmpty())
        return nullptr;
    for (CPage *page : qAsConst(d->pages)) {
        if (CKVRootObject *obj = page->findObjectByKey(d->activePainterKey))
            return obj;
    }
    return nullptr;
}

void CDocument::setActivePainter(CKVRootObject *obj)
{
    d->activePainterKey = obj ? obj->getObjectKey() : QString();
}

void CDocument::setCommandName(const QString &key)
{
    d->commandName = key;
}

// --- guides -------------------------------------------------------------------------------

IGuideManager *CDocument::getGuideManager()
{
    return d->guides.get();
}

bool CDocument::getGuides(QList<QVariantMap> &out)
{
    out.clear();
    QVariantList guides;
    d->guides->listGuides(guides);
    for (const QVariant &guide : qAsConst(guides)) {
        const QVariantMap row = guide.toMap();
        // Only these four entries are passed on. One that a guide lacks still appears, with an
        // invalid value. No guides at all gives an empty list and still true.
        out.append({{QStringLiteral("dir"), row.value(QStringLiteral("dir"))},
                    {QStringLiteral("pos"), row.value(QStringLiteral("pos"))},
                    {QStringLiteral("locked"), row.value(QStringLiteral("locked"))},
                    {QStringLiteral("hidden"), row.value(QStringLiteral("hidden"))}});
    }
    return true;
}

// --- refresh and state flags ------------------------------------------------------------

void CDocument::refresh()
{
    for (CPage *page : qAsConst(d->pages))
        page->refresh();
}

void CDocument::setUpdateState(bool updating)
{
    // On while the program changes the document in one go (the window's
    // refreshes wait for it to end); off again afterwards, as after a load.
    d->updateBlocked = updating;
}

bool CDocument::isUpdateBlocked()
{
    return d->updateBlocked;
}

void CDocument::setLoading(int loading)
{
    d->loading = loading;
    if (loading != 0)
        return;
    // The layer notices held while the program filled the document go out once.
    const QList<int> held = std::exchange(d->deferredLayerNotices, {});
    // Loading is already 0 and the held list already emptied, so a listener that causes new layer
    // notices does not get them deferred or sent twice. Without a sink the held notices are
    // dropped.
    IFrameworkNotify *notify = sink();
    if (!notify)
        return;
    for (int slot : held) {
        if (slot == LAYER_NOTICE_LIST)
            notify->layerListChanged(0);
        else if (slot == LAYER_NOTICE_OBJECTS)
            notify->objectListChanged(nullptr);
        else
            notify->refreshLayers();
    }
}

int CDocument::isLoading()
{
    return d->loading;
}

bool CDocument::isKeepExtension()
{
    // Only ".qwd"/".qwt" are written: saving in place always changes the extension.
    return false;
}

bool CDocument::isRestored()
{
    return d->restored;
}

void CDocument::setRestored(bool restored)
{
    d->restored = restored;
}
