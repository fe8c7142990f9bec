/*
 * Turns text into phonetics and a meaning, using dictionaries made of an index and a definition
 * file. SplitWords cuts the text into tokens, and TranslateWords takes each word from dictionary
 * to dictionary until one gives a definition. Lookup picks a start by first letter, FindEntry
 * walks the in-memory index from there, and the definition is then read from its file. Entries
 * read, words missed and stretches walked are remembered to shorten later searches. Open must
 * succeed before Lookup, and as nothing here locks, calls must not overlap across threads.
 */
#include "plugins/glossbox/StarDict.h"

#include <QDebug>
#include <QtEndian>

#include <cstring>
#include <iterator>
#include <limits>

namespace {

// What a headword may take in the index, its NUL included.
constexpr qint32 kMaxHeadwordBytes = 256;
// Offset and size after the NUL.
constexpr qint32 kEntryTail = 8;

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

QByteArray asciiLower(const QByteArray &word)
{
    QByteArray out = word;
    for (char &c : out)
        c = asciiLower(c);
    return out;
}

// Latin-1 case folding, byte by byte, as the index comparison ignores case.
QByteArray latin1Fold(const QByteArray &word)
{
    QByteArray out = word;
    for (char &c : out) {
        const uchar u = uchar(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            c = char(u + 0x20);
    }
    return out;
}

bool isLetterLike(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x41 && u <= 0x5A) || (u >= 0x61 && u <= 0x7F);
}

bool isCjkIdeograph(QChar c)
{
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5;
}

// The three process-wide dictionaries, filled on first need and never freed.
CStarDict *g_dictionaries[3] = {nullptr, nullptr, nullptr};

} // namespace

CStarDict::CStarDict() = default;
CStarDict::~CStarDict() = default;

int CStarDict::Open(const QString &indexPath, const QString &definitionPath)
{
    m_indexFile.setFileName(indexPath);
    m_definitionFile.setFileName(definitionPath);
    if (!m_indexFile.open(QIODevice::ReadOnly) || !m_definitionFile.open(QIODevice::ReadOnly))
        return -1;
    if (m_index.isEmpty()) {
        const qint64 length = m_indexFile.size();
        // Leaves room for one more headword and tail, so positions computed near the end still fit
        // in qint32.
        if (length > std::numeric_limits<qint32>::max() - kMaxHeadwordBytes - kEntryTail)
            return -1;
        // Zero-filled: what a short read leaves out reads as no entries.
        m_index = QByteArray(int(length), '\0');
        m_indexFile.read(m_index.data(), length);
        m_indexLength = qint32(length);
    }
    m_indexFile.seek(0);
    m_scanPos = 0;
    m_ready = false;
    // When the scan reaches a one-letter headword, its bucket is the position just after that
    // entry: an "a" at 0 takes 1 + 1 + 8 bytes, giving 10. A letter not found gets 0, the
    // beginning of the index.
    for (int k = 0; k < 26; ++k) {
        quint32 offset = 0, size = 0;
        const QByteArray letter(1, char('a' + k));
        m_buckets[k] = FindEntry(letter, offset, size) ? m_scanPos : 0;
    }
    m_ready = true;
    return 0;
}

// Starts at the bucket of the letter before: "cat" uses that of "b", because the bucket of "c" may
// already lie past the headword "c". Digits and an empty word start at 0, bytes above "z" at the
// last bucket.
qint32 CStarDict::BucketOffset(const QByteArray &word) const
{
    const uchar c = word.isEmpty() ? 0 : uchar(asciiLower(word.at(0)));
    for (int k = 0; k < 26; ++k) {
        // No letter comes before "a": its words start at the beginning. (The
        // bucket of "a" lies after the headword "a", which Open takes out of
        // the entry cache again, so from there "a" itself could not be found.)
        if (uchar('a' + k) >= c)
            return k == 0 ? 0 : m_buckets[k - 1];
    }
    return m_buckets[25];
}

QByteArray CStarDict::headwordAt(qint32 position, qint32 *nul) const
{
    const qint32 reach = qMin(kMaxHeadwordBytes, m_indexLength - position);
    const char *start = m_index.constData() + position;
    const void *end = reach > 0 ? std::memchr(start, 0, size_t(reach)) : nullptr;
    if (!end) {
        *nul = -1;
        return QByteArray();
    }
    *nul = qint32(static_cast<const char *>(end) - m_index.constData());
    return QByteArray(start, *nul - position);
}

bool CStarDict::fitsDefinition(const Entry &entry) const
{
    // Added in 64 bits, so a large offset plus size cannot wrap around and seem to fit.
    return quint64(entry.offset) + entry.size <= quint64(m_definitionFile.size());
}

void CStarDict::cacheEntry(qint32 position, const QByteArray &headword, const Entry &entry)
{
    // Kept by position even when it points outside the definition file, because a covered stretch
    // must be fully cached. Only fitting entries can be found by headword, and of equal ones the
    // lowest position wins.
    m_entryCache.insert(position, entry);
    if (!fitsDefinition(entry))
        return;
    const QByteArray folded = latin1Fold(headword);
    const auto it = m_cacheByHeadword.find(folded);
    if (it == m_cacheByHeadword.end() || position < it.value())
        m_cacheByHeadword.insert(folded, position);
}

