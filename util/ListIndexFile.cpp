/*
 * Reads and writes the folder scanners' two on-disk formats, treating file content as untrusted
 * until it has been checked. Index bytes pass from a size-limited read through bounded
 * decompression into JSON, from which just the array is handed out; crash-guard bytes go straight
 * to JSON and are filtered by version. A failure at one step turns into an empty value that the
 * next step accepts, so callers get an empty list and no error. Nothing is cached or shared
 * between calls.
 */
#include "util/ListIndexFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <zlib.h>

namespace ListIndexFile {

namespace {

// Reads a whole file of at most `limit` bytes; empty otherwise.
QByteArray readSmallFile(const QString &path, qint64 limit)
{
    QFile file(path);
    // The size is tested before reading, so an oversized file is refused whole; a cut-off part
    // would not parse.
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return QByteArray();
    return file.read(limit);
}

} // namespace

QString folderKey(const QString &folder)
{
    return QString::fromLatin1(QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Md5).toHex());
}

QByteArray uncompress(const QByteArray &bytes)
{
    // Four length bytes and at least one stream byte are needed; this also keeps head[3] in range.
    if (bytes.size() < 5)
        return QByteArray();
    const auto *head = reinterpret_cast<const uchar *>(bytes.constData());
    // Bytes 00 00 01 2C announce 300. The casts come first because shifting a promoted int left by
    // 24 could reach its sign bit.
    const quint32 announced = (quint32(head[0]) << 24) | (quint32(head[1]) << 16) | (quint32(head[2]) << 8) | head[3];
    if (announced > kMaxContentBytes)
        return QByteArray();
    // The output grows with what the stream really holds, never with the
    // length the file announces.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return QByteArray();
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData() + 4));
    stream.avail_in = uInt(bytes.size() - 4);
    QByteArray out;
    char chunk[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const int produced = int(sizeof chunk - stream.avail_out);
        // Tested before appending, so the output never grows past the announced length, not even
        // by one chunk.
        if (quint64(out.size()) + quint64(produced) > announced) {
            status = Z_DATA_ERROR;
            break;
        }
        out.append(chunk, produced);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            status = Z_BUF_ERROR; // truncated
            break;
        }
    }
    // Reached from each way out of the loop, since zlib's internal state must be released after
    // errors too.
    inflateEnd(&stream);
    if (status != Z_STREAM_END || quint32(out.size()) != announced)
        return QByteArray();
    return out;
}

QJsonArray listOf(const QByteArray &bytes)
{
    // Empty bytes parse to a null document, whose object is empty, so the missing key ends as an
    // empty array.
    const QJsonDocument doc = QJsonDocument::fromJson(uncompress(bytes));
    const QJsonValue list = doc.object().value(QStringLiteral("list"));
    return list.isArray() ? list.toArray() : QJsonArray();
}

QJsonArray readList(const QString &path)
{
    // A zlib stream packs at most about 1000:1.
    return listOf(readSmallFile(path, kMaxContentBytes));
}

QStringList blackListOf(const QByteArray &bytes)
{
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    // A missing or non-numeric version counts as 0 and is refused like an old one; 240306 is the
    // lowest accepted.
    if (object.value(QStringLiteral("format_ver")).toInt() <= kBlackListVersion - 1)
        return QStringList();
    QStringList paths;
    for (const QJsonValue &value : object.value(QStringLiteral("list")).toArray()) {
        if (value.isString())
            paths << value.toString();
    }
    return paths;
}

QStringList loadBlackList(const QString &path)
{
    return blackListOf(readSmallFile(path, 16 * 1024 * 1024));
}

void saveBlackList(const QString &path, const QStringList &paths)
{
    if (paths.isEmpty()) {
        QFile::remove(path);
        return;
    }
    const QJsonObject object{{QStringLiteral("format_ver"), kBlackListVersion},
                             {QStringLiteral("list"), QJsonArray::fromStringList(paths)}};
    // The data goes to a temporary file that replaces the old one at commit; a failed write makes
    // commit fail and leaves the old list.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    file.commit();
}

} // namespace ListIndexFile
