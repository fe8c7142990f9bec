// The canvas presets of the new-document dialog ("new_create"): the
// canvas-info reply, the clipboard entry, the recently used group, the
// favourites reply and the selection of a tab.

#include "materials/ZoMaterialManage.h"

#include "net/http/NetworkUtility.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>

#include <QDebug>
#include <QImage>
#include <QJsonDocument>

namespace {

// Built once and returned by reference. The same text is the key of the canvas list in
// m_cachedLists and the kind sent with notifyUpdateMaterialModel.
const QString &newCreate()
{
    static const QString key = QStringLiteral("new_create");
    return key;
}

// The position of the first group of model whose "code" is code; -1 when none is.
int findGroup(const QJsonArray &model, const QString &code)
{
    for (int i = 0; i < model.size(); ++i) {
        if (model.at(i).toObject().value(QStringLiteral("code")).toString() == code)
            return i;
    }
    return -1;
}

// Decides what addToUserRecendUsed treats as a duplicate. Name, title and size unit play no part,
// and a key missing on both sides compares equal.
bool isSamePreset(const QJsonObject &a, const QJsonObject &b)
{
    return a.value(QStringLiteral("bgColor")).toString() == b.value(QStringLiteral("bgColor")).toString()
           && a.value(QStringLiteral("w")).toInt() == b.value(QStringLiteral("w")).toInt()
           && a.value(QStringLiteral("h")).toInt() == b.value(QStringLiteral("h")).toInt()
           && a.value(QStringLiteral("dpi")).toInt() == b.value(QStringLiteral("dpi")).toInt();
}

// Must test for the same code that refreshClipboardImage writes, or the old entry would not be
// found again.
bool isClipboardEntry(const QJsonValue &entry)
{
    return entry.toObject().value(QStringLiteral("code")).toString() == QLatin1String("clipboard_image");
}

// A unit other than pixel, mm or inch gives an empty label, so a description built with it has no
// unit before the "@".
QString unitLabel(const QString &sizeUnit)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    if (sizeUnit == QLatin1String("pixel"))
        return translator->getString(QStringLiteral("IDS_LABEL_PIXEL"), QStringLiteral("pixel"));
    if (sizeUnit == QLatin1String("mm"))
        return translator->getString(QStringLiteral("IDS_LABEL_MILLIMETER"), QStringLiteral("millimeter"));
    if (sizeUnit == QLatin1String("inch"))
        return translator->getString(QStringLiteral("IDS_LABEL_INCH"), QStringLiteral("inch"));
    return QString();
}

constexpr int kRecentUsedMax = 32;
// Both bounds are allowed values, for width and height alike: 350 x 2048 is offered as a preset,
// 349 x 600 is not.
constexpr int kClipboardMin = 350;
constexpr int kClipboardMax = 2048;

} // namespace

// Works on the current type. Without a cached list the lookups give empty values, findGroup
// returns -1 and the cache stays untouched.
void CZoMaterialManage::removeClipboardImage()
{
    QJsonObject list = m_cachedLists.value(m_currentMaterialType);
    QJsonArray model = list.value(QStringLiteral("model")).toArray();
    const int at = findGroup(model, QStringLiteral("recent_used"));
    if (at < 0)
        return;
    QJsonObject group = model.at(at).toObject();
    QJsonArray entries = group.value(QStringLiteral("list")).toArray();
    for (int i = 0; i < entries.size(); ++i) {
        if (!isClipboardEntry(entries.at(i)))
            continue;
        entries.removeAt(i);
        // Written back even when emptied.
        group.insert(QStringLiteral("list"), entries);
        // Qt's JSON containers are values, so group and model are copies. The change has to be
        // carried outwards, group into model, model into list, list into the cache; leaving out
        // one step would lose it.
        replaceJsonValue(model, at, group);
        replaceJsonValue(list, QStringLiteral("model"), model);
        m_cachedLists.insert(m_currentMaterialType, list);
        return;
    }
}

