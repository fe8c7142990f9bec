/*
 * Keeps edited lists in memory and passes them to the document and its displays in one batch.
 * list() resolves an entry, load() fills it before its first edit, and edit() or editWhole()
 * changes it and ends in written(), which makes it its display's writer and queues a settle. Whole
 * numbers sit as doubles in `wholes` beside null texts in `items`, and become text when texts() or
 * textAt() is asked. Once `wholes` is in use, both must keep the same length. m_busy holds off
 * settling while a display is read or lists are handed over.
 */
#include "blockrunner/core/ProgramListStore.h"

#include "blockrunner/core/ProgramStoreSettle.h"
#include "blockrunner/core/ProgramValueStore.h"

#include "framework/BlockEngine.h"
#include "framework/IDocument.h"
#include "framework/KVRootObject.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kItemOfDisplay = 5010;
constexpr int kLengthOfDisplay = 5012;

// The items a list display holds, read one by one as the document reads them.
QStringList itemsOfDisplay(CKVRootObject *display)
{
    QStringList items;
    qint32 length = 0;
    {
        QByteArray bytes;
        {
            // The inner block ends the writing stream before `bytes` is read back. A display that
            // refuses the property yields an empty list.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            if (!display->GetSpecialProperty(kLengthOfDisplay, out))
                return items;
        }
        QDataStream in(bytes);
        in >> length;
    }
    for (qint32 i = 0; i < length; ++i) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        QDataStream stream(&buffer);
        // One buffer carries both the question and the answer: the index is written and rewound
        // for the display, then the buffer is rewound again so the item is read from the start.
        stream << i;
        buffer.seek(0);
        display->GetSpecialProperty(kItemOfDisplay, stream);
        buffer.seek(0);
        QString item;
        stream >> item;
        items.append(item);
    }
    return items;
}

} // namespace

CProgramListStore *CProgramListStore::s_instance = nullptr;

CProgramListStore &CProgramListStore::make()
{
    // The value store registers the settler that settles both.
    static CProgramListStore *store = [] {
        CProgramValueStore::instance();
        return new CProgramListStore;
    }();
    // From here on the inline instance() returns this pointer without calling make().
    s_instance = store;
    return *store;
}

CProgramListStore::List *CProgramListStore::list(IDocument *document, const QVariantMap &scope)
{
    if (!document)
        return nullptr;
    // Reading a display from here must not settle what is being resolved.
    const bool busy = m_busy;
    // The former value is put back at the end, not false, since a caller may already hold the
    // store busy, as Reading does.
    m_busy = true;
    const QString key = document->programListKey(scope);
    List *found = m_byKey.value(Key(document, key));
    if (!found) {
        auto made = std::make_unique<List>();
        made->document = document;
        made->key = key;
        made->display = document->programListDisplay(scope);
        // The entry lives on the heap, so this pointer survives growth of m_lists; the next settle
        // ends it.
        found = made.get();
        m_byKey.insert(Key(document, key), found);
        m_lists.push_back(std::move(made));
    }
    m_busy = busy;
    return found;
}

void CProgramListStore::load(List *list)
{
    if (list->loaded)
        return;
    list->loaded = true;
    const bool busy = m_busy;
    m_busy = true;
    // The document's kept list comes first. Failing that, a list that writes the same display is
    // newer than the display itself, which has not been handed those changes yet; only then is the
    // display read.
    if (!list->document->keptProgramList(list->key, list->items) && list->display) {
        if (List *shown = writerOf(list->display))
            list->items = texts(shown);
        else
            list->items = itemsOfDisplay(list->display);
    }
    m_busy = busy;
}

