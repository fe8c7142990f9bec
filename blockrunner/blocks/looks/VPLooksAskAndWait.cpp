#include "blockrunner/blocks/looks/VPLooksAskAndWait.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksAskAndWait::CVPLooksAskAndWait(CBlockrunner *engine, QObject *parent)
    : CVPLooksSpeechBlock(engine, parent)
{
    declare({&m_question});
}

void CVPLooksAskAndWait::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    runPopup(
        m_asked,
        [&] {
            if (!evaluateAll(done, yield, hasValue, trackGuid))
                return false;
            send(QStringLiteral("looks_askandwait"),
                 {{QStringLiteral("MESSAGE"), m_question.text}});
            return true;
        },
        [this] { return m_pEngine->ifAskResponseFinish(); }, done, yield, hasValue);
}

void CVPLooksAskAndWait::reset()
{
    m_asked.reset();
}

void CVPLooksAskAndWait::stop()
{
    sendStop(QStringLiteral("looks_askandwait"));
    m_asked.reset();
}

QString CVPLooksAskAndWait::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.ask_and_wait('%2')"),
                      {pythonText(m_question, language)});
}

void CVPLooksAskAndWait::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_question, PrimText, exported);
    writeBlock(blocks, QStringLiteral("sensing_askandwait"), inputs, QJsonObject(), exported);
}
