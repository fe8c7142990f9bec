#pragma once

// The user's online albums on the fake back end: two albums to begin with,
// "My pictures" (id 1) and "Holiday" (id 2), and the photos uploaded to them
// while the server runs.

#include "FakeBackend.h"

#include <QJsonArray>
#include <QList>
#include <QString>

namespace vmctest {

class FakeAlbums
{
public:
    // Answers the album list ("/api/v1/album/list") and the album upload
    // ("/api/v1/album/uploadImage") into *answer and returns true; false for
    // any other path. Without a token both answer code 12; an upload to an
    // album that is not there, or whose file is no PNG picture, is refused
    // (codes 3 and 4) and kept nowhere.
    bool answer(const FakeRequest &request, FakeAnswer *answer);

private:
    struct Album
    {
        int id;
        QString name;
        QJsonArray photos;
    };
    QList<Album> m_albums{{1, QStringLiteral("My pictures"), {}}, {2, QStringLiteral("Holiday"), {}}};
};

} // namespace vmctest
