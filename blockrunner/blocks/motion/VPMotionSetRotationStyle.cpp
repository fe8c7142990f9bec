/*
 * Translates one field text into three forms: a number for the message run sends, a word for the
 * program line, and the text itself for Scratch. The field is read as literal text, so run has no
 * evaluation to wait for and answers at once.
 */
#include "blockrunner/blocks/motion/VPMotionSetRotationStyle.h"

#include "blockrunner/core/Blockrunner.h"

#include <QJsonArray>

CVPMotionSetRotationStyle::CVPMotionSetRotationStyle(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
    declare({&m_style});
}

void CVPMotionSetRotationStyle::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                    const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    const QString &style = m_style.literalText;
    // Any text but the first two gives 2, so "all around" and an unknown style act alike.
    const int n = style == QLatin1String("left-right")     ? 0
                  : style == QLatin1String("don't rotate") ? 1
                                                           : 2;
    send(QStringLiteral("motion_setrotationstyle"), {{QStringLiteral("STYLE"), n}});
    answerInstant(done, yield, hasValue);
}

QString CVPMotionSetRotationStyle::code(const QString &language)
{
    const QString &style = m_style.literalText;
    // Here an unknown style is passed on unchanged instead of falling back to all around.
    const QString text = style == QLatin1String("left-right")     ? QStringLiteral("left_right")
                         : style == QLatin1String("don't rotate") ? QStringLiteral("disable")
                         : style == QLatin1String("all around")   ? QStringLiteral("all_around")
                                                                  : style;
    return pythonLine(language, QStringLiteral("%1.set_rotation_style('%2')"),
                      {PythonText::quoted(text)});
}

void CVPMotionSetRotationStyle::toScratch(QJsonObject &blocks)
{
    // The style is a field, not an input: its text is paired with a null.
    writeBlock(blocks, QStringLiteral("motion_setrotationstyle"), QJsonObject(),
               QJsonObject{
                   {QStringLiteral("STYLE"), QJsonArray{m_style.literalText, QJsonValue()}}},
               {});
}