void CZoMaterialManage::refreshClipboardImage()
{
    // Comes before the checks, so that an image that has left the clipboard or has an unsuitable
    // size does not leave its former preset behind.
    removeClipboardImage();
    QImage image;
    const bool held = m_clipboardImage ? m_clipboardImage(image) : getClipbordImage(image);
    QJsonObject list = m_cachedLists.value(m_currentMaterialType);
    if (!held || !list.contains(QStringLiteral("model")) || image.width() < kClipboardMin
        || image.width() > kClipboardMax || image.height() < kClipboardMin || image.height() > kClipboardMax)
        return;
    QJsonArray model = list.value(QStringLiteral("model")).toArray();
    const int at = findGroup(model, QStringLiteral("recent_used"));
    if (at < 0)
        return;
    const QString name = CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_CLIPBOARD_IMAGE"),
                                                                 QStringLiteral("Clipboard image"));
    // An 800 x 600 image with the label "pixel" is described as "800*600pixel@72dpi". The 72 in
    // that text is separate from the "dpi" value, so the two have to be changed together.
    const QJsonObject entry{{QStringLiteral("name"), name},
                            {QStringLiteral("title"), name},
                            {QStringLiteral("bgColor"), QStringLiteral("white")},
                            {QStringLiteral("colorMode"), QStringLiteral("RGB")},
                            {QStringLiteral("direction"), QStringLiteral("H")},
                            {QStringLiteral("code"), QStringLiteral("clipboard_image")},
                            {QStringLiteral("icon"), QString()},
                            {QStringLiteral("w"), image.width()},
                            {QStringLiteral("h"), image.height()},
                            {QStringLiteral("sizeUnit"), QStringLiteral("pixel")},
                            {QStringLiteral("dpi"), 72},
                            {QStringLiteral("dpiUnit"), QStringLiteral("pixel/inch")},
                            {QStringLiteral("desc"), QStringLiteral("%1*%2%3@72dpi")
                                                         .arg(image.width())
                                                         .arg(image.height())
                                                         .arg(unitLabel(QStringLiteral("pixel")))}};
    QJsonObject group = model.at(at).toObject();
    QJsonArray entries = group.value(QStringLiteral("list")).toArray();
    // Put in front without trimming, so the group can exceed kRecentUsedMax by one until
    // addToUserRecendUsed shortens it.
    entries.prepend(entry);
    replaceJsonValue(group, QStringLiteral("list"), entries);
    replaceJsonValue(model, at, group);
    replaceJsonValue(list, QStringLiteral("model"), model);
    m_cachedLists.insert(m_currentMaterialType, list);
}

// Stores the canvas list without announcing it; the notifications come from
// onReplyUserFavoriteList, once the favourites requested at the end have arrived. A non-zero code
// leaves the cached list as it was.
void CZoMaterialManage::onReplyCanvasJsonFile(int nCode, const QJsonObject &jsonObj)
{
    if (nCode != 0)
        return;
    // A list whose tabs are not an array is no list.
    if (!jsonObj.value(QStringLiteral("model")).isArray()) {
        qDebug() << "onReplyCanvasJsonFile: no tabs in the reply";
        return;
    }
    m_cachedLists.insert(newCreate(), jsonObj);
    // The insert above replaced the whole list, including a clipboard entry added earlier, so the
    // entry has to be made again.
    if (m_clipboardShown)
        refreshClipboardImage();
    m_network->getUserFavoriteList();
}

// Fills the favourites group of the cached canvas list, then publishes the list. A list without
// that group is stored and published all the same.
void CZoMaterialManage::onReplyUserFavoriteList(int nCode, const QJsonArray &arrUserFavorite)
{
    if (nCode != 0)
        return;
    QJsonObject list = m_cachedLists.value(newCreate());
    QJsonArray model = list.value(QStringLiteral("model")).toArray();
    const int at = findGroup(model, QStringLiteral("user_favorite"));
    if (at >= 0) {
        const QString name = CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_MODEL_FAVORITE_PICTURE"),
                                                                     QStringLiteral("net favorite"));
        QJsonArray favourites;
        for (const QJsonValue &value : arrUserFavorite) {
            if (!value.isObject())
                continue;
            QJsonObject favourite = value.toObject();
            // Name and icon from the server are overwritten. A favourite of 210 x 297 in mm at 300
            // dpi, with the label "millimeter", is described as "210*297millimeter@300dpi".
            favourite.insert(QStringLiteral("name"), name);
            favourite.insert(QStringLiteral("icon"), QString());
            favourite.insert(QStringLiteral("desc"),
                             QStringLiteral("%1*%2%3@%4dpi")
                                 .arg(favourite.value(QStringLiteral("w")).toInt())
                                 .arg(favourite.value(QStringLiteral("h")).toInt())
                                 .arg(unitLabel(favourite.value(QStringLiteral("sizeUnit")).toString()))
                                 .arg(favourite.value(QStringLiteral("dpi")).toInt()));
            favourites.append(favourite);
        }
        QJsonObject group = model.at(at).toObject();
        replaceJsonValue(group, QStringLiteral("list"), favourites);
        replaceJsonValue(model, at, group);
    }
    replaceJsonValue(list, QStringLiteral("model"), model);
    updateMaterialCache(newCreate(), list);
    if (m_currentMaterialType != newCreate())
        return;
    QJsonArray names;
    for (const QJsonValue &group : model)
        names.append(group.toObject().value(QStringLiteral("name")).toString());
    // The tab names go first, then the rows of the first tab. For an empty model, at(0) is an
    // undefined value, which turns into an empty array of rows.
    emit notifyUpdateMaterialModel(newCreate(), QStringLiteral("list"), QStringLiteral("new"), 0, names);
    emit notifyUpdateMaterialModel(newCreate(), QStringLiteral("item"), QStringLiteral("new"), 0,
                                   model.at(0).toObject().value(QStringLiteral("list")).toArray());
}

