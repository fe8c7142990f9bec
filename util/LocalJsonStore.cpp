// Local copies of downloaded lists, under the application's data folder.

#include "util/LocalJsonStore.h"

#include "util/KVAppSetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace {

// Kinds and names become parts of a path. With neither dots nor slashes allowed, they cannot lead
// out of the data folder.
bool isPlainListName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return plain.match(name).hasMatch();
}

// The list's file, its folder made when missing; empty for a name that is not plain.
QString localJsonPath(const QString &fileType, const QString &fileName)
{
    // An empty file name is allowed and means the kind's own file: "canvas_size" alone gives
    // canvas_size/canvas_size.json, and with the name "a1" it gives canvas_size/a1.json.
    if (!isPlainListName(fileType) || (!fileName.isEmpty() && !isPlainListName(fileName)))
        return QString();
    const QDir data(CKVAppSetting::GetInstance()->getAppDataPath(false));
    // QSaveFile does not create folders, so this must come before a save. Reading takes the same
    // way and may therefore create an empty folder.
    if (!data.exists(fileType) && !data.mkpath(fileType))
        return QString();
    return data.filePath(fileType + QLatin1Char('/') + (fileName.isEmpty() ? fileType : fileName)
                         + QStringLiteral(".json"));
}

// The online pictures' lists that the new index no longer names go.
void pruneOnlineImages(const QString &indexPath, const QString &fileContent)
{
    const QJsonDocument index = QJsonDocument::fromJson(fileContent.toUtf8());
    // Content that is not a JSON array removes nothing. An empty array is a valid index, though,
    // and removes every other list.
    if (!index.isArray())
        return;
    QSet<QString> kept;
    for (const QJsonValue &entry : index.array()) {
        const QJsonValue id = entry.toObject().value(QStringLiteral("jsonId"));
        // Only text ids protect a file; a number under "jsonId" is passed over.
        if (id.isString())
            kept.insert(id.toString());
    }
    const QFileInfo indexFile(indexPath);
    QDir folder = indexFile.dir();
    const QStringList lists = folder.entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString &name : lists) {
        // The index lies in the folder it describes and would otherwise be removed as a list that
        // no entry names.
        if (name == indexFile.fileName())
            continue;
        // Five is the length of ".json": "a1.json" has 7 characters, so the first 2, "a1", are
        // looked up.
        if (!kept.contains(name.left(name.size() - 5)))
            folder.remove(name);
    }
}

} // namespace

QString CLocalJsonStore::read(const QString &fileType, const QString &fileName)
{
    const QString path = localJsonPath(fileType, fileName);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QString text = QString::fromUtf8(file.readAll());
    // Named lists go back unparsed; only the kind's own file is checked as JSON and completed
    // below.
    if (!fileName.isEmpty() || text.isEmpty())
        return text;
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return QString();
    // Arrays and objects that already have an id keep their stored text; only an object given an
    // id is serialised anew, which may change its layout and key order.
    if (document.isObject() && !document.object().contains(QStringLiteral("id"))) {
        QJsonObject object = document.object();
        object.insert(QStringLiteral("id"), QStringLiteral("1"));
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    }
    return text;
}

bool CLocalJsonStore::save(const QString &fileType, const QString &fileContent, const QString &fileName)
{
    const QString path = localJsonPath(fileType, fileName);
    if (path.isEmpty())
        return false;
    if (fileName.isEmpty() && fileType == QLatin1String("online_image"))
        pruneOnlineImages(path, fileContent);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write((fileContent + QLatin1Char('\n')).toUtf8());
    return file.commit();
}

bool CLocalJsonStore::remove(const QString &fileType)
{
    const QString path = localJsonPath(fileType, QString());
    // Only the kind's own file goes; its folder and the named lists in it stay.
    return !path.isEmpty() && QFileInfo(path).isFile() && QFile::remove(path);
}

bool CLocalJsonStore::acceptCanvasPresetReply(const QString &replyText)
{
    QJsonParseError error;
    const QJsonDocument reply = QJsonDocument::fromJson(replyText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !reply.isObject())
        return false;
    const QJsonObject root = reply.object();
    const QJsonObject data = root.value(QStringLiteral("data")).toObject();
    // The default of -1 matters: a missing or non-numeric code would otherwise read as 0 and pass
    // for success.
    if (root.value(QStringLiteral("code")).toInt(-1) != 0 || data.isEmpty())
        return false;
    const QJsonArray models = data.value(QStringLiteral("model")).toArray();
    if (models.isEmpty())
        return false;
    for (const QJsonValue &model : models) {
        const QJsonArray list = model.toObject().value(QStringLiteral("list")).toArray();
        for (const QJsonValue &entry : list) {
            const QJsonObject preset = entry.toObject();
            // A missing or non-numeric size reads as 0 and is refused. One bad preset rejects the
            // whole reply, before anything is written; a model without a list adds nothing to
            // check.
            if (!(preset.value(QStringLiteral("w")).toDouble() >= 1) || !(preset.value(QStringLiteral("h")).toDouble() >= 1))
                return false;
        }
    }
    // Only the "data" object is stored, without the reply around it, and any id it lacks is added
    // when it is read.
    return save(QStringLiteral("canvas_size"),
                QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Indented)));
}
