/*
 * Answers the material library's requests from a small fixed table of categories. Items are not
 * stored: item() makes each one anew from its category and number, so a list and a later request
 * agree through the item's id alone. The like and download counters are the one thing that
 * changes; they are shared by the requests, keyed by that id and guarded by a mutex, and the next
 * item page shows their new values. Thumbnails are drawn on request from the path asked for.
 */
#include "FakeBackendMaterial.h"
#include "FakePng.h"

#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPainter>

namespace vmctest {

namespace {

// One category of a class. itemCount is how many items itemPage() makes for it, numbered from 0 to
// itemCount - 1.
struct Catagory
{
    int classId;
    int catagoryId;
    const char *name;
    int itemCount;
};

// The class ids here must match the cid values classList() hands out, or a class shows no
// categories. Category ids go into the item ids, so two rows with the same one would share their
// counters.
const Catagory kCatagories[] = {
    {1, 11, "Sky", 14}, {2, 21, "Animals", 30}, {2, 22, "Plants", 12}, {3, 31, "Shapes", 6}, {101, 1011, "Titles", 8}};

// Type 1 gives the text class. Other values, among them the 0 that a missing or unreadable type
// turns into, give the three picture classes with cid 1 to 3.
QJsonArray classList(int materialType)
{
    if (materialType == 1)
        return QJsonArray{QJsonObject{{QStringLiteral("cid"), 101}, {QStringLiteral("ename"), QStringLiteral("title")},
                                      {QStringLiteral("name"), QStringLiteral("Titles")}}};
    QJsonArray classes;
    const char *const names[][2] = {{"background", "Backgrounds"}, {"sticker", "Stickers"}, {"mask", "Masks"}};
    for (int i = 0; i < 3; ++i)
        classes.append(QJsonObject{{QStringLiteral("cid"), i + 1},
                                   {QStringLiteral("ename"), QString::fromLatin1(names[i][0])},
                                   {QStringLiteral("name"), QString::fromLatin1(names[i][1])}});
    return classes;
}

// Lists the rows of one class in table order; an unknown class gives an empty list.
QJsonArray catagoryList(int classId)
{
    QJsonArray list;
    int sort = 0;
    for (const Catagory &c : kCatagories) {
        if (c.classId != classId)
            continue;
        // Braced lists are evaluated from left to right, so ++sort in createTime runs before sort
        // is read in the last entry. For class 2, "Animals" gets day 1 and sort 1, "Plants" day 2
        // and sort 2. The day has room for one digit, so a class can have nine categories at most.
        list.append(QJsonObject{{QStringLiteral("catagoryId"), c.catagoryId},
                                {QStringLiteral("parentId"), c.classId},
                                {QStringLiteral("name"), QString::fromLatin1(c.name)},
                                {QStringLiteral("ename"), QString::fromLatin1(c.name).toLower()},
                                {QStringLiteral("createTime"), QStringLiteral("2026-01-0%1 10:00:00").arg(++sort)},
                                {QStringLiteral("sort"), sort}});
    }
    return list;
}

// Held wherever the two hashes below are read or written. It is not recursive and item() locks it
// itself, so code that already holds it must not call item().
QMutex g_countLock;
// Both hashes hold entries just for items that were liked or downloaded; for the rest item() falls
// back to its defaults.
QHash<QString, int> g_likes;
QHash<QString, int> g_downloads;

// Makes item n of a category. Item 4 of category 21 gets the id "s21-4", the name "cat 4" and,
// until somebody likes it, 4 likes and 0 downloads.
QJsonObject item(const QString &host, const Catagory &c, int n)
{
    const QString id = QStringLiteral("s%1-%2").arg(c.catagoryId).arg(n);
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("sname"), QStringLiteral("%1 %2").arg(n % 2 ? QStringLiteral("dog") : QStringLiteral("cat")).arg(n)},
                       {QStringLiteral("ofile"), QString(id + QStringLiteral("-full.png"))}};
    // Texts (class 101) go out without a thumbnail address and counters.
    if (c.classId != 101) {
        QMutexLocker lock(&g_countLock);
        object.insert(QStringLiteral("file"), QString(id + QStringLiteral(".png")));
        object.insert(QStringLiteral("url"), QStringLiteral("https://%1/material/thumbs/%2.png").arg(host, id));
        // The default n must stay the number at the end of the id, since the like request works
        // out its base count from there.
        object.insert(QStringLiteral("likeCount"), g_likes.value(id, n));
        object.insert(QStringLiteral("downloadCount"), g_downloads.value(id, 0));
    }
    return object;
}