void CStarDict::uncacheEntry(qint32 position)
{
    m_entryCache.remove(position);
    // Only the entry just added goes again (inside Open, whose scan never turns
    // back): no other cached entry shares its headword.
    qint32 nul = -1;
    const QByteArray folded = latin1Fold(headwordAt(position, &nul));
    const auto it = m_cacheByHeadword.find(folded);
    if (it != m_cacheByHeadword.end() && it.value() == position)
        m_cacheByHeadword.erase(it);
}

// Asks the miss cache, then the headword cache, and only then scans from m_scanPos towards the
// end. A cache hit leaves m_scanPos alone; a scan hit leaves it just after the entry, which is
// what Open stores in its buckets. A miss is remembered without its starting position, so the word
// is refused at once next time.
bool CStarDict::FindEntry(const QByteArray &word, quint32 &offset, quint32 &size)
{
    if (word.isEmpty())
        return false;
    const QByteArray lower = asciiLower(word);
    if (!m_missCache.isEmpty() && m_missCache.contains(lower))
        return false;
    const QByteArray folded = latin1Fold(word);
    if (!m_entryCache.isEmpty()) {
        const auto it = m_cacheByHeadword.constFind(folded);
        if (it != m_cacheByHeadword.constEnd()) {
            const Entry entry = m_entryCache.value(it.value());
            offset = entry.offset;
            size = entry.size;
            return true;
        }
    }
    const qint32 scanStart = m_scanPos;
    while (m_scanPos >= 0 && m_scanPos < m_indexLength) {
        // A stretch an earlier scan walked is all in the entry cache, which
        // did not hold the word: the scan goes on after it.
        if (skipCovered())
            continue;
        qint32 nul = -1;
        const QByteArray headword = headwordAt(m_scanPos, &nul);
        if (nul < 0 || qint64(nul) + 1 + kEntryTail > m_indexLength) {
            // Nothing after this can be read as entries.
            m_scanPos = m_indexLength;
            break;
        }
        // For "cat" at 100 the NUL is at 103, the offset and size fill 104 to 111, and the next
        // entry starts at 112.
        const uchar *tail = reinterpret_cast<const uchar *>(m_index.constData()) + nul + 1;
        const Entry entry{qFromBigEndian<quint32>(tail), qFromBigEndian<quint32>(tail + 4)};
        const qint32 position = m_scanPos;
        m_scanPos = nul + 1 + kEntryTail;
        ++m_scanned;
        const bool added = !m_entryCache.contains(position);
        if (added)
            cacheEntry(position, headword, entry);
        // Sizes are compared first to spare the folding. A headword whose entry does not fit the
        // definition file is passed over, and a later one may still match.
        if (headword.size() == word.size() && fitsDefinition(entry) && latin1Fold(headword) == folded) {
            if (!m_ready && added)
                uncacheEntry(position);
            else
                cover(scanStart, position);
            offset = entry.offset;
            size = entry.size;
            return true;
        }
    }
    cover(scanStart, m_scanPos);
    m_missCache.insert(lower);
    return false;
}

bool CStarDict::skipCovered()
{
    if (m_covered.isEmpty())
        return false;
    // Stretches do not overlap, so only the last one starting at or before m_scanPos can hold it.
    // With 100 to 200 covered, a scan at 150 jumps to 200.
    auto it = m_covered.upperBound(m_scanPos);
    if (it == m_covered.begin())
        return false;
    --it;
    if (m_scanPos < it.key() || m_scanPos >= it.value())
        return false;
    m_scanPos = it.value();
    return true;
}

void CStarDict::cover(qint32 from, qint32 to)
{
    // Open takes its one-letter headwords out of the entry cache again: what
    // its scans walked is not all cached, so only later scans count.
    if (!m_ready || from < 0 || to <= from || !m_entryCache.contains(from))
        return;
    // Joins whatever overlaps or touches, which keeps the stretches apart for skipCovered. With
    // 100 to 200 and 300 to 400 held, adding 150 to 300 leaves the single stretch 100 to 400.
    qint32 start = from;
    qint32 end = to;
    auto it = m_covered.upperBound(start);
    if (it != m_covered.begin()) {
        auto before = std::prev(it);
        if (before.value() >= start) {
            start = before.key();
            end = qMax(end, before.value());
            it = m_covered.erase(before);
        }
    }
    while (it != m_covered.end() && it.key() <= end) {
        end = qMax(end, it.value());
        it = m_covered.erase(it);
    }
    m_covered.insert(start, end);
}

