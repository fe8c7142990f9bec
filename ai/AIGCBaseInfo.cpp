/*
 * Each setter stores its value before it emits, so a slot that runs inside the emit already reads
 * the new one through the getter.
 */
#include "ai/AIGCBaseInfo.h"

CAIGCBaseInfo::CAIGCBaseInfo(QObject *parent)
    : QObject(parent)
{
}

void CAIGCBaseInfo::setPrompt(const QString &value)
{
    m_prompt = value;
    // There is no test for an equal value: a template that repeats the old prompt still makes
    // listeners copy it again, over whatever they hold by then.
    emit promptChanged();
}

void CAIGCBaseInfo::setWidth(int value)
{
    m_width = value;
    emit widthChanged();
}

void CAIGCBaseInfo::setHeight(int value)
{
    m_height = value;
    emit heightChanged();
}

void CAIGCBaseInfo::setGuidanceScale(int value)
{
    m_guidanceScale = value;
    emit guidanceScaleChanged();
}

void CAIGCBaseInfo::setSteps(int value)
{
    m_steps = value;
    emit stepsChanged();
}

void CAIGCBaseInfo::setSampler(const QString &value)
{
    m_sampler = value;
    emit samplerChanged();
}

void CAIGCBaseInfo::setSeed(int value)
{
    m_seed = value;
    emit seedChanged();
}

void CAIGCBaseInfo::setNegativePrompts(const QString &value)
{
    m_negativePrompts = value;
    emit negativePromptsChanged();
}

void CAIGCBaseInfo::setStyle(const QString &value)
{
    m_style = value;
    emit styleChanged();
}
