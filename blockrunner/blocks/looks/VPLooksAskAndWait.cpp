/*
 * Asks a question through the popup base class, which is given the opcode and the engine member
 * tied to the answer. This class adds the message field, the Python line and the Scratch export as
 * sensing_askandwait.
 */
#include "blockrunner/blocks/looks/VPLooksAskAndWait.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksAskAndWait::CVPLooksAskAndWait(CBlockrunner *engine, QObject *parent)
    : CVPLooksPopupBlock(engine, parent, QStringLiteral("looks_askandwait"),
                         &CBlockrunner::ifAskResponseFinish)
{
    declare({&m_question});
}

// The flags stay unnamed because nothing is evaluated here, so the fields are ready at every call.
bool CVPLooksAskAndWait::popupFields(QVariantMap &fields, bool &, bool &, bool &, const QString &)
{
    fields.insert(QStringLiteral("MESSAGE"), m_question.text);
    return true;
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
