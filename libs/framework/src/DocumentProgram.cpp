// CDocument services of block programs and the presentation: running and stopping
// programs, their commands, the ids and values of variables and lists, and the
// steps of a page show.
#include "Document.h"

#include "Page.h"
#include "ProgramHost.h"

#include "framework/BlockEngine.h"
#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"

#include <QBuffer>
#include <QDataStream>
#include <QGraphicsItem>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPair>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

// Program texts are outside input: larger ones are not read for ids.
constexpr int kMaxProgramChars = 32 * 1024 * 1024;

// The "id" of the entry named `name` in the "variables" or "lists" table of a
// program text; "" when there is none.
// The name-to-id tables of one program text.
struct IdTables
{
    QString program;
    QHash<QString, QString> variables;
    QHash<QString, QString> lists;
    // Rows without an id, as the program panel makes them: name to start
    // (a variable's text, a list's texts).
    QHash<QString, QVariant> unidentifiedVariables;
    QHash<QString, QVariant> unidentifiedLists;
};

// The start a row gives its variable or list: its kept "value", else the
// "defaultvalue" the panel recorded.
QVariant startOfRow(const QJsonObject &row, bool isList)
{
    const QJsonValue start = row.contains(QLatin1String("value")) ? row.value(QLatin1String("value"))
                                                                  : row.value(QLatin1String("defaultvalue"));
    if (!isList)
        return start.toVariant().toString();
    QStringList items;
    for (const QJsonValue &item : start.toArray())
        items.append(item.toVariant().toString());
    return items;
}

IdTables readIdTables(const QString &program)
{
    IdTables tables;
    tables.program = program;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(program.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return tables;
    for (bool isList : {false, true}) {
        QHash<QString, QString> &ids = isList ? tables.lists : tables.variables;
        const QJsonArray table =
            json.object().value(isList ? QLatin1String("lists") : QLatin1String("variables")).toArray();
        for (const QJsonValue &entry : table) {
            const QJsonObject row = entry.toObject();
            const QJsonValue id = row.value(QLatin1String("id"));
            const QString name = row.value(QLatin1String("name")).toString();
            if (id.isString() && !ids.contains(name)) // the first row of a name counts
                ids.insert(name, id.toString());
            else if (!id.isString() && !name.isEmpty()) {
                QHash<QString, QVariant> &starts = isList ? tables.unidentifiedLists : tables.unidentifiedVariables;
                if (!starts.contains(name))
                    starts.insert(name, startOfRow(row, isList));
            }
        }
    }
    return tables;
}

// The tables of `program`, or null when it is too large to read.
const IdTables *tablesOf(const QString &program)
{
    if (program.isEmpty() || program.size() > kMaxProgramChars)
        return nullptr;
    // A running program asks on every variable and list command: the tables of
    // the last programs read are kept, found again by the (shared) text.
    constexpr int kKept = 8;
    static thread_local QVector<IdTables> kept;
    static thread_local int next = 0;
    for (const IdTables &tables : qAsConst(kept)) {
        if (tables.program.constData() == program.constData() || tables.program == program)
            return &tables;
    }
    if (kept.size() < kKept) {
        kept.append(readIdTables(program));
        return &kept.last();
    }
    const int at = next;
    kept[at] = readIdTables(program);
    next = (next + 1) % kKept;
    return &kept[at];
}

QString idInProgram(const QString &program, const QString &name, bool isList)
{
    const IdTables *tables = tablesOf(program);
    return tables ? (isList ? tables->lists : tables->variables).value(name) : QString();
}

// Whether `program` names `name` in a row without an id (and in none with
// one); `start`, when given, takes that row's start.
bool declaredWithoutId(const QString &program, const QString &name, bool isList, QVariant *start)
{
    const IdTables *tables = tablesOf(program);
    if (!tables || (isList ? tables->lists : tables->variables).contains(name))
        return false;
    const QHash<QString, QVariant> &starts = isList ? tables->unidentifiedLists : tables->unidentifiedVariables;
    const auto found = starts.constFind(name);
    if (found == starts.constEnd())
        return false;
    if (start)
        *start = found.value();
    return true;
}

} // namespace

