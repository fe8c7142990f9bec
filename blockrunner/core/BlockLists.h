#pragma once

#include "blockrunner/core/BlockrunnerGlobal.h"
#include "blockrunner/core/ProgramListStore.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class CBlockrunner;
class CKVRootObject;
class IDocument;
class IKvPage;

// The lists of one engine as its blocks read and change them, through the
// list store: a change goes to the store's copy of the list, and a read
// answers from the list that writes its display or, without one, from the
// display. What a name finds (the store's list, the display) is found once
// and found again once the store has settled.
class BLOCKRUNNER_EXPORT CBlockLists
{
    struct Found;

public:
    // What a list reporter reads.
    enum Read { Whole, Item, IndexOf, Length, Contains, NoRead };
    // The read of a reporter's opcode ("list_value", "list_itemoflist", ...).
    static Read readOf(const QString &opcode);

    // A block's hold on the entry of the list it names: found by name once,
    // and again only for another name.
    struct Ref
    {
        QString name;
        Found *found = nullptr;
    };

    explicit CBlockLists(CBlockrunner &engine)
        : m_engine(engine)
    {
    }
    ~CBlockLists();
    CBlockLists(const CBlockLists &) = delete;
    CBlockLists &operator=(const CBlockLists &) = delete;

    // The list commands that change items ("list_addtolist", ...), with the
    // command's "LIST", "ITEM" and "INDEX".
    void change(const QString &command, const QVariantMap &keys);
    // The same with the list's name, the item and the index as they are (an
    // invalid item or index where the command takes none).
    void change(const QString &command, const QString &name, const QVariant &item,
                const QVariant &index);
    // The same through a block's hold on the list, the command read and the
    // item as its text.
    void change(Ref &ref, ProgramListCommand command, const QString &name, const QString &item,
                const QVariant &index);
    // The same with a whole number for the item, kept as that number where
    // the list store keeps it (CProgramListStore::editWhole); false where it
    // does not (nothing changed: the caller gives the text).
    bool changeWhole(Ref &ref, ProgramListCommand command, const QString &name, double number,
                     const QVariant &index);
    // The list reporters' reads (CBlockrunner::getList).
    QVariant read(const QString &name, const QString &opcode, const QString &item, int index);
    // The same through a block's hold on the list.
    QVariant read(Ref &ref, const QString &name, Read what, const QString &item, int index);
    // A Length or Item read through the hold whose answer is a whole number
    // written as its digits (no leading zero, no sign on 0, at most 15 digits):
    // that number, as the reporter's run would read it; false for any other.
    bool readWhole(Ref &ref, const QString &name, Read what, int index, double &number);

private:
    struct Found
    {
        quint64 epoch = 0;
        IKvPage *page = nullptr;
        CProgramListStore::List *list = nullptr; // found for a change
        bool displayFound = false;
        CKVRootObject *display = nullptr; // found for a read
        CProgramListStore::List *writer = nullptr; // of the display, as of writersVersion
        quint64 writersVersion = 0;
        bool panelMade = false; // shown nowhere, made in the panel: read from the store
    };
    // The entry of `name`, as of the present epoch and page.
    Found &found(Ref &ref, const QString &name);
    // The store's list of the entry, resolved for `name` when not yet.
    CProgramListStore::List *storeList(Found &entry, const QString &name, IDocument *doc);
    // The items a read answers from: the list that writes the entry's display,
    // or the store's list where no display shows it (as the panel makes them).
    // Null where the display holds them itself (`display` set) or none is found.
    CProgramListStore::List *shownItems(Found &entry, const QString &name, IKvPage *page,
                                        CKVRootObject *&display);
    QVariant readDisplay(CKVRootObject *display, Read what, const QString &item, int index);

    CBlockrunner &m_engine;
    // The entries by name; they stay where they are for the engine's life.
    QHash<QString, Found *> m_found;
    std::vector<std::unique_ptr<Found>> m_entries;
};