// The colour is the first three bytes of the name's MD5 digest, so a path gets the same picture
// each time while different paths can be told apart by eye.
QByteArray thumbnail(const QByteArray &name)
{
    const QByteArray hash = QCryptographicHash::hash(name, QCryptographicHash::Md5);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(quint8(hash[0]), quint8(hash[1]), quint8(hash[2])));
    QPainter p(&image);
    p.fillRect(16, 16, 32, 32, Qt::white);
    p.end();
    return vmctest::pngBytes(image);
}

// Cuts one page out of the matching items. currentpage is used as the index of the first item, not
// as a page number: for category 21 with 30 items, currentpage 20 and pagesize 20 give items 20 to
// 29. A start past the end gives an empty page.
FakeAnswer itemPage(const QString &host, const QJsonObject &body)
{
    const int classId = body.value(QStringLiteral("cid")).toInt();
    const int catagoryId = body.value(QStringLiteral("catagoryid")).toInt();
    const int start = qMax(0, body.value(QStringLiteral("currentpage")).toInt());
    // A missing or negative pagesize becomes 0, which gives an empty page that still carries the
    // full totalcount.
    const int size = qBound(0, body.value(QStringLiteral("pagesize")).toInt(), 100);
    const QString searchKey = body.value(QStringLiteral("searchkey")).toString();
    // The matches are gathered in full before the page is cut, because totalcount has to count
    // them beyond the page too.
    QJsonArray all;
    for (const Catagory &c : kCatagories) {
        // A search covers the whole class and ignores the category. "dog" in class 2 finds 15
        // items of category 21 and 6 of category 22, so totalcount is 21; the match is
        // case-sensitive.
        if (c.classId != classId || (searchKey.isEmpty() && c.catagoryId != catagoryId))
            continue;
        for (int n = 0; n < c.itemCount; ++n) {
            const QJsonObject entry = item(host, c, n);
            if (searchKey.isEmpty() || entry.value(QStringLiteral("sname")).toString().contains(searchKey))
                all.append(entry);
        }
    }
    QJsonArray page;
    for (int i = start; i < qMin(int(all.size()), start + size); ++i)
        page.append(all.at(i));
    return FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("list"), page},
                                               {QStringLiteral("totalcount"), all.size()},
                                               {QStringLiteral("currentpage"), start},
                                               {QStringLiteral("cid"), classId},
                                               {QStringLiteral("catagoryid"), searchKey.isEmpty() ? catagoryId : 0},
                                               {QStringLiteral("version"), QStringLiteral("1")},
                                               {QStringLiteral("searchkey"), searchKey},
                                               {QStringLiteral("materialtype"), body.value(QStringLiteral("materialtype")).toString().toInt()}});
}

} // namespace