void CDocument::stopPrograms()
{
    for (IKvPage *page : pages()) {
        if (auto *own = dynamic_cast<CPage *>(page))
            own->stopEngines();
    }
    setProgramRunning(false);
}

void CDocument::runProgram(int code, const QString &pageGuid, const QString &objGuid,
                           const QString &trackGuid, QString &text, bool &flag, QVariant &value)
{
    IBlockEngineDriver *driver = ProgramHost::driver();
    auto findPage = [this](const QString &guid) -> CPage * {
        for (IKvPage *page : pages()) {
            if (page->getGuid() == guid)
                return dynamic_cast<CPage *>(page);
        }
        return nullptr;
    };
    auto findObject = [this](const QString &guid, CPage *&owner) -> CKVRootObject * {
        for (IKvPage *page : pages()) {
            if (CKVRootObject *obj = guid.isEmpty() ? nullptr : page->objectByGUID(guid)) {
                owner = dynamic_cast<CPage *>(page);
                return obj;
            }
        }
        return nullptr;
    };
    if (!driver)
        return;

    switch (code) {
    case 0: {
        if (pageGuid.isEmpty() && objGuid.isEmpty() && trackGuid.isEmpty()) {
            for (IKvPage *page : pages()) {
                auto *own = dynamic_cast<CPage *>(page);
                if (!own)
                    continue;
                own->stopEngines();
                own->emitStopSignals();
            }
            setProgramRunning(false);
            return;
        }
        QObject *engine = nullptr;
        if (!objGuid.isEmpty()) {
            CPage *owner = nullptr;
            if (CKVRootObject *obj = findObject(objGuid, owner))
                engine = owner ? owner->objectEngine(obj) : nullptr;
        } else if (CPage *page = findPage(pageGuid)) {
            engine = page->getEngine();
        }
        if (engine)
            driver->resetRunningBlock(engine, trackGuid);
        return;
    }
    case 1: {
        CPage *page = currentCPage();
        if (!page)
            return;
        // A new start begins without the clones of the last one, as a stop
        // leaves none: a clone never runs its original's flag scripts.
        page->removeClones();
        setProgramRunning(true);
        for (QObject *engine : page->engines()) {
            driver->saveStatus(engine);
            driver->startTrigger(engine);
        }
        return;
    }
    case 2:
    case 3: {
        QObject *engine = nullptr;
        if (code == 2) {
            if (CPage *page = findPage(pageGuid))
                engine = page->getEngine();
        } else {
            CPage *owner = nullptr;
            if (CKVRootObject *obj = findObject(objGuid, owner))
                engine = owner ? owner->objectEngine(obj) : nullptr;
        }
        if (!engine)
            return;
        setProgramRunning(true);
        driver->saveStatus(engine);
        if (!trackGuid.isEmpty())
            driver->setRunningTrack(engine, trackGuid, flag, value);
        else
            driver->setRunningBlock(engine, text, flag, value);
        return;
    }
    case PROGRAM_RUN_ASK_LIVE:
        flag = false;
        for (IKvPage *page : pages()) {
            auto *own = dynamic_cast<CPage *>(page);
            if (!own)
                continue;
            for (QObject *engine : own->engines()) {
                if (driver->hasLiveScript(engine)) {
                    flag = true;
                    return;
                }
            }
        }
        return;
    case PROGRAM_RUN_ENDED:
        for (IKvPage *page : pages()) {
            if (auto *own = dynamic_cast<CPage *>(page)) {
                for (QObject *engine : own->engines())
                    driver->resetRunningBlock(engine, QString());
            }
        }
        setProgramRunning(false);
        return;
    default:
        return;
    }
}

