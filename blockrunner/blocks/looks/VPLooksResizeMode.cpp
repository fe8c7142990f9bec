/*
 * Turns the mode into a flag for the engine: VALUE is true for "lock" and false for "unlock". The
 * mode may come from a reporter, so run() reads the evaluated text, while the program line works
 * from the literal or the reporter's code.
 */
#include "blockrunner/blocks/looks/VPLooksResizeMode.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksResizeMode::CVPLooksResizeMode(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_mode});
}

void CVPLooksResizeMode::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        const QString &mode = m_mode.text;
        // Checked first, because otherwise every other text would be sent as false and count as
        // "unlock".
        if (mode == QLatin1String("lock") || mode == QLatin1String("unlock"))
            send(QStringLiteral("looks_resizemode"),
                 {{QStringLiteral("VALUE"), mode == QLatin1String("lock")}});
    });
}

QString CVPLooksResizeMode::code(const QString &language)
{
    QString mode = m_mode.literalText;
    QString reporter;
    // The reporter's code takes the literal's place and is then compared as text, so code other
    // than exactly lock or unlock gives no line.
    if (reporterCode(m_mode.reporter, language, reporter))
        mode = reporter;
    if (mode == QLatin1String("lock"))
        return pythonLine(language, QStringLiteral("%1.lock_aspect_ratio()"));
    if (mode == QLatin1String("unlock"))
        return pythonLine(language, QStringLiteral("%1.unlock_aspect_ratio()"));
    return QString();
}

void CVPLooksResizeMode::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
