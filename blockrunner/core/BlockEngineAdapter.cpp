// The framework's view of the engine: IBlockEngineDriver forwarding to
// CBlockrunner. Registered with the framework when the library loads and
// withdrawn when it unloads.

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/core/BlockrunnerPrivate.h"
#include "blockrunner/core/FrameMoves.h"
#include "blockrunner/core/SharedText.h"

#include "framework/BlockEngine.h"
#include "framework/IKvPage.h"

#include <QJsonObject>

namespace {

CBlockrunner *engineOf(QObject *object)
{
    return qobject_cast<CBlockrunner *>(object);
}

// Whether the engine's program may still do something by itself or at the
// user's hand: a script under way, a green flag or clone start not taken yet,
// a hat that waits for a key, a click or a page switch, or a message still
// standing for the hats that receive it. A green-flag script that has ended
// waits for nothing.
bool hasLiveScriptIn(CBlockrunner &engine)
{
    if (engine.scriptTrigger() || engine.asCloneStart() || engine.hasScriptUnderWay())
        return true;
    for (const CRunningTrack &track : engine.tracks()) {
        if (track.finished || track.currentGuid.isEmpty() || !SharedText::sameText(track.currentGuid, track.hatGuid))
            continue;
        CVPBaseBlock *hat = engine.getBlock(track.hatGuid);
        if (!hat || hat->isDisabled() || hat->isUnavailable())
            continue;
        const QString &opcode = hat->opcode();
        if (opcode == QLatin1String("event_whenkeypressed") || opcode == QLatin1String("event_whenthisspriteclicked")
            || opcode == QLatin1String("event_whenswitchpage"))
            return true;
        QTime time;
        quint64 sequence = 0;
        if (opcode == QLatin1String("event_whenbroadcastreceived") && !track.message.isEmpty()
            && engine.receiveMessage(track.message, time, sequence))
            return true;
    }
    return false;
}

class CBlockEngineAdapter final : public IBlockEngineDriver
{
public:
    QObject *createObjectEngine(CKVRootObject *owner, QObject *parent) override
    {
        return new CBlockrunner(owner, parent);
    }
    QObject *createPageEngine(IKvPage *page) override { return new CBlockrunner(page, nullptr); }
    void destroyEngine(QObject *object) override
    {
        CBlockrunner *engine = engineOf(object);
        if (!engine)
            return;
        // Silent from now on: no ticks, no input, before the event loop deletes
        // it (a parked one's quiet links to its page go as well).
        engine->resetRunningBlock();
        engine->setBelongPage(nullptr);
        CBlockrunnerPrivate::dropParkedLinks(*engine);
        engine->deleteLater();
    }
    void setBelongPage(QObject *e, IKvPage *page) override
    {
        if (CBlockrunner *engine = engineOf(e))
            engine->setBelongPage(page);
    }
    void setBelongDocument(QObject *e, IDocument *doc) override
    {
        if (CBlockrunner *engine = engineOf(e))
            engine->setBelongDocument(doc);
    }
    void parseJsonString(QObject *e, const QString &vpjson) override
    {
        if (CBlockrunner *engine = engineOf(e))
            engine->parseJsonString(vpjson);
    }
    void saveStatus(QObject *e) override
    {
        if (CBlockrunner *engine = engineOf(e))
            engine->saveStatus();
    }
    void restoreStatus(QObject *e) override
    {
        if (CBlockrunner *engine = engineOf(e))
            engine->restoreStatus();
    }
    void startTrigger(QObject *e) override
    {
        if (CBlockrunner *engine = engineOf(e))
            engine->startTrigger();
    }
    void process(QObject *e) override
    {
        if (CBlockrunner *engine = engineOf(e))
            engine->process();
    }
    void setRunningTrack(QObject *e, const QString &hatGuid, bool &hasValue,
                         QVariant &value) override
    {
        hasValue = false;
        if (CBlockrunner *engine = engineOf(e))
            engine->setRunningTrack(hatGuid, hasValue, value);
    }
    void setRunningBlock(QObject *e, const QString &blockJson, bool &hasValue,
                         QVariant &value) override
    {
        hasValue = false;
        if (CBlockrunner *engine = engineOf(e))
            engine->setRunningBlock(blockJson, hasValue, value);
    }
    void resetRunningBlock(QObject *e, const QString &hatGuid) override
    {
        CBlockrunner *engine = engineOf(e);
        if (!engine)
            return;
        if (hatGuid.isEmpty())
            engine->resetRunningBlock();
        else
            engine->resetRunningBlock(hatGuid);
    }
    bool hasLiveScript(QObject *e) override
    {
        CBlockrunner *engine = engineOf(e);
        return engine && hasLiveScriptIn(*engine);
    }
    void stopScripts(QObject *e) override
    {
        if (CBlockrunner *engine = engineOf(e))
            engine->onStopScriptForVP();
    }
    void startAsClone(QObject *e) override
    {
        if (CBlockrunner *engine = engineOf(e))
            engine->startAsClone();
    }
    bool parkEngine(QObject *e) override
    {
        CBlockrunner *engine = engineOf(e);
        return engine && CBlockrunnerPrivate::park(*engine);
    }
    bool reuseEngine(QObject *e, CKVRootObject *owner) override
    {
        CBlockrunner *engine = engineOf(e);
        return engine && CBlockrunnerPrivate::reuse(*engine, owner);
    }
    void resetClone(QObject *e) override
    {
        if (CBlockrunner *engine = engineOf(e))
            engine->resetClone();
    }
    void setObjBeClicked(QObject *e, bool clicked) override
    {
        if (CBlockrunner *engine = engineOf(e))
            engine->setObjBeClicked(clicked);
    }
    // Pop-ups sit on the page, so they follow the page's rectangle.
    void scenceBoundChanged(QObject *e) override
    {
        CBlockrunner *engine = engineOf(e);
        if (engine && engine->getBelongPage())
            engine->scenceBoundChanged(engine->getBelongPage()->getRect());
    }
    QJsonObject generateScratchCode(QObject *e) override
    {
        // The export reads every object's place after its engine's blocks.
        CFrameMoves::settleAll();
        CBlockrunner *engine = engineOf(e);
        return engine ? engine->generateScratchCode() : QJsonObject();
    }
    QJsonObject getComment(QObject *e) override
    {
        CBlockrunner *engine = engineOf(e);
        return engine ? engine->getComment() : QJsonObject();
    }
    QString getCode(QObject *e, const QString &language, const QString &trackGuid) override
    {
        CBlockrunner *engine = engineOf(e);
        return engine ? engine->getCode(language, trackGuid) : QString();
    }
};

CBlockEngineAdapter g_adapter;

struct Registration
{
    Registration() { RegisterBlockEngineDriver(&g_adapter); }
    ~Registration()
    {
        if (GetBlockEngineDriver() == &g_adapter)
            RegisterBlockEngineDriver(nullptr);
    }
} g_registration;

} // namespace
