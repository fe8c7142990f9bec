/*
 * Turns a document's data into one byte stream and back. The stream is a fixed header followed by
 * chunks, each a tag, a length and a payload; a page is itself a chunk whose payload is a run of
 * smaller chunks. Encoding builds the payloads with QDataStream and wraps them from the inside
 * out. Decoding checks the header, walks the outer chunks up to the end mark and hands page
 * payloads to a second walk of the same kind. Chunks with unfamiliar tags are kept as raw bytes at
 * both levels, so encoding can write them out again.
 */
#include "MainStreamCodec.h"

#include "ResourceKey.h"

#include "framework/BoundedStream.h"

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>

#include <cstring>
#include <utility>

namespace {

// The first three tags are recognised between pages, the other five only inside a page. A tag met
// at the wrong level is not an error: it lands among that level's unknown chunks.
constexpr quint32 kDocumentHeader = CMainStreamCodec::tag("DOCH");
constexpr quint32 kPage = CMainStreamCodec::tag("PAGE");
constexpr quint32 kEnd = CMainStreamCodec::tag("DEND");
constexpr quint32 kPageHeader = CMainStreamCodec::tag("PGHD");
constexpr quint32 kObjects = CMainStreamCodec::tag("OBJS");
constexpr quint32 kSlice = CMainStreamCodec::tag("SLCE");
constexpr quint32 kPenLayer = CMainStreamCodec::tag("PENL");
constexpr quint32 kChannels = CMainStreamCodec::tag("CHNL");

constexpr char kMagic[4] = {'K', 'V', 'Q', 'M'};
// Four bytes of magic and two big-endian quint32 versions. The chunk header happens to have the
// same size, but is made of a quint32 tag and a quint64 length.
constexpr int kHeaderSize = 12;
constexpr int kChunkHeaderSize = 12;
// Chunk bytes are read with the stream version the file names; older Qt 5 forms read fine.
constexpr int kOldestStreamVersion = QDataStream::Qt_5_0;

// Makes a tag printable for the log, highest byte first, since a damaged file can hold any value:
// 0x41420A43 gives "AB?C".
QString tagText(quint32 tag)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((tag >> shift) & 0xff);
        text += (c >= 0x20 && c < 0x7f) ? QChar::fromLatin1(c) : QChar(u'?');
    }
    return text;
}

void appendChunk(QByteArray &out, quint32 tag, const QByteArray &bytes)
{
    char header[kChunkHeaderSize];
    qToBigEndian<quint32>(tag, header);
    // The length counts the payload alone, so three bytes of payload add 15 bytes to the output
    // and an empty chunk adds 12.
    qToBigEndian<quint64>(quint64(bytes.size()), header + 4);
    out.append(header, kChunkHeaderSize);
    out.append(bytes);
}

template <typename Writer>
QByteArray streamed(Writer write)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Must stay the version that encode() writes into the file header, because the decoder sets
    // its streams from that number.
    stream.setVersion(QDataStream::Qt_5_15);
    write(stream);
    return bytes;
}

// A count, then each record with its own quint32 length: a single record of five bytes gives 4 + 4
// + 5 = 13 bytes. readRecords() expects this form, and the tail of the channels chunk repeats it.
QByteArray encodeRecords(const QList<QByteArray> &records)
{
    return streamed([&](QDataStream &s) {
        s << quint32(records.size());
        for (const QByteArray &record : records)
            s << record;
    });
}

QByteArray encodePage(const CArchivePageData &page)
{
    QByteArray out;
    appendChunk(out, kPageHeader, streamed([&](QDataStream &s) { s << page.header; }));
    appendChunk(out, kObjects, encodeRecords(page.objectRecords));
    // Optional parts are left out when empty; the decoder then leaves the field at its default, so
    // nothing is lost.
    if (!page.sliceRecord.isEmpty())
        appendChunk(out, kSlice, page.sliceRecord);
    if (!page.penKey.isEmpty())
        appendChunk(out, kPenLayer, streamed([&](QDataStream &s) { s << page.penKey; }));
    if (!page.channelRows.isEmpty() || !page.channelRecords.isEmpty()) {
        appendChunk(out, kChannels, streamed([&](QDataStream &s) {
                        s << QVariant(page.channelRows) << quint32(page.channelRecords.size());
                        for (const QByteArray &record : page.channelRecords)
                            s << record;
                    }));
    }
    // Unknown chunks keep their order among themselves but move behind the known ones, whatever
    // their place was in the file they came from.
    for (const CArchiveChunk &chunk : page.unknownChunks)
        appendChunk(out, chunk.tag, chunk.bytes);
    return out;
}

struct Chunk
{
    quint32 tag = 0;
    QByteArray bytes;
};

