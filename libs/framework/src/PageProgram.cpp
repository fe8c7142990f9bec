// CPage services of block programs: the page's engines, receivers and broadcasts.
// Clones, colour tests, pen and trails, sounds, program export and show steps come
// with the block library and answer empty values until then.

#include "Page_p.h"

#include "Document.h"
#include "ProgramHost.h"

#include "framework/BlockEngine.h"
#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"

#include <QDataStream>

namespace {

const QString kProgramKey = QStringLiteral("vpjson");

QString programOf(CKVRootObject *obj)
{
    return obj->getOtherParams(kProgramKey).toString();
}

} // namespace

// --- engines ------------------------------------------------------------------------------

void CPage::syncPageEngine()
{
    if (d->closing)
        return;
    const QString program = d->namedProperties.value(kProgramKey).toString();
    CPagePrivate::Engine &slot = d->pageEngine;
    if (program.isEmpty()) {
        if (QObject *engine = slot.engine.data()) {
            if (IBlockEngineDriver *driver = ProgramHost::driverIfLoaded())
                driver->destroyEngine(engine);
        }
        slot = {};
        return;
    }
    if (slot.engine && slot.program == program)
        return;
    IBlockEngineDriver *driver = ProgramHost::driver();
    if (!driver)
        return;
    if (!slot.engine) {
        slot.engine = driver->createPageEngine(this);
        if (!slot.engine)
            return;
        driver->setBelongDocument(slot.engine, d->document);
    }
    slot.program = program;
    driver->parseJsonString(slot.engine, program);
}

void CPage::syncObjectEngine(CKVRootObject *obj)
{
    if (d->closing || !obj || obj->isMaskObject() || !isOnPage(obj))
        return;
    const QString key = obj->getObjectKey();
    const QString program = programOf(obj);
    if (program.isEmpty()) {
        dropObjectEngine(key);
        return;
    }
    CPagePrivate::Engine &slot = d->objectEngines[key];
    if (slot.engine && slot.program == program)
        return;
    IBlockEngineDriver *driver = ProgramHost::driver();
    if (!driver) {
        d->objectEngines.remove(key);
        return;
    }
    if (!slot.engine) {
        slot.engine = driver->createObjectEngine(obj, nullptr);
        if (!slot.engine) {
            d->objectEngines.remove(key);
            return;
        }
        driver->setBelongPage(slot.engine, this);
        driver->setBelongDocument(slot.engine, d->document);
    }
    slot.program = program;
    driver->parseJsonString(slot.engine, program);
}

void CPage::syncObjectEngines(CKVRootObject *obj)
{
    if (!obj)
        return;
    QList<CKVRootObject *> tree{obj};
    tree += obj->getChildObjects(2);
    for (CKVRootObject *member : qAsConst(tree))
        syncObjectEngine(member);
}

void CPage::dropObjectEngine(const QString &key)
{
    const auto it = d->objectEngines.find(key);
    if (it == d->objectEngines.end())
        return;
    QPointer<QObject> engine = it->engine;
    d->objectEngines.erase(it);
    if (engine) {
        if (IBlockEngineDriver *driver = ProgramHost::driverIfLoaded())
            driver->destroyEngine(engine);
    }
}

void CPage::dropAllEngines()
{
    IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
    QList<QPointer<QObject>> doomed{d->pageEngine.engine};
    for (const CPagePrivate::Engine &slot : qAsConst(d->objectEngines))
        doomed.append(slot.engine);
    d->pageEngine = {};
    d->objectEngines.clear();
    d->receivers.clear();
    d->runningReceivers.clear();
    if (!driver)
        return;
    for (const QPointer<QObject> &engine : qAsConst(doomed)) {
        if (engine)
            driver->destroyEngine(engine);
    }
}

QObject *CPage::objectEngine(CKVRootObject *obj)
{
    if (!obj)
        return nullptr;
    return d->objectEngines.value(obj->getObjectKey()).engine.data();
}

QList<QObject *> CPage::engines()
{
    QList<QObject *> result;
    if (d->pageEngine.engine)
        result.append(d->pageEngine.engine.data());
    for (CKVRootObject *obj : getAllObjects(false, false)) {
        if (QObject *engine = objectEngine(obj))
            result.append(engine);
    }
    return result;
}

void CPage::stopEngines()
{
    IBlockEngineDriver *driver = ProgramHost::driverIfLoaded();
    if (!driver)
        return;
    for (QObject *engine : engines()) {
        driver->stopScripts(engine);
        driver->resetRunningBlock(engine, QString());
        driver->restoreStatus(engine);
    }
    d->runningReceivers.clear();
}

void CPage::emitStopSignals()
{
    if (!d->scene)
        return;
    emit d->scene->stopScriptForVP();
    emit d->scene->stopSoundForVP();
}

QObject *CPage::getEngine()
{
    return d->pageEngine.engine.data();
}

// --- receivers and broadcasts -----------------------------------------------------------

void CPage::registerReceiver(const QString &name, const QString &hatGuid)
{
    d->receivers[name].insert(hatGuid);
}

void CPage::receiverFinished(const QString &name, const QString &hatGuid)
{
    const auto it = d->runningReceivers.find(name);
    if (it != d->runningReceivers.end())
        it->remove(hatGuid);
}

bool CPage::checkMessageAllDone(const QString &name)
{
    return d->runningReceivers.value(name).isEmpty();
}

void CPage::directRunNotice(const QString &hatOrJson, bool &hasValue, QVariant &value)
{
    d->lastDirectRun = hatOrJson;
}

void CPage::broadcast(const QString &name, bool wait)
{
    d->runningReceivers.insert(name, d->receivers.value(name));
    if (d->scene)
        emit d->scene->messageForVP(name);
}

void CPage::createClone(const QString &guid) {}

void CPage::deleteClone(const QString &guid) {}

bool CPage::touchColor(CKVRootObject *obj, const QColor &colour)
{
    return false;
}

bool CPage::colorTouchColor(CKVRootObject *obj, const QColor &onObject, const QColor &onPage)
{
    return false;
}

CKVRootObject *CPage::findDisplayObject(int kind, const QString &name, bool isPage,
                                        const QString &ownerGuid, const QString &cloneParentGuid)
{
    return nullptr;
}

double CPage::timerElapsed()
{
    return 0;
}

void CPage::clearPen() {}

void CPage::stamp(CKVRootObject *obj) {}

bool CPage::beginTrail(CKVRootObject *obj, const QPointF &pos, double size, const QColor &colour,
                       const QString &type)
{
    return false;
}

void CPage::extendTrail(CKVRootObject *obj, const QPointF &pos) {}

void CPage::endTrail(CKVRootObject *obj, const QPointF &pos) {}

void CPage::setPenColor(CKVRootObject *obj, const QColor &colour) {}

void CPage::setPenSize(CKVRootObject *obj, double size) {}

void CPage::setPenType(CKVRootObject *obj, const QString &type) {}

void CPage::stopSounds() {}

bool CPage::exportProgram(int code, QDataStream &stream)
{
    return false;
}

void CPage::showEnter(bool forward) {}

void CPage::holdFrameClock(bool hold) {}

void CPage::frameStep() {}
