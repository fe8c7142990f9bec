// CDocument services of block programs and the presentation: running and stopping
// programs and the ids of variables and lists. Commands, variables, lists, sounds
// and show steps come with the block library and do nothing until then.

#include "Document.h"

#include "Page.h"
#include "ProgramHost.h"

#include "framework/BlockEngine.h"
#include "framework/KVRootObject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// Program texts are outside input: larger ones are not read for ids.
constexpr int kMaxProgramChars = 32 * 1024 * 1024;

// The "id" of the entry named `name` in the "variables" or "lists" table of a
// program text; "" when there is none.
QString idInProgram(const QString &program, const QString &name, bool isList)
{
    if (program.isEmpty() || program.size() > kMaxProgramChars)
        return QString();
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(program.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return QString();
    const QJsonArray table =
        json.object().value(isList ? QLatin1String("lists") : QLatin1String("variables")).toArray();
    for (const QJsonValue &entry : table) {
        const QJsonObject row = entry.toObject();
        const QJsonValue id = row.value(QLatin1String("id"));
        if (row.value(QLatin1String("name")).toString() == name && id.isString())
            return id.toString();
    }
    return QString();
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
            if (CKVRootObject *obj = page->objectByGUID(ownerGuid)) {
                id = idInProgram(obj->getOtherParams(key).toString(), name, isList);
                if (id.isEmpty()) // an object sees its page's names as well
                    id = idInProgram(page->getNamedProperty(key).toString(), name, isList);
                break;
            }
        }
    } else if (IKvPage *page = getCurrentPage()) {
        id = idInProgram(page->getNamedProperty(key).toString(), name, isList);
    }
    if (id.isEmpty())
        id = idInProgram(getProperty(key).toString(), name, isList);
    return id;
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

void CDocument::variableCommand(const QVariantMap &command) {}

void CDocument::listCommand(const QVariantMap &command) {}

void CDocument::stopAllSounds() {}

void CDocument::variableAdded(const QString &name, int icon, const QString &def,
                              const QString &value, bool isPage, const QString &ownerGuid)
{
}

void CDocument::variableChanged(const QString &oldName, const QString &newName, int icon,
                                const QString &def, const QString &value, bool isPage,
                                const QString &guid)
{
}

void CDocument::variableRemoved(const QString &name, bool isPage, const QString &guid) {}

void CDocument::listAdded(const QString &name, const QString &colour, const QStringList &items,
                          bool isPage, const QString &guid)
{
}

void CDocument::listChanged(const QString &oldName, const QString &newName, const QString &colour,
                            const QStringList &items, bool isPage, const QString &guid)
{
}

void CDocument::listRemoved(const QString &name, bool isPage, const QString &guid) {}

void CDocument::timerBlockAdded() {}

void CDocument::showBegin() {}

void CDocument::showPrepare() {}

void CDocument::pageLeave(int index) {}

void CDocument::showEnd() {}