// Reads chunks out of one byte range, never trusting a length beyond it.
class ChunkReader
{
public:
    ChunkReader(const QByteArray &bytes, int offset) : m_bytes(bytes), m_pos(offset) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }

    // Steps over one chunk, or returns an error without moving. Called with nothing left it
    // reports TruncatedStream, which decode() relies on to notice a missing end mark.
    ArchiveError next(Chunk &chunk)
    {
        const qint64 left = m_bytes.size() - m_pos;
        if (left < kChunkHeaderSize)
            return ArchiveError::TruncatedStream;
        chunk.tag = qFromBigEndian<quint32>(m_bytes.constData() + m_pos);
        const quint64 length = qFromBigEndian<quint64>(m_bytes.constData() + m_pos + 4);
        // Compared as unsigned 64-bit before any narrowing: with 20 bytes left a length of 8
        // passes and 9 is an overrun. The subtraction cannot wrap after the check above, and a
        // length that passes fits an int.
        if (length > quint64(left - kChunkHeaderSize))
            return ArchiveError::ChunkOverrun;
        chunk.bytes = m_bytes.mid(m_pos + kChunkHeaderSize, int(length));
        m_pos += kChunkHeaderSize + int(length);
        return ArchiveError::None;
    }

private:
    // A reference, so the array must outlive the reader.
    const QByteArray &m_bytes;
    int m_pos;
};

class Decoder
{
public:
    Decoder(int version, const QString &source) : m_version(version), m_source(source) {}

    // Logs and hands the error back, so a caller can return it in one statement.
    ArchiveError fail(ArchiveError error, const QString &what) const
    {
        qCWarning(lcArchive).noquote() << m_source << "kestrova.main:" << what << "-" << archiveErrorName(error);
        return error;
    }

    // A known chunk must be read whole, with nothing left over.
    template <typename Reader>
    bool readWhole(const QByteArray &bytes, Reader read) const
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream stream(&buffer);
        stream.setVersion(m_version);
        return read(stream) && stream.status() == QDataStream::Ok && buffer.atEnd();
    }

    bool readMap(const QByteArray &bytes, QVariantMap &map) const
    {
        return readWhole(bytes, [&](QDataStream &s) { return BoundedStream::readVariantMap(s, map); });
    }

    // quint32 count, then count byte arrays; the count is checked against the
    // bytes left before anything is reserved.
    static bool readRecords(QDataStream &stream, QList<QByteArray> &records)
    {
        quint32 count = 0;
        stream >> count;
        // 4 is the least one record can take, its length field alone; 10 bytes left can therefore
        // never hold 3 records.
        if (stream.status() != QDataStream::Ok || !BoundedStream::checkCount(stream, count, 4))
            return false;
        records.reserve(int(count));
        for (quint32 i = 0; i < count; ++i) {
            QByteArray record;
            if (!BoundedStream::readBytes(stream, record))
                return false;
            records.append(record);
        }
        return true;
    }

    ArchiveError page(const QByteArray &bytes, CArchivePageData &page) const
    {
        ChunkReader reader(bytes, 0);
        // One slot per known page chunk; once() is true on the first use of an index and false
        // afterwards, which turns a repeated chunk into BadChunk. Another known tag needs its own
        // index and a larger array.
        bool seen[5] = {};
        auto once = [&](int index) { return !std::exchange(seen[index], true); };
        while (!reader.atEnd()) {
            Chunk chunk;
            const ArchiveError error = reader.next(chunk);
            if (error != ArchiveError::None)
                return fail(error, QStringLiteral("inside a page"));
            bool ok = true;
            switch (chunk.tag) {
            case kPageHeader:
                ok = once(0) && readMap(chunk.bytes, page.header);
                break;
            case kObjects:
                ok = once(1)
                    && readWhole(chunk.bytes, [&](QDataStream &s) { return readRecords(s, page.objectRecords); });
                break;
            case kSlice:
                ok = once(2);
                page.sliceRecord = chunk.bytes;
                break;
            case kPenLayer:
                ok = once(3) && readWhole(chunk.bytes, [&](QDataStream &s) {
                         return BoundedStream::readString(s, page.penKey);
                     });
                // A malformed key costs the page its pen layer, not the whole load; with the key
                // cleared, a later encode writes no such chunk.
                if (ok && !isResourceKey(page.penKey)) {
                    qCWarning(lcArchive).noquote() << m_source << "kestrova.main: pen layer names no valid resource";
                    page.penKey.clear();
                }
                break;
            case kChannels:
                ok = once(4) && readWhole(chunk.bytes, [&](QDataStream &s) {
                         QVariant rows;
                         // The type is checked because toList() would quietly turn most other
                         // variants into an empty list.
                         if (!BoundedStream::readVariant(s, rows) || rows.userType() != QMetaType::QVariantList)
                             return false;
                         page.channelRows = rows.toList();
                         return readRecords(s, page.channelRecords);
                     });
                break;
            default:
                page.unknownChunks.append(CArchiveChunk{chunk.tag, chunk.bytes});
                break;
            }
            if (!ok)
                return fail(ArchiveError::BadChunk, QStringLiteral("page chunk '%1'").arg(tagText(chunk.tag)));
        }
        // The page header is the one required chunk, and it may stand anywhere in the page. A
        // missing objects chunk just leaves the record list empty.
        if (!seen[0])
            return fail(ArchiveError::BadChunk, QStringLiteral("page without 'PGHD'"));
        return ArchiveError::None;
    }

