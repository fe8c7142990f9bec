#pragma once

#include <QHash>
#include <QString>

#include <array>

// The broadcast receivers of a page by message name: the hats registered for
// each name (as their engines name them), and which of them still run since
// the name was last broadcast. Senders, waiting blocks and ending scripts ask
// by the strings they hold, again and again: a name asked by the same string
// as lately is found without hashing it, while no name came or went.
class CPageReceivers
{
public:
    void add(const QString &name, const QString &hat);
    // The hat's script ended: the last broadcast of the name waits for it no longer.
    void finished(const QString &name, const QString &hat);
    void remove(const QString &name, const QString &hat);
    // Every receiver registered for the name runs for it from now on.
    void broadcast(const QString &name);
    bool allDone(const QString &name);
    // No message waits for any receiver (the scripts were stopped).
    void settleAll();
    void clear();

private:
    struct Receivers
    {
        // Each hat with the number of the last broadcast it ended after, or
        // was registered after: it runs for the name while that is below `sent`.
        QHash<QString, quint64> hats;
        quint64 sent = 0;
        int running = 0; // the hats whose number is below `sent`
        // The hat that ended last, with its number in `hats`, while `hats`
        // keeps its keys.
        QString lastHat;
        quint64 *lastHatEnded = nullptr;

        quint64 *endedOf(const QString &hat);
    };
    static bool sameString(const QString &a, const QString &b)
    {
        return a.constData() == b.constData() && a.size() == b.size();
    }
    Receivers *find(const QString &name)
    {
        for (const Seen &seen : m_seen) {
            if (seen.held && sameString(seen.name, name))
                return seen.receivers;
        }
        return look(name);
    }
    // Finds the name in the table, and notes it among those seen.
    Receivers *look(const QString &name);
    void forgetSeen();

    // Nodes of a QHash stay where they are while others come and go, and the
    // table is never copied: the pointers into it below hold until their key
    // goes.
    QHash<QString, Receivers> m_names;
    // The names lately asked for, each with its receivers (null: none), while
    // no name is added or taken.
    struct Seen
    {
        QString name;
        Receivers *receivers = nullptr;
        bool held = false;
    };
    std::array<Seen, 4> m_seen;
    size_t m_nextSeen = 0;
};
