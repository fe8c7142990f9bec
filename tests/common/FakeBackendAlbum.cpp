/*
 * Answers the album list and album upload requests out of m_albums, which lives as long as the
 * FakeAlbums object. Both requests first need a token in the query, though its value is not
 * compared with anything. An accepted upload adds a title and an address to the album, and later
 * lists show them; the picture bytes themselves are not kept.
 */
#include "FakeBackendAlbum.h"

#include <QJsonObject>

namespace vmctest {

bool FakeAlbums::answer(const FakeRequest &request, FakeAnswer *answer)
{
    const bool list = request.path == "/api/v1/album/list";
    if (!list && request.path != "/api/v1/album/uploadImage")
        return false;
    if (request.queryValue(QStringLiteral("token")).isEmpty()) {
        *answer = FakeAnswer::envelope(12, QJsonValue(), QStringLiteral("token has expired"));
        return true;
    }
    if (list) {
        QJsonArray albums;
        for (const Album &album : qAsConst(m_albums))
            albums.append(QJsonObject{{QStringLiteral("id"), album.id},
                                      {QStringLiteral("name"), album.name},
                                      {QStringLiteral("photos"), album.photos}});
        *answer = FakeAnswer::envelope(0, albums);
        return true;
    }
    const FakePart *albumId = request.part("albumId");
    const FakePart *title = request.part("title");
    const FakePart *file = request.part("file");
    Album *target = nullptr;
    for (Album &album : m_albums) {
        // The id is compared as text, so "2" finds album 2 but "02" finds none. A missing albumId
        // leaves target null.
        if (albumId && albumId->body == QByteArray::number(album.id))
            target = &album;
    }
    if (!target) {
        *answer = FakeAnswer::envelope(3, QJsonValue(), QStringLiteral("no such album"));
        return true;
    }
    if (!file || !file->body.startsWith("\x89PNG\r\n\x1a\n")) {
        *answer = FakeAnswer::envelope(4, QJsonValue(), QStringLiteral("not a picture"));
        return true;
    }
    // Built before the append: the first photo sent to album 2 becomes /album/2/1.png.
    const QString url = QStringLiteral("https://%1/album/%2/%3.png")
                            .arg(QString::fromLatin1(request.header("host")))
                            .arg(target->id)
                            .arg(target->photos.size() + 1);
    target->photos.append(QJsonObject{{QStringLiteral("title"), title ? QString::fromUtf8(title->body) : QString()},
                                      {QStringLiteral("url"), url}});
    *answer = FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("url"), url}});
    return true;
}

} // namespace vmctest