private:
    int m_version;
    QString m_source;
};

} // namespace

QByteArray CMainStreamCodec::encode(const CArchiveDocumentData &data)
{
    QByteArray out(kMagic, 4);
    char versions[8];
    qToBigEndian<quint32>(kFormatVersion, versions);
    qToBigEndian<quint32>(quint32(QDataStream::Qt_5_15), versions + 4);
    out.append(versions, 8);
    appendChunk(out, kDocumentHeader, streamed([&](QDataStream &s) { s << data.header; }));
    for (const CArchivePageData &page : data.pages)
        appendChunk(out, kPage, encodePage(page));
    for (const CArchiveChunk &chunk : data.unknownChunks)
        appendChunk(out, chunk.tag, chunk.bytes);
    appendChunk(out, kEnd, QByteArray());
    return out;
}

ArchiveError CMainStreamCodec::decode(const QByteArray &bytes, CArchiveDocumentData &data, const QString &source)
{
    // Cleared first and filled only at the very end, so a failed decode leaves the caller an empty
    // document rather than half of one.
    data = CArchiveDocumentData();
    const Decoder log(QDataStream::Qt_5_15, source);
    const QByteArray magic(kMagic, 4);
    // Input shorter than the magic is compared as a prefix: "KV" goes on to be reported as
    // truncated, while "KX" is a bad header.
    if (bytes.size() < 4 ? !magic.startsWith(bytes) : !bytes.startsWith(magic))
        return log.fail(ArchiveError::BadStreamHeader, QStringLiteral("header"));
    if (bytes.size() < kHeaderSize)
        return log.fail(ArchiveError::TruncatedStream, QStringLiteral("header"));
    const quint32 formatVersion = qFromBigEndian<quint32>(bytes.constData() + 4);
    const quint32 streamVersion = qFromBigEndian<quint32>(bytes.constData() + 8);
    const QString versions = QStringLiteral("versions %1/%2").arg(formatVersion).arg(streamVersion);
    // Impossible or too old versions are sorted out before newer ones, so format 0 is a bad header
    // even when its stream version is too new.
    if (formatVersion == 0 || streamVersion < quint32(kOldestStreamVersion))
        return log.fail(ArchiveError::BadStreamHeader, versions);
    if (formatVersion > kFormatVersion || streamVersion > quint32(QDataStream::Qt_5_15))
        return log.fail(ArchiveError::NewerFormat, versions);

    const Decoder decoder(int(streamVersion), source);
    CArchiveDocumentData read;
    ChunkReader reader(bytes, kHeaderSize);
    bool haveHeader = false;
    // Unlike a page, which ends with its bytes, the document must reach its end mark; a file cut
    // exactly between two chunks would otherwise pass as complete.
    for (;;) {
        Chunk chunk;
        const ArchiveError error = reader.next(chunk);
        if (error != ArchiveError::None)
            return decoder.fail(error, QStringLiteral("document chunk"));
        if (chunk.tag == kEnd)
            break;
        switch (chunk.tag) {
        case kDocumentHeader:
            if (haveHeader || !decoder.readMap(chunk.bytes, read.header))
                return decoder.fail(ArchiveError::BadChunk, QStringLiteral("'DOCH'"));
            haveHeader = true;
            break;
        case kPage: {
            CArchivePageData page;
            const ArchiveError pageError = decoder.page(chunk.bytes, page);
            // Returned as it is, since page() has already logged it. One bad page fails the whole
            // document.
            if (pageError != ArchiveError::None)
                return pageError;
            read.pages.append(page);
            break;
        }
        default:
            read.unknownChunks.append(CArchiveChunk{chunk.tag, chunk.bytes});
            break;
        }
    }
    if (!haveHeader)
        return decoder.fail(ArchiveError::BadChunk, QStringLiteral("no 'DOCH'"));
    if (!reader.atEnd())
        qCInfo(lcArchive).noquote() << source << "kestrova.main: bytes after the end mark ignored";
    data = read;
    return ArchiveError::None;
}
