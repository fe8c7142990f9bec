/*
 * Reports a mouse press the engine has latched, once per press. run() compares the latched time
 * with m_lastPress: the first run after a press at 10:00:05 answers true and stores that time, and
 * later runs answer false until the latch holds another time.
 */
#include "blockrunner/blocks/sensing/VPSensingMouseDown.h"

#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/core/BlockClock.h"

CVPSensingMouseDown::CVPSensingMouseDown(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    // run() tests for inequality, not for a later time, so this start value rules out just a press
    // of exactly this time.
    m_lastPress = BlockClock::now();
}

void CVPSensingMouseDown::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    QTime pressed;
    bool fresh = false;
    if (m_pEngine->mouseDown(pressed) && pressed != m_lastPress) {
        m_lastPress = pressed;
        fresh = true;
    }
    value = fresh;
    done = true;
    yield = false;
    hasValue = true;
}

QString CVPSensingMouseDown::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.if_mouse_pressed()"));
}

void CVPSensingMouseDown::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("sensing_mousedown"), QJsonObject(), QJsonObject(), {});
}
