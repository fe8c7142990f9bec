/*
 * Turns a fixed side into one command with a flag: VALUE is true for "front" and false for "back".
 * The run step, the program line and the Scratch export read the same literal of the side field,
 * so they agree without evaluating a reporter.
 */
#include "blockrunner/blocks/looks/VPLooksGotoFrontBack.h"

#include "blockrunner/core/Blockrunner.h"
#include <QJsonArray>

CVPLooksGotoFrontBack::CVPLooksGotoFrontBack(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_side});
}

void CVPLooksGotoFrontBack::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    const QString &side = m_side.literalText;
    // Another side sends nothing, yet the step below still ends as done, so it doesn't hold up the
    // script.
    if (side == QLatin1String("front") || side == QLatin1String("back"))
        send(QStringLiteral("looks_gotofrontback"),
             {{QStringLiteral("VALUE"), side == QLatin1String("front")}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPLooksGotoFrontBack::code(const QString &language)
{
    if (m_side.literalText == QLatin1String("front"))
        return pythonLine(language, QStringLiteral("%1.goto_front()"));
    if (m_side.literalText == QLatin1String("back"))
        return pythonLine(language, QStringLiteral("%1.goto_back()"));
    // No line for an unknown side, in step with run().
    return QString();
}

void CVPLooksGotoFrontBack::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("looks_gotofrontback"), QJsonObject(),
               {{QStringLiteral("FRONT_BACK"), QJsonArray{m_side.literalText, QJsonValue()}}}, {});
}
