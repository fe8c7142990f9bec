/*
 * Reads the last chosen option from the engine, which hands over its text and its number in one
 * call, and lets the type menu pick which of the two becomes the value. The program line makes the
 * same choice between two module calls.
 */
#include "blockrunner/blocks/looks/VPLooksOptionAnswer.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksOptionAnswer::CVPLooksOptionAnswer(CBlockrunner *engine, QObject *parent)
    : CVPLooksSpeechBlock(engine, parent)
{
    declare({&m_type});
}

void CVPLooksOptionAnswer::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    runReporterStep(done, yield, hasValue, value, trackGuid, [&]() -> QVariant {
        QString text;
        int number = 0;
        m_pEngine->getOptionResponse(text, number);
        // An unknown type yields an invalid QVariant, not an empty text or 0.
        if (m_type.text == QLatin1String("_content_"))
            return text;
        else if (m_type.text == QLatin1String("_count_"))
            return number;
        else
            return QVariant();
    });
}

QString CVPLooksOptionAnswer::code(const QString &language)
{
    const QString type = pythonMenu(m_type, language);
    if (type == QLatin1String("_content_"))
        return pythonLine(language, QStringLiteral("%1.option_response()"));
    if (type == QLatin1String("_count_"))
        return pythonLine(language, QStringLiteral("%1.option_response_count()"));
    // An unknown type leaves the program without a line for this block.
    return QString();
}

void CVPLooksOptionAnswer::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
