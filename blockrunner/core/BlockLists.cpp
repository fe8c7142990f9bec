// Lists as blocks read and change them, through the list store.

#include "blockrunner/core/BlockLists.h"

#include "blockrunner/blocks/BlockValue.h"
#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/core/SharedText.h"
#include "blockrunner/core/SpecialPropertyGet.h"

#include "framework/BlockEngine.h"
#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

#include <QBuffer>
#include <QDataStream>
#include <QDebug>

namespace {

// Carries a block's list changes and list reads to where the list is held. Both go through
// found(), which gives the entry for a name and empties it when the store's epoch or the engine's
// page has changed. A change then resolves the store's list with storeList() and edits it there. A
// read asks shownItems() for the items to answer from and turns to readDisplay() when a display
// was found but no list writes it. readWhole() follows the same path as read() but gives a plain
// number, or false when the answer is not one.
constexpr int kListWhole = 5009;
constexpr int kListItem = 5010;
constexpr int kListIndexOf = 5011;
constexpr int kListLength = 5012;
constexpr int kListContains = 5013;

} // namespace

CBlockLists::~CBlockLists() = default;

// Matches the opcode by its whole text. Any other opcode gives NoRead, for which read() answers an
// invalid variant and readWhole() false.
CBlockLists::Read CBlockLists::readOf(const QString &opcode)
{
    if (opcode == QLatin1String("list_value"))
        return Whole;
    if (opcode == QLatin1String("list_itemoflist"))
        return Item;
    if (opcode == QLatin1String("list_itemnumoflist"))
        return IndexOf;
    if (opcode == QLatin1String("list_lengthoflist"))
        return Length;
    if (opcode == QLatin1String("list_listcontainsitem"))
        return Contains;
    return NoRead;
}

// Looks the name up in the hash only when the hold is empty or was made for another name, then
// checks that the entry is still current. Holds on the same name share one entry, so what one of
// them resolves serves the others too.
CBlockLists::Found &CBlockLists::found(Ref &ref, const QString &name)
{
    if (!ref.found || !(SharedText::sameString(ref.name, name) || ref.name == name)) {
        // A reference into the hash: a new name starts with a null pointer, and filling the slot
        // below stores the new entry under that name.
        Found *&slot = m_found[name];
        if (!slot) {
            // Allocated on its own, so the entry keeps its address while the vector grows; the
            // holds and the hash keep plain pointers to it.
            m_entries.push_back(std::make_unique<Found>());
            slot = m_entries.back().get();
        }
        ref.found = slot;
        ref.name = name;
    }
    Found &entry = *ref.found;
    const quint64 epoch = CProgramListStore::instance().epoch();
    IKvPage *page = m_engine.getBelongPage();
    // List, display and writer were found for one epoch and one page. The entry is emptied in
    // place rather than replaced, so holds that point to it stay good and the next use finds
    // everything again.
    if (entry.epoch != epoch || entry.page != page) {
        entry = Found();
        entry.epoch = epoch;
        entry.page = page;
    }
    return entry;
}

void CBlockLists::change(const QString &command, const QVariantMap &keys)
{
    // A key the command lacks comes through as an empty name or an invalid variant.
    change(command, keys.value(QStringLiteral("LIST")).toString(),
           keys.value(QStringLiteral("ITEM")), keys.value(QStringLiteral("INDEX")));
}

void CBlockLists::change(const QString &command, const QString &name, const QVariant &item,
                         const QVariant &index)
{
    // The hold lasts for this call only, so the name is hashed each time; the entry behind it
    // stays, with the list already resolved.
    Ref ref;
    change(ref, ProgramListCommandOf(command), name, item.toString(), index);
}

// Without a page, a document or a list of that name the change is dropped silently.
void CBlockLists::change(Ref &ref, ProgramListCommand command, const QString &name,
                         const QString &item, const QVariant &index)
{
    IKvPage *page = m_engine.getBelongPage();
    IDocument *doc = page ? page->getDocument() : nullptr;
    if (!doc)
        return;
    if (CProgramListStore::List *list = storeList(found(ref, name), name, doc))
        CProgramListStore::instance().edit(list, command, item, index);
}

