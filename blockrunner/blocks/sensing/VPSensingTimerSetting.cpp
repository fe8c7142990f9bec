/*
 * Drives the timer blocks from a constant row each, so that a block differs from its siblings by
 * data alone. run() sends the field's text unchecked, while code() and toScratch() look it up
 * through choice() and fall back when it is not listed.
 */
#include "blockrunner/blocks/sensing/VPSensingTimerSetting.h"

// The family's table. Scratch can only reset its timer.
const CVPSensingTimerSetting::Kind CVPSensingTimerSetting::kOperation{
    "sensing_timeroper",
    "TIMER_OPER",
    {{"start", "%1.start_timer()", nullptr},
     {"stop", "%1.stop_timer()", nullptr},
     {"reset", "%1.reset_timer()", "sensing_resettimer"}},
    nullptr};
// With one choice given, the other two slots are zero-filled and have a null text. "false" matches
// no choice and so gets the hide line.
const CVPSensingTimerSetting::Kind CVPSensingTimerSetting::kVisible{
    "sensing_timervisible", "VISIBLE", {{"true", "%1.show_timer()", nullptr}}, "%1.hide_timer()"};

CVPSensingTimerSetting::CVPSensingTimerSetting(CBlockrunner *engine, QObject *parent,
                                               const Kind &kind)
    : CVPSensingTimerBlock(engine, parent)
    , m_kind(kind)
    , m_setting(CVPInput::fieldInput(CVPInput::tableText(kind.field)))
{
    declare({&m_setting});
}

void CVPSensingTimerSetting::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // The field's name serves as the key: kVisible with "true" sends VISIBLE = "true".
    send(QLatin1String(m_kind.command), {{m_setting.name, m_setting.literalText}});
    done = true;
    yield = false;
    hasValue = false;
}

const CVPSensingTimerSetting::Choice *CVPSensingTimerSetting::choice() const
{
    // The null check matters: a null QLatin1String equals an empty QString, so an empty field
    // would otherwise match an unused slot and lose the row's otherPython.
    for (const Choice &choice : m_kind.choices) {
        if (choice.text && m_setting.literalText == QLatin1String(choice.text))
            return &choice;
    }
    return nullptr;
}

QString CVPSensingTimerSetting::code(const QString &language)
{
    const Choice *chosen = choice();
    const char *python = chosen ? chosen->python : m_kind.otherPython;
    return python ? pythonLine(language, QLatin1String(python)) : QString();
}

void CVPSensingTimerSetting::toScratch(QJsonObject &blocks)
{
    const Choice *chosen = choice();
    if (chosen && chosen->opcode)
        writeBlock(blocks, QLatin1String(chosen->opcode), QJsonObject(), QJsonObject(), {});
    else
        toScratchAsPlaceholder(blocks);
}