bool CProgramListStore::edit(List *list, ProgramListCommand command, const QString &item,
                             const QVariant &index)
{
    load(list);
    if (list->wholes.empty()) {
        if (!ProgramListEdit(list->items, command, item, index))
            return false;
        written(list);
        return true;
    }
    // The numbers beside the items move with them. A place given otherwise
    // than as a whole number is read by the list command alone: the texts are
    // made and the numbers go.
    const int size = list->items.size();
    const bool wholeIndex = index.userType() == QMetaType::Int;
    const bool placed = command == ProgramListCommand::Insert || command == ProgramListCommand::Delete ||
                        command == ProgramListCommand::Replace;
    if (placed && !wholeIndex) {
        // Must come before the clear: makeTexts() reads the numbers, and a null text without its
        // number would be lost.
        makeTexts(list);
        list->wholes.clear();
    }
    if (!ProgramListEdit(list->items, command, item, index))
        return false;
    if (!list->wholes.empty()) {
        // Places count from 1 in the command and from 0 here; an added item lands at the old size.
        // Inserting at 3 into 5 items gives at = 2 and grown = 1, so a NaN goes in at 2.
        const int at = wholeIndex && command != ProgramListCommand::Add ? index.toInt() - 1 : size;
        const int grown = list->items.size() - size;
        std::vector<double> &wholes = list->wholes;
        constexpr double text = std::numeric_limits<double>::quiet_NaN();
        // Tested before the `grown < 0` case, which would erase a single number while all items
        // are gone.
        if (command == ProgramListCommand::DeleteAll) {
            wholes.clear();
            list->unmadeFrom = list->unmadeTo = 0;
        } else if (command == ProgramListCommand::Replace && at >= 0 && at < size) {
            wholes[at] = text;
        } else if (grown > 0) { // added or inserted
            wholes.insert(wholes.begin() + at, text);
            shiftUnmade(list, at, 1);
        } else if (grown < 0) { // deleted
            wholes.erase(wholes.begin() + at);
            shiftUnmade(list, at, -1);
        }
    }
    written(list);
    return true;
}

// Narrower than the value store's isWhole(): 1234567 is kept, but 0 and 2000000 are multiples of a
// million and go in as text.
bool CProgramListStore::keepsWhole(double number)
{
    return CProgramValueStore::writtenAsDigits(number);
}

bool CProgramListStore::editWhole(List *list, ProgramListCommand command, double number,
                                  const QVariant &index)
{
    const bool wholeIndex = index.userType() == QMetaType::Int;
    // Refused before anything is loaded or changed, so the caller can still give the same item as
    // text to edit().
    if (!keepsWhole(number) ||
        !(command == ProgramListCommand::Add ||
          (wholeIndex && (command == ProgramListCommand::Insert || command == ProgramListCommand::Replace))))
        return false;
    load(list);
    const int size = list->items.size();
    std::vector<double> &wholes = list->wholes;
    // The first number in a list of texts: NaN marks each item already there as text, which brings
    // both lengths level.
    if (wholes.empty())
        wholes.assign(size_t(size), std::numeric_limits<double>::quiet_NaN());
    // Reading the variant's data as an int is valid because every command but Add has passed the
    // wholeIndex test above.
    const int at = command == ProgramListCommand::Add ? size : *static_cast<const int *>(index.constData()) - 1;
    if (command == ProgramListCommand::Replace) {
        // Places from 1 to the length are replaced, as the list command replaces them.
        if (at >= 0 && at < size) {
            list->items[at] = QString();
            wholes[at] = number;
            unmade(list, at);
        }
        // A place outside the list changes no item, yet the list still counts as written.
        written(list);
        return true;
    }
    // The list command places the item (a null text: nothing to bound) where
    // it places any, within its bounds.
    if (!ProgramListEdit(list->items, command, QString(), index))
        return false;
    if (list->items.size() > size) {
        // Null is the sign textAt() and makeTexts() go by: an empty but non-null text would pass
        // as ready and the number would never be written out.
        if (!list->items.at(at).isNull()) // its text is made from the number
            list->items[at] = QString();
        wholes.insert(wholes.begin() + at, number);
        // With [2, 4) unmade, an insert at 1 shifts the range to [3, 5), and unmade() then widens
        // it to [1, 5).
        shiftUnmade(list, at, 1);
        unmade(list, at);
    }
    written(list);
    return true;
}

