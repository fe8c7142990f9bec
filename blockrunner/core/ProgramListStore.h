#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class CKVRootObject;
class IDocument;
enum class ProgramListCommand; // framework/BlockEngine.h

// The lists engines change while they run, kept here and handed to the
// document (its kept lists and the list displays) in one batch, as
// CProgramValueStore does for variables: an add, replace or delete costs no
// more than the change itself, where the document's list command sends the
// whole list to its display. Settled with the variables (SettleProgramValues):
// when the event loop next runs, and whenever anything outside the engines
// reads or changes a list's display or what places a list. Each handed list
// is the one the document's list command would have made. GUI thread only.
//
// A list is found by its document and key; its display is the one the
// document shows it on. Resolved lists stay valid until the next settle,
// which hands everything over, forgets every list and moves the epoch on.
class CProgramListStore
{
public:
    // How many items a list display shows and answers for (its own bound).
    static constexpr int kShownItems = 10000;

    struct List
    {
        IDocument *document = nullptr;
        QString key;
        CKVRootObject *display = nullptr;
        // The items' texts; an item given as a whole number holds a null text
        // until texts() makes it.
        QStringList items;
        // Beside `items` once an item was given as a whole number: each item's
        // number (NaN for an item given as text). Empty while none was.
        std::vector<double> wholes;
        int unmadeFrom = 0; // [unmadeFrom, unmadeTo): where texts may be unmade
        int unmadeTo = 0;
        bool loaded = false;  // items hold the list (read on the first change)
        bool pending = false; // changed since the last settle
        bool showing = false; // the last writer of its display
        quint64 order = 0;    // of the last change, so shared displays end with the latest
    };

    static CProgramListStore &instance()
    {
        // Never destroyed: the framework may ask it to settle until the process ends.
        return s_instance ? *s_instance : make();
    }

    quint64 epoch() const { return m_epoch; }
    // Moves on whenever a display gets another writer (writerOf).
    quint64 writersVersion() const { return m_writersVersion; }
    // The list `scope` names (as the document's list command takes it: "LIST",
    // "BEPAGE", "OBJGUID", "PARENTOBJGUID"), resolved now; its items are read
    // on its first change. Null without a document.
    List *list(IDocument *document, const QVariantMap &scope);
    // A list command carried out on the list, as the document's list command
    // does it; false for a command that changes no items.
    bool edit(List *list, ProgramListCommand command, const QString &item, const QVariant &index);
    // The same with a whole number (|number| < 1e15, not a multiple of a
    // million: its text is its digits) for the item, kept as that number and
    // written as text only when something reads texts. false where the
    // command takes no such item (the caller gives the text instead).
    bool editWhole(List *list, ProgramListCommand command, double number, const QVariant &index);
    // Whether `number` is one editWhole keeps.
    static bool keepsWhole(double number);
    // Reads the list's items when nothing changed it yet.
    void load(List *list);
    // The list's items, read first when nothing changed it yet.
    const QStringList &items(List *list)
    {
        load(list);
        return texts(list);
    }
    // The list's items with every text made.
    static const QStringList &texts(List *list)
    {
        if (list->unmadeFrom < list->unmadeTo)
            makeTexts(list);
        return list->items;
    }
    // The text of the item at `position` (from 0, within the list), made
    // alone where it is not yet.
    static const QString &textAt(List *list, int position);
    // The whole number the item at `position` (from 0, within the list) reads
    // as when written as a whole number's digits; false for any other text.
    static bool wholeAt(const List *list, int position, double &number);
    // The list whose items `display` shows now, when an engine changed it
    // since the last settle; else null (the display holds the items itself).
    List *writerOf(CKVRootObject *display) const
    {
        return m_writers.isEmpty() ? nullptr : m_writers.value(display);
    }
    // Hands every changed list over, forgets all lists and moves the epoch on.
    void settle();
    // True while the store reads a display (that read must not settle it).
    bool busy() const { return m_busy; }
    // Held while an engine reads a display that no list writes: the read
    // settles nothing.
    class Reading
    {
    public:
        Reading() : m_was(instance().m_busy) { instance().m_busy = true; }
        ~Reading() { instance().m_busy = m_was; }
        Reading(const Reading &) = delete;
        Reading &operator=(const Reading &) = delete;

    private:
        bool m_was;
    };

    // Reads of a display's items, as the display answers them: from the
    // list that writes it when there is one, else from the display itself.
    static QString shownWhole(const QStringList &items);
    static int shownIndexOf(const QStringList &items, const QString &item);
    static int shownLength(const QStringList &items);

private:
    CProgramListStore() = default;
    static CProgramListStore &make();
    static CProgramListStore *s_instance;
    void written(List *list);
    static void makeTexts(List *list);
    // The item at `position` holds a number whose text is not made.
    static void unmade(List *list, int position);
    // An item inserted (`by` 1) or deleted (-1) at `position`.
    static void shiftUnmade(List *list, int position, int by);

    using Key = QPair<IDocument *, QString>;
    std::vector<std::unique_ptr<List>> m_lists;
    QHash<Key, List *> m_byKey;
    QHash<CKVRootObject *, List *> m_writers;
    quint64 m_epoch = 1;
    quint64 m_writersVersion = 1;
    quint64 m_order = 0;
    bool m_busy = false;
    bool m_queued = false;
};
