/*
 * Sends the object to (X, Y) as one command step. The move is handed to runCommandStep as a
 * callback, so the two numbers are read when it is called, not when run is entered.
 */
#include "blockrunner/blocks/motion/VPMotionGotoXY.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionGotoXY::CVPMotionGotoXY(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
    declare({&m_x, &m_y});
}

void CVPMotionGotoXY::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, true,
                   [&] { sendGoto(m_x.number, m_y.number); });
}

QString CVPMotionGotoXY::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.goto_xy(%2, %3)"),
                      {pythonNumber(m_x, language), pythonNumber(m_y, language)});
}

void CVPMotionGotoXY::toScratch(QJsonObject &blocks)
{
    writeNumbers(blocks, QStringLiteral("motion_gotoxy"), {&m_x, &m_y});
}
