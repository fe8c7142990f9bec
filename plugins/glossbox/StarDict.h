#pragma once

#include "plugins/glossbox/GlossboxGlobal.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

// Reader of one dictionary in the StarDict layout: an index file (headword
// bytes, NUL, the definition's offset and size as 32-bit big-endian numbers,
// sorted case-insensitively, the one-letter headwords "a" to "z" present) and a
// definition file of UTF-8 texts. The index is held in memory whole; a table of
// letter buckets tells where the scan for a word starts, and two caches (the
// entries scanned so far, the words not found) spare later scans. GUI thread only.
class GLOSSBOX_EXPORT CStarDict
{
public:
    CStarDict();
    ~CStarDict();
    CStarDict(const CStarDict &) = delete;
    CStarDict &operator=(const CStarDict &) = delete;

    // 0 when both files are open and the bucket table is built, -1 when either
    // file cannot be opened (or the index is too large to hold).
    int Open(const QString &indexPath, const QString &definitionPath);
    // 0 and the definition text when found; -1 (definition unchanged) otherwise.
    int Lookup(const QString &word, QString &definition);

    // Where the scan for a word (UTF-8) starts: the bucket of the letter before
    // its first letter, the start of the index for words from "a" down.
    qint32 BucketOffset(const QByteArray &word) const;
    // Searches the caches, then the index from the scan position to its end.
    // An entry without NUL within 256 bytes ends the readable index; an entry
    // whose definition lies beyond the definition file never matches.
    bool FindEntry(const QByteArray &word, quint32 &offset, quint32 &size);

    void setScanPosition(qint32 position) { m_scanPos = position; }
    qint32 bucket(int letter) const { return m_buckets[letter]; }
    qint32 indexLength() const { return m_indexLength; }
    // Index entries read by scans so far (the caches' savings show here).
    qint64 scannedEntries() const { return m_scanned; }

private:
    struct Entry
    {
        quint32 offset = 0;
        quint32 size = 0;
    };
    // The headword at a position of the index bytes; empty when it has no NUL in reach.
    QByteArray headwordAt(qint32 position, qint32 *nul) const;
    bool fitsDefinition(const Entry &entry) const;
    void cacheEntry(qint32 position, const QByteArray &headword, const Entry &entry);
    void uncacheEntry(qint32 position);
    // Moves the scan past a stretch of the index that an earlier scan walked.
    bool skipCovered();
    void cover(qint32 from, qint32 to);

    QFile m_indexFile;
    QFile m_definitionFile;
    QByteArray m_index;
    qint32 m_indexLength = 0;
    qint32 m_scanPos = 0;
    qint32 m_buckets[26] = {};
    bool m_ready = false;
    // Entries met by scans, by the position of their headword, in index order.
    QMap<qint32, Entry> m_entryCache;
    // Headword folded to lower case -> its first position in the entry cache:
    // the cache's walk in index order, answered without walking it.
    QHash<QByteArray, qint32> m_cacheByHeadword;
    // Words (ASCII lower case) searched and not found.
    QSet<QByteArray> m_missCache;
    // Stretches of the index walked by scans after Open (start -> end), all of
    // whose entries are in the entry cache.
    QMap<qint32, qint32> m_covered;
    qint64 m_scanned = 0;
};

// The word-level steps of the word card.

// Cuts text into tokens whose concatenation is the text: runs of letter-like
// characters (0x41-0x5A, 0x61-0x7F) and spaces, and every other character alone.
GLOSSBOX_EXPORT QVector<QString> SplitWords(const QString &text);
// One phonetic line per token (a token that is not letters and spaces is its
// own line); `detail` gets the meaning of the last token looked up.
GLOSSBOX_EXPORT QVector<QString> TranslateWords(const QVector<QString> &tokens, QString &detail);
// The first bracketed part of a definition ("[...]", or as it stands when it
// holds a CJK ideograph); the definition loses its first line. Empty (and the
// definition unchanged) without a bracket after its first character.
GLOSSBOX_EXPORT QString ExtractPhonetic(QString &definition);
// Whether the tokens, joined and trimmed, make more than one token.
GLOSSBOX_EXPORT bool IsPhrase(const QVector<QString> &tokens);

// The resource paths of the dictionary rows, in lookup order: index, definition.
GLOSSBOX_EXPORT QVector<QPair<QString, QString>> dictionaryRows();