QString CDocument::getVarOrListId(const QString &ownerGuid, const QString &name, bool isList)
{
    const QString key = QStringLiteral("vpjson");
    QString id;
    if (!ownerGuid.isEmpty()) {
        for (IKvPage *page : pages()) {
            if (CKVRootObject *obj = page->objectByGUID(ownerGuid))
                return varOrListIdOf(page, obj, name, isList);
        }
    } else if (IKvPage *page = getCurrentPage()) {
        id = idInProgram(page->getNamedProperty(key).toString(), name, isList);
    }
    if (id.isEmpty())
        id = idInProgram(getProperty(key).toString(), name, isList);
    return id;
}

QString CDocument::varOrListIdOf(IKvPage *page, CKVRootObject *owner, const QString &name, bool isList)
{
    const QString key = QStringLiteral("vpjson");
    QString id = idInProgram(owner->getOtherParams(key).toString(), name, isList);
    if (id.isEmpty()) // an object sees its page's names as well
        id = idInProgram(page->getNamedProperty(key).toString(), name, isList);
    if (id.isEmpty())
        id = idInProgram(getProperty(key).toString(), name, isList);
    return id;
}

bool CDocument::declaresWithoutId(const QString &ownerGuid, const QString &name, bool isList, QVariant *start)
{
    const QString key = QStringLiteral("vpjson");
    if (!ownerGuid.isEmpty()) {
        for (IKvPage *page : pages()) {
            if (CKVRootObject *obj = page->objectByGUID(ownerGuid))
                return declaredWithoutId(obj->getOtherParams(key).toString(), name, isList, start);
        }
        return false;
    }
    IKvPage *page = getCurrentPage();
    if (page && !idInProgram(page->getNamedProperty(key).toString(), name, isList).isEmpty())
        return false;
    return (page && declaredWithoutId(page->getNamedProperty(key).toString(), name, isList, start)) ||
           declaredWithoutId(getProperty(key).toString(), name, isList, start);
}

void CDocument::doCommand(const QVariantMap &command)
{
    CPage *page = currentCPage();
    if (!page)
        return;
    const QString name = command.value(QStringLiteral("command")).toString();
    if (command.isEmpty()) {
        page->timerDisplay(true);
    } else if (name == QLatin1String("sensing_timer")) {
        if (CKVRootObject *timer = page->timerDisplay(true))
            timer->setVisible(true, false);
    } else if (name == QLatin1String("sensing_timeroper")) {
        page->operateTimer(command.value(QStringLiteral("TIMER_OPER")).toString());
    } else if (name == QLatin1String("sensing_timervisible")) {
        const bool show = command.value(QStringLiteral("VISIBLE")).toString() == QLatin1String("true");
        if (CKVRootObject *timer = page->timerDisplay(show))
            timer->setVisible(show, false);
    }
}

namespace {

// Bounds of values programs keep: outside input may grow lists without end.
constexpr int kMaxListItems = 100000;
constexpr int kMaxValueChars = 10000;

QString boundedValue(const QString &text)
{
    return text.left(kMaxValueChars);
}

template <typename T>
void sendValue(CKVRootObject *obj, int id, const T &value)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << value;
    }
    QDataStream in(bytes);
    obj->SetSpecialProperty(id, in, false);
}

template <typename T>
T readValue(CKVRootObject *obj, int id)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        obj->GetSpecialProperty(id, out);
    }
    QDataStream in(bytes);
    T value{};
    in >> value;
    return value;
}

// The items a list display holds, asked one by one.
QStringList displayItems(CKVRootObject *display)
{
    QStringList items;
    const int length = std::min(readValue<qint32>(display, 5012), qint32(kMaxListItems));
    for (qint32 i = 0; i < length; ++i) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        QDataStream stream(&buffer);
        stream << i;
        buffer.seek(0);
        display->GetSpecialProperty(5010, stream);
        buffer.seek(0);
        QString item;
        stream >> item;
        items.append(item);
    }
    return items;
}

