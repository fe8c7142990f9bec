/*
 * Reports the engine's ask response as text, finishing in the same run with hasValue set. The
 * Python line is a fixed call, and the export uses the sensing_answer opcode.
 */
#include "blockrunner/blocks/looks/VPLooksTextAnswer.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksTextAnswer::CVPLooksTextAnswer(CBlockrunner *engine, QObject *parent)
    : CVPLooksSpeechBlock(engine, parent)
{
}

void CVPLooksTextAnswer::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    QString answer;
    // The engine fills a string that starts empty, so value holds a string in either case.
    m_pEngine->getAskResponseText(answer);
    value = answer;
    done = true;
    yield = false;
    hasValue = true;
}

QString CVPLooksTextAnswer::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.text_response()"));
}

void CVPLooksTextAnswer::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("sensing_answer"), QJsonObject(), QJsonObject(), {});
}
