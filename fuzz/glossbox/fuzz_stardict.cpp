// libFuzzer harness: the dictionary reader over a crafted index. The first
// byte splits the rest into the index and the definition file; the reader
// opens both and looks up the one-letter words, a few words of the input and
// a miss. Entries without NUL in reach or pointing beyond the definitions must
// read as not found; nothing may read past either file.

#include "plugins/glossbox/StarDict.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static QTemporaryDir *folder = new QTemporaryDir;
    const size_t split = std::min(size - 1, size_t(data[0]) * 16);
    const QString index = folder->filePath(QStringLiteral("fuzz.idx"));
    const QString definitions = folder->filePath(QStringLiteral("fuzz.dict"));
    {
        QFile idx(index);
        QFile dict(definitions);
        if (!idx.open(QIODevice::WriteOnly | QIODevice::Truncate) || !dict.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        idx.write(reinterpret_cast<const char *>(data + 1 + split), qint64(size - 1 - split));
        dict.write(reinterpret_cast<const char *>(data + 1), qint64(split));
    }
    CStarDict reader;
    if (reader.Open(index, definitions) != 0)
        return 0;
    QString definition;
    for (char c = 'a'; c <= 'z'; ++c)
        reader.Lookup(QString(QLatin1Char(c)), definition);
    const QByteArray raw(reinterpret_cast<const char *>(data), int(size));
    for (const QByteArray &word : raw.split('\0').mid(0, 8))
        reader.Lookup(QString::fromLatin1(word.left(300)), definition);
    reader.Lookup(QStringLiteral("zzzz"), definition);
    reader.Lookup(QStringLiteral("zzzz"), definition);
    return 0;
}
