#pragma once

// Test-only blocks with scripted answers, made by the factory's test hook for
// opcodes that begin with "probe_", and a probe for the key hat.

#include "blockrunner/blocks/VPBaseBlock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace probe {

// What the probes did, in order: "<guid>" for a run, "stop:<guid>", "reset:<guid>".
QStringList &log();
QStringList runs(); // the run entries only
void install();     // the factory makes probes from now on
void uninstall();

// probe_done: done, no yield. probe_yield: done, yield. probe_wait: not done,
// yield. probe_spin: not done, no yield. probe_value: done with the value of
// its field "VALUE". Every probe writes "Ferrow.probe('<NAME>')" as its Python.
class ProbeBlock : public CVPBaseBlock
{
    Q_OBJECT

public:
    ProbeBlock(CBlockrunner *engine, QObject *parent);
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    void stop() override;
    QString code(const QString &language) override;
};

// Stands for "event_whenkeypressed": fires for each press of its key newer than
// the last one it fired for.
class ProbeKeyHat : public CVPBaseBlock
{
    Q_OBJECT

public:
    ProbeKeyHat(CBlockrunner *engine, QObject *parent);
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;

private:
    QTime m_lastFired;
};

// Program JSON builders.
QJsonObject block(const QString &id, const QString &opcode, const QString &next = QString(),
                  bool topLevel = false, const QJsonObject &inputs = QJsonObject(),
                  const QJsonObject &fields = QJsonObject());
QJsonObject input(const QString &externGuid, const QJsonValue &value = QJsonValue());
QJsonObject field(const QString &value);
QString program(const QJsonArray &blocks, const QJsonObject &extra = QJsonObject());

} // namespace probe