// A number as programs show it: whole numbers without a point.
QString numberText(double value)
{
    if (!std::isfinite(value))
        return value != value ? QStringLiteral("NaN")
                              : (value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace

CPage *CDocument::programPage(const QString &ownerGuid)
{
    for (IKvPage *page : pages()) {
        if (page->getGuid() == ownerGuid || page->objectByGUID(ownerGuid))
            return dynamic_cast<CPage *>(page);
    }
    return currentCPage();
}

CKVRootObject *CDocument::programDisplay(int kind, const QVariantMap &command, const QString &name)
{
    const QString owner = command.value(QStringLiteral("OBJGUID")).toString();
    CPage *page = programPage(owner);
    if (!page)
        return nullptr;
    return page->findDisplayObject(kind, name, command.value(QStringLiteral("BEPAGE")).toBool(),
                                   owner, command.value(QStringLiteral("PARENTOBJGUID")).toString());
}

// Each object keeps its own values (a clone its own copy); page values are
// shared by the page's engines.
QString CDocument::programKey(const QVariantMap &command, const QString &name, bool isList)
{
    return programKey(command.value(QStringLiteral("OBJGUID")).toString(),
                      command.value(QStringLiteral("PARENTOBJGUID")).toString(),
                      command.value(QStringLiteral("BEPAGE")).toBool(), name, isList);
}

QString CDocument::programKey(const QString &owner, const QString &parent, bool isPage, const QString &name,
                              bool isList)
{
    QString id = getVarOrListId(isPage ? QString() : owner, name, isList);
    if (id.isEmpty() && !isPage && !parent.isEmpty())
        id = getVarOrListId(parent, name, isList);
    if (id.isEmpty()) {
        // A list the panel made in the page's or the document's table, which
        // neither the object nor its original names, is the page's: one list
        // for the page, its objects and their clones.
        if (isList && !isPage && declaresWithoutId(QString(), name, true) &&
            !declaresWithoutId(owner, name, true) && (parent.isEmpty() || !declaresWithoutId(parent, name, true)))
            isPage = true;
        id = QStringLiteral("name:") + name;
    }
    return (isPage ? QStringLiteral("page:") : owner + QLatin1Char(':')) + id;
}

QString ProgramVariableAfterSet(const QVariant &num)
{
    // A whole number is shown with all its digits: 1000001000000, not 1.000001e+12.
    // Only a number is read as one: a long text would be parsed for nothing.
    const bool isNumber = num.userType() == QMetaType::Double;
    const double whole = isNumber ? num.toDouble() : 0;
    const bool asWhole = isNumber && whole == std::floor(whole) && std::fabs(whole) < 1e15;
    return boundedValue(asWhole ? numberText(whole) : num.toString());
}

QString ProgramVariableAfterChange(const QString &old, const QVariant &by)
{
    bool ok = false;
    const double was = old.toDouble(&ok);
    return numberText((ok ? was : 0) + by.toDouble());
}

QString CDocument::programVariableKey(const QVariantMap &command)
{
    return programKey(command, command.value(QStringLiteral("VALUE")).toString(), false);
}

CKVRootObject *CDocument::programVariableDisplay(const QVariantMap &command)
{
    return programDisplay(0, command, command.value(QStringLiteral("VALUE")).toString());
}

bool CDocument::keptProgramVariable(const QString &key, QString &value)
{
    const auto kept = m_programValues.constFind(key);
    if (kept == m_programValues.constEnd())
        return false;
    value = kept.value();
    return true;
}

void CDocument::storeProgramVariable(const QString &key, CKVRootObject *display, const QString &value)
{
    keepProgramValue(key, value);
    if (display)
        sendValue(display, 5003, value);
}

namespace {

// The owner a kept value's key names: an object's GUID, or "page".
QString keyOwner(const QString &key)
{
    return key.left(key.indexOf(QLatin1Char(':')));
}

} // namespace

bool CDocument::setKeptValue(const QString &key, const QString &value)
{
    // One search: a key new to the table grows it.
    const int before = m_programValues.size();
    m_programValues[key] = value;
    return m_programValues.size() == before;
}

void CDocument::keepProgramValue(const QString &key, const QString &value)
{
    // The owner is read from a key only the first time it is kept.
    if (!setKeptValue(key, value))
        m_programValueKeys[keyOwner(key)].append(key);
}

void CDocument::keepProgramValue(const QString &key, const QString &value, const QString &owner)
{
    if (!setKeptValue(key, value))
        m_programValueKeys[owner].append(key);
}

void CDocument::indexProgramValues()
{
    m_programValueKeys.clear();
    for (auto it = m_programValues.cbegin(); it != m_programValues.cend(); ++it)
        m_programValueKeys[keyOwner(it.key())].append(it.key());
}

void CDocument::copyProgramValues(CPage *page, const QString &fromGuid, const QString &toGuid)
{
    copyProgramValuesTo(page, fromGuid, toGuid, nullptr);
}

void CDocument::copyProgramValues(CPage *page, const QString &fromGuid, CKVRootObject *clone)
{
    if (clone)
        copyProgramValuesTo(page, fromGuid, clone->getObjectGUID(), clone);
}

void CDocument::copyProgramValuesTo(CPage *page, const QString &fromGuid, const QString &toGuid,
                                    CKVRootObject *target)
{
    // Only the values copied need be current.
    HandOverProgramValuesOf(fromGuid, false);
    // Each key names the copy as its owner (a GUID holds no colon).
    const bool plainOwner = !toGuid.contains(QLatin1Char(':'));
    const auto keep = [&](const QString &key, const QString &value) {
        if (plainOwner)
            keepProgramValue(key, value, toGuid);
        else
            keepProgramValue(key, value);
    };
    // Only the object's own values are looked at, not every kept one; each is
    // copied as it is read. The row is held (shared) while the copies are kept.
    const int from = fromGuid.size() + 1;
    const QVector<QString> own = m_programValueKeys.value(fromGuid);
    for (const QString &key : own)
        keep(toGuid + QLatin1Char(':') + key.midRef(from), m_programValues.value(key));
    // Whether the origin's values held the one of id `id` (its key past the owner).
    const auto copied = [&own, from](const QString &id) {
        return std::any_of(own.cbegin(), own.cend(), [&id, from](const QString &key) {
            return key.size() - from == id.size() && key.midRef(from) == id;
        });
    };
    // A variable no program has written yet holds its value on its display:
    // the page's variable displays are looked at, not all its objects.
    QVector<QPair<QString, CKVRootObject *>> shown;
    bool twice = false;
    QGraphicsScene *scene = page->getScene();
    for (CKVRootObject *obj : page->variableDisplays()) {
        // On the page's scene, as every object the page lists; the owner
        // next: most displays are another's.
        const QGraphicsItem *item = obj->GetGraphicsItemPtr();
        if (!item || item->scene() != scene ||
            obj->getOtherParams(QStringLiteral("vp_owner")).toString() != fromGuid ||
            obj->getOtherParams(QStringLiteral("vp_scope_page")).toBool())
            continue;
        const QString name = obj->getOtherParams(QStringLiteral("vp_name")).toString();
        // The copy's key as programKey() gives it, the copy looked for on its own page only.
        if (!target)
            target = page->objectByGUID(toGuid);
        QString id = target ? varOrListIdOf(page, target, name, false) : getVarOrListId(toGuid, name, false);
        if (id.isEmpty())
            id = QStringLiteral("name:") + name;
        if (copied(id))
            continue;
        QString key = toGuid + QLatin1Char(':') + id;
        twice = twice || std::any_of(shown.cbegin(), shown.cend(),
                                     [&key](const QPair<QString, CKVRootObject *> &s) { return s.first == key; });
        shown.append({std::move(key), obj});
    }
    // Two displays of one variable: the one first in page order holds its value.
    if (twice) {
        const QList<CKVRootObject *> order = page->getAllObjects(false, false);
        std::stable_sort(shown.begin(), shown.end(),
                         [&order](const QPair<QString, CKVRootObject *> &a, const QPair<QString, CKVRootObject *> &b) {
                             return order.indexOf(a.second) < order.indexOf(b.second);
                         });
    }
    for (int i = 0; i < shown.size(); ++i) {
        const QString &key = shown.at(i).first;
        const bool earlier = twice && std::any_of(shown.cbegin(), shown.cbegin() + i,
                                                  [&key](const QPair<QString, CKVRootObject *> &s) {
                                                      return s.first == key;
                                                  });
        if (!earlier)
            keep(key, readValue<QString>(shown.at(i).second, 5003));
    }
}

void CDocument::forgetProgramValues(const QString &guid)
{
    // Only the owner's values are taken over (so that none comes back once
    // forgotten); the others wait for their batch.
    HandOverProgramValuesOf(guid, true);
    for (const QString &key : m_programValueKeys.take(guid))
        m_programValues.remove(key);
}

void CDocument::variableCommand(const QVariantMap &command)
{
    SettleProgramValues();
    const QString name = command.value(QStringLiteral("command")).toString();
    const bool set = name == QLatin1String("data_setvariableto");
    if (!set && name != QLatin1String("data_changevariableby"))
        return;
    const QString key = programVariableKey(command);
    CKVRootObject *display = programVariableDisplay(command);
    QString value;
    if (!keptProgramVariable(key, value) && display)
        value = readValue<QString>(display, 5003);
    const QVariant num = command.value(QStringLiteral("NUM"));
    value = set ? ProgramVariableAfterSet(num) : ProgramVariableAfterChange(value, num);
    storeProgramVariable(key, display, value);
}

ProgramListCommand ProgramListCommandOf(const QString &command)
{
    if (command == QLatin1String("list_addtolist"))
        return ProgramListCommand::Add;
    if (command == QLatin1String("list_deletealloflist"))
        return ProgramListCommand::DeleteAll;
    if (command == QLatin1String("list_deleteoflist"))
        return ProgramListCommand::Delete;
    if (command == QLatin1String("list_insertatlist"))
        return ProgramListCommand::Insert;
    if (command == QLatin1String("list_replaceitemoflist"))
        return ProgramListCommand::Replace;
    return ProgramListCommand::NotAnEdit;
}

bool ProgramListEdit(QStringList &items, const QString &name, const QVariant &itemValue,
                     const QVariant &index)
{
    const ProgramListCommand command = ProgramListCommandOf(name);
    return ProgramListEdit(items, command,
                           command == ProgramListCommand::Add || command == ProgramListCommand::Insert ||
                                   command == ProgramListCommand::Replace
                               ? itemValue.toString()
                               : QString(),
                           index);
}

bool ProgramListEdit(QStringList &items, ProgramListCommand command, const QString &item,
                     const QVariant &index)
{
    // A whole number is its own position, read without its digits.
    const bool whole = index.userType() == QMetaType::Int;
    const QString indexText = whole || command == ProgramListCommand::Add ||
                                      command == ProgramListCommand::DeleteAll
                                  ? QString()
                                  : index.toString();
    // Positions count from 1; "last" names the last; anything else outside the list is ignored.
    auto position = [&](int size) -> int {
        if (whole) {
            const int at = index.toInt();
            return at < 1 || at > size ? -1 : at;
        }
        if (indexText == QLatin1String("last"))
            return size;
        bool ok = false;
        const double d = indexText.toDouble(&ok);
        if (!ok || !std::isfinite(d) || d < 1 || d > size)
            return -1;
        return int(d);
    };
    switch (command) {
    case ProgramListCommand::Add:
        if (items.size() < kMaxListItems)
            items.append(boundedValue(item));
        return true;
    case ProgramListCommand::DeleteAll:
        items.clear();
        return true;
    case ProgramListCommand::Delete:
        if (indexText == QLatin1String("all"))
            items.clear();
        else if (const int at = position(items.size()); at > 0)
            items.removeAt(at - 1);
        return true;
    case ProgramListCommand::Insert:
        if (const int at = position(items.size() + 1); at > 0 && items.size() < kMaxListItems)
            items.insert(at - 1, boundedValue(item));
        return true;
    case ProgramListCommand::Replace:
        if (const int at = position(items.size()); at > 0)
            items[at - 1] = boundedValue(item);
        return true;
    case ProgramListCommand::NotAnEdit:
        break;
    }
    return false;
}

QString CDocument::programListKey(const QVariantMap &command)
{
    return programKey(command, command.value(QStringLiteral("LIST")).toString(), true);
}

CKVRootObject *CDocument::programListDisplay(const QVariantMap &command)
{
    return programDisplay(1, command, command.value(QStringLiteral("LIST")).toString());
}

bool CDocument::keptProgramList(const QString &key, QStringList &items)
{
    const auto kept = m_programLists.constFind(key);
    if (kept != m_programLists.constEnd()) {
        items = kept.value();
        return true;
    }
    // A list the panel made holds its default items until a program changes
    // it: the key is its owner (or "page") and "name:" with its name.
    const int colon = key.indexOf(QLatin1Char(':'));
    const QLatin1String byName("name:");
    if (colon < 0 || key.midRef(colon + 1, byName.size()) != byName)
        return false;
    const QString owner = key.left(colon);
    QVariant start;
    if (!declaresWithoutId(owner == QLatin1String("page") ? QString() : owner, key.mid(colon + 1 + byName.size()),
                           true, &start))
        return false;
    items = start.toStringList();
    return true;
}

void CDocument::storeProgramList(const QString &key, CKVRootObject *display, const QStringList &items)
{
    m_programLists.insert(key, items);
    if (display)
        sendValue(display, 5009, QVariant(items));
}

void CDocument::listCommand(const QVariantMap &command)
{
    SettleProgramValues();
    const QString name = command.value(QStringLiteral("command")).toString();
    CKVRootObject *display = programListDisplay(command);
    if (name == QLatin1String("list_showlist") || name == QLatin1String("list_hidelist")) {
        if (display)
            display->setShowContent(name == QLatin1String("list_showlist"), false, false, true);
        return;
    }
    const QString key = programListKey(command);
    QStringList items;
    if (!keptProgramList(key, items) && display)
        items = displayItems(display);
    if (!ProgramListEdit(items, name, command.value(QStringLiteral("ITEM")),
                         command.value(QStringLiteral("INDEX"))))
        return;
    storeProgramList(key, display, items);
}

void CDocument::stopAllSounds()
{
    for (int i = 0; i < getPageCount(); ++i) {
        if (IKvPage *page = getPage(i))
            page->stopSounds();
    }
}

namespace {

// Whether a kept value's key (owner ":" id) belongs to the variable or list
// `name` of the scope: a page's ("page:"), an object's (its GUID) or, with
// no owner, any owner's copy of a global one.
bool keyOf(const QString &key, const QString &name, bool isPage, const QString &guid)
{
    if (!key.endsWith(QLatin1String(":name:") + name))
        return false;
    if (isPage)
        return key.startsWith(QLatin1String("page:"));
    return guid.isEmpty() || key.startsWith(guid + QLatin1Char(':'));
}

template <typename Map>
void forgetKept(Map &kept, const QString &name, bool isPage, const QString &guid)
{
    for (auto it = kept.begin(); it != kept.end();)
        it = keyOf(it.key(), name, isPage, guid) ? kept.erase(it) : std::next(it);
}

template <typename Map>
void renameKept(Map &kept, const QString &oldName, const QString &newName, bool isPage, const QString &guid)
{
    if (oldName == newName)
        return;
    const QList<QString> keys = kept.keys();
    for (const QString &key : keys) {
        if (!keyOf(key, oldName, isPage, guid))
            continue;
        const QString renamed = key.left(key.size() - oldName.size()) + newName;
        kept.insert(renamed, kept.take(key));
    }
}

} // namespace

void CDocument::variableAdded(const QString &name, int icon, const QString &def,
                              const QString &value, bool isPage, const QString &ownerGuid)
{
    tellProgramScope(QStringLiteral("variableAdded"), {name, icon, def, value, isPage, ownerGuid});
}

// Values kept by name follow a new name; a changed record leaves a kept value
// alone (the program set it).
void CDocument::variableChanged(const QString &oldName, const QString &newName, int icon,
                                const QString &def, const QString &value, bool isPage,
                                const QString &guid)
{
    SettleProgramValues();
    renameKept(m_programValues, oldName, newName, isPage, guid);
    indexProgramValues();
    tellProgramScope(QStringLiteral("variableChanged"), {oldName, newName, icon, def, value, isPage, guid});
}

void CDocument::variableRemoved(const QString &name, bool isPage, const QString &guid)
{
    SettleProgramValues();
    forgetKept(m_programValues, name, isPage, guid);
    indexProgramValues();
    tellProgramScope(QStringLiteral("variableRemoved"), {name, isPage, guid});
}

void CDocument::listAdded(const QString &name, const QString &colour, const QStringList &items,
                          bool isPage, const QString &guid)
{
    tellProgramScope(QStringLiteral("listAdded"), {name, colour, items, isPage, guid});
}

void CDocument::listChanged(const QString &oldName, const QString &newName, const QString &colour,
                            const QStringList &items, bool isPage, const QString &guid)
{
    SettleProgramValues();
    renameKept(m_programLists, oldName, newName, isPage, guid);
    tellProgramScope(QStringLiteral("listChanged"), {oldName, newName, colour, items, isPage, guid});
}

void CDocument::listRemoved(const QString &name, bool isPage, const QString &guid)
{
    SettleProgramValues();
    forgetKept(m_programLists, name, isPage, guid);
    tellProgramScope(QStringLiteral("listRemoved"), {name, isPage, guid});
}

void CDocument::timerBlockAdded()
{
    tellProgramScope(QStringLiteral("timerBlockAdded"), {});
}


// --- page show -------------------------------------------------------------------------
// The presentation window tells the document when a show starts, which page it leaves
// and when the show ends. Preparing stops every engine and saves its status, so that
// the end of the show puts the objects back where the programs found them.

void CDocument::showBegin()
{
    m_showing = true;
    startShownPrograms(currentCPage());
}

void CDocument::startShownPrograms(CPage *page)
{
    IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
    if (!driver || !page || page->engines().isEmpty())
        return;
    setProgramRunning(true);
    for (QObject *engine : page->engines())
        driver->startTrigger(engine);
}

void CDocument::showPrepare()
{
    m_showing = true;
    IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
    if (!driver)
        return;
    for (IKvPage *page : pages()) {
        auto *own = dynamic_cast<CPage *>(page);
        if (!own)
            continue;
        for (QObject *engine : own->engines()) {
            driver->stopScripts(engine);
            driver->resetRunningBlock(engine, QString());
            driver->saveStatus(engine);
        }
        own->removeClones();
    }
    setProgramRunning(false);
    m_showSaved = true;
}

void CDocument::pageLeave(int index)
{
    auto *page = dynamic_cast<CPage *>(getPage(index));
    if (!page)
        return;
    page->stopSounds();
    if (IBlockEngineDriver *driver = ProgramHost::driverIfLoaded()) {
        for (QObject *engine : page->engines()) {
            driver->stopScripts(engine);
            driver->resetRunningBlock(engine, QString());
        }
    }
}

void CDocument::showEnd()
{
    if (!m_showing)
        return;
    IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
    for (IKvPage *page : pages()) {
        auto *own = dynamic_cast<CPage *>(page);
        if (!own)
            continue;
        own->stopSounds();
        own->holdFrameClock(false);
        if (!driver)
            continue;
        for (QObject *engine : own->engines()) {
            driver->stopScripts(engine);
            driver->resetRunningBlock(engine, QString());
            if (m_showSaved)
                driver->restoreStatus(engine);
        }
        own->removeClones();
    }
    setProgramRunning(false);
    m_showing = false;
    m_showSaved = false;
}