// Also false when there is no page, document or list, so false always means that nothing was
// changed here.
bool CBlockLists::changeWhole(Ref &ref, ProgramListCommand command, const QString &name, double number,
                              const QVariant &index)
{
    IKvPage *page = m_engine.getBelongPage();
    IDocument *doc = page ? page->getDocument() : nullptr;
    CProgramListStore::List *list = doc ? storeList(found(ref, name), name, doc) : nullptr;
    return list && CProgramListStore::instance().editWhole(list, command, number, index);
}

// Resolves the list once per entry. A null result is not remembered as final: the next call with a
// document tries again.
CProgramListStore::List *CBlockLists::storeList(Found &entry, const QString &name, IDocument *doc)
{
    if (!entry.list && doc) {
        CProgramListStore &store = CProgramListStore::instance();
        QVariantMap scope = m_engine.variables().scope(name);
        // The scope comes from the engine's variables; the list's name is added to it before the
        // store is asked.
        scope.insert(QStringLiteral("LIST"), name);
        entry.list = store.list(doc, scope);
        // Taken again after the lookup: had the epoch moved during it, the next found() would
        // empty the entry just filled.
        entry.epoch = store.epoch(); // resolving reads nothing that settles
    }
    return entry.list;
}

QVariant CBlockLists::read(const QString &name, const QString &opcode, const QString &item,
                           int index)
{
    Ref ref;
    return read(ref, name, readOf(opcode), item, index);
}

// An invalid variant means that no list was found or the display gave no answer; an item past the
// end is an empty text instead.
QVariant CBlockLists::read(Ref &ref, const QString &name, Read what, const QString &item,
                           int index)
{
    IKvPage *page = m_engine.getBelongPage();
    if (!page)
        return QVariant();
    CKVRootObject *display = nullptr;
    CProgramListStore::List *shown = shownItems(found(ref, name), name, page, display);
    if (!shown) {
        // A display without a writing list is not a failure: it holds the items itself.
        if (display)
            return readDisplay(display, what, item, index);
        qDebug() << "not found!!!!!!!!";
        return QVariant();
    }
    // A length or an item makes no other item's text.
    switch (what) {
    case Whole:
        return QVariant(CProgramListStore::shownWhole(CProgramListStore::texts(shown)));
    case Item: {
        // Index 3 reads position 2; 1, 0 and negative numbers read position 0. Testing before
        // subtracting keeps the lowest int from overflowing.
        const int position = index > 1 ? index - 1 : 0;
        return QVariant(position < CProgramListStore::shownLength(shown->items)
                            ? CProgramListStore::textAt(shown, position)
                            : QString());
    }
    case IndexOf:
        // Positions count from 0 and blocks from 1: an item at position 2 answers 3, and one not
        // in the list (-1) answers 0.
        return QVariant(CProgramListStore::shownIndexOf(CProgramListStore::texts(shown), item) + 1);
    case Length:
        return QVariant(CProgramListStore::shownLength(shown->items));
    case Contains:
        return QVariant(CProgramListStore::shownIndexOf(CProgramListStore::texts(shown), item) >= 0);
    case NoRead:
        break;
    }
    return QVariant();
}

