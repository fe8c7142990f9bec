/*
 * Turns a stop block into a "control_stop" command for the engine, and writes the same choice out
 * as Python or as block JSON. The option read by parseJsonObject() drives all three. run() stops
 * nothing itself: it only sends the command and reports itself done.
 */
#include "blockrunner/blocks/control/VPControlStop.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPControlStop::CVPControlStop(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPControlStop::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    const QVariant option = m_mapFields.value(QStringLiteral("STOP_OPTION"));
    // A field without a value leaves the option as it was.
    if (option.toMap().contains(QStringLiteral("value")))
        m_strStopOption = option.toMap().value(QStringLiteral("value")).toString();
}

void CVPControlStop::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    QVariantMap command{{QStringLiteral("command"), QStringLiteral("control_stop")},
                        {QStringLiteral("value"), m_strStopOption}};
    // Any option other than "all" carries the calling track's GUID, which tells the engine which
    // script the command came from.
    if (m_strStopOption != QLatin1String("all"))
        command.insert(QStringLiteral("extern"), trackGuid);
    // The result is set before the command is sent, and nothing the command does is read back into
    // it.
    done = true;
    yield = false;
    if (m_pEngine)
        m_pEngine->doSendCommand(command);
}

QString CVPControlStop::code(const QString &language)
{
    // Only Python has a form for this block; other languages get an empty text.
    if (language != QLatin1String("python"))
        return QString();
    return PythonText::fill(QStringLiteral("%1.stop_script('%2')"),
                            {PythonText::code(QStringLiteral("Ferrow")),
                             PythonText::quoted(m_strStopOption)});
}

void CVPControlStop::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("control_stop"), block);
    block.insert(QStringLiteral("inputs"), QJsonObject());
    // An option that matches none of the three is exported as a lone null.
    QJsonArray option{QJsonValue::Null};
    if (m_strStopOption == QLatin1String("all"))
        option = QJsonArray{QStringLiteral("all"), QJsonValue::Null};
    else if (m_strStopOption == QLatin1String("this"))
        option = QJsonArray{QStringLiteral("this script"), QJsonValue::Null};
    else if (m_strStopOption == QLatin1String("other"))
        option = QJsonArray{QStringLiteral("other scripts in sprite"), QJsonValue::Null};
    block.insert(QStringLiteral("fields"), QJsonObject{{QStringLiteral("STOP_OPTION"), option}});
    // hasnext is "true" only for "other", the one choice after which this script itself carries
    // on.
    block.insert(QStringLiteral("mutation"),
                 QJsonObject{{QStringLiteral("tagName"), QStringLiteral("mutation")},
                             {QStringLiteral("children"), QJsonArray()},
                             {QStringLiteral("hasnext"), m_strStopOption == QLatin1String("other")
                                                             ? QStringLiteral("true")
                                                             : QStringLiteral("false")}});
    // The block enters the map before the chain after it is exported.
    blocks.insert(m_strGUID, block);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
