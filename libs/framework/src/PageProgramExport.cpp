// CPage's program export: the program text of the page and its objects, and
// the page as a Scratch 3 project file.

#include "Document.h"
#include "Page_p.h"

#include "ProgramHost.h"

#include "framework/BlockEngine.h"
#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace {

constexpr int kMaxPathChars = 4096;
constexpr int kMaxCostumeSide = 2048;

struct Costume
{
    QJsonObject entry;
    QByteArray png;
};

Costume makeCostume(const QImage &picture, const QString &name)
{
    Costume costume;
    QImage image = picture;
    if (image.isNull()) {
        image = QImage(2, 2, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    if (image.width() > kMaxCostumeSide || image.height() > kMaxCostumeSide)
        image = image.scaled(kMaxCostumeSide, kMaxCostumeSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    QBuffer buffer(&costume.png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(costume.png, QCryptographicHash::Md5).toHex());
    costume.entry.insert(QStringLiteral("assetId"), md5);
    costume.entry.insert(QStringLiteral("name"), name);
    costume.entry.insert(QStringLiteral("md5ext"), QString(md5 + QStringLiteral(".png")));
    costume.entry.insert(QStringLiteral("dataFormat"), QStringLiteral("png"));
    costume.entry.insert(QStringLiteral("bitmapResolution"), 1);
    costume.entry.insert(QStringLiteral("rotationCenterX"), image.width() / 2);
    costume.entry.insert(QStringLiteral("rotationCenterY"), image.height() / 2);
    return costume;
}

// The "variables" and "lists" tables of a program text, as Scratch keeps them.
// A row the panel made carries no id and keeps its start in "defaultvalue":
// its blocks name it by the id the engine gives an undeclared name
// ("variable:" or "list:" and the name), so the table does as well.
void programTables(const QString &program, QJsonObject &variables, QJsonObject &lists)
{
    const QJsonObject top = QJsonDocument::fromJson(program.toUtf8()).object();
    const auto idOf = [](const QJsonObject &row, QLatin1String kind) {
        const QString id = row.value(QLatin1String("id")).toString();
        const QString name = row.value(QLatin1String("name")).toString();
        return !id.isEmpty() || name.isEmpty() ? id : kind + name;
    };
    const auto startOf = [](const QJsonObject &row) {
        return row.contains(QLatin1String("value")) ? row.value(QLatin1String("value"))
                                                    : row.value(QLatin1String("defaultvalue"));
    };
    for (const QJsonValue &entry : top.value(QLatin1String("variables")).toArray()) {
        const QJsonObject row = entry.toObject();
        const QString id = idOf(row, QLatin1String("variable:"));
        if (!id.isEmpty() && !variables.contains(id))
            variables.insert(id, QJsonArray{row.value(QLatin1String("name")).toString(),
                                            startOf(row).toVariant().toString()});
    }
    for (const QJsonValue &entry : top.value(QLatin1String("lists")).toArray()) {
        const QJsonObject row = entry.toObject();
        const QString id = idOf(row, QLatin1String("list:"));
        QJsonArray items;
        for (const QJsonValue &item : startOf(row).toArray())
            items.append(item.toVariant().toString());
        if (!id.isEmpty() && !lists.contains(id))
            lists.insert(id, QJsonArray{row.value(QLatin1String("name")).toString(), items});
    }
}

// Broadcast names and ids as the blocks wrote them: hat fields [name, id] and
// inputs [.., [11, name, id]].
void collectBroadcasts(const QJsonObject &blocks, QJsonObject &broadcasts)
{
    for (const QJsonValue &value : blocks) {
        const QJsonObject block = value.toObject();
        const QJsonArray field =
            block.value(QLatin1String("fields")).toObject().value(QLatin1String("BROADCAST_OPTION")).toArray();
        if (field.size() >= 2 && field.at(1).isString() && !field.at(1).toString().isEmpty())
            broadcasts.insert(field.at(1).toString(), field.at(0).toString());
        const QJsonArray input =
            block.value(QLatin1String("inputs")).toObject().value(QLatin1String("BROADCAST_INPUT")).toArray();
        for (const QJsonValue &part : input) {
            const QJsonArray literal = part.toArray();
            if (literal.size() >= 3 && literal.at(0).toInt() == 11 && !literal.at(2).toString().isEmpty())
                broadcasts.insert(literal.at(2).toString(), literal.at(1).toString());
        }
    }
}

// A message that blocks name but the page's table of messages does not hold
// was written without an id: the player matches senders and receivers by id,
// so each such name gets one of its own, the same in every target, and joins
// `broadcasts` (id -> name).
void nameBroadcasts(QJsonArray &targets, QJsonObject &broadcasts)
{
    QHash<QString, QString> idOf;
    for (auto it = broadcasts.begin(); it != broadcasts.end(); ++it)
        idOf.insert(it.value().toString(), it.key());
    auto idFor = [&](const QString &name) {
        QString id = idOf.value(name);
        if (id.isEmpty()) {
            const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
            id = QStringLiteral("message-") + QString::fromLatin1(hash.toHex());
            idOf.insert(name, id);
            broadcasts.insert(id, name);
        }
        return id;
    };
    for (int t = 0; t < targets.size(); ++t) {
        QJsonObject target = targets.at(t).toObject();
        QJsonObject blocks = target.value(QLatin1String("blocks")).toObject();
        bool changed = false;
        for (auto it = blocks.begin(); it != blocks.end(); ++it) {
            QJsonObject block = it.value().toObject();
            QJsonObject fields = block.value(QLatin1String("fields")).toObject();
            QJsonArray field = fields.value(QLatin1String("BROADCAST_OPTION")).toArray();
            bool named = false;
            if (field.size() >= 2 && field.at(1).toString().isEmpty() && !field.at(0).toString().isEmpty()) {
                field.replace(1, idFor(field.at(0).toString()));
                fields.insert(QStringLiteral("BROADCAST_OPTION"), field);
                block.insert(QStringLiteral("fields"), fields);
                named = true;
            }
            QJsonObject inputs = block.value(QLatin1String("inputs")).toObject();
            QJsonArray input = inputs.value(QLatin1String("BROADCAST_INPUT")).toArray();
            for (int i = 0; i < input.size(); ++i) {
                QJsonArray literal = input.at(i).toArray();
                if (literal.size() >= 3 && literal.at(0).toInt() == 11 && literal.at(2).toString().isEmpty() &&
                    !literal.at(1).toString().isEmpty()) {
                    literal.replace(2, idFor(literal.at(1).toString()));
                    input.replace(i, literal);
                    inputs.insert(QStringLiteral("BROADCAST_INPUT"), input);
                    block.insert(QStringLiteral("inputs"), inputs);
                    named = true;
                }
            }
            if (named) {
                it.value() = block;
                changed = true;
            }
        }
        if (changed) {
            target.insert(QStringLiteral("blocks"), blocks);
            targets.replace(t, target);
        }
    }
}

bool usesPen(const QJsonObject &blocks)
{
    for (const QJsonValue &value : blocks) {
        if (value.toObject().value(QLatin1String("opcode")).toString().startsWith(QLatin1String("pen_")))
            return true;
    }
    return false;
}

} // namespace

bool CPage::exportProgram(int code, QDataStream &stream)
{
    IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
    if (code == PROGRAM_EXPORT_TEXT) {
        QIODevice *device = stream.device();
        QString language, track;
        stream >> language >> track;
        if (!driver || !device || stream.status() != QDataStream::Ok)
            return false;
        QStringList parts;
        if (QObject *engine = getEngine())
            parts.append(driver->getCode(engine, language, track));
        // The clones a run left on the page are copies of their original's
        // program, not programs of their own.
        for (CKVRootObject *obj : getAllObjects(false, false)) {
            if (madeAsClone(obj))
                continue;
            if (QObject *engine = objectEngine(obj))
                parts.append(driver->getCode(engine, language, track));
        }
        device->seek(0);
        stream.resetStatus();
        stream << parts.join(QStringLiteral("\r\n"));
        return stream.status() == QDataStream::Ok;
    }
    if (code != PROGRAM_EXPORT_SCRATCH3)
        return false;
    QString path;
    stream >> path;
    if (stream.status() != QDataStream::Ok || path.isEmpty() || path.size() > kMaxPathChars)
        return false;

    QList<Costume> costumes;
    QJsonArray targets;
    QJsonObject broadcasts;
    bool pen = false;

    // The sprites: every object with a program, and every other object on the
    // page itself that blocks can name (a script may go to, touch or clone it).
    // Groups and program displays are never named. The clones a run left on
    // the page are neither sprites nor backdrop: the player makes its own.
    QList<CKVRootObject *> sprites;
    QSet<const QGraphicsItem *> backdropRoots = contentRoots();
    for (CKVRootObject *obj : getAllObjects(false, false)) {
        if (madeAsClone(obj)) {
            if (!obj->parentObject())
                backdropRoots.remove(obj->GetGraphicsItemPtr());
            continue;
        }
        const int type = obj->GetType();
        const bool nameable = !obj->parentObject() && type != OT_GROUP && (type < OT_BUBBLE || type > OT_VP_TIMER);
        if (!objectEngine(obj) && !nameable)
            continue;
        sprites.append(obj);
        // A sprite is drawn by the player, not painted into the backdrop as well.
        if (!obj->parentObject())
            backdropRoots.remove(obj->GetGraphicsItemPtr());
    }

    // The stage: the page and its program.
    {
        QJsonObject variables, lists;
        // The page's own names first, then the document's, which every page
        // and object sees: in the player both are the stage's.
        programTables(d->namedProperties.value(QStringLiteral("vpjson")).toString(), variables, lists);
        if (d->document)
            programTables(d->document->getProperty(QStringLiteral("vpjson")).toString(), variables, lists);
        QObject *engine = getEngine();
        const QJsonObject blocks = engine && driver ? driver->generateScratchCode(engine) : QJsonObject();
        const QJsonObject comments = engine && driver ? driver->getComment(engine) : QJsonObject();
        collectBroadcasts(blocks, broadcasts);
        pen = pen || usesPen(blocks);
        const QSize backdropSize(int(std::ceil(d->rect.width() - 1e-6)), int(std::ceil(d->rect.height() - 1e-6)));
        const Costume backdrop = makeCostume(
            renderArea(QRectF(d->rect.topLeft(), QSizeF(backdropSize)), QColor(), 0, true, backdropRoots,
                       backdropSize, true),
            QStringLiteral("backdrop1"));
        costumes.append(backdrop);
        targets.append(QJsonObject{{QStringLiteral("isStage"), true},
                                   {QStringLiteral("name"), QStringLiteral("Stage")},
                                   {QStringLiteral("variables"), variables},
                                   {QStringLiteral("lists"), lists},
                                   {QStringLiteral("broadcasts"), QJsonObject()},
                                   {QStringLiteral("blocks"), blocks},
                                   {QStringLiteral("comments"), comments},
                                   {QStringLiteral("currentCostume"), 0},
                                   {QStringLiteral("costumes"), QJsonArray{backdrop.entry}},
                                   {QStringLiteral("sounds"), QJsonArray()},
                                   {QStringLiteral("volume"), 100},
                                   {QStringLiteral("layerOrder"), 0},
                                   {QStringLiteral("tempo"), 60},
                                   {QStringLiteral("videoTransparency"), 50},
                                   {QStringLiteral("videoState"), QStringLiteral("on")},
                                   {QStringLiteral("textToSpeechLanguage"), QJsonValue::Null}});
    }

    // One sprite per object chosen above, back to front.
    const QPointF centre = d->rect.center();
    int layer = 1;
    QSet<QString> names;
    for (CKVRootObject *obj : sprites) {
        QObject *engine = objectEngine(obj);
        QJsonObject variables, lists;
        programTables(obj->getOtherParams(QStringLiteral("vpjson")).toString(), variables, lists);
        const QJsonObject blocks = engine && driver ? driver->generateScratchCode(engine) : QJsonObject();
        const QJsonObject comments = engine && driver ? driver->getComment(engine) : QJsonObject();
        collectBroadcasts(blocks, broadcasts);
        pen = pen || usesPen(blocks);
        QString name = obj->getOtherParams(QStringLiteral("object_name")).toString();
        if (name.isEmpty())
            name = obj->getObjName();
        if (name.isEmpty() || name == QLatin1String("Stage") || name == QLatin1String("_myself_"))
            name = QStringLiteral("Sprite");
        // Scratch tells sprites apart by name.
        const QString base = name;
        for (int n = 2; names.contains(name); ++n)
            name = base + QString::number(n);
        names.insert(name);
        // The object's own centre, as the engine places and reports it: the
        // bounding box also holds shadows and the handles of a selected object.
        QGraphicsItem *item = obj->GetGraphicsItemPtr();
        const QPointF local = obj->getClientRect().center();
        const QPointF at = item ? item->mapToScene(local) : obj->getPos() + local;
        QImage picture;
        obj->getPreviewImage(picture, std::max(1, int(obj->getSize().width())),
                             std::max(1, int(obj->getSize().height())), true, 0);
        const Costume costume = makeCostume(picture, QStringLiteral("costume1"));
        costumes.append(costume);
        const int style = obj->getVPRotateType();
        // The engine's heading: an object that turns all around faces its drawn
        // rotation, the others their logical direction (0 east, clockwise); the
        // player counts 90 for east.
        const double heading = style == VP_ROTATE_ALL_AROUND ? obj->getRotate() : obj->getVPRotateDegree();
        const double direction = std::fmod(std::fmod(heading + 90, 360) + 360, 360);
        targets.append(QJsonObject{
            {QStringLiteral("isStage"), false},
            {QStringLiteral("name"), name},
            {QStringLiteral("variables"), variables},
            {QStringLiteral("lists"), lists},
            {QStringLiteral("broadcasts"), QJsonObject()},
            {QStringLiteral("blocks"), blocks},
            {QStringLiteral("comments"), comments},
            {QStringLiteral("currentCostume"), 0},
            {QStringLiteral("costumes"), QJsonArray{costume.entry}},
            {QStringLiteral("sounds"), QJsonArray()},
            {QStringLiteral("volume"), 100},
            {QStringLiteral("layerOrder"), layer++},
            {QStringLiteral("visible"), obj->isShowContent()},
            {QStringLiteral("x"), std::isfinite(at.x()) ? at.x() - centre.x() : 0.0},
            {QStringLiteral("y"), std::isfinite(at.y()) ? centre.y() - at.y() : 0.0},
            {QStringLiteral("size"), 100},
            {QStringLiteral("direction"), std::isfinite(direction) ? (direction > 180 ? direction - 360 : direction) : 90.0},
            {QStringLiteral("draggable"), obj->isVPDraggable()},
            {QStringLiteral("rotationStyle"),
             style == 0 ? QStringLiteral("left-right")
                        : (style == 1 ? QStringLiteral("don't rotate") : QStringLiteral("all around"))}});
    }
    nameBroadcasts(targets, broadcasts);
    QJsonObject stage = targets.at(0).toObject();
    stage.insert(QStringLiteral("broadcasts"), broadcasts);
    targets.replace(0, stage);
    const QJsonObject project{
        {QStringLiteral("targets"), targets},
        {QStringLiteral("monitors"), QJsonArray()},
        {QStringLiteral("extensions"), pen ? QJsonArray{QStringLiteral("pen")} : QJsonArray()},
        {QStringLiteral("meta"), QJsonObject{{QStringLiteral("semver"), QStringLiteral("3.0.0")},
                                             {QStringLiteral("vm"), QStringLiteral("0.2.0")},
                                             {QStringLiteral("agent"), QStringLiteral("velmoracode")}}}};

    QByteArray archive;
    {
        QBuffer buffer(&archive);
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate))
            return false;
        auto add = [&zip](const QString &name, const QByteArray &data) {
            QuaZipFile entry(&zip);
            // Unpacked, the entries are ordinary readable files (no mode is 0000).
            QuaZipNewInfo info(name);
            info.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            if (!entry.open(QIODevice::WriteOnly, info))
                return false;
            const bool written = entry.write(data) == data.size();
            entry.close();
            return written && entry.getZipError() == ZIP_OK;
        };
        bool ok = add(QStringLiteral("project.json"), QJsonDocument(project).toJson(QJsonDocument::Compact));
        QSet<QString> written;
        for (const Costume &costume : qAsConst(costumes)) {
            const QString name = costume.entry.value(QStringLiteral("md5ext")).toString();
            if (ok && !written.contains(name)) {
                ok = add(name, costume.png);
                written.insert(name);
            }
        }
        zip.close();
        if (!ok || zip.getZipError() != ZIP_OK)
            return false;
    }
    // Written beside the target and put in its place only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(archive) != archive.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
