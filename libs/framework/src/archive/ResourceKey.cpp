/*
 * Checks the form of a key and searches raw bytes for candidate keys without parsing the stream.
 * The search makes five passes, one over single bytes and four over UTF-16 (two byte orders at two
 * alignments), all adding to one set, so a key met twice counts once.
 */
#include "ResourceKey.h"

bool isResourceKey(const QString &key)
{
    if (key.size() != 40)
        return false;
    for (const QChar c : key) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

namespace {

constexpr int kKeyLength = 40;

bool isKeyDigit(uint c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Walks characters of `width` bytes from `start`; a run of exactly 40 digits
// that is a candidate is added to `found`.
void scanRuns(const QByteArray &bytes, int width, int start, bool bigEndian, const QSet<QString> &candidates,
              QSet<QString> &found)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype runStart = start;
    int run = 0;
    auto close = [&](qsizetype) {
        if (run != kKeyLength)
            return;
        QString key(kKeyLength, Qt::Uninitialized);
        // Digits are ASCII, so the low byte is the whole character; in big-endian pairs it comes
        // second, hence the offset of 1.
        for (int i = 0; i < kKeyLength; ++i)
            key[i] = QLatin1Char(char(p[runStart + qsizetype(i) * width + (width == 2 && bigEndian ? 1 : 0)]));
        if (candidates.contains(key))
            found.insert(key);
    };
    for (qsizetype at = start; at + width <= size; at += width) {
        uint c = p[at];
        if (width == 2)
            c = bigEndian ? (uint(p[at]) << 8 | p[at + 1]) : (uint(p[at + 1]) << 8 | p[at]);
        if (isKeyDigit(c)) {
            if (run == 0)
                runStart = at;
            // Counting stops at 41, enough to reject a longer run whole.
            if (run <= kKeyLength)
                ++run;
        } else {
            close(at);
            run = 0;
        }
    }
    // A key may end with the last bytes, where no other character closes its run.
    close(size);
}

} // namespace

QSet<QString> namedResourceKeys(const QByteArray &bytes, const QSet<QString> &candidates)
{
    QSet<QString> found;
    if (candidates.isEmpty())
        return found;
    scanRuns(bytes, 1, 0, false, candidates, found);
    // UTF-16 text can start at an odd offset.
    for (int start : {0, 1}) {
        scanRuns(bytes, 2, start, true, candidates, found);
        scanRuns(bytes, 2, start, false, candidates, found);
    }
    return found;
}