// ---- canvas presets ---------------------------------------------------------------------------

void CZoMaterialManage::initMaterialModel(const QString &kind, int groupIndex, bool readClipboard)
{
    // The switch has to come first, because refreshClipboardImage and the lookup below work on
    // m_currentMaterialType.
    if (kind != m_currentMaterialType)
        switchManage(kind);
    if (readClipboard && m_currentMaterialType == newCreate()) {
        // Stays set, so that onReplyCanvasJsonFile also refreshes the clipboard entry when a list
        // arrives later.
        m_clipboardShown = true;
        refreshClipboardImage();
    }
    const QJsonArray model = m_cachedLists.value(m_currentMaterialType).value(QStringLiteral("model")).toArray();
    QJsonArray rows;
    // An index out of range leaves m_currentListIndex alone, yet the notification below still goes
    // out, with no rows.
    if (groupIndex >= 0 && groupIndex < model.size()) {
        m_currentListIndex = groupIndex;
        const QJsonObject group = model.at(groupIndex).toObject();
        if (group.contains(QStringLiteral("list"))) {
            rows = group.value(QStringLiteral("list")).toArray();
            checkSmallPhoto(kind, rows);
        }
    }
    emit notifyUpdateMaterialModel(m_currentMaterialType, QStringLiteral("item"), QStringLiteral("new"), 0, rows);
}

// Works on the canvas list whichever type is current. Text that is no JSON object, or a list
// without the recently used group, changes nothing and queues no save.
void CZoMaterialManage::addToUserRecendUsed(const QString &entryJson)
{
    QJsonObject list = m_cachedLists.value(newCreate());
    const QJsonDocument document = QJsonDocument::fromJson(entryJson.toUtf8());
    if (!document.isObject())
        return;
    const QJsonObject entry = document.object();
    QJsonArray model = list.value(QStringLiteral("model")).toArray();
    const int at = findGroup(model, QStringLiteral("recent_used"));
    if (at < 0)
        return;
    QJsonObject group = model.at(at).toObject();
    QJsonArray entries = group.value(QStringLiteral("list")).toArray();
    for (int i = 0; i < entries.size() && m_running.loadAcquire(); ++i) {
        const QJsonObject old = entries.at(i).toObject();
        // The earlier entry goes, so that the preset moves to the front instead of appearing
        // twice. The clipboard entry is spared even when its values match; removeClipboardImage
        // looks after it.
        if (isSamePreset(old, entry) && old.value(QStringLiteral("code")).toString() != QLatin1String("clipboard_image")) {
            entries.removeAt(i);
            break;
        }
    }
    entries.prepend(entry);
    // With 32 entries and no duplicate the prepend makes 33, and the last one is dropped. With a
    // duplicate removed above it is 31 + 1 = 32 and nothing goes.
    while (entries.size() > kRecentUsedMax)
        entries.removeLast();
    replaceJsonValue(group, QStringLiteral("list"), entries);
    replaceJsonValue(model, at, group);
    replaceJsonValue(list, QStringLiteral("model"), model);
    m_cachedLists.insert(newCreate(), list);
    queueSave(newCreate(), list);
}
