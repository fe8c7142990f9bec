#pragma once

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

// The entries changed since they were last handed over, in the order of
// their last change.
template <typename Entry>
std::vector<Entry *> PendingProgramEntries(const std::vector<std::unique_ptr<Entry>> &entries)
{
    std::vector<Entry *> pending;
    for (const std::unique_ptr<Entry> &entry : entries) {
        if (entry->pending)
            pending.push_back(entry.get());
    }
    std::sort(pending.begin(), pending.end(),
              [](const Entry *a, const Entry *b) { return a->order < b->order; });
    return pending;
}

// The settle shared by the engines' value and list stores: the entries changed
// since the last settle, in the order of their last change, are handed to
// their documents by `handOver`; every entry is forgotten first (a display's
// writes may ask the store again while it hands over) and the epoch moves on.
// Nothing happens while the store is busy (reading a display or handing over).
template <typename Entry, typename Key, typename Display, typename HandOver>
void SettleProgramStore(std::vector<std::unique_ptr<Entry>> &entries, QHash<Key, Entry *> &byKey,
                        QHash<Display *, Entry *> &writers, quint64 &epoch, bool &busy,
                        HandOver handOver)
{
    if (busy)
        return;
    // Whatever asks may change which displays and keys entries have: every
    // reference found before is found again.
    ++epoch;
    if (entries.empty())
        return;
    busy = true;
    const std::vector<Entry *> pending = PendingProgramEntries(entries);
    std::vector<std::unique_ptr<Entry>> forgotten;
    forgotten.swap(entries);
    byKey.clear();
    writers.clear();
    for (Entry *entry : pending)
        handOver(*entry);
    busy = false;
}

// The hand-over alone: the entries changed since the last settle are handed
// over as a settle hands them, and every entry stays found (the epoch stays).
// For what reads or changes the documents' kept values only.
template <typename Entry, typename HandOver>
void HandOverProgramStore(const std::vector<std::unique_ptr<Entry>> &entries, bool &busy,
                          HandOver handOver)
{
    if (busy || entries.empty())
        return;
    busy = true;
    for (Entry *entry : PendingProgramEntries(entries)) {
        entry->pending = false;
        handOver(*entry);
    }
    busy = false;
}
