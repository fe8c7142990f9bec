// The framework's view of the engine: IBlockEngineDriver forwarding to
// CBlockrunner. Registered with the framework when the library loads and
// withdrawn when it unloads.

#include "blockrunner/core/Blockrunner.h"

#include "framework/BlockEngine.h"
#include "framework/IKvPage.h"

#include <QJsonObject>

namespace {

CBlockrunner *engineOf(QObject *object)
{
    return qobject_cast<CBlockrunner *>(object);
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
        // Silent from now on: no ticks, no input, before the event loop deletes it.
        engine->resetRunningBlock();
        engine->setBelongPage(nullptr);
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
