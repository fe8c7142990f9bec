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
    void finished(const QString &name, const QString &hat)
    {
        Receivers *receivers = find(name);
        if (!receivers || receivers->running == 0)
            return;
        quint64 *ended = receivers->endedOf(hat);
        if (!ended || *ended == receivers->sent)
            return;
        *ended = receivers->sent;
        --receivers->running;
    }
    void remove(const QString &name, const QString &hat);
    // Every receiver registered for the name runs for it from now on.
    void broadcast(const QString &name)
    {
        if (Receivers *receivers = find(name)) {
            ++receivers->sent;
            receivers->running = receivers->hats.size();
        }
    }
    bool allDone(const QString &name)
    {
        const Receivers *receivers = find(name);
        return !receivers || receivers->running == 0;
    }
    // No message waits for any receiver (the scripts were stopped).
    void settleAll();
    void clear();

private:
    // The shared characters of a string: the same for two strings only while
    // both hold the same text (a string held keeps its characters from going).
    static const void *keyOf(const QString &text) { return const_cast<QString &>(text).data_ptr(); }

    struct Receivers
    {
        // Each hat with the number of the last broadcast it ended after, or
        // was registered after: it runs for the name while that is below `sent`.
        QHash<QString, quint64> hats;
        quint64 sent = 0;
        int running = 0; // the hats whose number is below `sent`
        // The hat that ended last (its string held), with its number in
        // `hats`, while `hats` keeps its keys; null key: none.
        const void *lastHatKey = nullptr;
        QString lastHat;
        quint64 *lastHatEnded = nullptr;

        quint64 *endedOf(const QString &hat)
        {
            return lastHatKey == keyOf(hat) ? lastHatEnded : look(hat);
        }
        quint64 *look(const QString &hat);
        void forgetLastHat() { lastHatKey = nullptr; }
    };

    Receivers *find(const QString &name)
    {
        const void *key = keyOf(name);
        for (const Seen &seen : m_seen) {
            if (seen.key == key)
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
    // The names lately asked for (their strings held), each with its
    // receivers (null: none), while no name is added or taken; null key: a
    // free place.
    struct Seen
    {
        const void *key = nullptr;
        QString name;
        Receivers *receivers = nullptr;
    };
    std::array<Seen, 4> m_seen;
    size_t m_nextSeen = 0;
};
