/*
 * Evaluates COSTUME and sends its text as the VALUE of one looks_switchcostumeto command. The code
 * and the export both tell a reporter plugged into the input from the literal name.
 */
#include "blockrunner/blocks/looks/VPLooksSwitchCostumeTo.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksSwitchCostumeTo::CVPLooksSwitchCostumeTo(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_costume});
}

void CVPLooksSwitchCostumeTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, true, [&] {
        send(QStringLiteral("looks_switchcostumeto"), {{QStringLiteral("VALUE"), m_costume.text}});
    });
}

QString CVPLooksSwitchCostumeTo::code(const QString &language)
{
    // A name from the program is text: it goes between quotes.
    QString reporter;
    // A reporter's code goes in bare, as an expression. With no reporter, or one that gives empty
    // code, the literal is used: cat becomes switch_costume('cat').
    if (reporterCode(m_costume.reporter, language, reporter) && !reporter.isEmpty())
        return pythonLine(language, QStringLiteral("%1.switch_costume(%2)"),
                          {PythonText::code(reporter)});
    return pythonLine(language, QStringLiteral("%1.switch_costume('%2')"),
                      {PythonText::quoted(m_costume.literalText)});
}

void CVPLooksSwitchCostumeTo::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    // The menu block is written first because it fills inputs and exported, which writeBlock then
    // takes.
    writeMenu(inputs, blocks, m_costume, QStringLiteral("looks_costume"), QStringLiteral("COSTUME"),
              m_costume.literalText, exported);
    writeBlock(blocks, QStringLiteral("looks_switchcostumeto"), inputs, QJsonObject(), exported);
}
