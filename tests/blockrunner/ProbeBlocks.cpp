/*
 * Supplies scripted blocks that a real engine runs like its own, and builders for the JSON
 * programs it parses. install puts a creator in BlockFactory, so it must come before an engine
 * makes its blocks. The probes then append to one shared log, which runs filters. uninstall takes
 * the creator away but leaves the log as it is.
 */
#include "ProbeBlocks.h"

#include "blockrunner/blocks/BlockFactory.h"
#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/core/Blockrunner.h"

#include <QJsonDocument>

QStringList &probe::log()
{
    static QStringList entries;
    return entries;
}

QStringList probe::runs()
{
    QStringList result;
    for (const QString &entry : log()) {
        // Reset and stop entries carry a colon, so a block id must not contain one or its runs
        // drop out here.
        if (!entry.contains(QLatin1Char(':')))
            result.append(entry);
    }
    return result;
}

void probe::install()
{
    log().clear();
    BlockFactory::setTestCreator(
        [](const QString &opcode, CBlockrunner *engine, QObject *parent) -> CVPBaseBlock * {
            if (opcode.startsWith(QLatin1String("probe_")))
                return new ProbeBlock(engine, parent);
            if (opcode == QLatin1String("event_whenkeypressed"))
                return new ProbeKeyHat(engine, parent);
            // A null answer leaves the opcode to the factory, so motion_movesteps is still the
            // real block.
            return nullptr;
        });
}

void probe::uninstall()
{
    BlockFactory::setTestCreator(nullptr);
}

probe::ProbeBlock::ProbeBlock(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void probe::ProbeBlock::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    // An inactive probe returns before it logs, so it leaves no run entry.
    if (skipIfInactive(done, yield, hasValue))
        return;
    log().append(m_strGUID);
    // The prefix has 6 characters, so probe_wait gives "wait": yield without done. A kind not
    // named below, such as spin, gives neither.
    const QString kind = m_strOpcode.mid(6);
    done = kind == QLatin1String("done") || kind == QLatin1String("yield") ||
           kind == QLatin1String("value");
    yield = kind == QLatin1String("yield") || kind == QLatin1String("wait");
    hasValue = kind == QLatin1String("value");
    if (hasValue)
        value = m_mapFields.value(QStringLiteral("VALUE")).toMap().value(QStringLiteral("value"));
}

void probe::ProbeBlock::reset()
{
    log().append(QStringLiteral("reset:") + m_strGUID);
}

void probe::ProbeBlock::stop()
{
    log().append(QStringLiteral("stop:") + m_strGUID);
}

QString probe::ProbeBlock::code(const QString &language)
{
    const QString name =
        m_mapFields.value(QStringLiteral("NAME")).toMap().value(QStringLiteral("value")).toString();
    return PythonText::fill(QStringLiteral("Ferrow.probe('%1')"), {PythonText::quoted(name)});
}

probe::ProbeKeyHat::ProbeKeyHat(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void probe::ProbeKeyHat::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    const int key =
        CBlockrunner::stringToKey(m_mapFields.value(QStringLiteral("KEY_OPTION")).toMap()
                                      .value(QStringLiteral("value")).toString());
    // A key without a recorded press gives an invalid QTime. The test is for a different time, not
    // a later one, so a press after midnight, with a smaller time of day, still fires.
    const QTime pressed = m_pEngine->keyValue().value(key);
    done = pressed.isValid() && pressed != m_lastFired;
    if (done)
        m_lastFired = pressed;
    yield = false;
}

QJsonObject probe::block(const QString &id, const QString &opcode, const QString &next,
                         bool topLevel, const QJsonObject &inputs, const QJsonObject &fields)
{
    QJsonObject b{{QStringLiteral("id"), id},
                  {QStringLiteral("opcode"), opcode},
                  {QStringLiteral("topLevel"), topLevel},
                  {QStringLiteral("inputs"), inputs},
                  {QStringLiteral("fields"), fields}};
    // The end of a chain is written as JSON null, not as an empty id.
    b.insert(QStringLiteral("next"), next.isEmpty() ? QJsonValue() : QJsonValue(next));
    return b;
}

QJsonObject probe::input(const QString &externGuid, const QJsonValue &value)
{
    QJsonObject in;
    if (!externGuid.isEmpty())
        in.insert(QStringLiteral("extern"), externGuid);
    // An absent value leaves the key out, while an empty string is written.
    if (!value.isUndefined() && !value.isNull())
        in.insert(QStringLiteral("value"), value);
    return in;
}

QJsonObject probe::field(const QString &value)
{
    return QJsonObject{{QStringLiteral("value"), value}};
}

QString probe::program(const QJsonArray &blocks, const QJsonObject &extra)
{
    QJsonObject top = extra;
    top.insert(QStringLiteral("blocks"), blocks);
    return QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Compact));
}
