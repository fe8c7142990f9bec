#pragma once

#include "blockrunner/core/BlockrunnerGlobal.h"
#include "blockrunner/core/ProgramListStore.h"

#include <QHash>
#include <QString>
#include <QVariant>

class CBlockrunner;
class CKVRootObject;
class IKvPage;

// The lists of one engine as its blocks read and change them, through the
// list store: a change goes to the store's copy of the list, and a read
// answers from the list that writes its display or, without one, from the
// display. What a name finds (the store's list, the display) is found once
// and found again once the store has settled.
class BLOCKRUNNER_EXPORT CBlockLists
{
public:
    explicit CBlockLists(CBlockrunner &engine)
        : m_engine(engine)
    {
    }
    CBlockLists(const CBlockLists &) = delete;
    CBlockLists &operator=(const CBlockLists &) = delete;

    // The list commands that change items ("list_addtolist", ...), with the
    // command's "LIST", "ITEM" and "INDEX".
    void change(const QString &command, const QVariantMap &keys);
    // The same with the list's name, the item and the index as they are (an
    // invalid item or index where the command takes none).
    void change(const QString &command, const QString &name, const QVariant &item,
                const QVariant &index);
    // The list reporters' reads (CBlockrunner::getList).
    QVariant read(const QString &name, const QString &opcode, const QString &item, int index);

private:
    struct Found
    {
        quint64 epoch = 0;
        IKvPage *page = nullptr;
        CProgramListStore::List *list = nullptr; // found for a change
        bool displayFound = false;
        CKVRootObject *display = nullptr; // found for a read
    };
    Found &found(const QString &name);
    QVariant readDisplay(CKVRootObject *display, const QString &opcode, const QString &item,
                         int index);

    CBlockrunner &m_engine;
    QHash<QString, Found> m_found;
};