// Finds the display once per entry, then picks the list to read. The caller must look at `display`
// when the result is null, to tell a list held by its display from one not found.
CProgramListStore::List *CBlockLists::shownItems(Found &entry, const QString &name, IKvPage *page,
                                                 CKVRootObject *&display)
{
    // A flag of its own, since the display may be null: a search that found nothing is not
    // repeated either.
    if (!entry.displayFound) {
        const bool pageEngine = m_engine.isPageEngine();
        CKVRootObject *root = m_engine.getRootObj();
        const QString owner = pageEngine ? page->getGuid()
                                         : (root ? root->getObjectGUID() : QString());
        // Empty for a page's engine or an object without that parameter, in which case the
        // parent's declarations are not asked below.
        const QString cloneParent =
            pageEngine || !root ? QString()
                                : root->getOtherParams(QStringLiteral("vpcloneparent")).toString();
        entry.display = page->findDisplayObject(1, name, pageEngine, owner, cloneParent);
        entry.displayFound = true;
        // Left null when a display was found, which makes panelMade false without asking the
        // document.
        IDocument *doc = entry.display ? nullptr : page->getDocument();
        entry.panelMade = doc && (doc->declaresWithoutId(QString(), name, true) ||
                                  (!pageEngine && doc->declaresWithoutId(owner, name, true)) ||
                                  (!cloneParent.isEmpty() && doc->declaresWithoutId(cloneParent, name, true)));
    }
    CProgramListStore &store = CProgramListStore::instance();
    display = entry.display;
    if (display) {
        // Which list writes a display can change without a new epoch, so the writer is kept under
        // a version of its own.
        if (entry.writersVersion != store.writersVersion()) {
            entry.writer = store.writerOf(display);
            entry.writersVersion = store.writersVersion();
        }
        return entry.writer;
    }
    // A list no display shows (as the panel makes them) is the store's.
    CProgramListStore::List *list = entry.panelMade ? storeList(entry, name, page->getDocument()) : nullptr;
    // The items are read straight from the list by the callers, so they have to be loaded before
    // it is handed out.
    if (list)
        store.load(list);
    return list;
}

bool CBlockLists::readWhole(Ref &ref, const QString &name, Read what, int index, double &number)
{
    IKvPage *page = m_engine.getBelongPage();
    if ((what != Length && what != Item) || !page)
        return false;
    // As read() answers it, without the variant.
    CKVRootObject *display = nullptr;
    if (const CProgramListStore::List *list = shownItems(found(ref, name), name, page, display)) {
        const QStringList &items = list->items; // the length, and texts where no number is kept
        if (what == Length) {
            number = CProgramListStore::shownLength(items);
            return true;
        }
        const int position = index > 1 ? index - 1 : 0;
        // The bound is tested first, since at() needs a valid position: with 3 items, index 4
        // gives position 3 and answers false. A number the store keeps is preferred to reading the
        // text's digits.
        return position < CProgramListStore::shownLength(items) &&
               (CProgramListStore::wholeAt(list, position, number) ||
                BlockValue::readDigits(items.at(position), number, true));
    }
    if (!display)
        return false; // the run tells it is not found
    const QVariant value = readDisplay(display, what, QString(), index);
    // A display's length arrives as an int and its item as a text. The type is checked before the
    // data is read as a QString, and an invalid variant passes neither test.
    if (value.userType() == QMetaType::Int) {
        number = value.toInt();
        return true;
    }
    // Digits as a whole number's text has them: what the item reads as.
    return value.userType() == QMetaType::QString &&
           BlockValue::readDigits(*static_cast<const QString *>(value.constData()), number, true);
}

// Asks the display by property number: the whole list and the length need no argument, the others
// send a position or an item along. A request that fails gives an invalid variant, not an empty
// text, 0 or false.
QVariant CBlockLists::readDisplay(CKVRootObject *display, Read what, const QString &item,
                                  int index)
{
    // Nothing is pending for this display: what it holds is the list.
    CProgramListStore::Reading reading;
    switch (what) {
    case Whole: {
        QString text;
        return SpecialPropertyGet::plainGet(display, kListWhole, text) ? QVariant(text) : QVariant();
    }
    case Item: {
        // index counts from 1; 0 and below ask for the first place (INT_MIN included).
        const qint32 position = index > 1 ? qint32(index - 1) : 0;
        QString text;
        return SpecialPropertyGet::requestGet(display, kListItem, position, text) ? QVariant(text) : QVariant();
    }
    case IndexOf: {
        // Adding 1 below turns the display's place into the block's: 0 becomes 1, and -1 becomes
        // 0.
        qint32 at = -1;
        return SpecialPropertyGet::requestGet(display, kListIndexOf, item, at) ? QVariant(int(at) + 1) : QVariant();
    }
    case Length: {
        qint32 length = 0;
        return SpecialPropertyGet::plainGet(display, kListLength, length) ? QVariant(int(length)) : QVariant();
    }
    case Contains: {
        bool contained = false;
        return SpecialPropertyGet::requestGet(display, kListContains, item, contained) ? QVariant(contained)
                                                                    : QVariant();
    }
    case NoRead:
        break;
    }
    return QVariant();
}