// A failure leaves the definition as it was; TranslateWords relies on this, taking an empty one as
// the sign to try the next dictionary.
int CStarDict::Lookup(const QString &word, QString &definition)
{
    const QByteArray utf8 = word.toUtf8();
    m_scanPos = BucketOffset(utf8);
    quint32 offset = 0, size = 0;
    if (!FindEntry(utf8, offset, size))
        return -1;
    // The extra zero byte ends the text for fromUtf8, which reads up to the first NUL.
    QByteArray buffer(int(size) + 1, '\0');
    if (!m_definitionFile.seek(offset) || m_definitionFile.read(buffer.data(), size) != qint64(size))
        return -1;
    definition = QString::fromUtf8(buffer.constData());
    qDebug().noquote().nospace() << "Translate utf8=" << definition;
    return 0;
}

QVector<QPair<QString, QString>> dictionaryRows()
{
    // Rows are searched in this order, and there must be no more of them than g_dictionaries has
    // slots.
    const QString folder = QStringLiteral(":/resource/dict/");
    return {{folder + QStringLiteral("langdao-ec-gb.idx"), folder + QStringLiteral("langdao-ec-gb.dict")},
            {folder + QStringLiteral("lazyworm-ec.idx"), folder + QStringLiteral("lazyworm-ec.dict")},
            {folder + QStringLiteral("oxfordjm-ec.idx"), folder + QStringLiteral("oxfordjm-ec.dict")}};
}

// Letters and spaces gather in a run; another character ends the run and forms its own token. So
// "hi,you" gives "hi", "," and "you", while "good dog" stays whole. The loop works on pairs, the
// last of which also settles the final character, so a single character is answered beforehand. A
// final space becomes a separate token.
QVector<QString> SplitWords(const QString &text)
{
    QVector<QString> tokens;
    if (text.isEmpty())
        return tokens;
    if (text.size() == 1)
        return {text};
    QString run;
    const int last = text.size() - 2;
    for (int i = 0; i <= last; ++i) {
        const QChar a = text.at(i);
        const QChar b = text.at(i + 1);
        if (isLetterLike(a) || a == QLatin1Char(' ')) {
            run += a;
        } else {
            if (!run.isEmpty()) {
                tokens.append(run);
                run.clear();
            }
            tokens.append(QString(a));
        }
        if (i == last) {
            if (isLetterLike(b)) {
                run += b;
                tokens.append(run);
            } else {
                if (!run.isEmpty())
                    tokens.append(run);
                tokens.append(QString(b));
            }
            run.clear();
        }
    }
    return tokens;
}

// With "*[x]" on the first line and "n. y" on the second, answers "[x]" and cuts the definition
// down to "n. y". If a bracket is absent or is the very first character, the answer is empty and
// the definition stays whole. Text holding a CJK ideograph comes back without brackets.
QString ExtractPhonetic(QString &definition)
{
    const int b = definition.indexOf(QLatin1Char('['));
    const int c = definition.indexOf(QLatin1Char(']'));
    if (b <= 0 || c <= 0)
        return QString();
    const QString phonetic = definition.mid(b + 1, c - b - 1);
    const int lineFeed = definition.indexOf(QLatin1Char('\n'));
    if (lineFeed > 0)
        definition = definition.mid(lineFeed + 1);
    for (const QChar ch : phonetic) {
        if (isCjkIdeograph(ch))
            return phonetic;
    }
    return QLatin1Char('[') + phonetic + QLatin1Char(']');
}

// Answers one string per token, in order: tokens that are not words pass through, and a word
// without a phonetic gives itself in lower case. Each word overwrites detail, so the last word's
// definition remains, empty if none was found.
QVector<QString> TranslateWords(const QVector<QString> &tokens, QString &detail)
{
    const QVector<QPair<QString, QString>> rows = dictionaryRows();
    QVector<QString> phonetics;
    phonetics.reserve(tokens.size());
    for (const QString &token : tokens) {
        bool word = !token.isEmpty();
        for (const QChar ch : token) {
            if (!isLetterLike(ch) && ch != QLatin1Char(' '))
                word = false;
        }
        if (!word) {
            phonetics.append(token);
            continue;
        }
        const QString lower = token.toLower();
        QString definition;
        for (int row = 0; row < rows.size(); ++row) {
            CStarDict *&slot = g_dictionaries[row];
            if (!slot) {
                slot = new CStarDict;
                // After a failed opening the slot stays null, so the next word tries this
                // dictionary again.
                if (slot->Open(rows.at(row).first, rows.at(row).second) != 0) {
                    delete slot;
                    slot = nullptr;
                    continue;
                }
            }
            slot->Lookup(lower, definition);
            if (!definition.isEmpty())
                break;
        }
        QString phonetic = ExtractPhonetic(definition);
        if (phonetic.isEmpty())
            phonetic = lower;
        phonetics.append(phonetic);
        detail = definition;
    }
    return phonetics;
}

// Splits the joined text anew after trimming, so outer spaces do not count: "go" and " " become
// "go", one token and no phrase. "good dog" is one run and no phrase either, while "hi,you" is
// one.
bool IsPhrase(const QVector<QString> &tokens)
{
    if (tokens.isEmpty())
        return false;
    QString joined;
    for (const QString &token : tokens)
        joined += token;
    return SplitWords(joined.trimmed()).size() > 1;
}