// A body that is no JSON object reads as an empty one, so its numbers become 0 and its texts
// empty. Types matter too: materialtype is read as a string holding a number, cid as a JSON
// number. When the path is not known here, answer stays as it was.
bool answerMaterialRequest(const FakeRequest &request, FakeAnswer *answer)
{
    const QString host = QString::fromLatin1(request.header("host"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (request.path == "/api/v2/material/getclasslist") {
        *answer = FakeAnswer::envelope(0, classList(body.value(QStringLiteral("materialtype")).toString().toInt()));
    } else if (request.path == "/api/v2/material/getcatagorylist") {
        *answer = FakeAnswer::envelope(0, catagoryList(body.value(QStringLiteral("cid")).toInt()));
    } else if (request.path == "/api/v2/material/getmateriallist") {
        *answer = itemPage(host, body);
    } else if (request.path == "/api/v1/materials/love") {
        const QString id = body.value(QStringLiteral("id")).toString();
        QMutexLocker lock(&g_countLock);
        // The count is set from the base, not added up, so liking twice counts once. For "s21-4"
        // the base is 4: status 1 gives 5, status 0 gives 4 again.
        const int base = id.section(QLatin1Char('-'), -1).toInt();
        g_likes.insert(id, base + (body.value(QStringLiteral("status")).toInt() ? 1 : 0));
        *answer = FakeAnswer::envelope(0, g_likes.value(id));
    } else if (request.path == "/api/v1/materials/download") {
        const QString id = body.value(QStringLiteral("id")).toString();
        QMutexLocker lock(&g_countLock);
        // An id not seen before starts from 0, so its first download stores 1.
        g_downloads.insert(id, g_downloads.value(id) + 1);
        *answer = FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("downloadCount"), g_downloads.value(id)}});
    } else if (request.path == "/api/v1/canvas/info") {
        // The new-document presets: two sizes, the recently used and the favourites tabs.
        const auto preset = [](const char *name, int w, int h, int dpi, const char *unit) {
            return QJsonObject{{QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("title"), QLatin1String(name)},
                               {QStringLiteral("w"), w}, {QStringLiteral("h"), h}, {QStringLiteral("dpi"), dpi},
                               {QStringLiteral("sizeUnit"), QLatin1String(unit)}, {QStringLiteral("bgColor"), QStringLiteral("white")},
                               {QStringLiteral("colorMode"), QStringLiteral("RGB")}, {QStringLiteral("icon"), QString()}};
        };
        const QJsonArray model{
            QJsonObject{{QStringLiteral("name"), QStringLiteral("Common")}, {QStringLiteral("code"), QStringLiteral("common")},
                        {QStringLiteral("list"), QJsonArray{preset("Full HD", 1920, 1080, 72, "pixel"), preset("A4", 210, 297, 300, "mm")}}},
            QJsonObject{{QStringLiteral("name"), QStringLiteral("Recent")}, {QStringLiteral("code"), QStringLiteral("recent_used")},
                        {QStringLiteral("list"), QJsonArray()}},
            QJsonObject{{QStringLiteral("name"), QStringLiteral("Favourites")}, {QStringLiteral("code"), QStringLiteral("user_favorite")},
                        {QStringLiteral("list"), QJsonArray()}}};
        *answer = FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("id"), QStringLiteral("7")}, {QStringLiteral("model"), model}});
    } else if (request.path == "/api/v1/userFavorite/list") {
        *answer = FakeAnswer::envelope(0, QJsonArray{QJsonObject{{QStringLiteral("w"), 800}, {QStringLiteral("h"), 800},
                                                                 {QStringLiteral("dpi"), 96}, {QStringLiteral("sizeUnit"), QStringLiteral("pixel")},
                                                                 {QStringLiteral("bgColor"), QStringLiteral("white")}}});
    } else if (request.path == "/api/v2/material/download") {
        // A material's file: its address, and the download count it now has.
        const QString id = body.value(QStringLiteral("id")).toString();
        // Counts in the same hash as the download request above, so both raise one number. The
        // address in the answer ends in "-file.png" and is served by the thumbnail branch below,
        // with a colour hashed from that path.
        QMutexLocker lock(&g_countLock);
        g_downloads.insert(id, g_downloads.value(id) + 1);
        *answer = FakeAnswer::envelope(
            0, QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("classtype"), QStringLiteral("sticker")},
                           {QStringLiteral("downloadcount"), g_downloads.value(id)},
                           {QStringLiteral("url"), QStringLiteral("http://%1/material/thumbs/%2-file.png").arg(host, id)}});
    } else if (request.path.startsWith("/material/thumbs/") && request.path.endsWith(".png")) {
        *answer = FakeAnswer::bytes(thumbnail(request.path), "image/png");
    } else {
        return false;
    }
    return true;
}

} // namespace vmctest
