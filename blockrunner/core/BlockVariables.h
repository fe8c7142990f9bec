#pragma once

#include "blockrunner/core/BlockrunnerGlobal.h"
#include "blockrunner/core/ProgramValueStore.h"
#include "blockrunner/core/SharedText.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

class CBlockrunner;
class CKVRootObject;
class IKvPage;

// The variables of one engine as its blocks read and write them. A block keeps
// a Ref per variable it names: found on first use, and found again once the
// value store has settled (names, displays and programs may have changed
// since), so that a run costs no name lookup while nothing moved.
class BLOCKRUNNER_EXPORT CBlockVariables
{
public:
    struct Ref
    {
        // The store's version() as of which the ref stands for a read, and
        // for a write (0: it does not); what moves places moves it on.
        quint64 readVersion = 0;
        quint64 writeVersion = 0;
        // As of readVersion: what a read reads, a clone's copy or the
        // display's writer (null: the display holds the value itself, or none).
        CProgramValueStore::Variable *reads = nullptr;
        quint64 epoch = 0;
        quint64 binding = 0; // the engine's binding it was found in (see rebind)
        QString name;
        CProgramValueStore::Variable *variable = nullptr; // where writes go
        IKvPage *page = nullptr;                          // the engine's page when found for a write
        CKVRootObject *display = nullptr;                 // what reads show
        bool forWrite = false;
        // The display's writer in the store, as of writersVersion.
        CProgramValueStore::Variable *writer = nullptr;
        quint64 writersVersion = 0;
        // A clone's own copy, or a variable made in the panel that no display
        // shows: reads go to `variable`.
        bool copy = false;
    };

    explicit CBlockVariables(CBlockrunner &engine)
        : m_engine(engine)
        , m_store(CProgramValueStore::instance())
    {
    }
    CBlockVariables(const CBlockVariables &) = delete;
    CBlockVariables &operator=(const CBlockVariables &) = delete;

    // The engine's page (null while it has none).
    void setPage(IKvPage *page)
    {
        m_pPage = page;
        m_store.moved();
    }
    // The engine is taken up for another object: every variable is found again.
    void rebind()
    {
        ++m_binding;
        m_store.moved();
    }

    // The scope of a variable or list command of the engine: "BEPAGE",
    // "OBJGUID", "PARENTOBJGUID" and the name as "VALUE"; the owner a variable
    // of the engine belongs to (its page or object), and the object's clone parent.
    QVariantMap scope(const QString &name) const;
    QString owner() const;
    QString parent() const;

    // The display that shows the variable `name` names (a clone's copy: its
    // original's), or null.
    CKVRootObject *displayOf(const QString &name) const;

    // Whether `ref` was found for `name` (the same characters or an equal text).
    static bool sameName(const Ref &ref, const QString &name)
    {
        return SharedText::sameString(ref.name, name) || ref.name == name;
    }
    // The variable's value as its display shows it (invalid where none is found).
    QVariant read(Ref &ref, const QString &name);
    // The same as its text; false where none is found (read: invalid). A
    // quiet read leaves the debug line to the run that follows it.
    bool readText(Ref &ref, const QString &name, QString &text, bool quiet = false);
    // Whether the variable holds a whole number written by an engine, and
    // which: read gives its text then. Nothing else is read.
    bool readWhole(Ref &ref, const QString &name, double &number)
    {
        // Found before and nothing moved since: what it reads stands.
        if (!standsForRead(ref, name))
            return readWholeFound(ref, name, number);
        const CProgramValueStore::Variable *variable = ref.reads;
        if (!variable || !variable->whole)
            return false;
        number = variable->number;
        return true;
    }
    // The set and change commands. `number` is value.toDouble(), read once
    // where the caller can.
    Q_ALWAYS_INLINE void write(Ref &ref, const QString &name, bool change, const QVariant &value,
                               double number)
    {
        if (CProgramValueStore::Variable *variable = findForWrite(ref, name)) {
            if (change)
                m_store.change(variable, value, number);
            else
                m_store.set(variable, value);
        }
    }
    // The set command with a number value.
    void writeNumber(Ref &ref, const QString &name, double number)
    {
        if (CProgramValueStore::Variable *variable = findForWrite(ref, name))
            m_store.setNumber(variable, number);
    }

private:
    // Where a variable the engine names lives. An object's own variable is
    // the one a display of the object (a clone: of its first original) is
    // for; else a variable of that name the page shows is the page's; else
    // the name stands for one of the object's own.
    struct Place
    {
        bool page = false;
        CKVRootObject *display = nullptr; // what reads show (none for a clone's copy)
        bool copy = false;                // a clone's own copy
        CKVRootObject *original = nullptr; // the display of the copied variable
        bool stored = false;              // made in the panel, shown nowhere: reads go to the store
        QVariant start;                   // a panel-made variable's default value (invalid: none)
    };
    Place placeOf(const QString &name) const;
    // The scope `store.variable` takes for the variable at `place`.
    QVariantMap variableScope(const QString &name, const Place &place) const;
    // Whether `ref` stands for a read of `name` as it was last found, and
    // for a write likewise.
    bool standsForRead(const Ref &ref, const QString &name) const
    {
        return ref.readVersion == m_store.version() && sameName(ref, name);
    }
    bool standsForWrite(const Ref &ref, const QString &name) const
    {
        return ref.writeVersion == m_store.version() && sameName(ref, name);
    }
    // Whether `ref` still holds the variable it was found for to write (or,
    // for a clone's copy, to read).
    bool isFoundForWrite(const Ref &ref, const QString &name) const
    {
        return ref.variable && ref.forWrite && ref.page == m_pPage && ref.binding == m_binding &&
               ref.epoch == m_store.epoch() && sameName(ref, name);
    }
    // Finds `ref` again for a read when the store has settled or the name
    // changed, and has it stand for a read (the engine has a page).
    void findForRead(Ref &ref, const QString &name);
    bool readWholeFound(Ref &ref, const QString &name, double &number);
    // Finds `ref` again for a write likewise; null without a document. A page
    // keeps its document for life, so a variable found on the engine's present
    // page still has one.
    CProgramValueStore::Variable *findForWrite(Ref &ref, const QString &name)
    {
        if (standsForWrite(ref, name))
            return ref.variable;
        return findForWriteAgain(ref, name);
    }
    CProgramValueStore::Variable *findForWriteAgain(Ref &ref, const QString &name);
    // `ref` found for a write to the variable at `place`.
    void foundForWrite(Ref &ref, const QString &name, const Place &place);

    CBlockrunner &m_engine;
    CProgramValueStore &m_store;
    IKvPage *m_pPage = nullptr;
    quint64 m_binding = 1;
};