bool CProgramListStore::wholeAt(const List *list, int position, double &number)
{
    if (list->wholes.empty() || std::isnan(list->wholes[size_t(position)]))
        return false;
    number = list->wholes[size_t(position)];
    return true;
}

// Keeps the unmade range on the same items. For [3, 5), a delete at 2 gives [2, 4), a delete at 4
// gives [3, 4), and a change at 5 or later moves nothing.
void CProgramListStore::shiftUnmade(List *list, int position, int by)
{
    if (position < list->unmadeTo) {
        list->unmadeTo += by;
        if (position < list->unmadeFrom)
            list->unmadeFrom += by;
    }
}

void CProgramListStore::unmade(List *list, int position)
{
    // An empty range is replaced, not widened: from [0, 0), marking 900 gives [900, 901) instead
    // of a scan over 901 items.
    if (list->unmadeFrom >= list->unmadeTo) {
        list->unmadeFrom = position;
        list->unmadeTo = position + 1;
    } else {
        list->unmadeFrom = std::min(list->unmadeFrom, position);
        list->unmadeTo = std::max(list->unmadeTo, position + 1);
    }
}

const QString &CProgramListStore::textAt(List *list, int position)
{
    double number = 0;
    // Makes this one text and leaves the range as it is; makeTexts() later skips the item because
    // it is no longer null.
    if (list->items.at(position).isNull() && wholeAt(list, position, number))
        list->items[position] = CProgramValueStore::wholeNumberText(qint64(number));
    return list->items.at(position);
}

void CProgramListStore::makeTexts(List *list)
{
    // A kept number's text is its digits, as the item's text would have been.
    const int to = std::min(list->unmadeTo, int(list->items.size()));
    // The range may also cover texts and numbers already made, and both are skipped. It has to
    // include every unmade item but need not be tight.
    for (int i = list->unmadeFrom; i < to; ++i) {
        const double number = list->wholes[size_t(i)];
        if (!std::isnan(number) && list->items.at(i).isNull())
            list->items[i] = CProgramValueStore::wholeNumberText(qint64(number));
    }
    list->unmadeFrom = list->unmadeTo = 0;
}

void CProgramListStore::written(List *list)
{
    list->order = ++m_order;
    list->pending = true;
    // A display has one writer at a time. The list that loses it drops `showing`, so its own next
    // change comes through here and takes the display back.
    if (list->display && !list->showing) {
        List *&writer = m_writers[list->display];
        if (writer)
            writer->showing = false;
        writer = list;
        list->showing = true;
        ++m_writersVersion;
    }
    if (m_queued)
        return;
    // Handed over once the engines give the thread back.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        m_queued = true;
        QMetaObject::invokeMethod(app, [this] {
            // Cleared before settling, so a change made during the hand-over can queue another
            // call.
            m_queued = false;
            SettleProgramValues();
        }, Qt::QueuedConnection);
    }
}

void CProgramListStore::settle()
{
    // texts() makes the outstanding texts first, since the document takes strings. Afterwards all
    // List pointers are dead, including those of unchanged lists.
    SettleProgramStore(m_lists, m_byKey, m_writers, m_epoch, m_busy, [](List &list) {
        list.document->storeProgramList(list.key, list.display, texts(&list));
    });
}

QString CProgramListStore::shownWhole(const QStringList &items)
{
    if (items.size() <= kShownItems)
        return items.join(QLatin1Char(' '));
    return items.mid(0, kShownItems).join(QLatin1Char(' '));
}

int CProgramListStore::shownIndexOf(const QStringList &items, const QString &item)
{
    // Only the first match counts: one at 9999 is returned, one at 10000 gives -1, and a missing
    // item is -1 already.
    const int at = items.indexOf(item);
    return at < kShownItems ? at : -1;
}

int CProgramListStore::shownLength(const QStringList &items)
{
    return std::min(int(items.size()), kShownItems);
}
