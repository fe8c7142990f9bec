/*
 * Lets a test check which run commands reach the block engines, and in what order, while the
 * scripts really run. The recorder takes the place of the registered driver for as long as it
 * lives. Commands that go through note leave a line in calls and are then handed on, the others
 * are handed on silently. A test enters its engines in names, runs something and compares calls.
 */
#pragma once

// Stands between the framework and the real engine library: every call is
// forwarded, and the run calls are written down with the engine's name.

#include "framework/BlockEngine.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>

namespace vptest {

class RecordingDriver : public IBlockEngineDriver
{
public:
    // From here on the framework's calls come to this object. The real driver must not be null and
    // must outlive the recorder, since it is used unchecked and registered again at the end.
    explicit RecordingDriver(IBlockEngineDriver *real)
        : m_real(real)
    {
        RegisterBlockEngineDriver(this);
    }
    ~RecordingDriver() override { RegisterBlockEngineDriver(m_real); }

    // Filled by the test; an engine that is not entered appears as "?".
    QHash<QObject *, QString> names;
    QStringList calls;

    QObject *createObjectEngine(CKVRootObject *owner, QObject *parent) override
    {
        return m_real->createObjectEngine(owner, parent);
    }
    QObject *createPageEngine(IKvPage *page) override { return m_real->createPageEngine(page); }
    void destroyEngine(QObject *e) override { m_real->destroyEngine(e); }
    void setBelongPage(QObject *e, IKvPage *page) override { m_real->setBelongPage(e, page); }
    void setBelongDocument(QObject *e, IDocument *doc) override { m_real->setBelongDocument(e, doc); }
    void parseJsonString(QObject *e, const QString &vpjson) override { m_real->parseJsonString(e, vpjson); }
    void saveStatus(QObject *e) override { m_real->saveStatus(e); }
    void restoreStatus(QObject *e) override { m_real->restoreStatus(e); }
    // The line is written before the call is handed on, so commands that the real driver sets off
    // in turn are listed after it.
    void startTrigger(QObject *e) override
    {
        note("startTrigger", e);
        m_real->startTrigger(e);
    }
    void process(QObject *e) override { m_real->process(e); }
    // hasValue and value are passed on by reference, so the caller gets the real driver's answer;
    // only the hat is recorded.
    void setRunningTrack(QObject *e, const QString &hat, bool &hasValue, QVariant &value) override
    {
        note("setRunningTrack", e, hat);
        m_real->setRunningTrack(e, hat, hasValue, value);
    }
    void setRunningBlock(QObject *e, const QString &json, bool &hasValue, QVariant &value) override
    {
        note("setRunningBlock", e, json);
        m_real->setRunningBlock(e, json, hasValue, value);
    }
    void resetRunningBlock(QObject *e, const QString &hat) override
    {
        note("resetRunningBlock", e, hat);
        m_real->resetRunningBlock(e, hat);
    }
    bool hasLiveScript(QObject *e) override { return m_real->hasLiveScript(e); }
    void stopScripts(QObject *e) override
    {
        note("stopScripts", e);
        m_real->stopScripts(e);
    }
    // Clones are started and reset without a line in calls.
    void startAsClone(QObject *e) override { m_real->startAsClone(e); }
    void resetClone(QObject *e) override { m_real->resetClone(e); }
    void setObjBeClicked(QObject *e, bool clicked) override { m_real->setObjBeClicked(e, clicked); }
    void scenceBoundChanged(QObject *e) override { m_real->scenceBoundChanged(e); }
    QJsonObject generateScratchCode(QObject *e) override { return m_real->generateScratchCode(e); }
    QJsonObject getComment(QObject *e) override { return m_real->getComment(e); }
    QString getCode(QObject *e, const QString &language, const QString &track) override
    {
        return m_real->getCode(e, language, track);
    }

private:
    // Builds a line such as startTrigger(cat) or resetRunningBlock(cat,hat). Only a null argument
    // is left out; an empty one still adds its comma.
    void note(const char *call, QObject *e, const QString &argument = QString())
    {
        QString line = QLatin1String(call) + QLatin1Char('(') + names.value(e, QStringLiteral("?"));
        if (!argument.isNull())
            line += QLatin1Char(',') + argument;
        calls << line + QLatin1Char(')');
    }

    IBlockEngineDriver *m_real;
};

} // namespace vptest
