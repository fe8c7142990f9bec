#pragma once

#include "ArchiveDocumentData.h"
#include "ArchiveError.h"

// The "kestrova.main" stream: "KVQM", quint32 format version, quint32 stream
// version, then chunks (quint32 tag of four ASCII letters, quint64 length,
// bytes). Pages are chunks holding their own chunk sequence; 'DEND' closes the
// stream. Known chunks are written in a fixed order, unknown ones after them.
class FRAMEWORK_EXPORT CMainStreamCodec
{
public:
    static constexpr quint32 kFormatVersion = 1;

    static constexpr quint32 tag(const char (&letters)[5])
    {
        return quint32(quint8(letters[0])) << 24 | quint32(quint8(letters[1])) << 16
            | quint32(quint8(letters[2])) << 8 | quint32(quint8(letters[3]));
    }

    static QByteArray encode(const CArchiveDocumentData &data);
    // Never allocates more than the bytes given; `source` names the file in log lines.
    static ArchiveError decode(const QByteArray &bytes, CArchiveDocumentData &data, const QString &source = QString());
};
