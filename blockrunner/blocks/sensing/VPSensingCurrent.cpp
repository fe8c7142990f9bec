/*
 * Answers one part of the current date or time, chosen by a fixed menu. run() takes the time from
 * SensingClock, so a replaced clock shows here too, and finishes in a single pass.
 */
#include "blockrunner/blocks/sensing/VPSensingCurrent.h"

#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/blocks/sensing/SensingClock.h"
#include <QJsonArray>

CVPSensingCurrent::CVPSensingCurrent(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_menu});
}

void CVPSensingCurrent::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // The answer is an int, so five past the hour is 5 and not "05".
    value = SensingClock::currentField(m_menu.literalText, SensingClock::now());
    done = true;
    yield = false;
    hasValue = true;
}

QString CVPSensingCurrent::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.value_current_datetime('%2')"),
                      {PythonText::quoted(m_menu.literalText)});
}

void CVPSensingCurrent::toScratch(QJsonObject &blocks)
{
    static const QStringList menus{QStringLiteral("year"),  QStringLiteral("month"),
                                   QStringLiteral("date"),  QStringLiteral("dayofweek"),
                                   QStringLiteral("hour"),  QStringLiteral("minute"),
                                   QStringLiteral("second")};
    // The menu is lower case here and upper case in Scratch: "dayofweek" is written as
    // "DAYOFWEEK". Text outside the list is exported as an empty name rather than passed on.
    const QString name =
        menus.contains(m_menu.literalText) ? m_menu.literalText.toUpper() : QString();
    writeBlock(blocks, QStringLiteral("sensing_current"), QJsonObject(),
               {{QStringLiteral("CURRENTMENU"), QJsonArray{name, QJsonValue()}}}, {});
}
